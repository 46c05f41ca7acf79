/*
 * Builds the settings panel's two layouts, each as a set of boxes, a painted bitmap and a text
 * table of those boxes and colours. panel_layouts takes each geometry from layout01 or layout02
 * and passes it to the matching painter. The painter fills a canvas with the see-through colour
 * and paints a plate, etched lines and a sunken page area on it. The canvas is then encoded as a
 * 24-bit or a quantised 8-bit BMP, and info_text writes the table from the same geometry. The
 * bitmap and the info file agree only because both read one LayoutGeometry value, and the
 * painters' fixed numbers must follow its boxes.
 */
#include "forge/panel/layouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "forge/panel/canvas.h"
#include "forge/panel/skin.h"
#include "render/packed_dib.h"

namespace forge::panel {
namespace {

using namespace palette;

// The see-through colour as a canvas colour; each painter starts its canvas filled with it.
const Colour kKey = rgb(kLayoutKey[0], kLayoutKey[1], kLayoutKey[2]);

// The colours of the texts, written into the info file.
struct TextColours {
  // info_text writes these in this order as ids 9050 to 9055.
  std::array<std::array<int, 3>, 6> states;  // normal, hover, pressed, disabled, selected, shadow
  std::array<int, 3> hint;
  std::array<int, 3> hint_shadow;
  std::array<int, 3> balloon;
};

const TextColours kTextColours{
    {{{236, 243, 246}, {255, 224, 150}, {150, 225, 235}, {150, 160, 165}, {255, 255, 255}, {2, 12, 18}}},
    {176, 204, 214},
    {0, 8, 12},
    {255, 255, 255},
};

LayoutGeometry layout01() {
  LayoutGeometry g;
  g.width = 680;
  g.height = 420;
  // Six buttons in a row, 102 apart: the last runs from x 530 to 628, short of the more-pages
  // button at 634.
  for (int i = 0; i < 6; ++i) g.page_buttons[static_cast<std::size_t>(i)] = Box{20 + i * 102, 14, 98, 28};
  g.page_area = Box{16, 54, 648, 312};
  // The order is fixed by info_text's ids 9020 to 9027: quit, window, load, save, reset, close,
  // help, more pages. The eighth sits at the top right, in line with the page buttons.
  g.command_buttons = {Box{630, 380, 30, 30}, Box{558, 380, 30, 30}, Box{20, 380, 30, 30},  Box{56, 380, 30, 30},
                       Box{92, 380, 30, 30},  Box{594, 380, 30, 30}, Box{522, 380, 30, 30}, Box{634, 13, 30, 30}};
  g.logo_x = 134;
  g.logo_y = 382;
  g.hint_line = Box{186, 382, 326, 26};
  return g;
}

LayoutGeometry layout02() {
  LayoutGeometry g;
  g.width = 640;
  g.height = 440;
  // Six buttons down the left, 34 apart: the sixth spans y 190 to 218, and the more-pages button
  // sits under them at y 226.
  for (int i = 0; i < 6; ++i) g.page_buttons[static_cast<std::size_t>(i)] = Box{16, 20 + i * 34, 118, 28};
  g.page_area = Box{150, 16, 474, 352};
  g.command_buttons = {Box{592, 394, 30, 30}, Box{520, 394, 30, 30}, Box{16, 394, 30, 30},  Box{52, 394, 30, 30},
                       Box{88, 394, 30, 30},  Box{556, 394, 30, 30}, Box{484, 394, 30, 30}, Box{60, 226, 30, 30}};
  g.logo_x = 128;
  g.logo_y = 396;
  g.hint_line = Box{178, 396, 296, 26};
  return g;
}

// A sunken area: dark rim above and left, light rim below and right.
void sunken(Canvas& c, const Box& b, float radius, const Colour& inside) {
  const float l = static_cast<float>(b.x), t = static_cast<float>(b.y), r = static_cast<float>(b.right()),
              bo = static_cast<float>(b.bottom());
  // Each paint covers the one before. The light shape is one pixel larger on every side and the
  // dark one only above and left, so once the inside is painted a light rim shows only below and
  // right.
  c.paint([=](float x, float y) { return round_rect_distance(x, y, l - 1, t - 1, r + 1, bo + 1, radius + 1); }, kEdgeLight);
  c.paint([=](float x, float y) { return round_rect_distance(x, y, l - 1, t - 1, r, bo, radius + 1); }, kEdgeDark);
  c.paint([=](float x, float y) { return round_rect_distance(x, y, l, t, r, bo, radius); }, inside);
}

// An etched line across the panel: dark, and light below it.
void etched(Canvas& c, int y, int from, int to) {
  // Both rows are blended rather than replaced, so the plate's shading shows through the groove;
  // the range stops before to.
  for (int x = from; x < to; ++x) {
    c.at(x, y) = mix(c.at(x, y), kEdgeDark, 0.8f);
    c.at(x, y + 1) = mix(c.at(x, y + 1), kEdgeLight, 0.45f);
  }
}

// The panel plate: a rounded slab, its edge hard against the see-through
// colour, a soft light from above, and faint ripples of light.
void plate(Canvas& c, const Colour& top, const Colour& bottom, const Colour& rim) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The full outline takes the rim colour. The gradient and ripples go on a shape inset by 1.5
  // pixels, so a rim about that wide shows around them.
  c.cut([=](float x, float y) { return round_rect_distance(x, y, 0, 0, w, h, 16); }, rim);
  c.paint([=](float x, float y) { return round_rect_distance(x, y, 1.5f, 1.5f, w - 1.5f, h - 1.5f, 15); },
          vertical(top, bottom, 0, h));
  c.paint([=](float x, float y) { return round_rect_distance(x, y, 1.5f, 1.5f, w - 1.5f, h - 1.5f, 15); },
          [=](float x, float y) {
            const float ripple = std::sin(x * 0.045f + std::sin(y * 0.03f) * 2.2f) * std::sin(y * 0.07f + x * 0.012f);
            // glow falls linearly from 1 at the top to 0 at 55% of the height (231 of 420 in
            // Layout01). The added alpha is at most 0.055, where ripple and glow both peak.
            const float glow = std::max(0.0f, 1.0f - y / (h * 0.55f));
            return Colour{0.55f, 0.85f, 0.9f, std::max(0.0f, ripple) * 0.035f * glow + glow * 0.02f};
          });
}

Canvas paint_layout01(const LayoutGeometry& g) {
  Canvas c(g.width, g.height, kKey);
  plate(c, kPanelTop, kPanelBottom, kRim);
  // y 49 lies between the page buttons (bottom 42) and the page area (top 54). y 372 lies between
  // the page area (bottom 366) and the command buttons (top 380).
  etched(c, 49, 14, g.width - 14);
  etched(c, 372, 14, g.width - 14);
  const Box& a = g.page_area;
  sunken(c, a, 6, kInset);
  // A faint sheen along the top of the page area.
  const float left = static_cast<float>(a.x), top = static_cast<float>(a.y), right = static_cast<float>(a.right());
  // A 40-pixel band whose alpha fades from 0.05 at the page area's top to nothing.
  c.paint([=](float x, float y) { return round_rect_distance(x, y, left, top, right, top + 40.0f, 6); },
          vertical(Colour{0.5f, 0.8f, 0.85f, 0.05f}, Colour{0.5f, 0.8f, 0.85f, 0.0f}, top, top + 40.0f));
  return c;
}

Canvas paint_layout02(const LayoutGeometry& g) {
  Canvas c(g.width, g.height, kKey);
  plate(c, rgb(16, 30, 48), rgb(8, 16, 28), rgb(84, 122, 160));
  // The column of page buttons on a slightly raised strip.
  c.paint([](float x, float y) { return round_rect_distance(x, y, 8, 10, 142, 266, 8); }, Colour{0.6f, 0.8f, 1.0f, 0.05f});
  // Between the page area's bottom at 368 and the command buttons at 394.
  etched(c, 380, 14, g.width - 14);
  sunken(c, g.page_area, 6, rgb(6, 14, 25));
  return c;
}

std::uint32_t packed(const Colour& colour) {
  // Each channel is clamped to 0..1 and rounded to a byte, so 0.5 gives 127.5 and then 128. Alpha
  // is dropped, and the result is 0xRRGGBB.
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
}

std::uint32_t key_rgb() {
  // Uses the same byte order as packed, so bmp8 can compare canvas pixels with it directly. Only
  // pixels that round to exactly these bytes count as see-through.
  return static_cast<std::uint32_t>(kLayoutKey[0] << 16 | kLayoutKey[1] << 8 | kLayoutKey[2]);
}

std::vector<std::uint8_t> bmp24(const Canvas& c) {
  render::PackedDib dib;
  dib.create(c.width(), c.height(), 24);
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      dib.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), packed(c.at(x, y)));
    }
  }
  return dib.encode_bmp();
}

