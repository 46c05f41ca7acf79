/*
 * Opens and holds the application keyboard through the lock service, with sharing flags derived
 * from the requested mode. The flag that blocks the system key is kept only for a non-exclusive
 * foreground keyboard.
 */
#include "host/keyboard_device.h"

namespace host {

std::uint32_t cooperative_flags(bool exclusive, bool foreground, bool no_windows_key) {
  std::uint32_t flags = (exclusive ? kCooperativeExclusive : kCooperativeNonExclusive) |
                        (foreground ? kCooperativeForeground : kCooperativeBackground);
  // Exclusive and foreground with the request gives 0x1 | 0x4 = 0x5, with no lock bit.
  if (no_windows_key && !exclusive && foreground) flags |= kCooperativeNoWindowsKey;
  return flags;
}

void KeyboardDevice::open(platform::Window& window, bool exclusive, bool foreground, bool no_windows_key) {
  // Closing first releases any earlier opening before the new flags apply.
  close();
  // Without a service, open_ stays false and flags_ stays 0.
  if (keyboard_ == nullptr) return;
  flags_ = cooperative_flags(exclusive, foreground, no_windows_key);
  keyboard_->open(window, (flags_ & kCooperativeNoWindowsKey) != 0);
  open_ = true;
  // Clears the key state so that no keys from an earlier opening are seen.
  state_.fill(0);
}

void KeyboardDevice::acquire() {
  if (open_) keyboard_->acquire();
}

bool KeyboardDevice::poll() {
  // Short-circuits, so nothing is read unless the keyboard is open and polling is on.
  return open_ && polling_ && keyboard_->read_state(state_);
}

void KeyboardDevice::close() {
  if (!open_) return;
  keyboard_->close();
  open_ = false;
  flags_ = 0;
}

}  // namespace host
