#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// What a font is asked for: a face name ("Arial", "Liberation Sans"), a
// height in pixels and a weight (400 normal, 700 bold). A negative height is
// the em height; a positive one the cell height (ascent plus descent); 0
// takes a default of 16 pixels.
struct FontRequest {
  std::string face;
  std::int32_t height = 0;
  std::int32_t weight = 400;
  bool italic = false;
};

// Whole pixels of one font: the cell of a line reaches `ascent` above the
// baseline and `descent` below it.
struct FontMetrics {
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t height() const { return ascent + descent; }
};

// One rasterised glyph. The pen moves on by `advance` (whole pixels, hinted);
// the coverage (0 none .. 255 full, rows top to bottom, `width` bytes each)
// lies `left` pixels right of the pen and `top` pixels below the top of the
// line's cell. A glyph without ink (a space) has no coverage.
struct Glyph {
  std::int32_t advance = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint8_t> coverage;
  std::uint8_t at(std::int32_t x, std::int32_t y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// A font of one face, size and weight. Glyphs are rasterised on first use
// and kept with the font, so drawing the same characters again costs no
// allocation. Control characters (below 32) have no ink and no advance.
class Font {
 public:
  virtual ~Font() = default;
  virtual const FontMetrics& metrics() const = 0;
  // The glyph of a Unicode code point; the face's missing-glyph shape for
  // one it lacks. The reference stays valid while the font lives.
  virtual const Glyph& glyph(char32_t code) = 0;
};

// Makes fonts.
class FontService {
 public:
  virtual ~FontService() = default;
  // nullptr when no face can be found or read at all; a face the system
  // lacks is replaced by the closest one it has.
  virtual std::unique_ptr<Font> create_font(const FontRequest& request) = 0;
};

// Fonts found through fontconfig and rasterised by FreeType: greyscale
// anti-aliasing, hinted integer advances, ascent and descent from the face's
// Windows metrics; a bold request on a face without a bold style is
// emboldened.
std::unique_ptr<FontService> create_system_font_service();

}  // namespace platform
