#pragma once
#include "platform/keyboard_lock.h"

namespace platform {

// A keyboard that remembers what was asked of it.
class FakeKeyboardLock final : public KeyboardLock {
 public:
  void open(Window& opened, bool lock) override {
    window = &opened;
    locked = lock;
    ++opens;
  }
  void acquire() override { ++acquires; }
  bool read_state(std::array<std::uint8_t, 256>& state) override {
    if (window == nullptr) return false;
    state = keys;
    ++reads;
    return true;
  }
  void close() override {
    window = nullptr;
    locked = false;
  }

  Window* window = nullptr;  // open for this window; nullptr when closed
  bool locked = false;
  int opens = 0;
  int acquires = 0;
  int reads = 0;
  std::array<std::uint8_t, 256> keys{};
};

}  // namespace platform
