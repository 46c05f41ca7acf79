#pragma once
#include <cstdint>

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
};

}  // namespace gui
