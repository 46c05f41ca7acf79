#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/keyboard_lock.h"
#include "platform/sdl_window.h"

namespace platform {
namespace {

class SdlKeyboardLock final : public KeyboardLock {
 public:
  ~SdlKeyboardLock() override { close(); }

  void open(Window& window, bool lock) override {
    close();
    window_ = sdl_window_of(window);
    opened_ = true;
    locked_ = lock && window_ != nullptr;
    // SDL grabs once the window has the focus, and again whenever it gains it.
    if (locked_) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
  }

  void acquire() override {
    if (!locked_) return;
    // SDL asks the X server only when the wanted state changes.
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
  }

  bool read_state(std::array<std::uint8_t, 256>& state) override {
    if (!opened_) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    state.fill(0);
    if (keys != nullptr) std::memcpy(state.data(), keys, static_cast<std::size_t>(std::clamp(count, 0, 256)));
    return true;
  }

  void close() override {
    if (locked_) SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    window_ = nullptr;
    opened_ = false;
    locked_ = false;
  }

 private:
  SDL_Window* window_ = nullptr;
  bool opened_ = false;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<KeyboardLock> create_sdl_keyboard_lock() { return std::make_unique<SdlKeyboardLock>(); }

}  // namespace platform
