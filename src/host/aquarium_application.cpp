/*
 * Specializes SaverApplication into the aquarium program: it reads the settings and the language
 * tables at start, builds the shared effect, the scene's device objects and the text overlays once
 * a device exists, draws the scene on the main device and on every further output, and turns
 * commands, keys and clicks into changes of the settings, the runtime state and the scene. Most
 * state is shared through the global base::user_settings(), base::runtime_state() and
 * base::feature_locks(), so a change made by one command is seen by the GUI pages, the drawing and
 * the cleanup alike. The GuiHostBridge methods let the GUI reach back into the application.
 * Settings are written only once, in final_cleanup, and only in runs that may write them.
 */
#include "host/aquarium_application.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/feature_locks.h"
#include "base/runtime_state.h"
#include "base/user_settings.h"
#include "host/accelerators.h"
#include "host/help_filter.h"
#include "host/language_tables.h"
#include "host/settings_file.h"
#include "host/view_rect.h"
#include "platform/window_messages.h"

namespace host {
namespace {

// Seconds that must pass between two fish renewals; frame_move counts it down by the frame time,
// so a second press within 0.2 s of the first does nothing.
constexpr double kRenewCooldown = 0.2;
// The face of the GUI's texts when the "GUIInfo" table names none.
constexpr const char* kDefaultFace = "Arial";

}  // namespace

// Constructed with the services the host fills in; the real ones in the program, fakes in the
// tests.
AquariumApplication::AquariumApplication(AppServices& services) : SaverApplication(services) {
  class_name_ = kWindowClass;
  title_ = kWindowTitle;
  min_track_width_ = 320;
  min_track_height_ = 200;
  use_accelerators_ = true;
  // 0.5625 is 9/16, a height-to-width ratio.
  aspect_ratio_ = 0.5625f;
  gui_.set_capture_host(&services.windows);
  // The GUI pages get pointers straight into the scene and the playlist, and a callback that
  // starts the fade-out, so a tank chosen in the panel changes with the same fade as one chosen by
  // a command.
  pages::SceneLinks links;
  links.environment = &aquarium_.environment();
  links.tanks = &aquarium_.tanks();
  links.population = &aquarium_.population();
  links.playlist = &playlist_;
  links.start_tank_change = [this] { start_fade_out(); };
  gui_.set_scene_links(links);
}

// A configure request runs as a free-standing aquarium with a flag set; on_started then opens the
// settings panel. A preview locks music in the shared feature locks, which show_help_box and the
// music command both read.
void AquariumApplication::parse_command_line() {
  SaverApplication::parse_command_line();
  if (mode_ == SaverMode::Configure) {
    mode_ = SaverMode::Standalone;
    configure_requested_ = true;
  }
  if (mode_ == SaverMode::Preview) base::feature_locks().word |= base::FeatureLocks::kMusicLocked;
}

void AquariumApplication::load_settings_at_start() {
  base::Rect screen = services_.windows.primary_screen();
  // Previews, snapshots and the wallpaper only read the settings; the same three cases are
  // excluded again when final_cleanup decides whether to save.
  bool may_write = mode_ != SaverMode::Preview && !snapshot_ && !wallpaper();
  settings_load_ =
      load_settings(base::user_settings(), user_data_folder_, screen.width(), screen.height(), may_write);
  load_language_table(system_texts_, "System");
  load_language_table(gui_texts_, "GUIText");
  load_language_table(info_texts_, "Info");
  load_language_table(help_texts_, "Help");
  load_language_table(gui_info_, "GUIInfo");
  // The Info table's lines are joined once here, each ending in a newline; update_info_box adds
  // the live statistics after them on every frame.
  info_lines_.clear();
  for (std::size_t i = 0; i < info_texts_.size(); ++i) {
    info_lines_ += info_texts_.text_at(i);
    info_lines_ += '\n';
  }
  // Configuring always starts full screen, whatever the stored windowed flag says.
  if (configure_requested_) base::user_settings().set_flag(base::UserSettings::kWindowed, false);
  if (snapshot_ && !snapshot_->tank.empty()) {
    // A picture of one tank: start on it and stay there (nothing is saved).
    base::UserSettings& settings = base::user_settings();
    settings.set_text(base::UserSettings::kTankName, base::UserSettings::kTankNameSize, snapshot_->tank);
    settings.set_flag(base::UserSettings::kCycleInOrder, false);
    settings.set_flag(base::UserSettings::kCycleRandom, false);
  }
  // With now set to false these only copy the settings into device_settings_, so the device is
  // first created with them instead of being rebuilt.
  topmost_ = base::user_settings().flag(base::UserSettings::kAlwaysOnTop);
  apply_vsync(false);
  apply_multisampling(false);
}

bool AquariumApplication::settings_windowed() const {
  return base::user_settings().flag(base::UserSettings::kWindowed);
}

// Stored width and height become right and bottom edges: left 100 and width 800 give right 900.
base::Rect AquariumApplication::settings_window_rect() const {
  const base::UserSettings& s = base::user_settings();
  int32_t left = s.i32(base::UserSettings::kWindowLeft);
  int32_t top = s.i32(base::UserSettings::kWindowTop);
  return base::Rect{left, top, left + s.i32(base::UserSettings::kWindowWidth),
                    top + s.i32(base::UserSettings::kWindowHeight)};
}

HResult AquariumApplication::create() { return SaverApplication::create(); }

// Runs after the base class has set up the device; a base failure is handed back unchanged before
// anything of the aquarium is built.
HResult AquariumApplication::init_device_objects() {
  HResult result = SaverApplication::init_device_objects();
  if (failed(result)) return result;
  render_devices_.devices = output_devices();
  // Index 0 is always the main device; draw_frame moves the index while drawing further outputs.
  render_devices_.current = 0;
  // Every shaded drawing goes through the shared effect: no start without it.
  if (!render::load_shared_effect(shared_effect_, effect_pools_, render_devices_, program_folder_)) {
    set_fatal_detail("The effect file " + render::effect_path(program_folder_, "Shared", false) +
                     " is missing or cannot be used.");
    return kFail;
  }
  aquarium_.create_device_objects(render_devices_, effect_pools_, shared_effect_, shader_level(),
                                  device_->info().max_texture_size);
  // The GUIInfo table names the face: entry 1001 first, then 1002 when 1001 is absent or empty,
  // and kDefaultFace when both are.
  const char* face = gui_info_.text(1001);
  if (face == nullptr || *face == '\0') face = gui_info_.text(1002);
  overlays_ = std::make_unique<AquariumOverlays>(*device_, fonts(), face != nullptr && *face != '\0' ? face : kDefaultFace);
  overlays_->load_logo(program_folder_);
  device_line_ = device_description();
  help_text_.clear();
  // A help box left open in the runtime state is filled again for the new overlays, since its text
  // lives in them.
  if (base::runtime_state().has(base::RuntimeState::kHelpBox)) show_help_box(true);
  gui_.set_font_service(&fonts());
  gui_.set_device(device_.get());
  return kOk;
}

// An injected font service wins; otherwise one system service is made on first use and the same
// one is handed out afterwards.
platform::FontService& AquariumApplication::fonts() {
  if (services_.fonts != nullptr) return *services_.fonts;
  if (!own_fonts_) own_fonts_ = platform::create_system_font_service();
  return *own_fonts_;
}

// Teardown runs in the reverse order of init_device_objects: the GUI loses its device pointer
// first, so nothing draws through a device object being released, and the base class goes last.
void AquariumApplication::delete_device_objects() {
  gui_.set_device(nullptr);
  overlays_.reset();
  aquarium_.release_device_objects();
  shared_effect_.release();
  effect_pools_.release();
  render_devices_.devices.clear();
  SaverApplication::delete_device_objects();
}

// The view rectangle is placed only after the base restore, because it is computed from the back
// buffer size that restore sets.
HResult AquariumApplication::restore_device_objects() {
  HResult result = SaverApplication::restore_device_objects();
  if (failed(result)) return result;
  apply_view_rectangle();
  // What the device gave is what the settings keep; a window never
  // smooths its edges, so only full screen speaks for the setting.
  if (!windowed_ && device_) {
    base::UserSettings& settings = base::user_settings();
    const int samples = device_->params().multisample;
    settings.set_flag(base::UserSettings::kAntialiasing, samples > 0);
    // The sample count the device really gave is stored: 4 samples set the flag and write 4; 0
    // clears the flag and leaves the stored byte as it was.
    if (samples > 0) settings.bytes()[base::UserSettings::kMultisampleType] = static_cast<uint8_t>(samples);
  }
  return kOk;
}

void AquariumApplication::apply_view_rectangle() {
  // A preview always uses aspect 0, ignoring the stored view aspect.
  int aspect = mode_ == SaverMode::Preview ? 0 : base::user_settings().i32(base::UserSettings::kViewAspect);
  view_rect_ = compute_view_rectangle(aspect, back_buffer_width_, back_buffer_height_);
  aquarium_.resize(view_rect_, false);
  if (overlays_) overlays_->place(view_rect_, back_buffer_width_, back_buffer_height_);
  gui_.resize(back_buffer_width_, back_buffer_height_);
}

// Lists the first display's modes at the bit depth the settings ask for, one per width and height;
// the first entry of each size wins, so 1024x768 at 60 Hz and then at 75 Hz gives only the 60 Hz
// entry.
std::vector<platform::DisplayMode> AquariumApplication::panel_display_modes() const {
  std::vector<platform::DisplayMode> modes;
  const std::vector<platform::DisplayInfo> displays = services_.windows.displays();
  if (displays.empty()) return modes;
  const int bits = base::user_settings().flag(base::UserSettings::kUse32BitModes) ? 32 : 16;
  for (const platform::DisplayMode& mode : displays.front().modes) {
    const bool listed = std::any_of(modes.begin(), modes.end(), [&](const platform::DisplayMode& m) {
      return m.width == mode.width && m.height == mode.height;
    });
    if (mode.bits_per_pixel == bits && !listed) modes.push_back(mode);
  }
  return modes;
}

// The mode is the one passed in; else the stored mode when the first screen still offers its size;
// else the desktop mode. A stored size no longer offered clears kUseStoredMode, so later starts go
// straight to the desktop mode.
void AquariumApplication::apply_display_mode(const platform::DisplayMode* mode, bool now) {
  base::UserSettings& settings = base::user_settings();
  const std::vector<platform::DisplayInfo> displays = services_.windows.displays();
  if (displays.empty()) return;
  const platform::DisplayInfo& screen = displays.front();
  auto has_mode = [&](int width, int height) {
    return std::any_of(screen.modes.begin(), screen.modes.end(),
                       [&](const platform::DisplayMode& m) { return m.width == width && m.height == height; });
  };
  platform::DisplayMode chosen = screen.desktop_mode;
  if (mode != nullptr) {
    chosen = *mode;
  } else if (settings.flag(base::UserSettings::kUseStoredMode)) {
    const int width = settings.i32(base::UserSettings::kFullScreenMode);
    // The stored mode keeps width at kFullScreenMode, height 4 bytes on and refresh rate 12 bytes
    // on.
    const int height = settings.i32(base::UserSettings::kFullScreenMode + 4);
    if (has_mode(width, height)) {
      chosen.width = width;
      chosen.height = height;
      chosen.refresh_rate = settings.i32(base::UserSettings::kFullScreenMode + 12);
    } else {
      settings.set_flag(base::UserSettings::kUseStoredMode, false);
    }
  }
  // The chosen mode is always written back, so the settings hold what is really in use.
  settings.set_i32(base::UserSettings::kFullScreenMode, chosen.width);
  settings.set_i32(base::UserSettings::kFullScreenMode + 4, chosen.height);
  settings.set_i32(base::UserSettings::kFullScreenMode + 12, chosen.refresh_rate);
  device_settings_.full_screen_mode = chosen;
  // The window covers the monitor at the desktop's resolution; the chosen
  // mode is kept for the record and the back buffer follows the window.
  if (now && !windowed_ && device_) recreate_device();
}

// Rebuilding the device with a new vsync setting also changes how frames are paced, so the render
// timer follows.
void AquariumApplication::apply_vsync(bool now) {
  device_settings_.vsync = base::user_settings().flag(base::UserSettings::kVsync);
  if (!now || !device_) return;
  recreate_device();
  update_render_timer();
}

void AquariumApplication::apply_multisampling(bool now) {
  const base::UserSettings& settings = base::user_settings();
  const int stored = settings.bytes()[base::UserSettings::kMultisampleType];
  constexpr int kDefaultSamples = 4;
  // Antialiasing on with a stored count below 2 uses 4 samples; stored 8 gives 8; antialiasing off
  // always gives 0.
  device_settings_.multisample =
      settings.flag(base::UserSettings::kAntialiasing) ? (stored >= 2 ? stored : kDefaultSamples) : 0;
  if (now && device_) recreate_device();
}

double AquariumApplication::frame_move() {
  double dt = SaverApplication::frame_move();
  // The cooldown follows the raw frame time and stops at zero, while the scene moves by the dt the
  // base class returns.
  renew_cooldown_ = std::max(0.0, renew_cooldown_ - frame_timer_.frame_time());
  aquarium_.frame_move(static_cast<float>(dt));
  return dt;
}

void AquariumApplication::render() {
  if (!device_) return;
  draw_frame(0);
  // Each extra output is drawn through the same draw_frame; afterwards the current index goes back
  // to the main device for the code that runs after drawing.
  outputs_.render_extras([this](std::size_t index) { draw_frame(index); });
  render_devices_.current = 0;
  // While the info box is shown its text is rebuilt every frame so the frame rate stays current.
  if (base::runtime_state().has(base::RuntimeState::kInfoBox)) update_info_box();
  take_snapshot_if_due();
}

void AquariumApplication::draw_frame(std::size_t device_index) {
  // Set first: current_device() returns the device at this index.
  render_devices_.current = device_index;
  gfx::Device* device = render_devices_.current_device();
  if (device == nullptr) return;
  const bool wireframe = base::runtime_state().has(base::RuntimeState::kWireframe);
  const float seconds = static_cast<float>(frame_timer_.smoothed_frame_time());
  int width = back_buffer_width_;
  int height = back_buffer_height_;
  if (device_index == 0) {
    clear_view(gfx::kClearTarget | gfx::kClearZBuffer);
    aquarium_.draw(wireframe, seconds);
  } else {
    // A further monitor: the same picture, fitted to its own size.
    const gfx::PresentParams size = device->params();
    width = size.width;
    height = size.height;
    device->set_viewport(gfx::Viewport{0, 0, width, height, 0.0f, 1.0f});
    device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    aquarium_.draw(wireframe, seconds,
                   viewport_on_output(aquarium_.camera().viewport(), back_buffer_width_, back_buffer_height_,
                                      width, height));
  }
  // With the overlay layer left out, neither fade, panel nor text boxes are drawn on any device.
  if (aquarium_.left_out(AquariumScene::kLayerOverlays)) return;
  // The fade darkens every output, not only the main one.
  if (fade_.running()) aquarium_.draw_fade(fade_.alpha(), width, height);
  // Overlays (the settings panel, the logo, the text boxes) belong on the
  // main device only.
  if (device_index == 0 && interactive_) gui_.draw_over_scene();
  if (device_index == 0 && interactive_ && overlays_) {
    const base::RuntimeState& state = base::runtime_state();
    overlays_->draw(state.has(base::RuntimeState::kInfoBox), state.has(base::RuntimeState::kHelpBox));
  }
}

void AquariumApplication::update_info_box() {
  if (!overlays_) return;
  // snprintf truncates the statistics to 159 characters; reserving 512 keeps the per-frame rebuild
  // from growing the string again and again.
  char statistics[160];
  statistics_text(statistics, sizeof statistics);
  if (info_text_.capacity() < 512) info_text_.reserve(512);
  info_text_.assign(info_lines_);
  info_text_ += statistics;
  info_text_ += '\n';
  info_text_ += device_line_;
  overlays_->set_info_text(info_text_);
}

// Showing closes the panel and toolbar and resets the cursor image; hiding only returns, as the
// overlays are told each frame from the runtime state whether the box shows.
void AquariumApplication::show_help_box(bool shown) {
  // The help box takes the place of the settings panel and the toolbar.
  if (shown) {
    gui_.close();
    gui_.hide_toolbar();
    gui_.select_cursor_image(false);
  }
  if (!shown || !overlays_) return;
  help_text_.clear();
  const bool music_locked = base::feature_locks().music_locked();
  for (std::size_t i = 0; i < help_texts_.size(); ++i) {
    // Each help entry's number is a GUIText id; entries locked by the feature locks, hidden in
    // this mode or without a text are left out.
    const auto entry = static_cast<uint32_t>(help_texts_.number_at(i));
    if (is_help_entry_locked(entry, music_locked) || is_help_entry_hidden_in_mode(entry, mode_)) continue;
    const char* line = gui_texts_.text(static_cast<int>(entry));
    if (line == nullptr) continue;
    help_text_ += line;
    help_text_ += '\n';
  }
  overlays_->set_help_text(help_text_);
}

void AquariumApplication::one_time_scene_init() {
  SaverApplication::one_time_scene_init();
  aquarium_.init(program_folder_, user_data_folder_);
}

void AquariumApplication::once_per_second(bool busy) {
  // The scene reports once a second whether a tank change is due, and is told whether a fade is
  // running.
  if (aquarium_.once_per_second(busy, fade_.running())) start_fade_out();
}

std::string AquariumApplication::select_tank(const std::string& name, bool initial) {
  (void)initial;
  return aquarium_.load_tank_by_name(name);
}

void AquariumApplication::flip_camera_zoom() {
  // Direction 1 zooms one way; any other stored value, 0 included, zooms the other.
  aquarium_.flip_zoom(base::user_settings().i32(base::UserSettings::kZoomDirection) == 1 ? 1 : -1);
}

void AquariumApplication::final_cleanup() {
  // The panel is closed on every call, while the saving below runs only once however often cleanup
  // is called.
  gui_.close();
  if (!final_cleanup_done_) {
    final_cleanup_done_ = true;
    // A settings file that exists but could not be read is left alone. The
    // wallpaper only shows the settings: it runs beside the free-standing
    // aquarium where they are changed, and must not write its older copy
    // over theirs.
    if (mode_ != SaverMode::Preview && !snapshot_ && !wallpaper() &&
        settings_load_ != SettingsLoad::Unreadable) {
      // Only a free-standing run stores its window place and size.
      if (mode_ == SaverMode::Standalone) store_window_state();
      aquarium_.store_state();
      playlist_.save_if_modified();
      save_settings(base::user_settings(), user_data_folder_);
    }
  }
  SaverApplication::final_cleanup();
}

SettingsContext AquariumApplication::settings_context() {
  base::Rect screen = services_.windows.primary_screen();
  return SettingsContext{base::user_settings(), services_.dialogs, settings_events_, system_texts_,
                         user_data_folder_,     screen.width(),    screen.height()};
}

// A successful import counts as a loaded file, so final_cleanup writes it; the scene's colours and
// water and the GUI pages then pick up the new values.
bool AquariumApplication::import_settings() {
  bool imported = settings_transfer_.import_settings(settings_context());
  if (imported) {
    settings_load_ = SettingsLoad::Loaded;
    aquarium_.reload_colour_block();
    aquarium_.apply_water_settings();
    refresh_gui();
  }
  return imported;
}

bool AquariumApplication::export_settings() { return settings_transfer_.export_settings(settings_context()); }

void AquariumApplication::reset_settings() {
  settings_transfer_.reset_settings(settings_context());
  // After a reset the settings count as defaults, which final_cleanup still writes.
  settings_load_ = SettingsLoad::Defaults;
  aquarium_.reload_colour_block();
  aquarium_.apply_water_settings();
  refresh_gui();
}

std::string AquariumApplication::gui_text(int id) const {
  const char* text = gui_texts_.text(id);
  // An id with no text gives an empty string, never a null pointer.
  return text != nullptr ? std::string(text) : std::string();
}

void AquariumApplication::show_text_warning(int id) {
  const char* text = system_texts_.text(id);
  if (text != nullptr) show_message(text, platform::MB_ICONWARNING | platform::MB_OK);
}

void AquariumApplication::advance_fade(double dt) {
  // When the fade reports true the next tank is loaded and the fade-in begins.
  if (fade_.advance(static_cast<float>(dt))) switch_to_next_tank();
}

bool AquariumApplication::switch_to_next_tank() {
  std::string pending = take_pending_tank();
  bool loaded = false;
  // An open dialog or no pending tank loads nothing, yet the fade-in below still starts, so the
  // picture never stays dark.
  if (!base::runtime_state().has(base::RuntimeState::kDialogOpen) && !pending.empty()) {
    loaded = select_tank_if_changed(pending);
    if (loaded) {
      if (base::user_settings().flag(base::UserSettings::kRerollOnTankChange)) renew_random_fish();
      refresh_gui();
    }
  }
  fade_.start_fade_in();
  return loaded;
}

void AquariumApplication::cancel_tank_fade() { fade_.cancel(); }

// Returns the characters written, not counting the terminator; snprintf reports the full length it
// wanted, so the result is capped at max - 1: a 25-character line in a 10-byte buffer returns 9.
// The colour depth is always printed as 32.
std::size_t AquariumApplication::statistics_text(char* text, std::size_t max) const {
  if (max == 0) return 0;
  const int written = std::snprintf(text, max, "%dx%dx%d FPS:%.02f", view_rect_.width(), view_rect_.height(), 32,
                                    frame_timer_.frames_per_second());
  return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), max - 1);
}

