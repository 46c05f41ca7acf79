#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "base/rect.h"

namespace test_support {

// Another program on the test's X server ($DISPLAY): it looks at the
// screen, keeps the Super key for itself as desktops do, and tries to take
// the keyboard, so tests see what the aquarium leaves to other programs.
class DesktopClient {
 public:
  DesktopClient();
  ~DesktopClient();
  DesktopClient(const DesktopClient&) = delete;
  DesktopClient& operator=(const DesktopClient&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The pixels of a part of the screen as 0xRRGGBB, rows top to bottom.
  std::vector<std::uint32_t> capture(const base::Rect& rect);
  // Whether a window is mapped and viewable, and where it is on the screen.
  bool viewable(std::uint64_t window);
  std::optional<base::Rect> screen_rect(std::uint64_t window);

  // Tries to grab the whole keyboard; the X status (0 GrabSuccess,
  // 1 AlreadyGrabbed, ...). A grab that succeeds is let go at once.
  int try_grab_keyboard();
  // A passive grab of the left Super key on the root window, with any
  // modifiers: the desktop's shortcut.
  void keep_super_key();
  // Presses and releases the left Super key through XTest.
  void press_super_key();
  // Whether this client received a Super key press, waiting up to
  // timeout_ms for one; takes it from the queue.
  bool super_key_received(int timeout_ms);

 private:
  void* display_ = nullptr;
};

}  // namespace test_support
