/*
 * Drives the application's life around one window and one rendering device. create() makes the
 * window, enumerates devices and picks settings, builds the device through
 * initialize_3d_environment and reset_3d_environment, then starts the render timer and releases
 * the constructor's pause. run_message_loop then alternates between dispatching queued messages to
 * window_procedure and rendering frames, and blocks while paused. Pausing is a process-wide
 * counter, so each pause(true) must be matched by one pause(false). Size changes, mode switches
 * and failed presents all lead to reset_3d_environment(false); the first fatal error closes the
 * window and is shown during final cleanup.
 */
#include "host/app_framework.h"

#include <cstdio>

#include "platform/window_messages.h"
#include "render/gl_caps_provider.h"
#include "render/pixel_format.h"

namespace host {
namespace {

// Process-wide, like the rest of the application object: the application
// starts paused and is unpaused at the end of create().
int g_pause_count = 0;

// System command identifiers, compared with wparam after window_procedure masks off its low four
// bits.
constexpr uint32_t SC_SIZE = 0xF000;
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_MONITORPOWER = 0xF170;

}  // namespace

// Takes one pause that create() releases at its end. The starting placement is 800x600, centred on
// the primary screen: a 1920x1080 screen at the origin gives left 560 and top 240.
AppFramework::AppFramework(AppServices& services) : services_(services), frame_timer_(services.clock) {
  ++g_pause_count;
  frame_timer_.set_paused(true);
  base::Rect screen = services_.windows.primary_screen();
  int left = screen.left + (screen.width() - 800) / 2;
  int top = screen.top + (screen.height() - 600) / 2;
  set_windowed_placement(base::Rect{left, top, left + 800, top + 600});
}

// The client rectangle is the outer one's size moved to the origin; windowed_client_ gets it too,
// so adjust_window_style returns to this size after full screen.
void AppFramework::set_windowed_placement(const base::Rect& rect) {
  window_rect_ = rect;
  client_rect_ = base::Rect{0, 0, rect.width(), rect.height()};
  windowed_client_ = client_rect_;
}

// Extra outputs go first, then the device, then the window, so the device is destroyed while its
// window still exists.
AppFramework::~AppFramework() {
  outputs_.destroy_outputs();
  device_.reset();
  window_.reset();
  // The application object is gone: nothing is left paused.
  g_pause_count = 0;
}

// True while any pause is outstanding in the shared counter, whichever caller took it.
bool AppFramework::paused() const { return g_pause_count > 0; }
int AppFramework::pause_count() { return g_pause_count; }

// Accepts every combination; enumeration reaches this virtual through the callback set in
// choose_initial_device_settings, so an override decides which combinations are kept.
HResult AppFramework::confirm_device(const render::DeviceCaps&, int, render::PixelFormat,
                                     render::PixelFormat) {
  return kOk;
}

// Extra outputs get their devices only once a main device exists; reset_3d_environment calls this
// only on its first run.
HResult AppFramework::init_device_objects() {
  if (device_) outputs_.create_devices(*device_, services_.create_device);
  return kOk;
}

void AppFramework::delete_device_objects() { outputs_.destroy_outputs(); }

// Runs after every reset as well as the first setup, so the output render flag, cursor visibility
// and cursor confinement are applied again each time.
HResult AppFramework::restore_device_objects() {
  outputs_.update_render_flag();
  set_cursor_visible(cursor_visible_);
  apply_cursor_clip();
  return kOk;
}

// Extra outputs present before the main device; a failed main present is reported as kDeviceLost,
// which render_frame turns into a reset on the next frame.
HResult AppFramework::present() {
  if (!device_) return kFail;
  outputs_.present_extras();
  return device_->present() ? kOk : kDeviceLost;
}

// The window is made hidden and shown later by create() or apply_window_position. A Child window
// takes the client rectangle as it is; other shapes are placed at the outer corner with the client
// size.
HResult AppFramework::create_window() {
  platform::WindowDesc desc;
  desc.shape = window_shape_;
  desc.title = title_;
  desc.parent = parent_window_;
  desc.min_width = min_track_width_;
  desc.min_height = min_track_height_;
  desc.visible = false;
  desc.fullscreen = window_shape_ == platform::WindowShape::Framed && !windowed_;
  if (window_shape_ == platform::WindowShape::Child) {
    desc.rect = client_rect_;
  } else {
    desc.rect = base::Rect{window_rect_.left, window_rect_.top, window_rect_.left + client_rect_.width(),
                           window_rect_.top + client_rect_.height()};
  }
  std::string error;
  window_ = services_.windows.create_window(desc, &error);
  if (!window_) {
    set_fatal_detail("The window could not be made: " + error);
    return kFail;
  }
  if (window_shape_ == platform::WindowShape::Framed) {
    // The stored rectangle is the outer one, frame included.
    base::Rect frame = window_->frame_extents();
    // Adds the frame extents to the stored corner: extents of left 8 and top 31 with a corner of
    // 100,100 give move_to(108, 131).
    window_->move_to(window_rect_.left + frame.left, window_rect_.top + frame.top);
  }
  // Reads back the rectangles the window system actually gave.
  read_window_rects();
  return kOk;
}

// Prefers a hardware device and falls back to the reference device only when the user accepts a
// warning; the result is copied into device_settings_.
HResult AppFramework::choose_initial_device_settings() {
  auto displays = services_.windows.displays();
  // An injected caps provider is used when one is given, else a GL provider built from the display
  // list.
  std::unique_ptr<render::CapsProvider> provider =
      services_.caps_provider ? services_.caps_provider(displays)
                              : std::make_unique<render::GlCapsProvider>(displays, gfx::DeviceInfo{});
  enumeration_.set_confirm_device([this](const render::DeviceCaps& caps, int vertex_processing,
                                         render::PixelFormat adapter, render::PixelFormat back_buffer) {
    return confirm_device(caps, vertex_processing, adapter, back_buffer);
  });
  HResult result = enumeration_.enumerate(*provider);
  if (failed(result)) return result;
  const render::AdapterInfo& adapter = *enumeration_.current_adapter();
  // A windowed run is refused unless the desktop mode has 16 or 32 bits per pixel.
  if (windowed_) {
    int bits = render::bits_per_pixel(adapter.desktop_mode.format);
    if (bits != 16 && bits != 32) return kNoDesktopHal;
  }
  render::DeviceSettings& settings = enumeration_.settings();
  settings.windowed = windowed_;
  if (!enumeration_.choose_settings(render::kHardwareDevice)) {
    // The warning names kNoWindowedHal when a hardware device exists but no windowed setting
    // fitted, else kNoHardwareDevice; with no reference device at all there is no warning.
    HResult remembered =
        windowed_ && adapter.device(render::kHardwareDevice) != nullptr ? kNoWindowedHal : kOk;
    if (adapter.device(render::kReferenceDevice) == nullptr) return kNoCompatibleDevices;
    std::string text =
        device_error_text(remembered != kOk ? remembered : kNoHardwareDevice, ErrorSeverity::Switching);
    int answer =
        services_.dialogs.message_box(text, title_, platform::MB_ICONWARNING | platform::MB_OKCANCEL);
    // Cancel returns kNullError, which create() passes to fatal_error.
    if (answer != platform::IDOK) return kNullError;
    if (!enumeration_.choose_settings(render::kReferenceDevice)) return kNoCompatibleDevices;
  }
  // Only the device type, the vertex processing and the full-screen mode are kept, the mode's
  // pixel format turned into a bit count.
  device_settings_.windowed = windowed_;
  device_settings_.device_type = settings.device_type;
  device_settings_.vertex_processing = settings.vertex_processing;
  const render::DisplayMode& mode = settings.full_screen_mode;
  device_settings_.full_screen_mode =
      platform::DisplayMode{mode.width, mode.height, mode.refresh_rate, render::bits_per_pixel(mode.format)};
  return kOk;
}

void AppFramework::apply_window_mode() {
  device_settings_.windowed = windowed_;
  if (!windowed_ && window_) window_->set_topmost(true);
}

// Clears active_ first, which stops the loop and timer from rendering; objects are invalidated
// before they are deleted.
void AppFramework::cleanup_3d_environment() {
  active_ = false;
  if (device_) {
    invalidate_device_objects();
    delete_device_objects();
  }
  device_.reset();
}

// The window style and present parameters follow the chosen windowed flag before the device
// exists, because the device is created from present_params_.
HResult AppFramework::initialize_3d_environment() {
  windowed_ = device_settings_.windowed;
  adjust_window_style();
  build_present_parameters();
  std::string error;
  // Without a create_device service the device stays null and the call fails as
  // kNoCompatibleDevices.
  device_ = services_.create_device ? services_.create_device(*window_, present_params_, &error) : nullptr;
  if (!device_) {
    set_fatal_detail("No OpenGL 3.3 device could be made on this display: " + error);
    return kNoCompatibleDevices;
  }
  apply_window_position();
  // The first reset runs init_device_objects before restore; active_ is set only when both
  // succeed.
  HResult result = reset_3d_environment(true);
  if (failed(result)) return result;
  active_ = true;
  return kOk;
}

// objects_valid_ stays false until the end, so change_display_mode and pause_for_dialog ignore a
// half-reset device. A later reset invalidates objects before the device reset and resets the
// extras after it.
HResult AppFramework::reset_3d_environment(bool first_time) {
  objects_valid_ = false;
  if (!first_time) {
    invalidate_device_objects();
    if (!device_->reset(present_params_)) return kFail;
    outputs_.reset_extras();
  }
  // The back-buffer size is read from the device's parameters, not from present_params_.
  back_buffer_width_ = device_->params().width;
  back_buffer_height_ = device_->params().height;
  if (first_time) {
    HResult result = init_device_objects();
    // A failed init deletes what was built; a failed restore only invalidates, leaving deletion to
    // delete_device_objects.
    if (failed(result)) {
      delete_device_objects();
      return result;
    }
  }
  HResult result = restore_device_objects();
  if (failed(result)) {
    invalidate_device_objects();
    return result;
  }
  objects_valid_ = true;
  return kOk;
}

HResult AppFramework::render_frame() {
  if (!device_) return kOk;
  // After a failed present this call only resets the device and draws nothing; the flag clears
  // only when the reset succeeds, so a failing reset is tried again on later frames.
  if (device_lost_) {
    // A GL context is not lost the way a display device can be; a device
    // that reported a failed present is simply reset.
    HResult result = reset_3d_environment(false);
    if (failed(result)) return result;
    device_lost_ = false;
    return kOk;
  }
  // Timer tick, scene update, drawing and present, in that order.
  frame_timer_.tick();
  frame_move();
  render();
  if (present() == kDeviceLost) device_lost_ = true;
  return kOk;
}

// Stops the render timer by setting id 0, and shows the recorded fatal error, if any, once the
// device is gone.
void AppFramework::final_cleanup() {
  cleanup_3d_environment();
  enumeration_.clear();
  set_timer(0, 0);
  if (failed(fatal_error_)) show_fatal_error();
}

// An empty error text means the code has nothing to show, so no box appears.
void AppFramework::show_fatal_error() {
  std::string text = device_error_text(fatal_error_, ErrorSeverity::Fatal);
  if (text.empty()) return;
  // What exactly failed, so that the user (or a log) can tell what is missing.
  if (!fatal_detail_.empty()) text += "\n\n" + fatal_detail_;
  services_.dialogs.message_box(text, title_, platform::MB_ICONWARNING | platform::MB_OK);
}

// Device type 2 with vertex processing 3 gives "REF (simulated pure hw vp)"; only type 1 appends
// the renderer name, cut to 512 characters. Vertex processing 2 or any unlisted value takes the
// default text.
std::string AppFramework::device_description() const {
  std::string text = device_settings_.device_type == 1   ? "HAL"
                     : device_settings_.device_type == 2 ? "REF"
                                                         : "SW";
  switch (device_settings_.vertex_processing) {
    case 0:
      text += " (sw vp)";
      break;
    case 1:
      text += device_settings_.device_type == 1 ? " (mixed vp)" : " (simulated mixed vp)";
      break;
    case 3:
      text += device_settings_.device_type == 1 ? " (pure hw vp)" : " (simulated pure hw vp)";
      break;
    default:
      text += device_settings_.device_type == 1 ? " (hw vp)" : " (simulated hw vp)";
      break;
  }
  if (device_settings_.device_type == 1 && device_) text += ": " + device_->info().renderer.substr(0, 512);
  return text;
}

// A 1280x720 back buffer at 59.94 frames per second gives "1280x720x32 (X8R8G8B8  D24S8)
// FPS:59.94", with two spaces for the empty middle field.
std::string AppFramework::statistics_text() const {
  char text[256];
  std::snprintf(text, sizeof text, "%dx%dx%d (%s %s %s) FPS:%.02f", back_buffer_width_, back_buffer_height_,
                32, "X8R8G8B8", "", "D24S8", frame_timer_.frames_per_second());
  return text;
}

// client_rect_ is always refreshed, the outer rectangle and windowed client only while windowed,
// so a full-screen size never replaces the size to return to.
void AppFramework::read_window_rects() {
  if (!window_) return;
  client_rect_ = window_->client_rect();
  // Only a window that is not covering the screen tells its own place.
  if (windowed_) {
    window_rect_ = window_->window_rect();
    windowed_client_ = client_rect_;
  }
}

// Skipped while change_display_mode does its own reset. An empty client or an unchanged size
// returns without a reset; otherwise the device is reset to the new client size while paused.
void AppFramework::handle_possible_size_change() {
  if (ignore_size_change_ || !window_) return;
  base::Rect old_client = client_rect_;
  read_window_rects();
  if (client_rect_.empty()) return;
  if (client_rect_.width() == old_client.width() && client_rect_.height() == old_client.height()) return;
  pause(true);
  if (device_) {
    build_present_parameters();
    HResult result = reset_3d_environment(false);
    if (failed(result)) {
      // Only out of video memory gets a recovery attempt through the virtual hook; any other
      // failure becomes kResetFailed.
      if (result == kOutOfVideoMemory) {
        result = recover_from_out_of_video_memory_at_reset();
        if (failed(result)) fatal_error(result);
      } else {
        fatal_error(kResetFailed);
      }
    }
  }
  pause(false);
}

// Resets with fresh present parameters even when the size is unchanged.
void AppFramework::recreate_device() {
  build_present_parameters();
  pause(true);
  HResult result = reset_3d_environment(false);
  if (failed(result)) fatal_error(kResetFailed);
  pause(false);
}

// The back buffer follows the client size and multisampling applies only in full screen; the
// outputs may adjust the parameters last.
void AppFramework::build_present_parameters() {
  present_params_.width = client_rect_.width();
  present_params_.height = client_rect_.height();
  present_params_.vsync = device_settings_.vsync;
  present_params_.multisample = windowed_ ? 0 : device_settings_.multisample;
  outputs_.build_present_parameters(present_params_, windowed_);
}

// Child and Desktop windows keep their style and size. Full screen sets the client to the primary
// screen's size at the origin; windowed restores the remembered windowed client.
void AppFramework::adjust_window_style() {
  if (!window_ || window_shape_ == platform::WindowShape::Child || window_shape_ == platform::WindowShape::Desktop)
    return;
  if (window_shape_ == platform::WindowShape::Framed) window_->set_fullscreen(!windowed_);
  if (!windowed_) {
    base::Rect screen = services_.windows.primary_screen();
    client_rect_ = base::Rect{0, 0, screen.width(), screen.height()};
  } else {
    // Back to the window's own size, never the screen's it had meanwhile.
    client_rect_ = windowed_client_;
  }
}

// A windowed framed window gets its topmost choice, corner and client size back; any existing
// window is shown.
void AppFramework::apply_window_position() {
  if (!window_) return;
  if (!windowed_) {
    window_->set_topmost(true);
  } else if (window_shape_ == platform::WindowShape::Framed) {
    window_->set_topmost(topmost_);
    base::Rect frame = window_->frame_extents();
    window_->move_to(window_rect_.left + frame.left, window_rect_.top + frame.top);
    window_->resize_client(client_rect_.width(), client_rect_.height());
  }
  window_->show();
}

// A repeated report of the same state is ignored, so each covering takes one pause and each
// uncovering releases one.
void AppFramework::on_covered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  // Nothing to draw while nothing of the window shows: no frames, and no
  // timer waking the process for them.
  if (covered) {
    if (timer_id_ != 0) services_.windows.stop_timer(timer_id_);
    pause(true);
  } else {
    if (timer_id_ != 0) services_.windows.start_timer(timer_id_, timer_interval_);
    pause(false);
  }
}

