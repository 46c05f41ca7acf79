#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/rect.h"
#include "base/runtime_state.h"
#include "host/aquarium_overlays.h"
#include "host/aquarium_scene.h"
#include "host/saver_application.h"
#include "host/settings_file.h"
#include "host/settings_transfer.h"
#include "host/tank_fade.h"
#include "pages/aquarium_gui.h"
#include "render/effect_set.h"
#include "render/text_table.h"

namespace host {

// The aquarium layer: settings, commands and the frame of the scene.
class AquariumApplication : public SaverApplication {
 public:
  explicit AquariumApplication(AppServices& services);

  void parse_command_line() override;
  HResult create() override;
  HResult init_device_objects() override;
  void delete_device_objects() override;
  HResult restore_device_objects() override;
  double frame_move() override;
  void render() override;
  void final_cleanup() override;
  void on_command(uint32_t id) override;
  void on_started() override;
  void on_mouse(uint32_t message, uint64_t wparam, int64_t lparam) override;
  std::string statistics_text() const override;

  // Switches windowed and full screen, keeping the window's place in the
  // settings.
  void toggle_windowed_aquarium();
  void store_window_state();
  void restore_window_state();

  bool switch_to_next_tank() override;
  bool refresh_gui_layout(const char* name, bool force) override;

  // Display settings, applied at start (now false) and from the settings
  // panel (now true). The full-screen mode: `mode` or, for nullptr, the
  // stored one when the settings ask for it and the screen has it, else the
  // desktop's.
  void apply_display_mode(const platform::DisplayMode* mode, bool now);
  void apply_vsync(bool now);
  void apply_multisampling(bool now);
  // The full-screen modes of the colour depth the settings ask for.
  std::vector<platform::DisplayMode> panel_display_modes() const;
  // The view rectangle for the stored aspect; the scene, the overlays and
  // the GUI follow it.
  void apply_view_rectangle();

  // The settings panel's import, export and reset commands.
  bool import_settings();
  bool export_settings();
  void reset_settings();
  // Shows a text of the "System" table as a warning.
  void show_text_warning(int id);
  void cancel_tank_fade() override;

  const base::Rect& view_rect() const { return view_rect_; }
  const TankFade& tank_fade() const { return fade_; }
  const render::EffectSet& shared_effect() const { return shared_effect_; }
  AquariumScene& aquarium() { return aquarium_; }
  // The logo and the text boxes; null without device objects.
  AquariumOverlays* overlays() { return overlays_.get(); }
  platform::FontService& fonts();
  // The statistics line into text (at most max bytes with the final 0);
  // the length written.
  std::size_t statistics_text(char* text, std::size_t max) const;
  int cursor_mode() const { return gui_.cursor_mode(); }
  // The settings panel.
  pages::AquariumGui& gui() { return gui_; }
  bool renewed_random_fish_recently() const { return renew_cooldown_ > 0.0; }

 protected:
  bool translate_accelerator(const platform::Message& message) override;
  bool gui_mouse_message(uint32_t message, uint64_t wparam, int64_t lparam) override;
  bool gui_busy() const override;
  void gui_tick(double dt) override;
  void load_settings_at_start() override;
  void one_time_scene_init() override;
  void once_per_second(bool busy) override;
  std::string select_tank(const std::string& name, bool initial) override;
  // Draws the scene, then the overlays, on the current device.
  void draw_frame(std::size_t device_index);
  bool settings_windowed() const override;
  base::Rect settings_window_rect() const override;

  // The actions of clicks and commands; those of parts still to come do
  // nothing here.
  virtual void drop_food_at(int x, int y) { aquarium_.drop_food_at(x - view_rect_.left, y - view_rect_.top); }
  virtual void startle_fish_at(int x, int y) {
    aquarium_.startle_fish_at(x - view_rect_.left, y - view_rect_.top);
  }
  virtual void renew_random_fish() { aquarium_.renew_random_fish(); }
  virtual bool choose_next_tank(bool forward) { return aquarium_.choose_next_tank(forward); }
  virtual void start_fade_out() { fade_.start_fade_out(); }
  void advance_fade(double dt) override;
  // The tank waiting to be shown after the fade, taken (and cleared) at black.
  virtual std::string take_pending_tank() { return aquarium_.take_pending_tank(); }
  virtual void refresh_gui();
  virtual void apply_colour_hold() { aquarium_.toggle_colour_hold(); }

  virtual void apply_bubble_emitter() { aquarium_.apply_bubble_emitter(); }
  // The bubble emitter, the bubble rates and the specks from the settings.
  virtual void apply_water_settings() { aquarium_.follow_water_settings(); }

  virtual void flip_camera_zoom();
  virtual void toolbar_command_tail();
  virtual void toggle_settings_gui();
  virtual void toggle_toolbar();
  // Builds and places the help box when shown; the GUI parts (toolbar,
  // settings panel, cursor) join in through their own hooks.
  virtual void show_help_box(bool shown);
  // Builds the information box from the "Info" table and the statistics.
  void update_info_box();
  virtual bool gui_shown() const { return gui_.shown(); }
  virtual bool toolbar_visible() const { return gui_.toolbar_visible(); }
  bool cursor_may_show() const override;
  // Shows or hides the cursor as the settings and the GUI ask.
  void update_cursor_visibility();
  // Passes a Ctrl + right click on to the program whose window holds ours;
  // Linux has no message for it, so the click is only kept from the GUI.
  virtual void post_desktop_click(int64_t /*lparam*/) {}