std::string AquariumApplication::statistics_text() const {
  char text[128];
  statistics_text(text, sizeof text);
  return text;
}

void AquariumApplication::on_started() {
  // Guarded by started_, so a second call neither starts the base again nor reopens the panel.
  if (started_) return;
  SaverApplication::on_started();
  if (configure_requested_) on_command(command::kSettings);
  // A pointer kept hidden by the settings hides from the start.
  update_cursor_visibility();
}

void AquariumApplication::on_mouse(uint32_t message, uint64_t wparam, int64_t lparam) {
  // Clicks on the scene act only when neither toolbar nor panel shows, and at the last mouse
  // position already tracked; the base class still gets every click.
  if (interactive_ && !wallpaper() && (message == platform::WM_LBUTTONDOWN || message == platform::WM_LBUTTONDBLCLK) &&
      !toolbar_visible() && !gui_shown()) {
    if (gui_.cursor_mode() == gui::GuiManager::kCursorDropFood) {
      drop_food_at(last_mouse_x_, last_mouse_y_);
    } else if (gui_.cursor_mode() == gui::GuiManager::kCursorStartle) {
      startle_fish_at(last_mouse_x_, last_mouse_y_);
    }
  }
  SaverApplication::on_mouse(message, wparam, lparam);
}

bool AquariumApplication::translate_accelerator(const platform::Message& message) {
  if (!use_accelerators_) return false;
  if (message.id != platform::WM_KEYDOWN && message.id != platform::WM_SYSKEYDOWN) return false;
  // The control under the mouse takes the keys it has a use for.
  if (message.id == platform::WM_KEYDOWN && gui_.shown() &&
      gui_.key_message(message.id, static_cast<uint32_t>(message.wparam))) {
    return true;
  }
  auto& keys = services_.windows;
  auto command =
      host::translate_accelerator(message.id, message.wparam, keys.key_down(platform::VK_SHIFT),
                                  keys.key_down(platform::VK_CONTROL), keys.key_down(platform::VK_MENU));
  if (!command) return false;
  // High word 1 marks the command as coming from an accelerator; on_command looks only at the low
  // 16 bits.
  send_message(platform::WM_COMMAND, (uint64_t{1} << 16) | *command, 0);
  return true;
}