// Always stored but applied only while windowed; full screen sets topmost on its own.
void AppFramework::set_topmost(bool topmost) {
  topmost_ = topmost;
  if (windowed_ && window_) window_->set_topmost(topmost);
}

// Minimizing takes one pause and, when windowed, releases cursor confinement; only a maximize or
// restore from minimized releases that pause, keeping the counter balanced. Restoring from
// maximized only checks the size.
void AppFramework::on_size(uint32_t kind) {
  switch (kind) {
    case platform::SIZE_MINIMIZED:
      if (windowed_ && window_) services_.windows.confine_cursor(*window_, false);
      pause(true);
      minimized_ = true;
      maximized_ = false;
      break;
    case platform::SIZE_MAXIMIZED:
      if (minimized_) pause(false);
      minimized_ = false;
      maximized_ = true;
      handle_possible_size_change();
      break;
    case platform::SIZE_RESTORED:
      if (maximized_) {
        maximized_ = false;
        handle_possible_size_change();
      } else if (minimized_) {
        pause(false);
        minimized_ = false;
        handle_possible_size_change();
      }
      break;
    default:
      break;
  }
}

// Each failing step is recorded through fatal_error, which closes the window when one exists. Out
// of video memory at start gets one recovery attempt; the final pause(false) releases the
// constructor's pause.
HResult AppFramework::create() {
  HResult result = create_window();
  if (failed(result)) {
    fatal_error(result);
    return result;
  }
  result = choose_initial_device_settings();
  if (failed(result)) {
    fatal_error(result);
    return result;
  }
  // Extra outputs are made before the device, so init_device_objects can give them devices.
  if (window_ && wants_extra_outputs()) outputs_.create_outputs(services_.windows, *window_, enumeration_);
  one_time_scene_init();
  apply_window_mode();
  result = initialize_3d_environment();
  if (result == kOutOfVideoMemory) result = recover_from_out_of_video_memory_at_start();
  if (failed(result)) {
    fatal_error(result);
    return result;
  }
  // Starts a timer chosen before the window existed, since set_timer starts one only when there is
  // a window.
  if (timer_id_ != 0) set_timer(timer_id_, timer_interval_);
  frame_timer_.start(30.0);
  pause(false);
  if (window_) window_->show();
  return kOk;
}

