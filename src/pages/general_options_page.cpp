/*
 * Ties seven check boxes to bits of the user settings flags through the kOptions table, where box
 * i of boxes_ stands for entry i. place lays the boxes out at their ids, command flips the bit of
 * the pressed box and tells the host, and load_from_settings copies the stored bits into the boxes
 * without telling the host.
 */
#include "pages/general_options_page.h"

#include "base/user_settings.h"
#include "gui/gui_manager.h"

namespace pages {

using base::UserSettings;

const std::array<GeneralOptionsPage::Option, 7> GeneralOptionsPage::kOptions{{
    {6000, UserSettings::kHideCursor},
    {6001, UserSettings::kOwnCursor},
    {6002, UserSettings::kExitOnMouseMove},
    {6003, UserSettings::kAlwaysOnTop},
    {6004, UserSettings::kExitOnActivation},
    {6005, UserSettings::kWindowsKeyLock},
    {6007, UserSettings::kMonitorPowerDown},
}};

GeneralOptionsPage::GeneralOptionsPage(gui::GuiManager& manager) : PageFrame(manager, kType) {}

void GeneralOptionsPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageFrame::place(x, y, width, height);
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    boxes_[i].width_measured = false;
    // The box's position comes from the control id it is added under, so the order of kOptions and
    // boxes_ must stay aligned.
    add_control(boxes_[i], kOptions[i].id);
  }
}

void GeneralOptionsPage::command(std::uint16_t id, int) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (kOptions[i].id != id) continue;
    UserSettings& settings = base::user_settings();
    // The box is then checked from the stored bit read back, so it shows what the settings hold.
    settings.set_flag(kOptions[i].flag, !settings.flag(kOptions[i].flag));
    boxes_[i].set_checked(settings.flag(kOptions[i].flag));
    // The host applies the options that act at once.
    manager().host().settings_flag_changed(kOptions[i].flag);
    return;
  }
}

void GeneralOptionsPage::load_from_settings(bool repaint) {
  const UserSettings& settings = base::user_settings();
  // Only the boxes' state is set here; the page repaints once afterwards, and only when asked to.
  for (std::size_t i = 0; i < kOptions.size(); ++i) boxes_[i].checked = settings.flag(kOptions[i].flag);
  if (repaint) paint();
}

}  // namespace pages