bool AquariumApplication::gui_mouse_message(uint32_t message, uint64_t wparam, int64_t lparam) {
  // Always returns false, so the message also goes on to the normal handling.
  gui_.mouse_message(message, wparam, lparam);
  return false;
}

bool AquariumApplication::gui_busy() const { return gui_.shown() || gui_.toolbar_visible(); }

bool AquariumApplication::cursor_may_show() const {
  // With the hide-cursor setting off the pointer may always show; with it on, only while the panel
  // or toolbar is open.
  return !base::user_settings().flag(base::UserSettings::kHideCursor) || gui_busy();
}

void AquariumApplication::update_cursor_visibility() {
  if (wallpaper()) return;
  if (base::user_settings().flag(base::UserSettings::kHideCursor)) {
    // With hiding on, the pointer follows the GUI; with it off, an open GUI shows it and restarts
    // the idle count.
    show_cursor(gui_busy());
  } else if (gui_busy()) {
    gui_idle_seconds_ = 0.0;
    show_cursor(true);
  }
}

// Shared ending of the toolbar's commands: the toolbar closes and the idle count starts again.
void AquariumApplication::toolbar_command_tail() {
  gui_.hide_toolbar();
  gui_.select_cursor_image(false);
  gui_idle_seconds_ = 0.0;
}

