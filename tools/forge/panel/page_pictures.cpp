// The pictures the settings pages draw themselves.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "forge/panel/skin.h"
#include "render/tga_file.h"

namespace forge::panel {
namespace {

// Encodes the canvas's ARGB pixels as a 32-bit TGA, so the alpha of the see-through areas is kept.
std::vector<std::uint8_t> tga(const Canvas& canvas) {
  return render::encode_tga(static_cast<std::uint32_t>(canvas.width()), static_cast<std::uint32_t>(canvas.height()),
                            canvas.argb(), 32, true, false);
}

// The colour of a hue (degrees) and saturation (0..1) at full brightness.
Colour hue_colour(float hue, float saturation) {
  // The hue is split into six 60-degree sectors, with x rising or falling inside each. Hue 90
  // gives h 1.5, x 0.5 and case 1: red 0.5, green 1, blue 0. Hue 360 gives case 0 and x 0, pure
  // red like hue 0.
  const float h = hue / 60.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    case 4: r = x; b = 1; break;
    default: r = 1; b = x; break;
  }
  // Saturation pulls each channel toward 1. At 0 every channel is 1 (white) and at 1 the hue is
  // unchanged; at 0.5 the red of 0.5 above becomes 0.75.
  const auto mixed = [saturation](float c) { return 1.0f - saturation * (1.0f - c); };
  return Colour{mixed(r), mixed(g), mixed(b), 1.0f};
}

// The glyph of a page button's picture, in a 28 x 28 cell; `s` sinks it
// while pressed.
Shape page_glyph(const std::string& name, float s) {
  // Every helper shifts y by s before measuring, moving the whole glyph down s pixels. Helpers are
  // captured by value because the returned Shape outlives this call.
  const auto line = [s](float x, float y, float ax, float ay, float bx, float by) {
    return segment_distance(x, y - s, ax, ay, bx, by, 2.2f);
  };
  const auto plus = [line](float x, float y, float cx, float cy, float half) {
    return std::min(line(x, y, cx - half, cy, cx + half, cy), line(x, y, cx, cy - half, cx, cy + half));
  };
  const auto cross = [line](float x, float y, float cx, float cy, float half) {
    return std::min(line(x, y, cx - half, cy - half, cx + half, cy + half),
                    line(x, y, cx + half, cy - half, cx - half, cy + half));
  };
  const auto outline = [s](float x, float y, float l, float t, float r, float b) {
    // Taking the absolute distance and subtracting 0.9 turns the filled rounded rectangle into a
    // thin ring along its edge.
    return std::fabs(round_rect_distance(x, y - s, l, t, r, b, 2.0f)) - 0.9f;
  };
  // Names that share a glyph are tested together, so they draw the same picture.
  if (name == "TCADD" || name == "FRNDADD") return [plus](float x, float y) { return plus(x, y, 14, 14, 7); };
  if (name == "TCDEL" || name == "FRNDSUB" || name == "MDEL") {
    return [line](float x, float y) { return line(x, y, 7, 14, 21, 14); };
  }
  if (name == "TCCLR" || name == "FCLR" || name == "MCLR") {
    return [cross](float x, float y) { return cross(x, y, 14, 14, 6); };
  }
  if (name == "TCALL") {
    return [outline, plus](float x, float y) {
      return std::min({outline(x, y, 4, 6, 17, 17), outline(x, y, 8, 10, 21, 21), plus(x, y, 20, 20, 4.5f)});
    };
  }
  if (name == "FRND") {  // a die
    return [outline, s](float x, float y) {
      float d = outline(x, y, 5, 5, 23, 23);
      // The four corners and the centre, as on a die's five face.
      for (auto [px, py] : {std::pair{10.0f, 10.0f}, {18.0f, 10.0f}, {14.0f, 14.0f}, {10.0f, 18.0f}, {18.0f, 18.0f}}) {
        d = std::min(d, circle_distance(x, y - s, px, py, 1.7f));
      }
      return d;
    };
  }
  if (name == "FLST" || name == "MLIST") {  // lines of a list
    return [line, s](float x, float y) {
      float d = 1e9f;
      for (float row : {8.0f, 14.0f, 20.0f}) {
        d = std::min({d, circle_distance(x, y - s, 7, row, 1.6f), line(x, y, 11, row, 22, row)});
      }
      return d;
    };
  }
  if (name == "FISH") {
    return [s](float x, float y) {
      // The scaled ellipse measure is zero on an ellipse with half-axes 8 and 5 around (12, 14)
      // and negative inside it.
      const float body = std::hypot((x - 12) / 8.0f, (y - s - 14) / 5.0f) * 5.0f - 5.0f;
      const float tail = triangle_distance(x, y - s, 18, 14, 24, 8, 24, 20);
      return std::min(body, tail);
    };
  }
  if (name == "FRNDNO") return [outline](float x, float y) { return outline(x, y, 6, 6, 22, 22); };
  if (name == "FRNDALL") {
    return [outline, line](float x, float y) {
      return std::min({outline(x, y, 6, 6, 22, 22), line(x, y, 10, 14, 13, 18), line(x, y, 13, 18, 19, 10)});
    };
  }
  if (name == "FRNDNEW") {  // a turning arrow
    return [s](float x, float y) {
      return std::min(arc_distance(x, y - s, 14, 14, 7.0f, 2.2f, 20, 80),
                      triangle_distance(x, y - s, 16.5f, 4.0f, 23.0f, 7.0f, 16.0f, 11.0f));
    };
  }
  if (name == "MFILE") {  // a note with a plus
    return [s, plus](float x, float y) {
      const float head = std::hypot((x - 9) * 0.8f, (y - s - 20) * 1.05f) - 3.4f;
      const float stem = segment_distance(x, y - s, 12, 20, 12, 6, 1.8f);
      return std::min({head, stem, segment_distance(x, y - s, 12, 6.5f, 17, 9.5f, 1.8f), plus(x, y, 21, 19, 4)});
    };
  }
  if (name == "MDIR") {  // a folder
    return [s, outline](float x, float y) {
      const float tab = segment_distance(x, y - s, 5, 8, 12, 8, 1.8f);
      return std::min(outline(x, y, 4, 10, 24, 22), tab);
    };
  }
  if (name == "MSAVE") {  // an arrow into a tray
    return [line](float x, float y) {
      return std::min({line(x, y, 6, 17, 6, 22), line(x, y, 6, 22, 22, 22), line(x, y, 22, 22, 22, 17),
                       line(x, y, 14, 5, 14, 16), line(x, y, 10, 12, 14, 16), line(x, y, 18, 12, 14, 16)});
    };
  }
  // "!": a picture that is missing.
  return [line, s](float x, float y) {
    return std::min(line(x, y, 14, 6, 14, 16), circle_distance(x, y - s, 14, 21, 1.8f));
  };
}

}  // namespace

