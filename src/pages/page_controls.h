#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/combo_box.h"
#include "gui/gui_element.h"
#include "gui/settings_page.h"

namespace pages {

// The caption of the control beside it: it takes no clicks and shows the
// control's look (hovered, or greyed while the control is disabled).
class ControlLabel : public gui::GuiElement {
 public:
  ControlLabel() { no_hover_look = false; }
  bool hit_test(std::int32_t, std::int32_t, bool) override { return false; }
  // Takes the look of a control state.
  void mirror(int control_state);
};

// Greys an element out or brings it back.
void enable_element(gui::GuiElement& element, bool on);
void enable_combo(gui::ComboBox& combo, bool on);

// Places a drop-down list in the rectangle the tables give its id (the
// rectangle's height is how far the open list may reach) and adds it to
// the page; false without a rectangle.
bool add_combo(gui::SettingsPage& page, gui::ComboBox& combo, std::uint16_t id);

// The files of a folder with the given extension (compared without regard
// to case), their names without it, sorted; only names that fit in
// `capacity` bytes with their terminating zero.
std::vector<std::string> file_names(const std::string& folder, const char* extension, std::size_t capacity);

}  // namespace pages
