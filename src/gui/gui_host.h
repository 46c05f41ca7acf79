#pragma once
#include <cstdint>
#include <vector>

#include "platform/display_info.h"
#include "platform/window_system.h"

namespace gui {

// What the GUI asks of the program around it. Everything does nothing by
// default.
class GuiHost {
 public:
  virtual ~GuiHost() = default;
  // Ends the program.
  virtual void quit() {}
  // Switches between a window and full screen.
  virtual bool windowed() const { return true; }
  virtual void set_windowed(bool) {}
  // Loads, saves or resets the settings (with their dialogs).
  virtual void import_settings() {}
  virtual void export_settings() {}
  virtual void reset_settings() {}
  // Runs one of the program's commands.
  virtual void run_command(std::uint32_t) {}
  // A bit of the settings flags changed through the GUI.
  virtual void settings_flag_changed(std::uint32_t) {}
  // The run mode (1 full-screen saver ... 6 password change), for pages that
  // leave out what a mode cannot use.
  virtual int run_mode() const { return 4; }
  // A right press the desktop should have (Ctrl held on the desktop): the
  // host passes it on and says true; the GUI then ignores it.
  virtual bool desktop_click(std::int64_t /*lparam*/) { return false; }
  // The cursor picture to show (nullptr: the window's own cursor).
  virtual void set_cursor_image(const platform::CursorImage* /*image*/) {}
  // The mouse was used: the time that counts towards hiding the cursor
  // starts again.
  virtual void restart_idle_time() {}
  // Whether the cursor shows: the toolbar or the panel opened or closed.
  virtual void gui_visibility_changed() {}
  // Applies a layout by name (nullptr: the stored one).
  virtual bool refresh_gui_layout(const char* /*name*/) { return false; }
  // A page opens a dialog of its own (the music page's file dialogs) and
  // closes it again: the host leaves full screen for it and comes back, and
  // after it the current folder is the program folder again.
  virtual void begin_modal() {}
  virtual void end_modal() {}

  // The sound and the water: each applies what the settings now hold.
  // The ambient sound's name: load it and loop it.
  virtual void ambient_sound_chosen() {}
  // The sound-off flag or the volume.
  virtual void ambient_sound_switched() {}
  virtual void ambient_volume_changed() {}
  // The bubble emitter, the bubble rates and the specks.
  virtual void water_changed() {}
  virtual void feeding_interval_changed() {}

  // The display. The full-screen modes of the colour depth the settings
  // ask for, and the mode in use.
  virtual std::vector<platform::DisplayMode> display_modes() const { return {}; }
  virtual platform::DisplayMode full_screen_mode() const { return {}; }
  // Switches to a mode (nullptr: the one the settings name, or the
  // desktop's).
  virtual void apply_display_mode(const platform::DisplayMode* /*mode*/) {}
  virtual void apply_vsync() {}
  virtual void apply_multisampling() {}
  virtual bool multisampling_supported() const { return false; }
  // Whether frames may be shown without waiting for the vertical sync.
  virtual bool immediate_present_supported() const { return true; }
  // The view's shape changed: the projection and the layouts follow.
  virtual void apply_view_aspect() {}
  // The scene effect that needs pixel shader 1.4.
  virtual bool shader_effect_supported() const { return false; }
  virtual void apply_shader_effect() {}
  // Shader versions of the device as major x 256 + minor; 0 with software
  // vertex processing.
  virtual int vertex_shader_version() const { return 0; }
  virtual int pixel_shader_version() const { return 0; }
};

}  // namespace gui
