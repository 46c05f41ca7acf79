/*
 * Runs the root panel. It keeps a work surface and a background surface of the same size. Before
 * members repaint into the work surface, the background is copied back. Changed rectangles collect
 * in the dirty list, and render_overlay hands that list to the overlay once per frame and then
 * clears it. Mouse messages become GUI coordinates by subtracting the panel position, then go
 * first to the hot element and, once that one lets go, to the element found under the cursor or
 * inside the open popup. tick drives auto-repeat for a held press, using the capture flag and the
 * repeat timer that mouse_message sets.
 */
#include "gui/gui_root.h"

#include <algorithm>

#include "gui/gui_focus.h"
#include "gui/gui_overlay.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace gui {
namespace {

// The buttons tested on a mouse move. Only a move with the left button alone held counts as a
// drag; any other mix, or no button, lets go of the capture.
constexpr std::uint64_t kMouseButtons = platform::MK_LBUTTON | platform::MK_RBUTTON | platform::MK_MBUTTON;
// Timer values this close below the interval count as reaching it: sums of
// frame times in floating point fall short by a rounding error.
constexpr double kRepeatTolerance = 1e-9;

}  // namespace

// Example: start 700, extent 200 on an 800 screen gives 600, and start -5 gives 0. An extent of
// 800 or more returns 0 at once, which also keeps std::clamp's upper bound from falling below its
// lower bound.
std::int32_t clamp_span(std::int32_t start, std::int32_t extent, std::int32_t screen) {
  if (extent >= screen) return 0;
  return std::clamp(start, 0, screen - extent);
}

// Room for 64 dirty rectangles up front, so presenting during a frame does not start from an empty
// buffer.
GuiRoot::GuiRoot() { dirty_.reserve(64); }

// The mouse capture is dropped, and the shared hot element and open popup are cleared only when
// they belong to this root, so the focus state keeps no pointers into it.
GuiRoot::~GuiRoot() {
  release_capture();
  GuiElement* hot = hot_element();
  if (hot != nullptr && hot->root() == this) set_hot_element(nullptr);
  GuiWindow* popup = open_popup();
  if (popup != nullptr && popup->root() == this) set_open_popup(nullptr);
}

// Both surfaces must be made. If either fails, both and the rectangle are reset to empty, so the
// emptiness checks in paint_all and restore_background turn painting off instead of drawing into
// half a pair.
bool GuiRoot::create_surfaces(std::int32_t width, std::int32_t height) {
  if (!work_.dib_section(width, height, 24) || !background_.dib_section(width, height, 24)) {
    work_ = render::GdiBitmap();
    background_ = render::GdiBitmap();
    rect = base::Rect{};
    return false;
  }
  rect = base::Rect{0, 0, width, height};
  return true;
}

void GuiRoot::paint() { paint_all(nullptr); }

// A full repaint: the whole background first, then every member over it at the root's own offset.
// `area` limits only what is presented, not what is drawn.
void GuiRoot::paint_all(const base::Rect* area) {
  if (!shown_ || work_.empty()) return;
  restore_background(nullptr);
  paint_members(work_, rect.left, rect.top);
  present(area);
}

// An area partly outside the surface is clipped to it; one wholly outside copies nothing.
void GuiRoot::restore_background(const base::Rect* area) {
  if (work_.empty() || background_.empty()) return;
  const base::Rect whole{0, 0, work_.width(), work_.height()};
  const base::Rect part = area != nullptr ? base::intersect(*area, whole) : whole;
  if (part.empty()) return;
  work_.blit_from(background_, part.left, part.top, part.width(), part.height(), part.left, part.top,
                  render::kSrcCopy);
}

// Example: with (0,0,100,100) listed, presenting (10,10,20,20) adds nothing, because its
// intersection with the listed one equals itself. (90,90,120,120) is added whole, so overlapping
// parts can be uploaded twice.
void GuiRoot::present(const base::Rect* area) {
  if (!shown_) return;
  // nullptr replaces the list with one whole-surface rectangle, and every later rectangle falls
  // inside it.
  if (area == nullptr) {
    dirty_.clear();
    dirty_.push_back(base::Rect{0, 0, rect.width(), rect.height()});
    return;
  }
  if (area->empty()) return;
  for (const base::Rect& listed : dirty_) {
    if (base::intersect(listed, *area) == *area) return;
  }
  dirty_.push_back(*area);
}

// Ends the upward walk of GuiWindow::to_surface: the root adds its own offset and returns itself
// as the owner of the surface.
GuiRoot* GuiRoot::to_surface(Point& point) {
  point.x += rect.left;
  point.y += rect.top;
  return this;
}

// The top of the downward walk in GuiWindow::from_surface: the root's offset comes off before any
// child's.
void GuiRoot::from_surface(Point& point) {
  point.x -= rect.left;
  point.y -= rect.top;
}

