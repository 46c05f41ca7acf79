/*
 * Runs the screen-saver layer over AppFramework. It decides the run mode from the parsed switch, a
 * daemon window or a wallpaper request, chooses the window's shape from that mode, and answers
 * window messages according to the mode. create_application runs the start sequence in a fixed
 * order: program folder, parse_command_line, the running-instance check, the data folders,
 * choose_window_style, then create. init_device_objects posts MSG_STARTED, so on_started selects
 * the tank and starts the sound from the message loop once a device exists. mode_, windowed_,
 * wallpaper_ and daemon_window_ are read by most methods and decide which input ends the run. A
 * snapshot run counts drawn frames, writes a PNG picture or contact sheet, and closes the window.
 */
#include "host/saver_application.h"

#include <algorithm>
#include <filesystem>

#include "base/feature_locks.h"
#include "base/png.h"
#include "base/runtime_state.h"
#include "base/user_settings.h"
#include "host/help_filter.h"
#include "host/instance_check.h"
#include "host/saver_command_line.h"
#include "host/view_rect.h"
#include "host/window_style.h"
#include "platform/folders.h"
#include "platform/window_messages.h"
#include "render/data_folders.h"
#include "render/file_path.h"
#include "render/gl_caps_provider.h"
#include "render/shader_level.h"