void AquariumApplication::toggle_toolbar() { gui_.toggle_toolbar(last_mouse_x_, last_mouse_y_); }

void AquariumApplication::gui_tick(double dt) { gui_.tick(dt); }

void AquariumApplication::refresh_gui() { gui_.refresh_pages(); }

bool AquariumApplication::refresh_gui_layout(const char* name, bool force) { return gui_.refresh_layout(name, force); }

void AquariumApplication::toggle_settings_gui() {
  if (gui_.shown()) {
    gui_.close();
  } else {
    // The layout is refreshed before opening so the panel shows current values; either way the
    // toolbar is hidden.
    refresh_gui_layout(nullptr, false);
    gui_.open_at(last_mouse_x_, last_mouse_y_);
  }
  gui_.hide_toolbar();
}

void AquariumApplication::GuiHostBridge::set_windowed(bool windowed) {
  const bool was_windowed = app_.windowed();
  app_.set_windowed(windowed);
  // A free-standing run that switched closes the panel; on the desktop the
  // program starts again.
  if (app_.mode() == SaverMode::Standalone && app_.windowed() != was_windowed) app_.gui_.close();
}

void AquariumApplication::GuiHostBridge::end_modal() {
  app_.end_modal();
  // A dialog may have moved the current folder; the program's relative
  // paths start from its own folder.
  std::error_code error;
  // The error_code overload reports a failed change instead of throwing; the failure is ignored.
  if (!app_.program_folder().empty()) std::filesystem::current_path(app_.program_folder(), error);
}