// An 8-bit BMP: the colours quantised (fewer bits per channel until they
// fit 255 entries), the key colour keeping an entry of its own.
std::vector<std::uint8_t> bmp8(const Canvas& c) {
  const std::uint32_t key = key_rgb();
  std::map<std::uint32_t, std::array<std::uint64_t, 4>> buckets;  // sums of r, g, b and the count
  // Each pass drops one more low bit per channel. At shift 8 every colour falls into one bucket,
  // so the loop always ends; a canvas of only the key colour ends at once with no buckets.
  int shift = 1;
  // shift is captured by reference, so the final pass below uses the shift the loop ended on. At
  // shift 3 a red of 200 becomes 25, so reds 200 to 207 share a bucket.
  auto bucket_of = [&](std::uint32_t rgb) {
    return (((rgb >> 16) & 0xFF) >> shift) << 16 | (((rgb >> 8) & 0xFF) >> shift) << 8 | ((rgb & 0xFF) >> shift);
  };
  for (;; ++shift) {
    buckets.clear();
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        const std::uint32_t rgb = packed(c.at(x, y));
        if (rgb == key) continue;
        auto& sums = buckets[bucket_of(rgb)];
        sums[0] += (rgb >> 16) & 0xFF;
        sums[1] += (rgb >> 8) & 0xFF;
        sums[2] += rgb & 0xFF;
        sums[3] += 1;
      }
    }
    // The limit is 255 because entry 0 is kept for the key colour, making 256 entries in all.
    if (buckets.size() <= 255) break;
  }
  render::PackedDib dib;
  dib.create(c.width(), c.height(), 8);
  std::map<std::uint32_t, std::uint32_t> index_of;
  std::uint32_t next = 0;
  dib.set_palette_entry(next, key);
  const std::uint32_t key_index = next++;
  for (const auto& [bucket, sums] : buckets) {
    // Each entry is the mean of its bucket's pixels. sums[3] is at least 1, since a bucket exists
    // only once a pixel is added to it.
    std::uint32_t mean = static_cast<std::uint32_t>(sums[0] / sums[3]) << 16 |
                         static_cast<std::uint32_t>(sums[1] / sums[3]) << 8 | static_cast<std::uint32_t>(sums[2] / sums[3]);
    // Flipping the lowest blue bit keeps a mean that lands on the key from turning its pixels
    // see-through.
    if (mean == key) mean ^= 1;  // only the see-through pixels have the key colour
    dib.set_palette_entry(next, mean);
    index_of[bucket] = next++;
  }
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      const std::uint32_t rgb = packed(c.at(x, y));
      dib.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                    rgb == key ? key_index : index_of[bucket_of(rgb)]);
    }
  }
  return dib.encode_bmp();
}