// Without extra outputs, the main device alone, which is null before the device is made.
std::vector<gfx::Device*> AppFramework::output_devices() const {
  if (outputs_.size() > 0) return outputs_.devices();
  return {device_.get()};
}

// Pumps native events before each look at the queue; when blocking, it waits and pumps until a
// message arrives or quit_ is set.
bool AppFramework::next_message(platform::Message& message, bool block) {
  services_.windows.pump();
  if (services_.queue.peek(message, true)) return true;
  while (block && !quit_) {
    services_.windows.wait(-1);
    services_.windows.pump();
    if (services_.queue.peek(message, true)) return true;
  }
  return false;
}

// No shortcut table here, so every message is dispatched.
bool AppFramework::translate_accelerator(const platform::Message&) { return false; }

// The render timer's ticks draw a frame only when active and not paused; other messages go to
// window_procedure. A message with a reply token has its result completed through the instances
// service.
void AppFramework::dispatch(const platform::Message& message) {
  int64_t result = 0;
  if (message.id == platform::WM_TIMER && timer_id_ != 0 && message.wparam == timer_id_) {
    if (active_ && !paused()) render_frame();
  } else {
    result = window_procedure(message.id, message.wparam, message.lparam);
  }
  if (message.reply_token != 0) services_.instances.complete(message.reply_token, result);
}

