/*
 * Lays out and draws Windows-1252 text on a GdiBitmap with a platform::Font's glyphs. Each byte is
 * mapped to its Unicode glyph, and widths are sums of glyph advances. for_each_shown resolves the
 * '&' prefix marks. for_each_line splits text into lines at breaks and, with word wrap, between
 * words. blend_glyph alpha-blends clipped coverage into the surface. text_out, draw_glyph and
 * draw_text are the entry points; draw_text either only measures (kCalcRect) or aligns, cuts and
 * draws each line.
 */
#include "render/gdi_text.h"

#include <algorithm>

#include "render/code_page.h"

namespace render {
namespace {

// Drawn after a cut line, and always measured without prefix handling.
constexpr std::string_view kEllipsis = "...";

const platform::Glyph& glyph_of(platform::Font& font, char byte) {
  // The cast to uint8_t comes first, so bytes 0x80..0xFF do not become negative char values before
  // the lookup.
  return font.glyph(unicode_of_cp1252(static_cast<std::uint8_t>(byte)));
}

std::int32_t advance_of(platform::Font& font, char byte) { return glyph_of(font, byte).advance; }

// The characters a line shows: its bytes with the prefix marks resolved.
// Calls visit(byte, underlined) for each.
template <class Visit>
void for_each_shown(std::string_view line, bool prefixes, Visit visit) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // "&x" visits 'x' underlined, "&&" visits one plain '&', and every other byte is visited as it
    // is.
    if (prefixes && line[i] == '&') {
      if (i + 1 >= line.size()) break;  // a lone mark at the end shows nothing
      ++i;
      visit(line[i], line[i] != '&');
      continue;
    }
    visit(line[i], false);
  }
}

// Sums the advances of the shown characters only, so prefix marks take no width.
std::int32_t shown_width(platform::Font& font, std::string_view line, bool prefixes) {
  std::int32_t width = 0;
  for_each_shown(line, prefixes, [&](char byte, bool) { width += advance_of(font, byte); });
  return width;
}

