/*
 * A vertical scroll bar window made of four elements: up and down buttons at the ends, the track
 * between them, and the thumb over the track. place lays the parts out, and place_thumb sizes the
 * thumb from first, visible and total. command handles the button and track ids by moving first
 * through scroll_by, which repaints and tells the parent. A thumb drag works the other way:
 * element_changed turns the thumb's top into first, and the drag's end snaps the thumb onto that
 * position.
 */
#include "gui/scroll_bar.h"

#include <algorithm>

#include "gui/control_maths.h"
#include "gui/gui_root.h"
#include "gui/look.h"
#include "platform/window_messages.h"

namespace gui {

void ScrollBarThumb::redraw() { bar_.repaint_track(); }

bool ScrollBarThumb::mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  // Read before GuiElement::mouse runs, so a drag that this message ends can be told apart from no
  // drag at all.
  const bool was_dragging = dragging;
  const bool keeps = GuiElement::mouse(message, wparam, x, y);
  // At the end of a drag the thumb settles on the position it chose.
  if (was_dragging && !dragging) {
    bar_.place_thumb();
    bar_.repaint_track();
  }
  return keeps;
}

void ScrollBarTrack::redraw() {
  // The cast yields null for a holder that is not a ScrollBar, and then nothing is repainted.
  if (auto* bar = dynamic_cast<ScrollBar*>(holder())) bar->repaint_track();
}

ScrollBar::ScrollBar() {
  kind = part::kScrollBar;
  up.kind = up.id = part::kScrollUp;
  down.kind = down.id = part::kScrollDown;
  thumb.kind = thumb.id = part::kScrollThumb;
  track.kind = track.id = part::kScrollTrack;
  up.auto_repeat = down.auto_repeat = track.auto_repeat = true;
  thumb.draggable = true;
  // Hit testing goes through the list in order: the thumb before the track.
  add_element(&up);
  add_element(&down);
  add_element(&thumb);
  add_element(&track);
}

void ScrollBar::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  GuiWindow::place(x, y, width, height);
  // Each end button is capped so the two never overlap. Height 20 with 16-pixel arrows gives up
  // 10, down min(16, 10) = 10, and an empty track from 10 to 10.
  const std::int32_t up_height = std::min(part_size(part::kScrollUp).height, height / 2);
  const std::int32_t down_height = std::min(part_size(part::kScrollDown).height, height - up_height);
  up.rect = base::Rect{0, 0, width, up_height};
  down.rect = base::Rect{0, height - down_height, width, height};
  track.rect = base::Rect{0, up_height, width, height - down_height};
  place_thumb();
}

void ScrollBar::place_thumb() {
  const ScrollThumb geometry = scroll_thumb(track.rect.top, track.rect.height(), first, visible, total,
                                            part_size(part::kScrollThumb).height);
  thumb.visible = geometry.shown;
  thumb.rect = base::Rect{track.rect.left, geometry.start, track.rect.right, geometry.start + geometry.length};
  thumb.drag_bounds = track.rect;
}

void ScrollBar::draw_background(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy) {
  draw_part(part::kScrollTrack, surface, base::offset(track.rect, dx, dy), 0);
}

void ScrollBar::repaint_track() {
  Point origin;
  // to_surface fills origin with the parent's offset on the root surface. With no parent or no
  // work surface there is nothing to draw on.
  GuiRoot* surface_root = parent() != nullptr ? parent()->to_surface(origin) : nullptr;
  if (surface_root == nullptr || surface_root->work_surface().empty()) return;
  // track.rect is in the bar's own coordinates, so the bar's position is added as well.
  origin.x += rect.left;
  origin.y += rect.top;
  const base::Rect area = base::offset(track.rect, origin.x, origin.y);
  surface_root->restore_background(&area);
  draw_background(surface_root->work_surface(), origin.x, origin.y);
  thumb.draw_shifted(surface_root->work_surface(), origin.x, origin.y);
  surface_root->present(&area);
}

void ScrollBar::set_positions(int new_first, int new_visible, int new_total) {
  // Negative counts become 0 and first is kept in [0, total - visible]: total 100, visible 20,
  // first 90 gives 80. The parent is not told.
  total = std::max(new_total, 0);
  visible = std::max(new_visible, 0);
  first = std::clamp(new_first, 0, last_first());
  place_thumb();
  repaint_track();
}

bool ScrollBar::scroll_by(int delta) {
  const int moved_to = std::clamp(first + delta, 0, last_first());
  if (moved_to == first) return false;
  first = moved_to;
  place_thumb();
  moved();
  return true;
}

void ScrollBar::moved() {
  repaint_track();
  // The parent hears the bar's kind as the id and the new first as the code.
  if (parent() != nullptr) parent()->command(static_cast<std::uint16_t>(kind), first);
}

void ScrollBar::command(std::uint16_t id, int) {
  switch (id) {
    case part::kScrollUp:
      scroll_by(-1);
      break;
    case part::kScrollDown:
      scroll_by(1);
      break;
    case part::kScrollTrack: {
      // Page toward the cursor until the thumb reaches it.
      GuiRoot* surface_root = root();
      // command carries no coordinates, so the cursor is taken from the root and brought into bar
      // coordinates. A hidden thumb means no paging.
      if (surface_root == nullptr || !thumb.visible) break;
      Point at = surface_root->cursor();
      from_surface(at);
      if (at.y < thumb.rect.top) {
        zone = -1;
        scroll_by(-std::max(visible, 1));
      } else if (at.y >= thumb.rect.bottom) {
        zone = 1;
        scroll_by(std::max(visible, 1));
      } else {
        zone = 0;
      }
      break;
    }
    default:
      break;
  }
}

void ScrollBar::element_changed(GuiElement* element) {
  if (element != &thumb) return;
  // The parent is told directly and the thumb is not re-placed, so it follows the cursor until the
  // drag ends.
  const int dragged_to = scroll_first_at(thumb.rect.top, track.rect.top, track.rect.height(),
                                         thumb.rect.height(), visible, total);
  if (dragged_to == first) return;
  first = dragged_to;
  if (parent() != nullptr) parent()->command(static_cast<std::uint16_t>(kind), first);
}

}  // namespace gui
