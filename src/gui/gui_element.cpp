/*
 * Default behaviour of a leaf control: leaving its holder's list, redrawing itself on its root's
 * work surface, hit testing, state changes and dragging with the left button. Each call that
 * reaches the holder checks for one first, so an element not yet added anywhere can be set up and
 * changed without effect beyond its own fields. redraw finds the surface through the holder's
 * to_surface, restores the background there, draws and presents the area.
 */
#include "gui/gui_element.h"

#include "gui/gui_focus.h"
#include "gui/gui_root.h"
#include "gui/gui_window.h"
#include "platform/window_messages.h"

namespace gui {

GuiElement::~GuiElement() {
  // The toolkit-wide hot pointer is cleared before the element leaves its holder, so it never
  // points at an element being destroyed.
  forget_element(this);
  if (holder_ != nullptr) holder_->remove_element(this);
}

void GuiElement::changed() {
  if (holder_ != nullptr) holder_->element_changed(this);
}

void GuiElement::invalidate() { redraw(); }

void GuiElement::invalidate_value() { redraw(); }

bool GuiElement::drag_to(std::int32_t x, std::int32_t y) {
  const base::Rect before = rect;
  // The new left edge is x - drag_anchor.x, and the offset is that minus rect.left. Example: left
  // 100, anchor 5, cursor at 150 gives a shift of 45 to left 145.
  base::Rect moved = base::offset(rect, base::wrapping_sub(base::wrapping_sub(x, drag_anchor.x), rect.left),
                                  base::wrapping_sub(base::wrapping_sub(y, drag_anchor.y), rect.top));
  // Each axis checks one side only; when the rectangle is wider than the bounds, its left or top
  // edge is kept inside. Example: bounds 0..200, moved left 190, width 30: right 220 is shifted by
  // -20 to left 170.
  if (moved.left < drag_bounds.left) {
    moved = base::offset(moved, drag_bounds.left - moved.left, 0);
  } else if (moved.right > drag_bounds.right) {
    moved = base::offset(moved, drag_bounds.right - moved.right, 0);
  }
  if (moved.top < drag_bounds.top) {
    moved = base::offset(moved, 0, drag_bounds.top - moved.top);
  } else if (moved.bottom > drag_bounds.bottom) {
    moved = base::offset(moved, 0, drag_bounds.bottom - moved.bottom);
  }
  rect = moved;
  return !(rect == before);
}

void GuiElement::destroy() {
  // The element leaves no hot reference and gives up its strings' storage, but it stays in its
  // holder's list.
  forget_element(this);
  text.clear();
  text.shrink_to_fit();
  hint.clear();
  hint.shrink_to_fit();
}

void GuiElement::setup(std::uint16_t new_id, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, const char* caption, const char* hint_text) {
  id = new_id;
  // Right and bottom wrap instead of overflowing for extreme positions.
  rect = base::Rect{x, y, base::wrapping_add(x, width), base::wrapping_add(y, height)};
  set_text(caption);
  set_hint(hint_text);
  invalidate();
}

bool GuiElement::hit_test(std::int32_t x, std::int32_t y, bool) {
  // States at or above kStateDisabled never take the mouse.
  return visible && enabled && state < kStateDisabled && rect.contains(x, y);
}

GuiRoot* GuiElement::root() const { return holder_ != nullptr ? holder_->root() : nullptr; }

bool GuiElement::surface_rect(base::Rect& out) const {
  if (holder_ == nullptr) return false;
  Point origin;
  GuiRoot* surface_root = holder_->to_surface(origin);
  if (surface_root == nullptr) return false;
  out = base::offset(rect, origin.x, origin.y);
  return true;
}

void GuiElement::redraw() {
  if (!visible || holder_ == nullptr) return;
  Point origin;
  GuiRoot* surface_root = holder_->to_surface(origin);
  // Until the root has a work surface, nothing is drawn.
  if (surface_root == nullptr || surface_root->work_surface().empty()) return;
  const base::Rect area = base::offset(rect, origin.x, origin.y);
  // The layout's background goes back under the area first, so the new face is drawn on it rather
  // than on the previous drawing.
  if (restore_background) surface_root->restore_background(&area);
  draw(surface_root->work_surface(), area);
  if (present_after_draw) surface_root->present(&area);
}

int GuiElement::key(std::uint32_t, std::uint32_t) { return 1; }

bool GuiElement::mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  // When the holder's hook takes the message, the element's own handling and its drag are skipped.
  if (mouse_hook && holder_ != nullptr && holder_->mouse_hook(this, message, wparam, x, y)) return true;
  // This relies on the left-button messages being numbered contiguously from WM_MOUSEMOVE to
  // WM_LBUTTONDBLCLK. Other messages only report whether a drag holds the mouse.
  if (!draggable || message < platform::WM_MOUSEMOVE || message > platform::WM_LBUTTONDBLCLK) return dragging;
  switch (message) {
    case platform::WM_MOUSEMOVE:
      // drag_to's result stops redraws and change notices for moves that leave the rectangle where
      // it was.
      if (dragging && drag_to(x, y)) {
        redraw();
        changed();
      }
      break;
    case platform::WM_LBUTTONUP:
      dragging = false;
      // The release ends the drag and gives up the mouse.
      return false;
    default:  // a press or a double click
      if (hit_test(x, y, true)) {
        // The anchor is the press point within the rectangle, so drag_to keeps that point under
        // the cursor.
        drag_anchor = Point{x - rect.left, y - rect.top};
        dragging = true;
        return true;
      }
      break;
  }
  return dragging;
}

void GuiElement::fire() {
  if (holder_ != nullptr) holder_->command(id, 0);
}

void GuiElement::draw_shifted(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy) {
  if (visible) draw(surface, base::offset(rect, dx, dy));
}

void GuiElement::leave() {}

void GuiElement::set_state(int new_state) {
  if (no_hover_look && new_state == kStateHover) new_state = kStateNormal;
  if (new_state == state) return;
  state = new_state;
  invalidate();
  // The holder is told only after the new state has been drawn.
  if (holder_ != nullptr) holder_->notify_parent(0, this);
}

void GuiElement::set_text(const char* value) { text = value != nullptr ? value : ""; }

void GuiElement::set_hint(const char* value) { hint = value != nullptr ? value : ""; }

}  // namespace gui
