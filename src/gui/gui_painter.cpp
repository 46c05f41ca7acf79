/*
 * One shared painter keeps fonts, text styles and pens, each found by the index that its add call
 * returned in order. It draws lines, frames, fills, text and skin parts onto GDI bitmaps. Lookups
 * out of range fall back: a font to the first font, a style to a default style, and a height to 0.
 * Element text takes its colour from the style by state and can draw a shadow that moves with the
 * state.
 */
#include "gui/gui_painter.h"

#include <algorithm>
#include <cstdlib>

#include "render/gdi_lines.h"

namespace gui {

// The painter is created on the first call and is the same object for every caller afterwards.
GuiPainter& painter() {
  static GuiPainter instance;
  return instance;
}

std::int32_t GuiPainter::add_font(std::unique_ptr<platform::Font> font, std::int32_t height) {
  fonts_.push_back(FontEntry{std::move(font), std::abs(height)});
  // The index is the font's position, so the first font added is 0.
  return static_cast<std::int32_t>(fonts_.size()) - 1;
}

platform::Font* GuiPainter::font(std::int32_t index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < fonts_.size()) return fonts_[static_cast<std::size_t>(index)].font.get();
  // A bad index falls back to the first font; the result is nullptr only when no font has been
  // added.
  return fonts_.empty() ? nullptr : fonts_.front().font.get();
}

std::int32_t GuiPainter::font_height(std::int32_t index) const {
  // Unlike font(), a bad index has no fallback here and gives 0.
  if (index < 0 || static_cast<std::size_t>(index) >= fonts_.size()) return 0;
  return fonts_[static_cast<std::size_t>(index)].height;
}

render::TextSize GuiPainter::text_extent(std::string_view text, std::int32_t index) const {
  platform::Font* f = font(index);
  if (f == nullptr) return {};
  return render::text_extent(*f, text);
}

std::int32_t GuiPainter::add_style(const TextStyle& style) {
  styles_.push_back(style);
  return static_cast<std::int32_t>(styles_.size()) - 1;
}

const TextStyle& GuiPainter::style(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= styles_.size()) return default_style_;
  return styles_[static_cast<std::size_t>(index)];
}

// A bad index gives nullptr, so set_style_colours quietly ignores it.
TextStyle* GuiPainter::mutable_style(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= styles_.size()) return nullptr;
  return &styles_[static_cast<std::size_t>(index)];
}

void GuiPainter::set_style_colours(std::int32_t index, const std::array<std::uint32_t, 6>& colours) {
  TextStyle* target = mutable_style(index);
  if (target == nullptr) return;
  // The first five colours are the per-state colours (states 0 to 4); the sixth is the shadow
  // colour.
  std::copy_n(colours.begin(), 5, target->colours.begin());
  target->shadow_colour = colours[5];
}

// Pens are found by a linear search; a new pen of width 1 is added for each colour not seen
// before.
const Pen& GuiPainter::pen(std::uint32_t colour) {
  for (const Pen& cached : pens_) {
    if (cached.colour == colour) return cached;
  }
  pens_.push_back(Pen{colour, 1});
  return pens_.back();
}

void GuiPainter::line(render::GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::uint32_t colour) {
  render::draw_line(surface, x1, y1, x2, y2, pen(colour).colour);
}

// The left and top edges are drawn in one colour and the right and bottom edges in the other, with
// the right and bottom moved out by `extend`. For {0,0,10,10} and extend 0, the edges run
// (0,10)→(0,0)→(10,0) and (10,0)→(10,10)→(0,10), and the rectangle shrinks to {1,1,9,9} for an
// inner frame.
void GuiPainter::frame(render::GdiBitmap& surface, base::Rect& rect, std::uint32_t top_left,
                       std::uint32_t bottom_right, std::int32_t extend) {
  const std::int32_t right = rect.right + extend;
  const std::int32_t bottom = rect.bottom + extend;
  const render::Point first[] = {{rect.left, bottom}, {rect.left, rect.top}, {right, rect.top}};
  const render::Point second[] = {{right, rect.top}, {right, bottom}, {rect.left, bottom}};
  render::draw_polyline(surface, first, pen(top_left).colour);
  render::draw_polyline(surface, second, pen(bottom_right).colour);
  rect = base::inflate(rect, -1, -1);
}

void GuiPainter::fill(render::GdiBitmap& surface, const base::Rect& rect, std::uint32_t colour) {
  surface.fill(rect, colour);
}

