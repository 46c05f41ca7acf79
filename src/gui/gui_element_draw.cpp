/*
 * Paints an element in three layers, each over the last: the holder's custom drawing, the skin
 * face for the state, then the caption.
 */
#include "gui/gui_element.h"
#include "gui/gui_window.h"
#include "gui/look.h"

namespace gui {

void GuiElement::draw(render::GdiBitmap& surface, const base::Rect& area) {
  if (custom_draw && holder_ != nullptr) holder_->custom_draw(this, surface, area);
  if (kind != part::kNone) draw_part(kind, surface, area, state);
  draw_caption(*this, surface, area, 0);
}

}  // namespace gui
