/*
 * Routes the controls' drawing and measuring through the shared painter and keeps the overlay's
 * colour key in one file-level value. skin_of maps a part kind to the painter's skin slot, which
 * part_size reads for the size of one frame. The caption and style-text functions return zero for
 * empty text without reaching the painter. invert_area and safe_colour read the key at call time,
 * so they only steer clear of a key that set_colour_key has already stored.
 */
#include "gui/look.h"

#include <algorithm>

#include "gui/gui_element.h"
#include "gui/gui_painter.h"
#include "render/gdi_lines.h"

namespace gui {
namespace {

// Stored masked to the low 24 bits, so it compares equal to colours and pixels that are masked the
// same way.
std::uint32_t g_colour_key = 0xFFFFFF;

// Any kind without a case gives nullptr, which part_size turns into a 0 x 0 size.
const SkinImage* skin_of(int kind) {
  switch (kind) {
    case part::kButton:
      return &painter().skin(SkinSlot::ButtonFace);
    case part::kCheckBox:
      return &painter().skin(SkinSlot::CheckBox);
    case part::kSliderTrack:
      return &painter().skin(SkinSlot::SliderTrack);
    case part::kSliderThumb:
      return &painter().skin(SkinSlot::SliderThumb);
    case part::kScrollUp:
      return &painter().skin(SkinSlot::ScrollUp);
    case part::kScrollDown:
      return &painter().skin(SkinSlot::ScrollDown);
    case part::kScrollTrack:
      return &painter().skin(SkinSlot::ScrollTrack);
    case part::kScrollThumb:
      return &painter().skin(SkinSlot::ScrollThumb);
    case part::kComboButton:
      return &painter().skin(SkinSlot::ComboButton);
    default:
      return nullptr;
  }
}

}  // namespace

Size part_size(int kind) {
  const SkinImage* image = skin_of(kind);
  if (image == nullptr || image->empty()) return Size{};
  return Size{image->width(), image->frame_height()};
}

void draw_part(int kind, render::GdiBitmap& surface, const base::Rect& area, int state, bool flag) {
  painter().draw_skin_part(kind, surface, area, state, flag);
}

std::int32_t draw_caption(const GuiElement& element, render::GdiBitmap& surface, const base::Rect& area,
                          std::int32_t x_shift) {
  // An empty caption draws nothing and reports a width of 0.
  if (element.text.empty()) return 0;
  return painter().draw_element_text(surface, element.text, element.style, element.state, area, x_shift);
}

Size measure_caption(const GuiElement& element, const char* text) {
  // A null `text` means the element's own caption is measured; an empty result gives 0 x 0.
  const std::string_view measured = text != nullptr ? std::string_view(text) : std::string_view(element.text);
  if (measured.empty()) return Size{};
  const render::TextSize size = painter().measure_element_text(measured, element.style, element.state);
  return Size{size.cx, size.cy};
}

std::uint32_t style_format(int style) { return painter().style(style).format; }

std::uint32_t style_colour(int style, int state) {
  // The state is clamped to 0..4, so it always picks one of the five colours: state 7 uses
  // colours[4] and -1 uses colours[0].
  return painter().style(style).colours[static_cast<std::size_t>(std::clamp(state, 0, 4))];
}

std::uint32_t style_shadow_colour(int style) { return painter().style(style).shadow_colour; }

std::int32_t draw_style_text(render::GdiBitmap& surface, int style, const char* text, const base::Rect& area,
                             std::uint32_t colorref, std::uint32_t format) {
  // Null or empty text returns 0 before the painter is called.
  if (text == nullptr || *text == '\0') return 0;
  return painter().draw_text(surface, text, area, painter().style(style).font, colorref, format);
}

void draw_frame(render::GdiBitmap& surface, base::Rect& area, std::uint32_t top_left, std::uint32_t bottom_right) {
  painter().frame(surface, area, top_left, bottom_right, -1);
}

void fill_area(render::GdiBitmap& surface, const base::Rect& area, std::uint32_t colorref) {
  painter().fill(surface, area, colorref);
}

void draw_line(render::GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colorref) {
  painter().line(surface, x1, y1, x2, y2, colorref);
}

void invert_area(render::GdiBitmap& surface, const base::Rect& area) {
  render::invert_rect(surface, area);
  // Only the part of `area` that lies on the surface is scanned, so coordinates outside the bitmap
  // are never read or written.
  const base::Rect part = base::intersect(area, base::Rect{0, 0, surface.width(), surface.height()});
  const std::uint32_t key = render::rgb_of_colorref(g_colour_key);
  for (std::int32_t y = part.top; y < part.bottom; ++y) {
    for (std::int32_t x = part.left; x < part.right; ++x) {
      // A pixel whose RGB equals the key after inverting gets its lowest bit flipped, so it stays
      // visible instead of turning see-through; with a key of 0x00FF00 in pixel order, such a
      // pixel becomes 0x00FF01.
      if ((surface.pixel(x, y) & 0xFFFFFF) == key) surface.set_pixel(x, y, key ^ 0x000001);
    }
  }
}

void set_colour_key(std::uint32_t colorref) { g_colour_key = colorref & 0xFFFFFF; }

std::uint32_t colour_key() { return g_colour_key; }

std::uint32_t safe_colour(std::uint32_t colorref) {
  colorref &= 0xFFFFFF;
  // In a Windows colour value 0x010000 is the lowest bit of the blue byte: with a key of 0xFF00FF,
  // passing 0xFF00FF gives 0xFE00FF. Any other colour comes back with its top byte dropped.
  return colorref == g_colour_key ? colorref ^ 0x010000 : colorref;
}

}  // namespace gui