// Blocks for messages while paused. With a timer, frames come only from its ticks and an idle pass
// waits; without one, an active unpaused app renders on every idle pass.
int AppFramework::run_message_loop() {
  while (!quit_) {
    platform::Message message{};
    if (next_message(message, paused())) {
      if (!translate_accelerator(message)) dispatch(message);
      continue;
    }
    if (quit_) break;
    // While the device is lost, each idle pass sleeps 100 ms between reset attempts.
    if (device_lost_ && services_.sleep) services_.sleep(100);
    if (timer_id_ != 0) {
      services_.windows.wait(-1);
    } else if (active_ && !paused()) {
      render_frame();
    } else if (!paused()) {
      services_.windows.wait(-1);
    }
  }
  return exit_code_;
}

// Releasing at zero is ignored, so an extra pause(false) cannot cancel a later pause: a count of 2
// drops to 1 and stays paused. The frame timer follows the shared count.
void AppFramework::pause(bool pausing) {
  if (pausing) {
    ++g_pause_count;
  } else if (g_pause_count > 0) {
    --g_pause_count;
  }
  frame_timer_.set_paused(paused());
}

// The decision to leave full screen is made on entry and reused on exit, so the mode toggles once
// each way around the dialog.
void AppFramework::pause_for_dialog(bool entering) {
  if (!window_) return;
  if (entering) dialog_switched_ = active_ && objects_valid_ && !windowed_;
  pause(entering);
  if (dialog_switched_) toggle_windowed();
}

