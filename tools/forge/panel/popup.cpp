#include "forge/panel/popup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "forge/panel/skin.h"
#include "render/packed_dib.h"

namespace forge::panel {
namespace {

using namespace palette;

const Colour kClear{0, 0, 0, 0};
const Colour kCursorKey = rgb(0, 255, 0);

// The icons' columns in the strip (x, width); every icon is 64 high.
constexpr std::array<std::array<int, 2>, 5> kColumns{{{0, 52}, {52, 51}, {103, 49}, {152, 51}, {203, 52}}};

// The letters the labels use, 5 x 7 pixels, one row per byte (bit 4 the
// leftmost pixel).
struct Letter {
  char c;
  std::array<std::uint8_t, 7> rows;
};
constexpr Letter kLetters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0F, 0x10, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

const Letter* find_letter(char c) {
  for (const Letter& letter : kLetters) {
    if (letter.c == c) return &letter;
  }
  return nullptr;
}

// A word in the pixel letters, centred on cx, its top at y, with a dark
// shadow one pixel down and right.
void pixel_word(Canvas& c, std::string_view word, int cx, int y, const Colour& ink) {
  const int width = static_cast<int>(word.size()) * 6 - 1;
  int x = cx - width / 2;
  for (char ch : word) {
    if (const Letter* letter = find_letter(ch)) {
      for (int shadow = 1; shadow >= 0; --shadow) {
        for (int row = 0; row < 7; ++row) {
          for (int col = 0; col < 5; ++col) {
            if ((letter->rows[static_cast<std::size_t>(row)] >> (4 - col) & 1) == 0) continue;
            const int px = x + col + shadow, py = y + row + shadow;
            if (px >= 0 && px < c.width() && py >= 0 && py < c.height()) c.at(px, py) = shadow ? kEdgeDark : ink;
          }
        }
      }
    }
    x += 6;
  }
}

// The glyph of an icon centred on (cx, cy).
Shape icon_glyph(int icon, float cx, float cy) {
  switch (icon) {
    case 0:  // startle: a fish darting away from a burst
      return [cx, cy](float x, float y) {
        const float body = round_rect_distance(x, y, cx - 5, cy - 5, cx + 9, cy + 5, 5);
        const float tail = triangle_distance(x, y, cx + 7, cy, cx + 13, cy - 6, cx + 13, cy + 6);
        const float eye = -circle_distance(x, y, cx - 1, cy - 1, 1.3f);
        float burst = 1e9f;
        for (float a : {-0.7f, 0.0f, 0.7f}) {
          const float dx = std::cos(a), dy = std::sin(a);
          burst = std::min(burst, segment_distance(x, y, cx - 9 - 2 * dx, cy + 6 * dy, cx - 9 - 7 * dx,
                                                   cy + 11 * dy, 1.6f));
        }
        return std::min(std::max(std::min(body, tail), eye), burst);
      };
    case 1:  // drop food: a shaker with flakes falling from it
      return [cx, cy](float x, float y) {
        const float can = round_rect_distance(x, y, cx - 6, cy - 13, cx + 6, cy + 1, 2.5f);
        const float cap = segment_distance(x, y, cx - 7, cy - 13, cx + 7, cy - 13, 2.2f);
        const float flakes = std::min({circle_distance(x, y, cx - 4, cy + 6, 1.6f),
                                       circle_distance(x, y, cx + 2, cy + 10, 1.6f),
                                       circle_distance(x, y, cx + 5, cy + 5, 1.4f),
                                       circle_distance(x, y, cx - 1, cy + 13, 1.3f)});
        return std::min({can, cap, flakes});
      };
    case 2:  // zoom: a magnifying glass
      return [cx, cy](float x, float y) {
        const float ring = std::fabs(circle_distance(x, y, cx - 3, cy - 3, 7.5f)) - 1.2f;
        const float handle = segment_distance(x, y, cx + 3, cy + 3, cx + 10, cy + 10, 3.2f);
        const float plus = std::min(segment_distance(x, y, cx - 6.5f, cy - 3, cx + 0.5f, cy - 3, 1.4f),
                                    segment_distance(x, y, cx - 3, cy - 6.5f, cx - 3, cy + 0.5f, 1.4f));
        return std::min({ring, handle, plus});
      };
    case 3:  // settings: three sliders
      return [cx, cy](float x, float y) {
        float d = 1e9f;
        const float knobs[3] = {-4.0f, 5.0f, -1.0f};
        for (int i = 0; i < 3; ++i) {
          const float ly = cy - 8 + 8 * static_cast<float>(i);
          d = std::min({d, segment_distance(x, y, cx - 11, ly, cx + 11, ly, 1.4f),
                        circle_distance(x, y, cx + knobs[i], ly, 3.0f)});
        }
        return d;
      };
    default:  // quit: the power sign
      return [cx, cy](float x, float y) {
        return std::min(arc_distance(x, y, cx, cy + 1, 9.0f, 2.4f, 320, 40),
                        segment_distance(x, y, cx, cy - 11, cx, cy - 1, 2.4f));
      };
  }
}

// One half of the strip: the bar and its icons, highlighted or not.
void strip_half(Canvas& c, int top, bool highlighted) {
  const float t = static_cast<float>(top);
  c.paint([t](float x, float y) { return round_rect_distance(x, y, 1, t + 4, 255, t + 60, 16); },
          rgb(120, 186, 196, 0.95f));
  c.paint([t](float x, float y) { return round_rect_distance(x, y, 2.5f, t + 5.5f, 253.5f, t + 58.5f, 14.5f); },
          vertical(rgb(24, 66, 82, 0.94f), rgb(8, 28, 38, 0.94f), t + 6, t + 58));
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    const float left = static_cast<float>(kColumns[i][0]);
    const float right = left + static_cast<float>(kColumns[i][1]);
    const float cx = (left + right) / 2.0f;
    const float cy = t + 32.0f;
    if (highlighted) {
      c.paint([=](float x, float y) { return round_rect_distance(x, y, left + 4, t + 9, right - 4, t + 55, 10); },
              vertical(rgb(70, 150, 160, 0.95f), rgb(30, 96, 110, 0.95f), t + 9, t + 55));
    }
    if (i > 0) {
      c.paint([=](float x, float y) { return segment_distance(x, y, left, t + 16, left, t + 48, 1.0f); },
              rgb(92, 156, 170, 0.45f));
    }
    const Colour ink = highlighted ? kGlyphHover : kGlyph;
    c.paint(icon_glyph(static_cast<int>(i), cx, cy + 1.5f), rgb(0, 10, 16, 0.6f));
    c.paint(icon_glyph(static_cast<int>(i), cx, cy), ink);
  }
}

}  // namespace