void AquariumApplication::GuiHostBridge::ambient_volume_changed() {
  const base::UserSettings& settings = base::user_settings();
  // Volume changes are passed on only while sound is on, capped at 100.
  if ((settings.u32(base::UserSettings::kSoundFlags) & base::UserSettings::kSoundOff) == 0) {
    app_.ambient_.set_volume(static_cast<int>(std::min<uint32_t>(settings.u32(base::UserSettings::kSoundVolume), 100)));
  }
}

bool AquariumApplication::GuiHostBridge::multisampling_supported() const {
  return app_.device_ != nullptr && app_.device_->info().max_samples >= 2;
}

int AquariumApplication::GuiHostBridge::vertex_shader_version() const {
  // Only the low 16 bits of the version reach the GUI.
  return static_cast<int>(app_.vertex_shader_version() & 0xFFFF);
}

int AquariumApplication::GuiHostBridge::pixel_shader_version() const {
  return static_cast<int>(app_.pixel_shader_version() & 0xFFFF);
}

bool AquariumApplication::GuiHostBridge::desktop_click(int64_t lparam) {
  // Clicks are passed on only on the active desktop and only while Ctrl is held; otherwise the
  // caller handles them.
  if (app_.mode() != SaverMode::ActiveDesktop || !app_.services_.windows.key_down(platform::VK_CONTROL)) return false;
  app_.post_desktop_click(lparam);
  return true;
}

