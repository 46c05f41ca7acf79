#pragma once
#include <array>
#include <cstdint>

#include "platform/keyboard_lock.h"
#include "platform/window.h"

namespace host {

// How the keyboard is shared with other programs.
enum CooperativeFlags : std::uint32_t {
  kCooperativeExclusive = 0x1,
  kCooperativeNonExclusive = 0x2,
  kCooperativeForeground = 0x4,
  kCooperativeBackground = 0x8,
  kCooperativeNoWindowsKey = 0x10,
};

// The flags of a keyboard opened exclusively or not, for the foreground or
// not; the Windows key is kept from the desktop only by a non-exclusive
// foreground keyboard that asks for it.
std::uint32_t cooperative_flags(bool exclusive, bool foreground, bool no_windows_key);

// The system keyboard of the application: read for nothing but held open so
// that, locked, it keeps the Windows (Super) key from the desktop. Without a
// keyboard service nothing is ever open.
class KeyboardDevice {
 public:
  explicit KeyboardDevice(platform::KeyboardLock* keyboard) : keyboard_(keyboard) {}
  ~KeyboardDevice() { close(); }
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  // Closes what was open and opens the keyboard for the window.
  void open(platform::Window& window, bool exclusive, bool foreground, bool no_windows_key);
  // Takes the keyboard again after the window was activated.
  void acquire();
  // Reads the key state when polling is on; true when it was read.
  bool poll();
  void close();

  bool is_open() const { return open_; }
  std::uint32_t flags() const { return flags_; }
  bool locked() const { return open_ && (flags_ & kCooperativeNoWindowsKey) != 0; }
  void set_polling(bool polling) { polling_ = polling; }
  const std::array<std::uint8_t, 256>& state() const { return state_; }

 private:
  platform::KeyboardLock* keyboard_;
  bool open_ = false;
  bool polling_ = false;
  std::uint32_t flags_ = 0;
  std::array<std::uint8_t, 256> state_{};
};

}  // namespace host