Canvas toolbar_strip() {
  Canvas c(256, 128, kClear);
  strip_half(c, 0, false);
  strip_half(c, 64, true);
  return c;
}

Canvas tooltip_label(int icon, int width) {
  constexpr std::string_view kWords[] = {"STARTLE", "FEED", "ZOOM", "SETTINGS", "QUIT"};
  Canvas label(width, 16, kClear);
  label.paint(
      [=](float x, float y) { return round_rect_distance(x, y, 1, 1, static_cast<float>(width) - 1, 15, 6); },
      rgb(9, 30, 41, 0.92f));
  if (icon >= 0 && icon < static_cast<int>(std::size(kWords)))
    pixel_word(label, kWords[static_cast<std::size_t>(icon)], width / 2, 4, kGlyphHover);
  return label;
}

std::vector<int> tooltip_texels_read(int icon, int shown_width) {
  const double count = static_cast<double>(kColumns.size());
  std::vector<int> texels;
  for (int pixel = 0; pixel < shown_width; ++pixel) {
    const double u = (icon + (pixel + 0.5) / shown_width) / count;
    const int texel = static_cast<int>(std::floor(u * 256.0));
    if (texels.empty() || texels.back() != texel) texels.push_back(texel);
  }
  return texels;
}

Canvas tooltip_labels() {
  // Each label fills a fifth of the picture (51.2 texels) but is shown as
  // wide as its icon (49 to 52 pixels), each pixel reading its nearest
  // texel: a label painted on the texels would lose a column of its letters
  // where the screen skips a texel. Each label is painted as wide as the
  // number of texels the screen reads from its column, one label column to
  // each of those texels; a texel the screen skips repeats its nearer
  // neighbour. On an icon wider than its column one label column shows
  // twice; none is lost.
  Canvas c(256, 16, kClear);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    const int icon = static_cast<int>(i);
    const std::vector<int> read = tooltip_texels_read(icon, kColumns[i][1]);
    const Canvas label = tooltip_label(icon, static_cast<int>(read.size()));
    const auto copy = [&](int texel, std::size_t column) {
      if (texel < 0 || texel >= c.width()) return;
      for (int y = 0; y < c.height(); ++y) c.at(texel, y) = label.at(static_cast<int>(column), y);
    };
    for (std::size_t k = 0; k < read.size(); ++k) {
      copy(read[k], k);
      // The texels between this one and the next read one (skipped by the
      // screen) repeat the nearer of the two.
      if (k + 1 < read.size()) {
        for (int texel = read[k] + 1; texel < read[k + 1]; ++texel)
          copy(texel, texel - read[k] <= read[k + 1] - texel ? k : k + 1);
      }
    }
  }
  return c;
}