// A page button's picture: its glyph in four frames (normal, hover, pressed,
// disabled) over nothing, for the button's face to show under it.
Canvas page_icon(const std::string& name) {
  // Frames are stacked downwards, frame k at y 28 times k, giving a 28 by 112 strip.
  constexpr int kSize = 28;
  Canvas strip(kSize, kSize * 4, Colour{0, 0, 0, 0});
  for (int state = 0; state < 4; ++state) {
    Canvas one(kSize, kSize, Colour{0, 0, 0, 0});
    // Normal (0) and pressed (2) share one ink; pressed differs only by sinking 0.8 pixels.
    const Colour ink = state == 3 ? palette::kDisabledGlyph : state == 1 ? palette::kGlyphHover : palette::kGlyph;
    one.paint(page_glyph(name, state == 2 ? 0.8f : 0.0f), ink);
    strip.place(one, 0, state * kSize);
  }
  return strip;
}

// The colour picker's wheel: hue round the circle (0 to the right, growing
// upwards), saturation from white at the centre to the pure hue at the rim;
// see-through outside the disc.
Canvas hue_wheel(int size) {
  Canvas c(size, size, Colour{0, 0, 0, 0});
  const float radius = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Measured from pixel centres, with dy flipped so hue grows anticlockwise from the right.
      const float dx = static_cast<float>(x) + 0.5f - radius;
      const float dy = radius - (static_cast<float>(y) + 0.5f);
      const float d = std::hypot(dx, dy);
      // This gives one pixel of soft edge. At size 86 (radius 43), pixel (85, 42) is 42.5 right
      // and 0.5 up, so d is about 42.503. Its alpha is then about 0.5, its hue about 0.7 degrees
      // and its saturation about 0.99.
      const float coverage = std::clamp(radius - d, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      float hue = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
      // atan2 gives -180 to 180 degrees; negative angles are moved into 0 to 360 for hue_colour.
      if (hue < 0.0f) hue += 360.0f;
      Colour colour = hue_colour(hue, std::min(d / radius, 1.0f));
      colour.a = coverage;
      c.at(x, y) = colour;
    }
  }
  return c;
}

// The random fish of the fish list: a fish with a question mark on it,
// on the list's blank.
Canvas random_fish_picture() {
  // An opaque 72 by 36 background in the list's blank colour.
  Canvas c(72, 36, rgb(28, 42, 58));
  c.paint([](float x, float y) {
    const float body = std::hypot((x - 31) / 20.0f, (y - 18) / 11.0f) * 11.0f - 11.0f;
    const float tail = triangle_distance(x, y, 48, 18, 62, 7, 62, 29);
    return std::min(body, tail);
  }, rgb(126, 206, 212));
  // Painted after the fish, so the dark question mark lies on top of its body.
  c.paint([](float x, float y) {
    const float hook = arc_distance(x, y, 30, 14, 4.5f, 2.2f, 200, 260);
    const float stem = segment_distance(x, y, 30, 18.5f, 30, 21, 2.2f);
    const float dot = circle_distance(x, y, 30, 26, 1.5f);
    return std::min({hook, stem, dot});
  }, rgb(9, 30, 41));
  return c;
}

std::vector<PanelFile> page_pictures() {
  std::vector<PanelFile> files;
  files.push_back({"HSL.tga", tga(hue_wheel(86))});
  files.push_back({"Fish9999.tga", tga(random_fish_picture())});
  for (const char* name : {"TCADD", "TCALL", "TCDEL", "TCCLR", "FRND", "FCLR", "FLST", "FISH", "FRNDNO", "FRNDALL",
                           "FRNDADD", "FRNDSUB", "FRNDNEW", "MFILE", "MLIST", "MDIR", "MDEL", "MCLR", "MSAVE"}) {
    // Each file is named after its glyph, and these are the names page_glyph matches.
    files.push_back({std::string(name) + ".tga", tga(page_icon(name))});
  }
  return files;
}

}  // namespace forge::panel