void AquariumApplication::GuiHostBridge::set_cursor_image(const platform::CursorImage* image) {
  app_.services_.windows.set_cursor_image(image);
}

// Each flag is checked on its own; a flag with no matching case does nothing here.
void AquariumApplication::GuiHostBridge::settings_flag_changed(uint32_t flag) {
  const base::UserSettings& settings = base::user_settings();
  if (flag == base::UserSettings::kHideCursor) app_.update_cursor_visibility();
  if (flag == base::UserSettings::kOwnCursor) app_.gui_.select_cursor_image(false);
  if (flag == base::UserSettings::kAlwaysOnTop) app_.set_topmost(settings.flag(flag));
  if (flag == base::UserSettings::kWindowsKeyLock) app_.update_keyboard_lock();
}

void AquariumApplication::store_window_state() {
  if (mode_ != SaverMode::Standalone) return;
  base::UserSettings& s = base::user_settings();
  // Left and top come from the current window rectangle, width and height from the windowed client
  // rectangle, so a full-screen run still keeps its window size.
  s.set_flag(base::UserSettings::kWindowed, windowed_);
  s.set_i32(base::UserSettings::kWindowLeft, window_rect_.left);
  s.set_i32(base::UserSettings::kWindowTop, window_rect_.top);
  // The windowed place and size, also while the window covers the screen.
  s.set_i32(base::UserSettings::kWindowWidth, windowed_client_rect().width());
  s.set_i32(base::UserSettings::kWindowHeight, windowed_client_rect().height());
}