Canvas hint_balloon() {
  Canvas c(32, 32, kClear);
  c.paint([](float x, float y) { return round_rect_distance(x, y, 0.5f, 0.5f, 31.5f, 31.5f, 8); },
          rgb(120, 186, 196, 0.95f));
  c.paint([](float x, float y) { return round_rect_distance(x, y, 1.5f, 1.5f, 30.5f, 30.5f, 7); },
          vertical(rgb(22, 60, 76, 0.93f), rgb(9, 30, 41, 0.93f), 2, 30));
  return c;
}

Canvas cursor_pictures(int index) {
  Canvas c(32, 64, kCursorKey);
  for (int pressed = 0; pressed < 2; ++pressed) {
    const float top = 32.0f * static_cast<float>(pressed);
    auto arrow = [top](float x, float y) {
      const float head = triangle_distance(x, y, 1.0f, top + 1.0f, 1.0f, top + 16.0f, 11.5f, top + 12.0f);
      const float stem = segment_distance(x, y, 5.0f, top + 12.0f, 8.5f, top + 19.5f, 3.4f);
      return std::min(head, stem);
    };
    c.cut([&](float x, float y) { return arrow(x, y) - 1.0f; }, rgb(0, 0, 0));
    c.cut(arrow, pressed ? rgb(200, 230, 236) : rgb(255, 255, 255));
    // The mode's badge at the lower right.
    Shape badge;
    Colour ink = pressed ? rgb(255, 196, 90) : rgb(255, 226, 156);
    if (index == 1) {
      badge = [top](float x, float y) {
        return std::min({circle_distance(x, y, 18, top + 19, 2.2f), circle_distance(x, y, 24, top + 23, 2.2f),
                         circle_distance(x, y, 19, top + 27, 2.2f), circle_distance(x, y, 26, top + 16, 1.8f)});
      };
    } else if (index == 2) {
      badge = [top](float x, float y) {
        float d = 1e9f;
        for (float a : {0.15f, 0.75f, 1.35f}) {
          const float dx = std::cos(a), dy = std::sin(a);
          d = std::min(d, segment_distance(x, y, 14 + 5 * dx, top + 14 + 5 * dy, 14 + 12 * dx, top + 14 + 12 * dy, 2.2f));
        }
        return d;
      };
    }
    if (badge) {
      c.cut([&](float x, float y) { return badge(x, y) - 1.0f; }, rgb(0, 0, 0));
      c.cut(badge, ink);
    }
  }
  return c;
}

std::vector<std::uint8_t> bmp_file(const Canvas& canvas) {
  render::PackedDib dib;
  dib.create(canvas.width(), canvas.height(), 24);
  const std::vector<std::uint32_t> pixels = canvas.argb();
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      dib.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) +
                           static_cast<std::size_t>(x)] &
                        0xFFFFFF);
    }
  }
  return dib.encode_bmp();
}

}  // namespace forge::panel