// shown_ is set before paint_all, which draws nothing while hidden.
void GuiRoot::show() {
  shown_ = true;
  paint_all(nullptr);
  place_overlay();
}

// The hot element is reset and told to leave before the final paint, so the work surface holds the
// normal look for the next showing. Each step checks hot_element again because the calls before it
// may change which element is hot.
void GuiRoot::hide() {
  close_open_popup();
  if (GuiElement* hot = hot_element(); hot != nullptr && hot->root() == this) {
    hot->state = kStateNormal;
    hot->invalidate();
    if (hot_element() == hot && hot->holder() != nullptr) hot->holder()->notify_parent(0, hot);
    if (hot_element() == hot) {
      hot->leave();
      set_hot_element(nullptr);
    }
  }
  release_capture();
  panel_moving_ = false;
  // Paints while still shown, since paint_all returns early once hidden. Then the dirty list is
  // cleared so that none of it is uploaded while hidden.
  paint();
  shown_ = false;
  dirty_.clear();
}

// Does nothing unless the capture is held, so the host is told once per capture.
void GuiRoot::release_capture() {
  if (!captured_) return;
  captured_ = false;
  if (capture_host_ != nullptr) capture_host_->capture_mouse(false);
}

void GuiRoot::set_screen_size(std::int32_t width, std::int32_t height) {
  screen_width_ = width;
  screen_height_ = height;
}

// A screen size of 0 leaves that axis unclamped. Example: a 1024-wide screen and a 300-wide panel
// turn x = 900 into 724.
void GuiRoot::move_panel(std::int32_t x, std::int32_t y) {
  if (screen_width_ > 0) x = clamp_span(x, rect.width(), screen_width_);
  if (screen_height_ > 0) y = clamp_span(y, rect.height(), screen_height_);
  panel_ = Point{x, y};
  place_overlay();
}

// Example: a 300 x 200 panel centred on (512, 384) goes to (362, 284) before clamping.
void GuiRoot::centre_panel_on(std::int32_t x, std::int32_t y) {
  move_panel(x - rect.width() / 2, y - rect.height() / 2);
}

void GuiRoot::mouse_message(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
  using namespace platform;
  // raw_ is recorded even while hidden, so raw_cursor stays current.
  raw_ = Point{point_x(lparam), point_y(lparam)};
  if (!shown_) return;

  // A hot element of another root is treated here as no hot element.
  GuiElement* previous = hot_element();
  if (previous != nullptr && previous->root() != this) previous = nullptr;
  if (message == WM_MOUSEWHEEL) {
    // The wheel goes to the hot element at the last position; it never
    // changes which element is hot (its position is the screen's).
    if (previous != nullptr && previous->holder() != nullptr) {
      Point at = cursor_;
      previous->holder()->from_surface(at);
      previous->mouse(WM_MOUSEWHEEL, wparam, at.x, at.y);
    }
    return;
  }

  // GUI coordinates are the window position minus the panel's top-left. Example: the panel at
  // (100, 50) and the mouse at (130, 70) give (30, 20).
  const std::int32_t x = raw_.x - panel_.x;
  const std::int32_t y = raw_.y - panel_.y;
  cursor_ = Point{x, y};

  bool button_down = false;
  if (message == WM_MOUSEMOVE && (wparam & kMouseButtons) != MK_LBUTTON) {
    release_capture();
    panel_moving_ = false;
  } else if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    // While dragging, move_anchor_ is the GUI point that was pressed, so raw minus anchor is the
    // new top-left and the pressed point stays under the cursor. The message reaches no element.
    if (panel_moving_) {
      move_panel(raw_.x - move_anchor_.x, raw_.y - move_anchor_.y);
      return;
    }
    // Only a press on no element at all picks the panel up.
    if (message == WM_LBUTTONDOWN && rect.contains(x, y) && previous == nullptr &&
        element_at(x, y, true) == nullptr && (open_popup() == nullptr || open_popup()->root() != this)) {
      move_anchor_ = cursor_;
      panel_moving_ = true;
    }
    // The first press or drag message takes the capture and restarts the repeat timer at
    // kRepeatStart, so the first repeat waits longer than the later ones.
    if (!captured_) {
      captured_ = true;
      if (capture_host_ != nullptr) capture_host_->capture_mouse(true);
      repeat_timer_ = kRepeatStart;
    }
    button_down = true;
  } else {
    // A button release or any other button ends the capture and the drag.
    release_capture();
    panel_moving_ = false;
  }

  GuiElement* hot = previous;
  // A hot element in the selected state skips this handling and goes through the lookup below like
  // any other.
  if (hot != nullptr && hot->visible && hot->state != kStateSelected && hot->holder() != nullptr) {
    Point at{x, y};
    hot->holder()->from_surface(at);
    // hit_test is taken before mouse(), because the handler may change the element.
    const bool inside = hot->hit_test(at.x, at.y, button_down);
    const bool handled = hot->mouse(message, wparam, at.x, at.y);
    // The handler may have changed the hot element or detached it; then this message is finished.
    if (hot_element() != hot || hot->holder() == nullptr) return;
    // Example: an unhandled move inside with no button gives hover, a press inside gives pressed,
    // and anything outside gives normal. A handled message always shows pressed.
    const int new_state = handled ? kStatePressed : inside ? (button_down ? kStatePressed : kStateHover) : kStateNormal;
    if (new_state != hot->state) hot->set_state(new_state);
    if (hot_element() != hot) return;
    if (handled) return;
    // While a button is held, a press or double click fires an auto-repeat element at once and
    // tick repeats it. A drag does nothing more.
    if (button_down) {
      if (message != WM_MOUSEMOVE && hot->auto_repeat) hot->fire();
      return;
    }
    // A release inside fires a normal element. Auto-repeat elements already fired on the press.
    if (inside) {
      if (message == WM_LBUTTONUP && !hot->auto_repeat) hot->fire();
      return;
    }
    // Reached only outside and with no button held: the element is left, and the lookup below
    // finds a new one.
    hot->leave();
    if (hot_element() == hot) set_hot_element(nullptr);
  }

  GuiElement* found = nullptr;
  GuiWindow* popup = open_popup();
  // An open popup of this root takes every lookup, in its parent's coordinates. A press outside
  // the popup that hits none of its elements closes it.
  if (popup != nullptr && popup->root() == this) {
    Point at{x, y};
    if (popup->parent() != nullptr) popup->parent()->from_surface(at);
    found = popup->element_at(at.x, at.y, button_down);
    if (found == nullptr && button_down && !popup->rect.contains(at.x, at.y)) close_open_popup();
  } else {
    found = element_at(x, y, button_down);
  }

  // The hint changes only when a different element becomes hot. The state is set only if found is
  // still hot after set_hot_element.
  set_hot_element(found);
  if (found != nullptr) {
    if (found != previous) show_hint(found->kind, found->hint_or_null());
    if (hot_element() == found) found->set_state(button_down ? kStatePressed : kStateHover);
  } else {
    show_hint(0, nullptr);
  }
}