int64_t AppFramework::window_procedure(uint32_t message, uint64_t wparam, int64_t lparam) {
  switch (message) {
    // Cleanup runs before quit_ is set, so the loop ends with the device and timer already gone.
    case platform::WM_DESTROY:
      final_cleanup();
      quit_ = true;
      exit_code_ = 0;
      return 0;
    case platform::WM_SIZE:
      on_size(static_cast<uint32_t>(wparam));
      return 0;
    case platform::WM_PAINT:
      // While paused in a window, a repaint presents the last frame again without rendering.
      if (active_ && windowed_ && paused() && device_) device_->present();
      return 0;
    case platform::WM_CLOSE:
      destroy_window();
      return 0;
    case platform::WM_COMMAND:
      on_command(static_cast<uint32_t>(wparam));
      return 0;
    case platform::WM_SYSCOMMAND: {
      // Sizing, moving, maximizing, the key menu and monitor power return 1 in full screen and 0
      // when windowed.
      uint32_t command = static_cast<uint32_t>(wparam) & 0xFFF0;
      if (command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE || command == SC_KEYMENU ||
          command == SC_MONITORPOWER) {
        return windowed_ ? 0 : 1;
      }
      return 0;
    }
    case platform::WM_MOUSEMOVE:
      last_mouse_x_ = platform::point_x(lparam);
      last_mouse_y_ = platform::point_y(lparam);
      return 0;
    // A user move or resize holds one pause throughout; the size is checked once at its end.
    case platform::WM_ENTERSIZEMOVE:
      pause(true);
      return 0;
    case platform::WM_EXITSIZEMOVE:
      pause(false);
      handle_possible_size_change();
      return 0;
    case platform::WM_POWERBROADCAST:
      return (wparam == 0 || wparam == 7) ? 1 : 0;
    case platform::MSG_WINDOW_COVERED:
      on_covered(wparam != 0);
      return 0;
    case platform::MSG_BRING_TO_FRONT:
      // A minimized window is restored before it is raised and focused.
      if (window_) {
        if (window_->minimized()) window_->restore();
        window_->raise();
        window_->focus();
      }
      return 0;
    default:
      return 0;
  }
}

