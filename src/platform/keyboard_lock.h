#pragma once
#include <array>
#include <cstdint>
#include <memory>

namespace platform {

class Window;

// The system keyboard, opened for one window. Opened with the lock, it keeps
// the keyboard grabbed for that window whenever the window has the input
// focus, so keys the desktop keeps for itself (the Super key) reach the
// program instead. Keys still arrive as the window's messages.
class KeyboardLock {
 public:
  virtual ~KeyboardLock() = default;

  // Closes what was open, then opens the keyboard for the window.
  virtual void open(Window& window, bool lock) = 0;
  // Takes the lock again: a grab ends when the window loses the focus, and
  // fails while another program holds the keyboard.
  virtual void acquire() = 0;
  // One byte per key, non-zero while held; false when nothing is open.
  virtual bool read_state(std::array<std::uint8_t, 256>& state) = 0;
  // Releases the lock; the window must still exist.
  virtual void close() = 0;
};

// The lock through SDL's keyboard grab, for windows of the SDL window system.
std::unique_ptr<KeyboardLock> create_sdl_keyboard_lock();

}  // namespace platform