std::int32_t GuiPainter::draw_text(render::GdiBitmap& surface, std::string_view text, const base::Rect& rect,
                                   std::int32_t index, std::uint32_t colour, std::uint32_t format) {
  platform::Font* f = font(index);
  if (text.empty() || f == nullptr) return 0;
  const render::TextSize size = render::text_extent(*f, text);
  base::Rect target = rect;
  // Text narrower than the rectangle, or text forced to one line, is drawn on a single line and
  // centred vertically.
  if (size.cx < rect.width() || (format & kAlwaysSingleLine) != 0) {
    format = (format ^ render::dt::kWordBreak) | render::dt::kSingleLine | render::dt::kVCenter;
  } else {
    base::Rect wrapped = rect;
    // This measuring pass draws nothing; it returns the height the wrapped text would take.
    const std::int32_t height =
        render::draw_text(surface, *f, text, wrapped, render::dt::kCalcRect | render::dt::kWordBreak, colour);
    // Wrapped text that fits is centred vertically: a rectangle 40 high holding text 24 high moves
    // its top down by 8. Otherwise the caller's flags are replaced by plain word-wrapping from the
    // top.
    if (height <= rect.height()) {
      target.top += (rect.height() - height) / 2;
      format |= render::dt::kWordBreak;
    } else {
      format = render::dt::kWordBreak;
    }
  }
  render::draw_text(surface, *f, text, target, format, colour);
  // The width returned is the text's single-line width, even when the text was wrapped.
  return size.cx;
}

std::int32_t GuiPainter::draw_element_text(render::GdiBitmap& surface, std::string_view text, std::int32_t index,
                                           std::int32_t state, const base::Rect& rect, std::int32_t x_shift) {
  const TextStyle& s = style(index);
  // The state is clamped to 0 to 4 so it always picks one of the five colours.
  const std::uint32_t colour = s.colours[static_cast<std::size_t>(std::clamp(state, 0, 4))];
  base::Rect area = rect;
  area.left += x_shift;
  std::int32_t dx = s.shadow_x, dy = s.shadow_y;
  if (dx == 0 && dy == 0) {
    // Without a shadow, pressed states are drawn one pixel right and down.
    if (state >= kStatePressed) area = base::offset(area, 1, 1);
    return draw_text(surface, text, area, s.font, colour, s.format);
  }
  // The shadow flips to the opposite side for some states: with a shadow of (1,1), a pressed state
  // draws the shadow at (-1,-1). Either way, the text itself stays at `area`.
  const bool mirrored = (dx < 0 && state == kStateHover) ||
                        (dx >= 0 && ((dy < 0 && state == kStateHover) || (dy >= 0 && state > kStateHover)));
  if (mirrored) {
    dx = -dx;
    dy = -dy;
  }
  const base::Rect shadow = base::offset(area, dx, dy);
  draw_text(surface, text, shadow, s.font, s.shadow_colour, s.format);
  return draw_text(surface, text, base::offset(shadow, -dx, -dy), s.font, colour, s.format);
}

render::TextSize GuiPainter::measure_element_text(std::string_view text, std::int32_t index,
                                                  std::int32_t state) const {
  const TextStyle& s = style(index);
  render::TextSize size = text_extent(text, s.font);
  // The measured size grows by the shadow offset, and by one more pixel for states above hover.
  size.cx += std::abs(s.shadow_x);
  size.cy += std::abs(s.shadow_y);
  if (state > kStateHover) {
    size.cx += 1;
    size.cy += 1;
  }
  return size;
}

void GuiPainter::draw_skin_part(std::int32_t kind, render::GdiBitmap& surface, const base::Rect& rect,
                                std::int32_t state, bool flag) const {
  // Kinds not listed here draw nothing.
  switch (kind) {
    case part::kButton:
      skin(SkinSlot::ButtonFace).draw_frame_stretched(surface, state, rect);
      break;
    case part::kCheckBox: {
      const SkinImage& box = skin(SkinSlot::CheckBox);
      // The check mark is right-aligned inside the box; it uses frame 1 when disabled and moves
      // down one pixel when pressed.
      const std::int32_t x = rect.left + check_offset_x;
      const std::int32_t y = rect.top + check_offset_y;
      box.draw_frame(surface, state, x, y);
      if (flag) {
        const SkinImage& mark = skin(SkinSlot::CheckMark);
        mark.draw_frame(surface, state == kStateDisabled ? 1 : 0, x + box.width() - mark.width(),
                        y + (state == kStatePressed ? 1 : 0));
      }
      break;
    }
    case part::kSliderTrack:
      skin(SkinSlot::SliderTrack).draw_frame_stretched(surface, state, rect);
      break;
    case part::kSliderThumb:
      skin(SkinSlot::SliderThumb).draw_frame_stretched(surface, state, rect);
      break;
    case part::kScrollUp:
      skin(SkinSlot::ScrollUp).draw_frame(surface, state, rect.left, rect.top);
      break;
    case part::kScrollDown:
      skin(SkinSlot::ScrollDown).draw_frame(surface, state, rect.left, rect.top);
      break;
    case part::kScrollTrack:
      skin(SkinSlot::ScrollTrack).draw_frame_stretched(surface, state, rect);
      break;
    case part::kScrollThumb:
      skin(SkinSlot::ScrollThumb).draw_frame_stretched(surface, state, rect);
      break;
    case part::kComboButton: {
      const SkinImage& button = skin(SkinSlot::ComboButton);
      // The combo button is right-aligned and centred vertically on its frame height: with top 0,
      // a rectangle 20 high and a frame 12 high, y is 4 plus combo_offset_y.
      button.draw_frame(surface, state, rect.right - button.width() + combo_offset_x,
                        rect.top + (rect.height() - button.frame_height()) / 2 + combo_offset_y);
      break;
    }
    default:
      break;
  }
}

}  // namespace gui