// Does nothing while minimized, inactive, mid-reset or already in the requested mode. Size-change
// handling is suppressed during the reset. If the new mode's reset fails, the old mode is restored
// and reset, and kResetFailed returns only if that also fails; both paths release the pause.
HResult AppFramework::change_display_mode(bool full_screen) {
  if (minimized_ || !active_ || !objects_valid_) return kOk;
  // Asking for full screen while windowed_ is false returns here.
  if (full_screen == !windowed_) return kOk;
  bool was_windowed = windowed_;
  windowed_ = !full_screen;
  device_settings_.windowed = windowed_;
  adjust_window_style();
  build_present_parameters();
  pause(true);
  ignore_size_change_ = true;
  HResult result = reset_3d_environment(false);
  if (failed(result)) {
    windowed_ = was_windowed;
    device_settings_.windowed = windowed_;
    adjust_window_style();
    build_present_parameters();
    if (failed(reset_3d_environment(false))) {
      ignore_size_change_ = false;
      pause(false);
      return kResetFailed;
    }
  }
  ignore_size_change_ = false;
  pause(false);
  apply_window_position();
  apply_cursor_clip();
  return kOk;
}

void AppFramework::fatal_error(HResult code) {
  // Only the first code is kept, so the message shown names the original failure.
  if (fatal_error_ != kOk) return;
  fatal_error_ = code;
  if (window_) {
    // Closing runs WM_DESTROY and final_cleanup, which shows the message.
    send_message(platform::WM_CLOSE);
  } else {
    show_fatal_error();
  }
}