void add_line(std::string& out, const char* text) {
  out += text;
  out += "\r\n";
}

void add_box(std::string& out, int id, const Box& b) {
  char line[64];
  // One line per rectangle: the id, then x, y, width and height.
  std::snprintf(line, sizeof line, "%04d %d %d %d %d", id, b.x, b.y, b.width, b.height);
  add_line(out, line);
}

void add_colour(std::string& out, int id, const std::array<int, 3>& c) {
  char line[64];
  std::snprintf(line, sizeof line, "%04d %d %d %d", id, c[0], c[1], c[2]);
  add_line(out, line);
}

std::string info_text(const std::string& name, const LayoutGeometry& g) {
  std::string out;
  // Lines starting with a semicolon are the table's comments.
  add_line(out, ("; The places and colours of the settings panel's layout \"" + name + "\".").c_str());
  add_line(out, "; Rectangles: x y width height. Colours: red green blue.");
  char line[64];
  // The logo has only a position, so it is written by hand rather than through add_box.
  std::snprintf(line, sizeof line, "9000 %d %d", g.logo_x, g.logo_y);
  add_line(out, "; The logo.");
  add_line(out, line);
  add_line(out, "; The page area and the hint line.");
  add_box(out, 9008, g.page_area);
  add_box(out, 9009, g.hint_line);
  add_line(out, "; The page buttons.");
  // Ids 9010 to 9015, in array order.
  for (int i = 0; i < 6; ++i) add_box(out, 9010 + i, g.page_buttons[static_cast<std::size_t>(i)]);
  add_line(out, "; The command buttons: quit, window, load, save, reset, close, help, more pages.");
  for (int i = 0; i < 8; ++i) add_box(out, 9020 + i, g.command_buttons[static_cast<std::size_t>(i)]);
  add_line(out, "; Text colours: normal, hover, pressed, disabled, selected, shadow.");
  for (int i = 0; i < 6; ++i) add_colour(out, 9050 + i, kTextColours.states[static_cast<std::size_t>(i)]);
  add_line(out, "; The hint line's text and shadow, the hint balloon's text.");
  add_colour(out, 9060, kTextColours.hint);
  add_colour(out, 9061, kTextColours.hint_shadow);
  add_colour(out, 9062, kTextColours.balloon);
  add_line(out, "; The see-through colour: pixels of exactly this colour show the aquarium.");
  // The same constant as the bitmaps' see-through colour, so the file and the pictures agree.
  add_colour(out, 9099, kLayoutKey);
  return out;
}

}  // namespace

std::vector<PanelLayout> panel_layouts() {
  std::vector<PanelLayout> layouts;
  const LayoutGeometry first = layout01();
  // Layout01 gets the 24-bit bitmap and Layout02 the 8-bit one.
  layouts.push_back({"Layout01", first, bmp24(paint_layout01(first)), info_text("Layout01", first)});
  const LayoutGeometry second = layout02();
  layouts.push_back({"Layout02", second, bmp8(paint_layout02(second)), info_text("Layout02", second)});
  return layouts;
}

}  // namespace forge::panel