 private:
  // The aquarium's answers to what the settings operations need; the parts
  // they reach (fish, tank list) are still to come.
  class SettingsEventsBridge final : public SettingsEvents {
   public:
    explicit SettingsEventsBridge(AquariumApplication& app) : app_(app) {}
    void begin_modal() override { app_.begin_modal(); }
    void end_modal() override { app_.end_modal(); }
    void select_tank(const std::string& name, bool initial) override { app_.select_tank(name, initial); }
    void clear_fish_population(bool empty_slots) override { app_.aquarium_.clear_fish(empty_slots); }
    void reset_tank_list() override { app_.aquarium_.reset_cycle_list(); }
    void reload_fish_and_tank_list() override {
      app_.aquarium_.reload_fish();
      app_.aquarium_.reload_cycle_list();
    }
    void store_scene_state() override { app_.aquarium_.store_state(); }

   private:
    AquariumApplication& app_;
  };
  // What the settings panel asks of the aquarium.
  class GuiHostBridge final : public gui::GuiHost {
   public:
    explicit GuiHostBridge(AquariumApplication& app) : app_(app) {}
    void quit() override { app_.request_exit(); }
    bool windowed() const override { return app_.windowed(); }
    void set_windowed(bool windowed) override;
    void import_settings() override { app_.import_settings(); }
    void export_settings() override { app_.export_settings(); }
    void reset_settings() override { app_.reset_settings(); }
    void run_command(uint32_t id) override { app_.on_command(id); }
    void settings_flag_changed(uint32_t flag) override;
    int run_mode() const override { return static_cast<int>(app_.mode()); }
    bool desktop_click(int64_t lparam) override;
    void set_cursor_image(const platform::CursorImage* image) override;
    void restart_idle_time() override { app_.gui_idle_seconds_ = 0.0; }
    void gui_visibility_changed() override { app_.update_cursor_visibility(); }
    bool refresh_gui_layout(const char* name) override { return app_.refresh_gui_layout(name, false); }
    void begin_modal() override { app_.begin_modal(); }
    void end_modal() override;
    void ambient_sound_chosen() override { app_.ambient_.load_and_start(); }
    void ambient_sound_switched() override { app_.ambient_.apply_sound_switch(); }
    void ambient_volume_changed() override;
    void water_changed() override { app_.apply_water_settings(); }
    void feeding_interval_changed() override { app_.aquarium_.read_fish_intervals(); }
    std::vector<platform::DisplayMode> display_modes() const override { return app_.panel_display_modes(); }
    platform::DisplayMode full_screen_mode() const override { return app_.device_settings_.full_screen_mode; }
    void apply_display_mode(const platform::DisplayMode* mode) override { app_.apply_display_mode(mode, true); }
    void apply_vsync() override { app_.apply_vsync(true); }
    void apply_multisampling() override { app_.apply_multisampling(true); }
    bool multisampling_supported() const override;
    void apply_view_aspect() override { app_.apply_view_rectangle(); }
    bool shader_effect_supported() const override { return app_.shader_level() >= 2; }
    void apply_shader_effect() override { app_.aquarium_.reload_fish_effects(app_.shader_level()); }
    int vertex_shader_version() const override;
    int pixel_shader_version() const override;

   private:
    AquariumApplication& app_;
  };
  SettingsContext settings_context();
  std::string gui_text(int id) const override;
  // The player went on to another track: the music page shows it.
  void refresh_music_display() override { gui_.page_notification(pages::AquariumGui::kMusicTrackChanged, 0); }

  bool final_cleanup_done_ = false;
  SettingsLoad settings_load_ = SettingsLoad::Defaults;
  render::TextTable system_texts_;
  render::TextTable gui_texts_;
  render::TextTable info_texts_;
  render::TextTable help_texts_;
  render::TextTable gui_info_;
  std::unique_ptr<platform::FontService> own_fonts_;
  std::unique_ptr<AquariumOverlays> overlays_;
  // The information box's fixed lines, and its whole text, rebuilt every
  // frame it shows in storage kept from frame to frame.
  std::string info_lines_;
  std::string device_line_;
  std::string info_text_;
  std::string help_text_;
  // The rendering devices (one for now) and the effects shared across them.
  render::RenderDevices render_devices_;
  render::EffectPools effect_pools_;
  render::EffectSet shared_effect_{render_devices_, effect_pools_};
  SettingsEventsBridge settings_events_{*this};
  SettingsTransfer settings_transfer_;
  base::Rect view_rect_;
  double renew_cooldown_ = 0.0;
  TankFade fade_{base::runtime_state().tank_fade_duration()};
  AquariumScene aquarium_;
  GuiHostBridge gui_host_{*this};
  pages::AquariumGui gui_{gui_host_};
};

}  // namespace host
