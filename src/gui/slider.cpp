/*
 * A horizontal slider whose element rectangle is the thumb and whose drag bounds are the track.
 * Keys, track presses and the wheel go through add or set_value, which clamp the value and call
 * value_changed to place the thumb, redraw and notify the holder. A drag works the other way: it
 * moves the thumb and derives the value from the thumb's left edge on each move.
 */
#include "gui/slider.h"

#include <algorithm>

#include "gui/control_maths.h"
#include "gui/gui_root.h"
#include "gui/gui_window.h"
#include "gui/look.h"
#include "platform/window_messages.h"

namespace gui {

void Slider::draw(render::GdiBitmap& surface, const base::Rect& area) {
  // drag_bounds is in holder coordinates, so it is shifted by the same offset that takes rect to
  // area.
  const base::Rect track_area = base::offset(drag_bounds, area.left - rect.left, area.top - rect.top);
  if (custom_draw && holder() != nullptr) holder()->custom_draw(this, surface, track_area);
  draw_part(part::kSliderTrack, surface, track_area, state);
  draw_part(part::kSliderThumb, surface, area, state);
}

void Slider::setup(std::uint16_t new_id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t,
                   const char* caption, const char* hint_text) {
  id = new_id;
  const Size thumb = part_size(part::kSliderThumb);
  // The height argument is unused: the track is as high as the thumb image, and a negative width
  // gives an empty track.
  drag_bounds = base::Rect{x, y, x + std::max(width, 0), y + thumb.height};
  draggable = true;
  rect = base::Rect{x, y, x + thumb.width, y + thumb.height};
  set_text(caption);
  set_hint(hint_text);
  value_changed(false);
}

bool Slider::hit_test(std::int32_t x, std::int32_t y, bool) {
  if (!visible || !enabled || state >= kStateDisabled || !drag_bounds.contains(x, y)) {
    zone = 0;
    return false;
  }
  // With the thumb spanning 40 to 50, x 30 gives -2, x 45 gives 1 and x 60 gives 2.
  zone = x < rect.left ? -2 : x >= rect.right ? 2 : 1;
  return true;
}

void Slider::redraw() {
  if (!visible || holder() == nullptr) return;
  Point origin;
  GuiRoot* surface_root = holder()->to_surface(origin);
  if (surface_root == nullptr || surface_root->work_surface().empty()) return;
  const base::Rect whole = base::offset(base::unite(drag_bounds, rect), origin.x, origin.y);
  if (restore_background) surface_root->restore_background(&whole);
  draw(surface_root->work_surface(), base::offset(rect, origin.x, origin.y));
  if (present_after_draw) surface_root->present(&whole);
}

int Slider::key(std::uint32_t message, std::uint32_t virtual_key) {
  using namespace platform;
  // 0 means the key was used and 1 that it was not; only key-down messages act.
  if (message != WM_KEYDOWN) return 1;
  switch (virtual_key) {
    case VK_PRIOR:
      add(-page_step);
      return 0;
    case VK_NEXT:
      add(page_step);
      return 0;
    case VK_END:
      set_value(maximum, true);
      return 0;
    case VK_HOME:
      set_value(minimum, true);
      return 0;
    case VK_RIGHT:
    case VK_DOWN:
      add(1);
      return 0;
    case VK_LEFT:
    case VK_UP:
      add(-1);
      return 0;
    default:
      return 1;
  }
}

bool Slider::mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  using namespace platform;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (hit_test(x, y, true)) {
        if (zone == 1) {
          drag_anchor = Point{x - rect.left, y - rect.top};
          dragging = true;
        } else {
          add(zone == 2 ? page_step : -page_step);
        }
      }
      break;
    case WM_MOUSEMOVE:
      if (dragging) {
        if (drag_to(x, y)) {
          // The holder is told directly rather than through value_changed, which would snap the
          // thumb back to the value's place in mid-drag.
          value = slider_value_at(rect.left, minimum, maximum, drag_bounds, rect.width());
          redraw();
          if (holder() != nullptr) holder()->command(id, 0);
        }
      } else if (state == kStatePressed && (wparam & MK_LBUTTON) != 0) {
        if (x < rect.left) {
          add(-page_step);
        } else if (x >= rect.right) {
          add(page_step);
        }
      }
      break;
    case WM_LBUTTONUP:
      if (dragging) {
        dragging = false;
        // The thumb snaps to the value; the holder already heard each change during the drag.
        value_changed(false);
      }
      return false;
    case WM_MOUSEWHEEL:
      // The signed wheel delta is in the high word: +120 gives -1, -120 gives +1, and partial
      // deltas truncate to 0.
      add(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF) / -120);
      break;
    default:
      break;
  }
  return dragging;
}

void Slider::place_thumb() {
  const std::int32_t width = rect.width();
  rect.left = slider_thumb_left(value, minimum, maximum, drag_bounds, width);
  rect.right = rect.left + width;
}

void Slider::value_changed(bool notify) {
  place_thumb();
  redraw();
  if (notify && holder() != nullptr) holder()->command(id, 0);
}

void Slider::set_value(int new_value, bool notify) {
  // The upper bound is raised to minimum, so std::clamp never gets an inverted range.
  value = std::clamp(new_value, minimum, std::max(minimum, maximum));
  value_changed(notify);
}

void Slider::set_range(int new_minimum, int new_maximum) {
  minimum = new_minimum;
  // set_range(10, 5) gives the range 10 to 10. The current value is then clamped and the thumb
  // placed without notifying.
  maximum = std::max(new_minimum, new_maximum);
  set_value(value, false);
}

}  // namespace gui
