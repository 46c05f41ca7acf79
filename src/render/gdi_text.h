#pragma once

#include <cstdint>
#include <string_view>

#include "base/rect.h"
#include "platform/font_service.h"
#include "render/gdi_bitmap.h"

namespace render {

// Format bits of draw_text, with the classic values so that formats stored
// in styles and tables keep their meaning.
namespace dt {
inline constexpr std::uint32_t kTop = 0x0;
inline constexpr std::uint32_t kLeft = 0x0;
inline constexpr std::uint32_t kCenter = 0x1;
inline constexpr std::uint32_t kRight = 0x2;
inline constexpr std::uint32_t kVCenter = 0x4;  // single line only
inline constexpr std::uint32_t kBottom = 0x8;   // single line only
inline constexpr std::uint32_t kWordBreak = 0x10;
inline constexpr std::uint32_t kSingleLine = 0x20;
inline constexpr std::uint32_t kNoClip = 0x100;
inline constexpr std::uint32_t kCalcRect = 0x400;
inline constexpr std::uint32_t kNoPrefix = 0x800;
inline constexpr std::uint32_t kEndEllipsis = 0x8000;
}  // namespace dt

// A text's width and height in pixels.
struct TextSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const TextSize&, const TextSize&) = default;
};

// Texts are single bytes of Windows-1252 (render/code_page.h).
//
// The text as one line, no prefixes or breaks: the sum of the advances by
// the font's line height (0 x 0 for an empty text).
TextSize text_extent(platform::Font& font, std::string_view text);

// Draws the text as one line whose cell has its top-left corner at (x, y),
// in a Windows colour value, blending each glyph's coverage over what is
// there (a transparent background). Nothing lands outside `clip` (when
// given) or the surface.
void text_out(GdiBitmap& surface, platform::Font& font, std::int32_t x, std::int32_t y, std::string_view text,
              std::uint32_t colorref, const base::Rect* clip = nullptr);

// Blends one glyph's coverage in a Windows colour value into the surface,
// the glyph's cell with its top-left corner at (x, y); nothing lands outside
// clip (which the caller keeps inside the surface).
void draw_glyph(GdiBitmap& surface, const platform::Glyph& glyph, std::int32_t x, std::int32_t y,
                std::uint32_t colorref, const base::Rect& clip);

// Lays text out in a rectangle and draws it as text_out does:
// - lines break at line feeds (CR, LF or CR LF) unless kSingleLine; with
//   kWordBreak also between words where the next word would pass the right
//   edge (a word wider than the rectangle stays whole on its own line, the
//   blanks at a break are dropped);
// - each line is left-aligned, centred (kCenter) or right-aligned (kRight);
//   a single line sits at the top, in the middle (kVCenter) or at the
//   bottom (kBottom) of the rectangle; more lines run down from the top;
// - '&' underlines the character after it and "&&" shows one '&', unless
//   kNoPrefix;
// - with kEndEllipsis a line wider than the rectangle is cut to what fits
//   before "...";
// - drawing is clipped to the rectangle unless kNoClip;
// - with kCalcRect nothing is drawn: the rectangle's right edge becomes its
//   left plus the widest line and its bottom its top plus the text's height.
// Returns the height of the text; for a single line placed with kVCenter or
// kBottom, the distance from the rectangle's top to the bottom of the line.
// An empty text draws nothing and returns 0.
std::int32_t draw_text(GdiBitmap& surface, platform::Font& font, std::string_view text, base::Rect& rect,
                       std::uint32_t format, std::uint32_t colorref);

}  // namespace render
