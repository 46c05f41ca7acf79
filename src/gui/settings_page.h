#pragma once
#include <cstdint>

#include "gui/gui_window.h"

namespace gui {

class GuiManager;
class PictureButton;

// One page of the settings panel, shown in the manager's page area. A page
// keeps its controls as members, sets them up from the language tables in
// place (their rectangles in the page's coordinates) and reacts to their
// ids in command.
class SettingsPage : public GuiWindow {
 public:
  SettingsPage(GuiManager& manager, int type) : manager_(manager), type_(type) {}

  // Operations added to those of GuiWindow, in their fixed order.
  // Takes away or disables what the current run mode cannot use.
  virtual void adjust_for_mode() {}
  // Copies the settings into the controls; repaints when asked.
  virtual void load_from_settings(bool /*repaint*/) {}
  // Gives the picture buttons their pictures.
  virtual void set_pictures() {}
  // The screen changed size.
  virtual void resized() {}
  // Another page takes the page area, or the panel closes: finish what the
  // page left pending.
  virtual void leave_page() {}

  int type() const { return type_; }
  GuiManager& manager() const { return manager_; }

 protected:
  // Sets an element up from the tables and adds it to the page; false when
  // the tables have no rectangle for the id (the control is left out).
  bool add_control(GuiElement& element, std::uint16_t id);
  bool add_picture_button(PictureButton& button, std::uint16_t id, const char* picture);

 private:
  GuiManager& manager_;
  int type_;
};

}  // namespace gui
