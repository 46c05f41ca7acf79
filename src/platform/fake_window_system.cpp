/*
 * Gives windows a remembered geometry with no display behind them, and gives the window system one
 * 1920x1080 display, foreign windows looked up from a map, and timers that fire only when a test
 * calls fire_timers. create_window adjusts the description by shape before building the window,
 * and remembers the last one made.
 */
#include "platform/fake_window_system.h"

#include <algorithm>

#include "platform/window_messages.h"

namespace platform {

FakeWindow::FakeWindow(const WindowDesc& desc, const base::Rect& screen)
    : shape(desc.shape),
      min_width(desc.min_width),
      min_height(desc.min_height),
      title_(desc.title),
      parent_(desc.parent),
      x_(desc.rect.left),
      y_(desc.rect.top),
      width_(desc.rect.right - desc.rect.left),
      height_(desc.rect.bottom - desc.rect.top),
      visible_(desc.visible),
      fullscreen_(desc.fullscreen),
      screen_(screen) {
  // Only framed windows keep the default frame, so for other shapes window_rect equals the client
  // area at its position.
  if (shape != WindowShape::Framed) frame_ = base::Rect{};
  if (fullscreen_) set_fullscreen(true);
}

void FakeWindow::set_fullscreen(bool on) {
  fullscreen_ = on;
  if (!on) return;
  x_ = screen_.left;
  y_ = screen_.top;
  width_ = screen_.width();
  height_ = screen_.height();
}

void FakeWindow::move_to(int x, int y) {
  x_ = x;
  y_ = y;
}

void FakeWindow::resize_client(int width, int height) {
  width_ = std::max(width, min_width);
  height_ = std::max(height, min_height);
}

void FakeWindow::set_min_size(int width, int height) {
  min_width = width;
  min_height = height;
}

base::Rect FakeWindow::window_rect() const {
  // At 100,50 with a 640x480 client and the default frame {4,24,4,4}, this gives 96,26 to 744,534.
  return base::Rect{x_ - frame_.left, y_ - frame_.top, x_ + width_ + frame_.right,
                    y_ + height_ + frame_.bottom};
}

FakeWindowSystem::FakeWindowSystem(MessageQueue& queue) : queue_(queue) {
  DisplayInfo primary;
  primary.name = "fake";
  primary.rect = base::Rect{0, 0, 1920, 1080};
  primary.desktop_mode = DisplayMode{1920, 1080, 60, 32};
  primary.modes = {DisplayMode{1280, 720, 60, 32}, DisplayMode{1920, 1080, 60, 32}};
  display_list.push_back(primary);
}

std::unique_ptr<Window> FakeWindowSystem::create_window(const WindowDesc& desc, std::string* error) {
  WindowDesc actual = desc;
  if (desc.shape == WindowShape::Popup) actual.rect = primary_screen();
  if (desc.shape == WindowShape::Child) {
    auto parent = foreign_client_rect(desc.parent);
    if (!parent) {
      if (error != nullptr) *error = "the parent window does not exist";
      return nullptr;
    }
    // A child given an empty or inverted rectangle fills its parent's client rectangle.
    if (actual.rect.right <= actual.rect.left || actual.rect.bottom <= actual.rect.top) actual.rect = *parent;
  }
  auto window = std::make_unique<FakeWindow>(actual, primary_screen());
  last_window = window.get();
  return window;
}

std::optional<base::Rect> FakeWindowSystem::foreign_client_rect(uint64_t native_id) {
  auto found = foreign_windows.find(native_id);
  if (found == foreign_windows.end()) return std::nullopt;
  return found->second;
}

void FakeWindowSystem::wait(int) { ++waits; }

void FakeWindowSystem::fire_timers() {
  // The timer id goes in the message's first parameter; the interval is not used, so every timer
  // fires once per call whatever its period.
  for (const auto& [id, interval] : timers) queue_.post(Message{WM_TIMER, id, 0, 0});
}

}  // namespace platform