namespace host {
namespace {

// System command ids, matched in on_system_command after the low four bits of the command are
// masked off.
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_MOUSEMENU = 0xF090;
constexpr uint32_t SC_NEXTWINDOW = 0xF040;
constexpr uint32_t SC_PREVWINDOW = 0xF050;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t SC_MONITORPOWER = 0xF170;
constexpr uint32_t kPowerSuspend = 4;
// With kExitOnMouseMove set, moves beyond this count end the full-screen saver. The eleventh
// counted move is the first one that ends it.
constexpr int kMouseMovesTolerated = 10;
// Timer id used for redraws. set_timer(0, 0) is what the code uses to turn timed redraws off.
constexpr uint32_t kRenderTimer = 1;

// Pictures of a snapshot run are written for speed: one row filter and the
// fastest compression (a few per cent larger than the smallest file).
constexpr base::PngWriteOptions kSnapshotPng{base::PngFilter::up, 1};

// Appends '/' unless the folder is empty or already ends in one, so file names can be appended
// directly. For example, "/opt/app" becomes "/opt/app/", while "" stays empty.
std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

SaverApplication::SaverApplication(AppServices& services)
    : AppFramework(services),
      playlist_(services.music, services.dialogs),
      ambient_(services.sound),
      keyboard_(services.keyboard) {
  // The ratio handed to constrain_user_resize when the user drags the window's size.
  aspect_ratio_ = 0.75f;
}

base::Rect SaverApplication::settings_window_rect() const { return window_rect_; }

void SaverApplication::clear_view(uint32_t flags) {
  if (!device_) return;
  device_->set_viewport(gfx::Viewport{0, 0, back_buffer_width_, back_buffer_height_, 0.0f, 1.0f});
  device_->clear(flags, 0xFF000000, 1.0f, 0);
}

// A daemon window overrides whatever switch was parsed. A wallpaper request overrides the switch
// only when no daemon is present.
void SaverApplication::parse_command_line() {
  ParsedCommandLine parsed = host::parse_command_line(services_.command_line);
  mode_ = parsed.mode;
  parent_window_ = parsed.number;
  if (daemon_window_) {
    mode_ = SaverMode::FullScreenSaver;
    parent_window_ = *daemon_window_;
  }
  const uint64_t root = services_.windows.root_window();
  if (wallpaper_requested_ && !daemon_window_) {
    mode_ = SaverMode::ActiveDesktop;
    parent_window_ = root;
  }
  // The wallpaper needs the desktop mode aimed at a nonzero root window. With root 421, "/d 421"
  // and --desktop both give true, while "/d 0" gives parent 0, which is not the root, and so
  // false.
  wallpaper_ = mode_ == SaverMode::ActiveDesktop && root != 0 && parent_window_ == root;
}

bool SaverApplication::check_running_instance() {
  return host::check_running_instance(services_.instances, mode_, wallpaper_);
}

// Reads the installed program path from the machine hive. On any failure it returns false and the
// folder set by create_application stays in use. Otherwise the path's parent folder becomes both
// the program folder and the working directory.
bool SaverApplication::locate_program_folder() {
  auto path = services_.registry.read_string(platform::Hive::Machine, kAppPathsKey, "");
  if (!path || path->empty()) return false;
  std::filesystem::path folder = std::filesystem::path(*path).parent_path();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  program_folder_ = with_separator(folder.string());
  render::set_program_folder(program_folder_);
  std::filesystem::current_path(folder, error);
  return true;
}

void SaverApplication::choose_window_style() {
  std::optional<base::Rect> parent_client;
  // Only a preview or a daemon run draws inside another program's window, so only then is that
  // window's client rectangle asked for.
  if (mode_ == SaverMode::Preview || daemon_window_) {
    parent_client = services_.windows.foreign_client_rect(parent_window_);
  }
  WindowStyle style = host::choose_window_style(mode_, services_.windows.primary_screen(), parent_client);
  if (wallpaper_) {
    // Its own window on the desktop instead of one inside the root window,
    // which the window manager and the desktop's icons would hide.
    style.shape = platform::WindowShape::Desktop;
    style.client_rect = services_.windows.primary_screen();
  }
  // A daemon run is never the wallpaper, because parse_command_line forces FullScreenSaver mode,
  // so this override does not clash with the one above.
  if (daemon_window_) {
    // The daemon's window covers the screen already; we draw inside it.
    style.shape = platform::WindowShape::Child;
    style.windowed = true;
    style.client_rect = parent_client;
  }
  window_shape_ = style.shape;
  window_style_ = style.style;
  interactive_ = style.interactive;
  // windowed_ keeps its current value only when the style allows a window. A style that is not
  // windowed forces full screen.
  windowed_ = style.windowed ? windowed_ : false;
  // Without a rectangle from the style, client_rect_ and window_rect_ keep their earlier values.
  // Otherwise a 400x300 rectangle at (10,20) gives the client rectangle 0,0,400,300 and a window
  // rectangle equal to the rectangle itself.
  if (style.client_rect) {
    client_rect_ = base::Rect{0, 0, style.client_rect->width(), style.client_rect->height()};
    window_rect_ = *style.client_rect;
  }
}

// The preview redraws with a timer interval of 30 and a window with 15. Full screen turns the
// timer off.
void SaverApplication::update_render_timer() {
  if (mode_ == SaverMode::Preview) {
    set_timer(kRenderTimer, 30);
  } else if (windowed_) {
    set_timer(kRenderTimer, 15);
  } else {
    set_timer(0, 0);
  }
}

bool SaverApplication::end_saver() {
  // Under a daemon, input never ends the saver: the daemon unblanks, locks
  // and stops us itself.
  if (in_password_dialog_ || daemon_window_) return false;
  // No password check exists on this platform: the desktop locks itself.
  send_message(platform::WM_CLOSE);
  // True tells the caller that a close was requested.
  return true;
}

void SaverApplication::on_started() {
  // init_device_objects posts MSG_STARTED each time it runs. started_ makes the start work happen
  // only on the first one.
  if (started_) return;
  started_ = true;
  if (device_) {
    // The stored tank name, read with a limit of 64, is selected as the initial tank. Music starts
    // by posting MSG_MUSIC_NEXT, so it begins later from the message loop rather than here.
    select_tank(base::user_settings().text(base::UserSettings::kTankName, 64), true);
    ambient_.load_and_start();
    post_message(MSG_MUSIC_NEXT);
    update_render_timer();
  }
  // The preview releases the named semaphore, so a process waiting on kSemaphoreName can go on.
  if (mode_ == SaverMode::Preview) services_.semaphore.open_and_release(kSemaphoreName);
}

bool SaverApplication::is_command_locked(uint32_t id) {
  return is_help_entry_locked(id, base::feature_locks().music_locked());
}

bool SaverApplication::is_command_for_mode(uint32_t id) { return is_help_entry_hidden_in_mode(id, mode_); }

// Returns false both when the name already is the stored tank and when select_tank returns an
// empty string. This layer's select_tank always returns empty, so only an override can make the
// result true.
bool SaverApplication::select_tank_if_changed(const std::string& name) {
  if (name == base::user_settings().text(base::UserSettings::kTankName, 64)) return false;
  return !select_tank(name, false).empty();
}

// The order matters. The executable's folder is set before parsing, the instance check needs the
// parsed mode and wallpaper flag, and choose_window_style must run before create builds the
// window. A false instance check ends the start before any window exists.
bool SaverApplication::create_application() {
  program_folder_ =
      with_separator(services_.executable_path.empty()
                         ? services_.current_directory
                         : std::filesystem::path(services_.executable_path).parent_path().string());
  render::set_program_folder(program_folder_);
  parse_command_line();
  if (!check_running_instance()) return false;
  // Its result is ignored: without a registry entry, the executable's folder stays in use.
  locate_program_folder();
  render::locate_user_data_folder(platform::documents_folder());
  user_data_folder_ = render::user_data_folder().c_str();
  base::runtime_state().set(base::RuntimeState::kNtFamily, true);
  choose_window_style();
  return !failed(create());
}

HResult SaverApplication::create() {
  load_settings_at_start();
  // A free-standing run restores the windowed flag and the window placement from the settings
  // loaded just above.
  if (mode_ == SaverMode::Standalone) {
    windowed_ = settings_windowed();
    set_windowed_placement(settings_window_rect());
  }
  if (snapshot_) {
    // A picture of a given size: always a window of exactly that client size.
    windowed_ = mode_ != SaverMode::FullScreenSaver;
    if (window_shape_ == platform::WindowShape::Framed) {
      set_windowed_placement(base::Rect{window_rect_.left, window_rect_.top, window_rect_.left + snapshot_->width,
                                        window_rect_.top + snapshot_->height});
    }
  }
  HResult result = AppFramework::create();
  if (failed(result)) return result;
  // In full screen the cursor is put at the centre, for example (960,540) on a 1920x1080 buffer.
  // That point is remembered, so on_mouse ignores an event at that same point.
  if (!windowed_ && window_) {
    services_.windows.warp_cursor(*window_, back_buffer_width_ / 2, back_buffer_height_ / 2);
    last_mouse_x_ = back_buffer_width_ / 2;
    last_mouse_y_ = back_buffer_height_ / 2;
  }
  return kOk;
}

HResult SaverApplication::create_window() {
  HResult result = AppFramework::create_window();
  if (failed(result)) return result;
  platform::InstanceIdentity identity;
  identity.window_class = class_name_;
  // The wallpaper is known as one from the start, so that nothing starting
  // meanwhile takes it for a free-standing run.
  identity.title = wallpaper_ ? kDesktopTitle : title_;
  // A daemon run is a child window, but in FullScreenSaver mode, so it registers without a parent.
  // Only a preview or desktop child reports one.
  identity.has_parent = window_shape_ == platform::WindowShape::Child && mode_ != SaverMode::FullScreenSaver;
  identity.mode = static_cast<int32_t>(mode_);
  // registered_ records whether registration succeeded; init_device_objects checks it before
  // changing the listed title.
  registered_ = services_.instances.register_instance(identity);
  return kOk;
}

HResult SaverApplication::confirm_device(const render::DeviceCaps& caps, int vertex_processing,
                                         render::PixelFormat, render::PixelFormat) {
  // A device that lacks ONE or SRCALPHA source blending, or INVSRCALPHA destination blending, is
  // refused whatever its vertex processing.
  if ((caps.src_blend_caps & render::kBlendCapsOne) == 0 ||
      (caps.src_blend_caps & render::kBlendCapsSrcAlpha) == 0 ||
      (caps.dest_blend_caps & render::kBlendCapsInvSrcAlpha) == 0) {
    return kFail;
  }
  // A hardware device with vertex shader 1.1 or newer is accepted only with mixed or hardware
  // vertex processing. Every other device is accepted only with software vertex processing.
  if (caps.device_type == render::kHardwareDevice &&
      caps.vertex_shader_version >= render::vertex_shader_version(1, 1)) {
    return vertex_processing == render::kMixedVertexProcessing ||
                   vertex_processing == render::kHardwareVertexProcessing
               ? kOk
               : kFail;
  }
  return vertex_processing == render::kSoftwareVertexProcessing ? kOk : kFail;
}

HResult SaverApplication::init_device_objects() {
  HResult result = AppFramework::init_device_objects();
  if (failed(result)) return result;
  // The capabilities of the device actually made decide the shader tier.
  if (device_) {
    const render::DeviceSettings& settings = enumeration_.settings();
    render::GlCapsProvider provider(services_.windows.displays(), device_->info());
    if (auto caps = provider.device_caps(settings.adapter_ordinal, settings.device_type)) {
      shader_level_ = render::derive_shader_capability(*caps, shader_level_).level;
      // With software vertex processing, both shader versions are recorded as 0.
      const bool software = settings.vertex_processing == render::kSoftwareVertexProcessing;
      vertex_shader_version_ = software ? 0 : caps->vertex_shader_version;
      pixel_shader_version_ = software ? 0 : caps->pixel_shader_version;
      // Below pixel shader 1.4, the pixel-shader effect is turned off in the user settings.
      if (caps->pixel_shader_version < render::pixel_shader_version(1, 4)) {
        base::user_settings().set_flag(base::UserSettings::kPixelShaderEffect, false);
      }
    }
  }
  // The desktop mode gets its title only after the device exists. The wallpaper already registered
  // under kDesktopTitle in create_window.
  if (mode_ == SaverMode::ActiveDesktop) {
    title_ = kDesktopTitle;
    if (window_) window_->set_title(title_);
    if (registered_) services_.instances.set_title(title_);
  }
  // Posted rather than called, so on_started runs later from the message loop instead of inside
  // device initialisation.
  post_message(MSG_STARTED);
  return kOk;
}

HResult SaverApplication::restore_device_objects() {
  HResult result = AppFramework::restore_device_objects();
  if (failed(result)) return result;
  update_keyboard_lock();
  return kOk;
}

double SaverApplication::frame_move() {
  // The step is the smoothed frame time capped at 1, so a long stall advances the fade and the GUI
  // by at most one second.
  double dt = std::min(frame_timer_.smoothed_frame_time(), 1.0);
  // The mark is reset to the current total time instead of being advanced by 1, so a gap of 2.5
  // seconds yields one call, not two.
  if (frame_timer_.total_time() - last_second_total_ >= 1.0) {
    last_second_total_ = frame_timer_.total_time();
    if (interactive_ && !base::runtime_state().has(base::RuntimeState::kDialogOpen)) {
      if (gui_busy()) {
        once_per_second(true);
      } else {
        // The wallpaper's cursor is the desktop's: never hidden.
        if (cursor_visible_ && !wallpaper_) {
          gui_idle_seconds_ += 1.0;
          // The counter must exceed the delay: with a delay of 5, the cursor hides on the sixth
          // idle second.
          if (gui_idle_seconds_ > base::runtime_state().cursor_hide_delay()) show_cursor(false);
        }
        once_per_second(false);
      }
    }
  }
  advance_fade(dt);
  gui_tick(dt);
  return dt;
}

void SaverApplication::take_snapshot_if_due() {
  // Each call raises snapshot_frames_ until it reaches frames. With frames 90, the 90th call is
  // the first one to take a picture; with 0, the first call already does.
  if (!snapshot_ || snapshot_written_ || !device_) return;
  if (snapshot_frames_ < snapshot_->frames) ++snapshot_frames_;
  if (snapshot_frames_ < snapshot_->frames) return;
  if (snapshot_->sheet > 0) {
    // The first picture once the frames are drawn, then one every
    // `every` seconds of the program's own time.
    const double now = frame_timer_.total_time();
    // The first picture is taken as soon as no sheet exists yet. Each later one waits until
    // `every` seconds of total time, for example 60, have passed since the previous picture.
    if (sheet_ && now - last_sheet_picture_ < static_cast<double>(snapshot_->every)) return;
    gfx::Image image = device_->read_back();
    // The sheet is sized from the first image read back, for `sheet` pictures.
    if (!sheet_) sheet_.emplace(snapshot_->sheet, image.width, image.height);
    sheet_->add(image);
    last_sheet_picture_ = now;
    if (!sheet_->full()) return;
    // Each row is width*4 bytes of RGBA. A failed write leaves snapshot_written_ false, but the
    // run still finishes and closes.
    snapshot_written_ = base::write_png_file(snapshot_->path, static_cast<uint32_t>(sheet_->width()),
                                             static_cast<uint32_t>(sheet_->height()), 4, sheet_->rgba(),
                                             static_cast<size_t>(sheet_->width()) * 4, kSnapshotPng);
    finish_snapshot_run();
    return;
  }
  gfx::Image image = device_->read_back();
  snapshot_written_ = base::write_png_file(snapshot_->path, static_cast<uint32_t>(image.width),
                                           static_cast<uint32_t>(image.height), 4, image.rgba,
                                           static_cast<size_t>(image.width) * 4, kSnapshotPng);
  finish_snapshot_run();
}

void SaverApplication::finish_snapshot_run() {
  // Timer ticks queued before the close would each draw a frame nobody
  // sees: the run draws no more once its picture is taken.
  active_ = false;
  set_timer(0, 0);
  post_message(platform::WM_CLOSE);
}

void SaverApplication::one_time_scene_init() {
  // The playlist takes its dialog texts from gui_text, which a subclass supplies. Both paths use
  // folders that create_application sets before create runs.
  playlist_.set_texts([this](int id) { return gui_text(id); });
  playlist_.init(services_.queue, MSG_MUSIC_EVENT, MSG_MUSIC_NEXT, user_data_folder_ + "Musics.txt",
                 base::user_settings());
  ambient_.init(program_folder_ + "Sound/", base::user_settings());
}

void SaverApplication::final_cleanup() {
  // The keyboard is let go while its window still exists.
  keyboard_.close();
  ambient_.release();
  playlist_.player().release_media();
  // The framework's cleanup comes last, after the keyboard and the sound parts are released.
  AppFramework::final_cleanup();
}

int SaverApplication::run() {
  // Only the full-screen saver and the free-standing run keep the screen from blanking, and the
  // inhibit is lifted after the loop ends. The password-change mode skips the loop entirely and
  // returns 0.
  bool keep_awake = mode_ == SaverMode::FullScreenSaver || mode_ == SaverMode::Standalone;
  if (keep_awake) services_.windows.inhibit_screen_blanking(true);
  int code = 0;
  if (mode_ != SaverMode::ChangePassword) code = run_message_loop();
  if (keep_awake) services_.windows.inhibit_screen_blanking(false);
  return code;
}

void SaverApplication::launch_after_exit() {
  // Only the code 4, set by set_windowed in the desktop mode, starts the program again, with "-r"
  // "Launch".
  if (launch_request_ != 4) return;
  std::string program = program_folder_ + kProgramFileName;
  services_.processes.start(program, {program, "-r", "Launch"}, true);
}

// Saves the playlist position and cleans up before asking to close. The code is kept for
// launch_after_exit to read later.
void SaverApplication::exit_with_launch_request(int32_t code) {
  remove_desktop_item();
  launch_request_ = code;
  playlist_.save_position();
  final_cleanup();
  request_exit();
}

void SaverApplication::request_exit() {
  // The full-screen saver leaves only through end_saver, which does nothing under a daemon or
  // during the password dialog.
  if (mode_ == SaverMode::FullScreenSaver) {
    end_saver();
    return;
  }
  remove_desktop_item();
  send_message(platform::WM_CLOSE);
}

void SaverApplication::set_windowed(bool windowed) {
  if (mode_ == SaverMode::ActiveDesktop) {
    // In the desktop mode the choice is stored in the settings and the program exits with launch
    // request 4. Modes other than these two ignore the call.
    base::user_settings().set_flag(base::UserSettings::kWindowed, windowed);
    exit_with_launch_request(4);
  } else if (mode_ == SaverMode::Standalone) {
    if (windowed == windowed_) return;
    toggle_windowed();
  }
}

void SaverApplication::begin_modal() {
  if (!device_) return;
  base::runtime_state().set(base::RuntimeState::kDialogOpen, true);
  // A full-screen run drops to a window for the dialog, and modal_switched_ remembers that, so
  // end_modal switches back only in that case.
  modal_switched_ = !windowed_;
  if (modal_switched_) toggle_windowed();
}

void SaverApplication::end_modal() {
  if (!device_) return;
  base::runtime_state().set(base::RuntimeState::kDialogOpen, false);
  on_focus_regained();
  if (modal_switched_) {
    modal_switched_ = false;
    toggle_windowed();
  }
}

int SaverApplication::show_message(const std::string& text, uint32_t type) {
  begin_modal();
  std::string expanded = text;
  render::expand_newlines(expanded);
  int answer = services_.dialogs.message_box(expanded, kWindowTitle, type);
  end_modal();
  return answer;
}

void SaverApplication::on_focus_regained() {
  // The wallpaper never takes the focus from the windows above it.
  if (wallpaper_) return;
  if (window_) {
    window_->focus();
    window_->raise();
  }
  on_activate_window(true);
}

void SaverApplication::on_user_resize(int width, int height) {
  // Acts only for a free-standing window during a user drag. The size is constrained by the
  // minimum track size and the aspect ratio, and resize_client is called only when the constraint
  // changed it.
  if (mode_ != SaverMode::Standalone || !windowed_ || !sizing_ || !window_) return;
  ClientSize size = constrain_user_resize(ClientSize{width, height},
                                          ClientSize{client_rect_.width(), client_rect_.height()},
                                          ClientSize{min_track_width_, min_track_height_}, aspect_ratio_);
  if (size.width != width || size.height != height) window_->resize_client(size.width, size.height);
  // Presents the current frame again at once while the drag goes on.
  if (active_ && device_) device_->present();
}

int64_t SaverApplication::on_system_command(uint32_t command, int64_t) {
  // The low four bits of a system command are used by the system, so they are masked off before
  // matching.
  uint32_t masked = command & 0xFFF0;
  switch (masked) {
    case SC_CLOSE:
      // Returning 0 swallows the command, while break hands it to the framework. Close is
      // swallowed in full screen.
      if (!windowed_) return 0;
      break;
    case SC_MOUSEMENU:
      if (mode_ == SaverMode::Standalone && windowed_) return 0;
      break;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
    case SC_SCREENSAVE:
      return 0;
    // The key menu returns 1 and likewise never reaches the framework.
    case SC_KEYMENU:
      return 1;
    case SC_MONITORPOWER:
      // Monitor power-down is swallowed while kMonitorPowerDown is set.
      if (base::user_settings().flag(base::UserSettings::kMonitorPowerDown)) return 0;
      break;
    default:
      break;
  }
  // Passed on as WM_SYSCOMMAND with the original command, but with lparam 0.
  return AppFramework::window_procedure(platform::WM_SYSCOMMAND, command, 0);
}

void SaverApplication::on_mouse(uint32_t message, uint64_t wparam, int64_t lparam) {
  // Clicks and moves on the wallpaper are the desktop's, not the aquarium's.
  if (wallpaper_) return;
  gui_mouse_message(message, wparam, lparam);
  if (!interactive_) return;
  // An event at the remembered point counts as no movement.
  if (platform::point_x(lparam) == last_mouse_x_ && platform::point_y(lparam) == last_mouse_y_) return;
  if (mode_ == SaverMode::FullScreenSaver &&
      base::user_settings().flag(base::UserSettings::kExitOnMouseMove)) {
    if (++mouse_move_count_ > kMouseMovesTolerated) end_saver();
  }
  // Any counted movement resets the idle time and may bring the cursor back.
  gui_idle_seconds_ = 0.0;
  show_cursor(cursor_may_show());
}

void SaverApplication::on_activate_app(bool active) {
  // The playlist and the ambient sound see both activation and deactivation. Only a deactivation
  // can end the run.
  playlist_.on_activate_app(active);
  ambient_.on_activate_app(active);
  if (active) return;
  // Losing activation always ends the full-screen saver. A full-screen free-standing run ends only
  // when kExitOnActivation is set.
  if (mode_ == SaverMode::FullScreenSaver) {
    end_saver();
  } else if (mode_ == SaverMode::Standalone && !windowed_ &&
             base::user_settings().flag(base::UserSettings::kExitOnActivation)) {
    request_exit();
  }
}

void SaverApplication::on_close() { remove_desktop_item(); }

// Moves and resizes the wallpaper window to cover the primary screen, then calls
// handle_possible_size_change for the new size.
void SaverApplication::fit_wallpaper() {
  if (!window_) return;
  base::Rect screen = services_.windows.primary_screen();
  window_->move_to(screen.left, screen.top);
  window_->resize_client(screen.width(), screen.height());
  handle_possible_size_change();
}

void SaverApplication::adjust_window_style() { AppFramework::adjust_window_style(); }

void SaverApplication::apply_window_position() {
  AppFramework::apply_window_position();
  // The wallpaper is lowered below other windows, and every mode except desktop is raised. The two
  // cannot both apply, because wallpaper_ requires the desktop mode.
  if (window_ && wallpaper_) window_->lower();
  if (mode_ != SaverMode::ActiveDesktop && window_) window_->raise();
  if (window_) on_focus_regained();
}

int64_t SaverApplication::window_procedure(uint32_t message, uint64_t wparam, int64_t lparam) {
  switch (message) {
    case platform::WM_SIZE:
      // Drags are constrained only between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, which set and
      // clear sizing_ below.
      if (mode_ == SaverMode::Standalone && windowed_ && sizing_) {
        on_user_resize(platform::point_x(lparam) & 0xFFFF, platform::point_y(lparam) & 0xFFFF);
      }
      break;
    case platform::WM_ENTERSIZEMOVE:
      sizing_ = true;
      break;
    case platform::WM_EXITSIZEMOVE:
      sizing_ = false;
      break;
    case platform::WM_ACTIVATE:
      on_activate_window(wparam != 0);
      break;
    case platform::WM_ACTIVATEAPP:
      on_activate_app(wparam != 0);
      break;
    case platform::WM_CLOSE:
      on_close();
      break;
    case platform::WM_DISPLAYCHANGE:
      if (wallpaper_) {
        // The wallpaper stays and covers the primary screen as it is now.
        fit_wallpaper();
      } else if (mode_ == SaverMode::ActiveDesktop) {
        // The desktop mode inside a window other than the root ends on a display change.
        request_exit();
      }
      break;
    case platform::WM_SYSCOMMAND:
      return on_system_command(static_cast<uint32_t>(wparam), lparam);
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_LBUTTONDBLCLK:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_MOUSEWHEEL:
      on_mouse(message, wparam, lparam);
      break;
    case platform::WM_POWERBROADCAST:
      // Only the full-screen saver ends on a suspend.
      if (wparam == kPowerSuspend && mode_ == SaverMode::FullScreenSaver) end_saver();
      break;
    // Private messages return 0 here and never reach the framework.
    case MSG_STARTED:
      on_started();
      return 0;
    case MSG_MUSIC_EVENT:
      playlist_.player().handle_events();
      return 0;
    case MSG_MUSIC_NEXT:
      playlist_.play_next();
      refresh_music_display();
      return 0;
    case MSG_CLOSE_INSTANCE:
      // Unregister first: whoever asked must not find a closing instance.
      services_.instances.unregister_instance();
      registered_ = false;
      send_message(platform::WM_CLOSE);
      return 0;
    default:
      break;
  }
  // Messages handled above with break still reach the framework; only the cases that return are
  // kept from it.
  return AppFramework::window_procedure(message, wparam, lparam);
}

}  // namespace host