void blend_glyph(GdiBitmap& surface, const platform::Glyph& glyph, std::int32_t x, std::int32_t y,
                 std::uint32_t rgb, const base::Rect& clip) {
  // A glyph with no coverage, such as a blank, leaves the surface untouched.
  if (glyph.coverage.empty()) return;
  const std::int32_t left = x + glyph.left;
  const std::int32_t top = y + glyph.top;
  // The glyph's left/top offsets place its ink relative to the pen position, and the ink box is
  // cut to the clip.
  const base::Rect ink = base::intersect(clip, base::Rect{left, top, left + glyph.width, top + glyph.height});
  if (ink.empty()) return;
  const std::uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
  for (std::int32_t py = ink.top; py < ink.bottom; ++py) {
    for (std::int32_t px = ink.left; px < ink.right; ++px) {
      const std::uint32_t a = glyph.at(px - left, py - top);
      if (a == 0) continue;
      std::uint32_t value = rgb;
      // Full coverage writes the colour as it is; partial coverage mixes it with the pixel
      // underneath.
      if (a < 255) {
        const std::uint32_t under = surface.pixel(px, py);
        // A per-channel weighted mean rounded to nearest: coverage 128 of 255 over 0 gives (32640
        // + 127) / 255 = 128.
        auto mix = [&](std::uint32_t s, std::uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
        value = mix(sr, (under >> 16) & 0xFF) << 16 | mix(sg, (under >> 8) & 0xFF) << 8 | mix(sb, under & 0xFF);
      }
      surface.set_pixel(px, py, value);
    }
  }
}

// Draws a line's shown characters from (x, y); the underline of a prefixed
// character runs one row below the baseline, over its advance.
void draw_shown(GdiBitmap& surface, platform::Font& font, std::int32_t x, std::int32_t y, std::string_view line,
                bool prefixes, std::uint32_t rgb, const base::Rect& clip) {
  const platform::FontMetrics& metrics = font.metrics();
  for_each_shown(line, prefixes, [&](char byte, bool underlined) {
    const platform::Glyph& glyph = glyph_of(font, byte);
    blend_glyph(surface, glyph, x, y, rgb, clip);
    if (underlined) {
      // One row below the ascent, kept inside the cell: with ascent 12 and height 14 the underline
      // lands at row 13.
      const std::int32_t row = y + std::min(metrics.ascent + 1, metrics.height() - 1);
      const base::Rect bar = base::intersect(clip, base::Rect{x, row, x + glyph.advance, row + 1});
      for (std::int32_t px = bar.left; px < bar.right; ++px) surface.set_pixel(px, row, rgb);
    }
    // The pen moves by the glyph's advance whether or not anything was drawn.
    x += glyph.advance;
  });
}

// Splits text into the lines the format asks for; calls emit(line) for each.
template <class Emit>
void for_each_line(platform::Font& font, std::string_view text, std::uint32_t format, std::int32_t max_width,
                   Emit emit) {
  // With kSingleLine the whole text is one line, and any CR or LF bytes in it are drawn as
  // characters.
  if ((format & dt::kSingleLine) != 0) {
    emit(text);
    return;
  }
  const bool prefixes = (format & dt::kNoPrefix) == 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);
    // An empty paragraph is still emitted, so blank lines take up height.
    if ((format & dt::kWordBreak) == 0 || paragraph.empty()) {
      emit(paragraph);
    } else {
      std::size_t at = 0;
      while (at < paragraph.size()) {
        // Words (with the blanks before them) join the line while they fit;
        // the first word always does.
        std::size_t fit = at;
        std::int32_t width = 0;
        std::size_t next = at;
        while (next < paragraph.size()) {
          std::size_t word = paragraph.find_first_not_of(' ', next);
          if (word == std::string_view::npos) word = paragraph.size();
          std::size_t word_end = paragraph.find(' ', word);
          if (word_end == std::string_view::npos) word_end = paragraph.size();
          // The measured slice runs from the end of the previous word, so the blanks before this
          // word count towards the line's width.
          const std::int32_t grown = width + shown_width(font, paragraph.substr(next, word_end - next), prefixes);
          // A word that overflows is pushed to the next line, unless the line is still empty.
          if (grown > max_width && fit > at) break;
          width = grown;
          fit = word_end;
          next = word_end;
          // A first word wider than max_width stays whole on its own line, and the line ends
          // there.
          if (grown > max_width) break;
        }
        if (fit == at) fit = paragraph.size();  // only blanks were left
        std::string_view line = paragraph.substr(at, fit - at);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        emit(line);
        // The next line begins at the next non-blank; if only blanks remain, the paragraph is
        // done.
        at = paragraph.find_first_not_of(' ', fit);
        if (at == std::string_view::npos) break;
      }
    }
    if (end >= text.size()) break;
    // CR LF is one break.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    // "a\n" gives one line, while "a\n\n" gives "a" and an empty line.
    if (start >= text.size()) break;  // a break at the very end starts no line
  }
}

}  // namespace

void draw_glyph(GdiBitmap& surface, const platform::Glyph& glyph, std::int32_t x, std::int32_t y,
                std::uint32_t colorref, const base::Rect& clip) {
  // The clip is cut to the surface here as well, so set_pixel is never reached off the surface.
  blend_glyph(surface, glyph, x, y, rgb_of_colorref(colorref),
              base::intersect(clip, base::Rect{0, 0, surface.width(), surface.height()}));
}

TextSize text_extent(platform::Font& font, std::string_view text) {
  if (text.empty()) return {};
  std::int32_t width = 0;
  // Every byte counts, '&' and line breaks included, and the height is always one line.
  for (char byte : text) width += advance_of(font, byte);
  return TextSize{width, font.metrics().height()};
}

