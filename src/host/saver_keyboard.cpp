// The saver layer's keyboard: the Windows-key lock and the runs that cover
// further monitors.
#include "base/runtime_state.h"
#include "base/user_settings.h"
#include "host/saver_application.h"

namespace host {

void SaverApplication::update_keyboard_lock() {
  if (!window_) return;
  base::RuntimeState& state = base::runtime_state();
  const bool wanted = !windowed_ && base::user_settings().flag(base::UserSettings::kWindowsKeyLock);
  if (keyboard_.is_open() && wanted == state.has(base::RuntimeState::kWindowsKeyLocked)) return;
  keyboard_.open(*window_, false, true, wanted);
  state.set(base::RuntimeState::kWindowsKeyLocked, keyboard_.locked());
}

void SaverApplication::poll_keyboard() {
  if (keyboard_.poll()) after_keyboard_poll();
}

void SaverApplication::on_activate_window(bool active) {
  if (active) keyboard_.acquire();
}

bool SaverApplication::wants_extra_outputs() const {
  // A picture of a given size is one window's.
  return AppFramework::wants_extra_outputs() && !snapshot_ && !daemon_window_ &&
         mode_ != SaverMode::Preview && mode_ != SaverMode::ActiveDesktop;
}

}  // namespace host
