/*
 * Both helpers let the manager set a control up from its tables, and add the control to the page
 * only when that succeeds.
 */
#include "gui/settings_page.h"

#include "gui/buttons.h"
#include "gui/gui_manager.h"

namespace gui {

bool SettingsPage::add_control(GuiElement& element, std::uint16_t id) {
  if (manager_.set_up_element(&element, id) == nullptr) return false;
  add_element(&element);
  return true;
}

bool SettingsPage::add_picture_button(PictureButton& button, std::uint16_t id, const char* picture) {
  if (manager_.set_up_picture_button(&button, id, picture) == nullptr) return false;
  add_element(&button);
  return true;
}

}  // namespace gui