void text_out(GdiBitmap& surface, platform::Font& font, std::int32_t x, std::int32_t y, std::string_view text,
              std::uint32_t colorref, const base::Rect* clip) {
  base::Rect area{0, 0, surface.width(), surface.height()};
  if (clip != nullptr) area = base::intersect(area, *clip);
  if (area.empty()) return;
  // Prefix handling is off, so '&' is drawn as an ordinary character.
  draw_shown(surface, font, x, y, text, false, rgb_of_colorref(colorref), area);
}

std::int32_t draw_text(GdiBitmap& surface, platform::Font& font, std::string_view text, base::Rect& rect,
                       std::uint32_t format, std::uint32_t colorref) {
  // Returns before the kCalcRect branch, so an empty text also leaves rect unchanged.
  if (text.empty()) return 0;
  const bool prefixes = (format & dt::kNoPrefix) == 0;
  const bool ellipsis = (format & dt::kEndEllipsis) != 0;
  const std::int32_t line_height = font.metrics().height();
  const std::int32_t width = rect.width();

  // Measures only: with kEndEllipsis a line counts at most the rectangle's width. For example,
  // three lines of a 16-pixel font set bottom to top + 48.
  if ((format & dt::kCalcRect) != 0) {
    std::int32_t widest = 0;
    std::int32_t lines = 0;
    for_each_line(font, text, format, width, [&](std::string_view line) {
      const std::int32_t shown = shown_width(font, line, prefixes);
      widest = std::max(widest, ellipsis ? std::min(shown, width) : shown);
      ++lines;
    });
    rect.right = rect.left + widest;
    rect.bottom = rect.top + lines * line_height;
    return lines * line_height;
  }

  base::Rect clip{0, 0, surface.width(), surface.height()};
  if ((format & dt::kNoClip) == 0) clip = base::intersect(clip, rect);
  const std::uint32_t rgb = rgb_of_colorref(colorref);
  std::int32_t y = rect.top;
  // Vertical placement applies only to a single line. For a rect 30 high and a 16-pixel line,
  // kVCenter gives y = top + 7 and the return value 23.
  if ((format & dt::kSingleLine) != 0) {
    if ((format & dt::kVCenter) != 0) {
      y = rect.top + (rect.height() - line_height) / 2;
    } else if ((format & dt::kBottom) != 0) {
      y = rect.bottom - line_height;
    }
  }
  for_each_line(font, text, format, width, [&](std::string_view line) {
    std::int32_t shown = shown_width(font, line, prefixes);
    std::string_view cut = line;
    bool dots = false;
    // The cut counts raw byte advances, '&' included. When the dots alone are wider than the
    // rectangle, keep stays 0 and only the dots are drawn.
    if (ellipsis && shown > width) {
      // The longest start of the line that leaves room for the dots.
      const std::int32_t room = width - shown_width(font, kEllipsis, false);
      std::int32_t used = 0;
      std::size_t keep = 0;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const std::int32_t after = used + advance_of(font, line[i]);
        if (after > room) break;
        used = after;
        keep = i + 1;
      }
      cut = line.substr(0, keep);
      dots = true;
      // shown is measured again after the cut so that centring and right alignment use the cut
      // line's width.
      shown = shown_width(font, cut, prefixes) + shown_width(font, kEllipsis, false);
    }
    std::int32_t x = rect.left;
    if ((format & dt::kCenter) != 0) {
      // A line wider than the rectangle, when not cut, gets a negative offset and starts left of
      // rect.left.
      x = rect.left + (width - shown) / 2;
    } else if ((format & dt::kRight) != 0) {
      x = rect.right - shown;
    }
    // Rows entirely outside the clip are skipped, but y still advances so the following lines keep
    // their places.
    if (!base::intersect(clip, base::Rect{clip.left, y, clip.right, y + line_height}).empty()) {
      draw_shown(surface, font, x, y, cut, prefixes, rgb, clip);
      if (dots) draw_shown(surface, font, x + shown_width(font, cut, prefixes), y, kEllipsis, false, rgb, clip);
    }
    y += line_height;
  });
  return y - rect.top;
}

}  // namespace render