void AquariumApplication::restore_window_state() { set_windowed_placement(settings_window_rect()); }

void AquariumApplication::toggle_windowed_aquarium() {
  gui_.hide_toolbar();
  // Leaving a window stores its place first; entering one places it at the stored rectangle first.
  if (windowed_) {
    store_window_state();
  } else {
    restore_window_state();
  }
  HResult result = toggle_windowed();
  if (failed(result)) {
    // A failed switch ends the program with kResetFailed.
    fatal_error(kResetFailed);
    return;
  }
  if (base::runtime_state().has(base::RuntimeState::kInfoBox)) update_info_box();
  // The windowed state is part of the frame pacing, so the render timer is updated after every
  // switch.
  update_render_timer();
}

void AquariumApplication::on_command(uint32_t id) {
  // Commands are ignored unless the run is interactive; the high word of the id is dropped.
  if (!interactive_) return;
  base::UserSettings& s = base::user_settings();
  base::RuntimeState& state = base::runtime_state();
  switch (id & 0xFFFF) {
    case command::kExit:
      request_exit();
      break;
    case command::kInfoBox:
      state.toggle(base::RuntimeState::kInfoBox);
      if (state.has(base::RuntimeState::kInfoBox)) update_info_box();
      break;
    case command::kWireframe:
      state.toggle(base::RuntimeState::kWireframe);
      break;
    case command::kHelp:
      state.toggle(base::RuntimeState::kHelpBox);
      show_help_box(state.has(base::RuntimeState::kHelpBox));
      break;
    case command::kZoom:
      s.set_i32(base::UserSettings::kZoomDirection, s.i32(base::UserSettings::kZoomDirection) == 1 ? -1 : 1);
      flip_camera_zoom();
      toolbar_command_tail();
      break;
    case command::kWindowed:
      if (mode_ == SaverMode::Standalone) toggle_windowed_aquarium();
      break;
    case command::kHoldColour:
      apply_colour_hold();
      refresh_gui();
      break;
    case command::kAmbientSound:
      s.set_u32(base::UserSettings::kSoundFlags,
                s.u32(base::UserSettings::kSoundFlags) ^ base::UserSettings::kSoundOff);
      ambient_.apply_sound_switch();
      refresh_gui();
      break;
    case command::kBubblesLeft:
    case command::kBubblesRight: {
      int32_t step = (id & 0xFFFF) == command::kBubblesLeft ? -1 : 1;
      // The emitter moves one step within 0 to 100: 100 plus 1 stays 100, 0 minus 1 stays 0. The
      // new position is applied only while bit 2 of the bubble flags is clear.
      int32_t position = std::clamp(s.i32(base::UserSettings::kBubbleEmitter) + step, 0, 100);
      s.set_i32(base::UserSettings::kBubbleEmitter, position);
      if ((s.u32(base::UserSettings::kBubbleFlags) & 2u) == 0) apply_bubble_emitter();
      refresh_gui();
      break;
    }
    case command::kBubblesUp:
      // Bit 1 of the bubble flags is set by up, cleared by down; bit 2 is flipped by spread.
      s.set_u32(base::UserSettings::kBubbleFlags, s.u32(base::UserSettings::kBubbleFlags) | 1u);
      refresh_gui();
      break;
    case command::kBubblesDown:
      s.set_u32(base::UserSettings::kBubbleFlags, s.u32(base::UserSettings::kBubbleFlags) & ~1u);
      refresh_gui();
      break;
    case command::kBubblesSpread:
      s.set_u32(base::UserSettings::kBubbleFlags, s.u32(base::UserSettings::kBubbleFlags) ^ 2u);
      refresh_gui();
      break;
    case command::kDropFood:
      gui_.set_cursor_mode(gui::GuiManager::kCursorDropFood);
      toolbar_command_tail();
      break;
    case command::kStartleFish:
      gui_.set_cursor_mode(gui::GuiManager::kCursorStartle);
      toolbar_command_tail();
      break;
    case command::kRenewRandomFish:
      // A renewal within the cooldown is dropped, not queued.
      if (renew_cooldown_ <= 0.0) {
        renew_cooldown_ = kRenewCooldown;
        renew_random_fish();
      }
      break;
    case command::kNextTank:
    case command::kPreviousTank:
      // The fade-out starts only when a next tank was chosen.
      if (choose_next_tank((id & 0xFFFF) == command::kNextTank)) start_fade_out();
      break;
    case command::kSettings:
      toggle_settings_gui();
      // Opening the panel or the toolbar also closes the help box, as the two share the screen.
      state.set(base::RuntimeState::kHelpBox, false);
      show_help_box(false);
      break;
    case command::kToolbar:
      toggle_toolbar();
      state.set(base::RuntimeState::kHelpBox, false);
      show_help_box(false);
      break;
    case command::kToggleF8:
      state.toggle(base::RuntimeState::kToggleF8);
      break;
    case command::kToggleF9:
      state.toggle(base::RuntimeState::kToggleF9);
      break;
    case command::kTopmost:
      s.set_flag(base::UserSettings::kAlwaysOnTop, !s.flag(base::UserSettings::kAlwaysOnTop));
      refresh_gui();
      set_topmost(s.flag(base::UserSettings::kAlwaysOnTop));
      break;
    case command::kMusic:
      // With music locked, as in a preview, the music command does nothing.
      if (!base::feature_locks().music_locked()) {
        s.set_u32(base::UserSettings::kMusicFlags,
                  s.u32(base::UserSettings::kMusicFlags) ^ base::UserSettings::kMusicOff);
        refresh_gui();
        playlist_.apply_music_switch();
      }
      break;
    default:
      break;
  }
}

}  // namespace host
