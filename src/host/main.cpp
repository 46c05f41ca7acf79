// The aquarium program: builds the application object on the real platform
// services and runs it in the mode its command line asks for.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "base/feature_locks.h"
#include "host/aquarium_application.h"
#include "host/program_options.h"
#include "platform/command_line.h"
#include "platform/dialogs.h"
#include "platform/file_registry_store.h"
#include "platform/folders.h"
#include "platform/gfx_device.h"
#include "platform/heap_tuning.h"
#include "platform/keyboard_lock.h"
#include "platform/message_queue.h"
#include "platform/music_backend.h"
#include "platform/own_process.h"
#include "platform/posix_instance_registry.h"
#include "platform/posix_named_semaphore.h"
#include "platform/posix_process.h"
#include "platform/sound_backend.h"
#include "platform/window_system.h"

namespace {

// Each run is different unless a seed is asked for.
uint32_t clock_seed() {
  return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                               std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int main(int argc, char** argv) {
  platform::keep_freed_memory();
  base::feature_locks().word |= base::FeatureLocks::kPreferLooseTables;
  // Our own options and a screen-saver daemon's come out first: "-root" and
  // "-window-id" would otherwise read as switches.
  const char* daemon_window = std::getenv("XSCREENSAVER_WINDOW");
  host::ProgramOptions options = host::read_program_options(
      std::vector<std::string>(argv, argv + argc),
      daemon_window != nullptr ? std::optional<std::string_view>(daemon_window) : std::nullopt);
  switch (options.action) {
    case host::ProgramOptions::Action::Help:
      std::fputs(host::aquarium_usage(platform::documents_folder() + "Pelorin Tessaly/").c_str(), stdout);
      return 0;
    case host::ProgramOptions::Action::Version:
      std::printf("brinewick (Pelorin Tessaly) %s\n", host::program_version());
      return 0;
    case host::ProgramOptions::Action::Error:
      std::fprintf(stderr, "Brinewick.scr: %s\n", options.error.c_str());
      return 2;
    case host::ProgramOptions::Action::Run:
      break;
  }
  const std::uint32_t seed = options.seed.value_or(clock_seed());
  base::crt_rand().seed(seed);
  base::appearance_rand().seed(seed);

  platform::MessageQueue queue;
  platform::PosixProcess processes;
  platform::PosixNamedSemaphore semaphore;
  platform::FileRegistryStore registry;
  // The audio backends outlive the application object that plays on them.
  auto music = platform::create_sdl_music_backend();
  auto sound = platform::create_sdl_sound_backend();
  int code = 0;
  {
    platform::PosixInstanceRegistry instances(queue);
    auto dialogs = platform::create_system_dialogs(processes);
    std::string error;
    // The name the desktop entry knows the windows by.
    platform::set_window_class("brinewick");
    auto windows = platform::create_sdl_window_system(queue, &error);
    if (!windows) {
      std::fprintf(stderr, "Brinewick.scr: cannot open the display: %s\n", error.c_str());
      semaphore.open_and_release(host::kSemaphoreName);
      return 1;
    }
    std::error_code ignored;
    auto keyboard = platform::create_sdl_keyboard_lock();
    host::AppServices services{
        queue,
        *windows,
        *dialogs,
        instances,
        semaphore,
        processes,
        registry,
        *music,
        *sound,
        gfx::create_gl_device,
        host::steady_seconds,
        [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
        platform::join_command_line(options.arguments),
        platform::current_executable_path(),
        std::filesystem::current_path(ignored).string(),
    };
    services.keyboard = keyboard.get();
    host::AquariumApplication app(services);
    if (options.snapshot) app.set_snapshot(*options.snapshot);
    if (options.daemon.under_daemon) app.set_daemon_window(options.daemon.window_id);
    if (options.desktop) app.set_wallpaper();
    if (app.create_application()) {
      code = app.run();
      app.launch_after_exit();
    } else if (host::failed(app.fatal_error_code())) {
      // It could not start; deferring to a running instance is no failure.
      code = 1;
    }
    if (options.snapshot && !app.snapshot_written()) {
      std::fprintf(stderr, "Brinewick.scr: no picture was written to %s\n", options.snapshot->path.c_str());
      code = 1;
    }
  }
  // The stub of a preview waits for this; release it in every case.
  semaphore.open_and_release(host::kSemaphoreName);
  return code;
}
