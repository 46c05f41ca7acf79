#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app_harness.h"
#include "platform/keyboard_lock.h"
#include "platform/window_system.h"

namespace host_test {

// The application on the X display of $DISPLAY with its real windows,
// OpenGL devices and keyboard lock; everything else (instances, sound,
// dialogs, settings folder, clock) is the harness's fake.
class DisplayApp {
 public:
  // False, with the reason in *why, when the window system or the
  // application cannot start.
  bool start(const std::string& command_line, std::string* why) {
    windows_ = platform::create_sdl_window_system(harness.queue, why);
    if (!windows_) return false;
    keyboard_ = platform::create_sdl_keyboard_lock();
    services_.emplace(host::AppServices{harness.queue, *windows_, harness.dialogs, harness.instances,
                                        harness.semaphore, harness.processes, harness.registry, harness.music,
                                        harness.sound, gfx::create_gl_device, [this] { return harness.now; },
                                        [](int) {}, command_line, AppHarness::program_folder() + "Brinewick.scr",
                                        harness.environment.home()});
    services_->keyboard = keyboard_.get();
    app = std::make_unique<host::AquariumApplication>(*services_);
    if (!app->create_application()) {
      *why = "the application did not start";
      return false;
    }
    pump();
    return true;
  }

  // Takes in what the X server sent and runs every waiting message.
  void pump() {
    windows_->pump();
    platform::Message message{};
    while (app && !app->quit_requested() && harness.queue.peek(message, true)) {
      app->window_procedure(message.id, message.wparam, message.lparam);
    }
  }

  // Frames of the given length, with the X server's news between them.
  void frames(int count, double seconds = 0.04) {
    for (int frame = 0; frame < count; ++frame) {
      harness.now += seconds;
      app->render_frame();
      pump();
    }
  }

  platform::WindowSystem& windows() { return *windows_; }

  AppHarness harness{"Brinewick.scr"};

 private:
  std::unique_ptr<platform::WindowSystem> windows_;
  std::unique_ptr<platform::KeyboardLock> keyboard_;
  std::optional<host::AppServices> services_;

 public:
  // Declared last: it goes first, before the windows it draws in.
  std::unique_ptr<host::AquariumApplication> app;
};

}  // namespace host_test
