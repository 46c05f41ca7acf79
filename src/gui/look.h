#pragma once
#include <cstdint>

#include "base/rect.h"

namespace render {
class GdiBitmap;
}

// What the controls draw with, on top of the painter: the size of a skin
// part, an element's caption in its style, and colours kept clear of the
// overlay's colour key.
namespace gui {

class GuiElement;

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One frame of a kind's skin image (0 x 0 without one).
Size part_size(int kind);
// The kind's skin part for a state (`flag`: a check box's mark).
void draw_part(int kind, render::GdiBitmap& surface, const base::Rect& area, int state, bool flag = false);

// The element's caption in its style and state at `area`, its left edge
// moved right by x_shift; the text's width.
std::int32_t draw_caption(const GuiElement& element, render::GdiBitmap& surface, const base::Rect& area,
                          std::int32_t x_shift);
// A text (the caption for nullptr) measured in the element's style.
Size measure_caption(const GuiElement& element, const char* text);
// The parts of a text style.
std::uint32_t style_format(int style);
std::uint32_t style_colour(int style, int state);
std::uint32_t style_shadow_colour(int style);
// `text` in the font of `style`, in the colour and format given; the text's
// width.
std::int32_t draw_style_text(render::GdiBitmap& surface, int style, const char* text, const base::Rect& area,
                             std::uint32_t colorref, std::uint32_t format);

// Outline in two colours (top-left, bottom-right) on the rectangle's edge
// pixels, then the rectangle shrinks by one pixel on each side.
void draw_frame(render::GdiBitmap& surface, base::Rect& area, std::uint32_t top_left, std::uint32_t bottom_right);
void fill_area(render::GdiBitmap& surface, const base::Rect& area, std::uint32_t colorref);
void draw_line(render::GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colorref);
// Inverts the colours; a pixel that would become the colour key becomes its
// neighbour instead.
void invert_area(render::GdiBitmap& surface, const base::Rect& area);

// The overlay's colour key (a Windows colour value): pixels of exactly that
// colour are see-through. Colours that faces are drawn in go through
// safe_colour, which gives the key's neighbour for the key itself.
void set_colour_key(std::uint32_t colorref);
std::uint32_t colour_key();
std::uint32_t safe_colour(std::uint32_t colorref);

}  // namespace gui