// The timer advances even with nothing held and restarts each time it reaches the interval. Only a
// captured auto-repeat hot element still under the cursor fires. Example: a press sets -0.1, and
// frames of 0.1 s bring it to 0.2 after 0.3 s; it fires and restarts at 0.
void GuiRoot::tick(double seconds) {
  repeat_timer_ += seconds;
  if (repeat_timer_ < kRepeatInterval - kRepeatTolerance) return;
  repeat_timer_ = 0.0;
  GuiElement* hot = hot_element();
  if (!shown_ || !captured_ || hot == nullptr || !hot->auto_repeat || hot->root() != this) return;
  Point at = cursor_;
  hot->holder()->from_surface(at);
  if (hot->rect.contains(at.x, at.y)) hot->fire();
}

bool GuiRoot::key_message(std::uint32_t message, std::uint32_t virtual_key) {
  GuiElement* hot = hot_element();
  if (!shown_ || hot == nullptr || hot->root() != this) return false;
  // A result of 0 means the element used the key. Otherwise the holder's key_hook sees it, and
  // false is returned whatever the hook does.
  if (hot->key(message, virtual_key) == 0) return true;
  if (hot_element() == hot && hot->holder() != nullptr) hot->holder()->key_hook(hot, message, virtual_key);
  return false;
}

// No hint display at this level; the calls from mouse_message end here.
void GuiRoot::show_hint(int, const char*) {}

// The dirty list is cleared every shown frame even with no overlay, so it does not pile up between
// frames.
void GuiRoot::render_overlay() {
  if (!shown_) return;
  if (overlay_ && !dirty_.empty()) overlay_->upload(work_, dirty_);
  dirty_.clear();
  if (overlay_) overlay_->draw();
}

// A failed build drops the overlay, so overlay() gives nullptr and render_overlay only clears the
// list. On success, earlier dirty rectangles are dropped and the overlay is placed at the panel
// position.
bool GuiRoot::create_overlay(gfx::Device& device, std::uint32_t colour_key, float opacity) {
  overlay_ = std::make_unique<GuiOverlay>(device);
  if (!overlay_->build(work_, colour_key, opacity)) {
    overlay_.reset();
    return false;
  }
  dirty_.clear();
  place_overlay();
  return true;
}

void GuiRoot::release_overlay() { overlay_.reset(); }

void GuiRoot::place_overlay() {
  if (overlay_) overlay_->set_position(panel_.x, panel_.y);
}

}  // namespace gui