// Calls window_procedure directly on the caller's stack, with no queue.
int64_t AppFramework::send_message(uint32_t message, uint64_t wparam, int64_t lparam) {
  return window_procedure(message, wparam, lparam);
}

void AppFramework::post_message(uint32_t message, uint64_t wparam, int64_t lparam) {
  // Queued with reply token 0, so dispatch completes nothing for it.
  services_.queue.post(platform::Message{message, wparam, lparam, 0});
}

// Any running timer stops first. Id and interval are kept even when the timer cannot start now (no
// window, or covered), so create() and on_covered can start it later; id 0 means no timer.
void AppFramework::set_timer(uint32_t id, int interval_ms) {
  if (timer_id_ != 0) services_.windows.stop_timer(timer_id_);
  timer_id_ = id;
  timer_interval_ = interval_ms;
  if (id != 0 && window_ && !covered_) services_.windows.start_timer(id, interval_ms);
}

void AppFramework::destroy_window() {
  if (!window_) return;
  // WM_DESTROY runs final_cleanup while the window still exists; the window goes only afterwards.
  window_procedure(platform::WM_DESTROY, 0, 0);
  window_.reset();
}

void AppFramework::set_cursor_visible(bool visible) {
  // Without a device the request is dropped and cursor_visible_ keeps its old value.
  if (!device_) return;
  cursor_visible_ = visible;
  services_.windows.show_cursor(visible);
}

void AppFramework::show_cursor(bool visible) {
  // Calls the platform only when the state changes.
  if (visible != cursor_visible_) set_cursor_visible(visible);
}

// Confines the cursor in full screen and frees it when windowed, unless the option is off.
void AppFramework::apply_cursor_clip() {
  if (!window_ || !clip_cursor_when_full_screen_) return;
  services_.windows.confine_cursor(*window_, !windowed_);
}

}  // namespace host
