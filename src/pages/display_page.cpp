/*
 * The display settings page. place() registers its check boxes, combos and labels with the frame
 * and refills the mode, aspect and layout lists. load_from_settings() and the refresh helpers make
 * the controls follow the user settings and what the host's device supports. command() turns each
 * control change into a settings change followed by the matching host apply call. mode_table_ is
 * shared state: fill_modes() loads it from the host and gives each combo row its table index,
 * which command(), refresh_mode_controls() and load_from_settings() read back.
 */
#include "pages/display_page.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "base/user_settings.h"
#include "gui/gui_manager.h"
#include "gui/language.h"
#include "render/data_folders.h"

namespace pages {
namespace {

using base::UserSettings;

// Control ids. add_control() and add_combo() look each one up to set up its control, and command()
// receives the same value back when that control is used.
constexpr std::uint16_t kModes = 7001, kStoredMode = 7002, kDeepColour = 7003, kLayoutLabel = 7004, kLayouts = 7005,
                        kVsync = 7007, kAntialiasing = 7013, kAspectLabel = 7020, kAspects = 7021,
                        kVertexShader = 7022, kPixelShader = 7023, kShaderEffect = 7024;
// The caption of the first view shape when the tables give one.
constexpr std::uint16_t kDefaultAspectText = 7077;
// The shader labels' text style: plain, without a hover look.
constexpr int kShaderLabelStyle = 7;

// A box already in the wanted state is left alone, so set_checked runs only on a real change.
void set_box(gui::CheckBox& box, bool on) {
  if (box.checked != on) box.set_checked(on);
}

}  // namespace

// kType is the page type this frame reports to the page frame.
DisplayPage::DisplayPage(gui::GuiManager& manager) : PageFrame(manager, kType) {}

void DisplayPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // The frame is placed before its controls are added. The check boxes have their width_measured
  // flag cleared before they are set up again.
  PageFrame::place(x, y, width, height);
  for (gui::CheckBox* box : {&stored_mode_, &deep_colour_, &vsync_, &antialiasing_, &shader_effect_}) {
    box->width_measured = false;
  }
  add_control(stored_mode_, kStoredMode);
  add_combo(*this, modes_, kModes);
  add_control(deep_colour_, kDeepColour);
  add_control(aspect_label_, kAspectLabel);
  add_combo(*this, aspects_, kAspects);
  add_control(layout_label_, kLayoutLabel);
  add_combo(*this, layouts_, kLayouts);
  add_control(vsync_, kVsync);
  add_control(antialiasing_, kAntialiasing);
  add_control(shader_effect_, kShaderEffect);
  // Both shader labels share one loop. The plain style and the no-hover look are applied after
  // add_control has set each label up.
  for (ControlLabel* label : {&vertex_shader_, &pixel_shader_}) {
    add_control(*label, label == &vertex_shader_ ? kVertexShader : kPixelShader);
    label->style = kShaderLabelStyle;
    label->no_hover_look = true;
  }
  // Lists are filled each time the page is placed: new layouts show.
  fill_modes();
  fill_aspects();
  fill_layouts();
}

// The row data is the index into mode_table_, so a selected row maps straight back to its mode.
// The first entry whose width and height match the current full-screen mode is chosen: with
// 800x600 and 1024x768 listed and 1024x768 current, chosen is 1. With no match it stays -1 and the
// selection is cleared. Colour depth is not compared, so when one size appears twice the first
// entry wins.
void DisplayPage::fill_modes() {
  modes_.clear(false);
  mode_table_ = manager().host().display_modes();
  const platform::DisplayMode current = manager().host().full_screen_mode();
  int chosen = -1;
  for (std::size_t i = 0; i < mode_table_.size(); ++i) {
    char text[32];
    // Each number is padded to four characters, so 800 by 600 reads " 800 x  600".
    std::snprintf(text, sizeof text, "%4d x %4d", mode_table_[i].width, mode_table_[i].height);
    modes_.add(text, static_cast<std::intptr_t>(i), false);
    if (chosen < 0 && mode_table_[i].width == current.width && mode_table_[i].height == current.height) {
      chosen = static_cast<int>(i);
    }
  }
  modes_.select(chosen, true);
}

// The row data is 0, 1 or 2, and command() stores that row number as the view aspect. The order
// here fixes what each stored value means, and command() and load_from_settings() accept only this
// 0..2 range.
void DisplayPage::fill_aspects() {
  aspects_.clear(false);
  const char* first = gui::control_text(kDefaultAspectText);
  // The tables' caption is used when present, and the built-in text otherwise.
  aspects_.add(first != nullptr ? first : "Default", 0, false);
  aspects_.add("16:10", 1, false);
  aspects_.add("16:9", 2, false);
}

void DisplayPage::fill_layouts() {
  layouts_.clear(false);
  const std::string folder = render::program_folder().str() + "Layout/";
  // Only offered layouts consume an index, so the row data stays consecutive even when bitmaps are
  // skipped.
  std::intptr_t index = 0;
  for (const std::string& name : file_names(folder, ".bmp", UserSettings::kLayoutNameSize)) {
    // A layout bitmap without its info file is not offered.
    if (!std::filesystem::is_regular_file(folder + name + ".txt")) continue;
    layouts_.add(name.c_str(), index++, false);
  }
  const std::string stored = base::user_settings().text(UserSettings::kLayoutName, UserSettings::kLayoutNameSize);
  // An empty stored name, or one that matches no row, leaves no layout selected.
  if (stored.empty() || layouts_.select_by_text(stored.c_str()) < 0) layouts_.select(-1, false);
}

// If the stored-mode flag is on but the current full-screen size is missing from the mode table,
// the flag is cleared and the box is disabled. A stored mode that cannot be listed is therefore
// never kept.
void DisplayPage::refresh_mode_controls() {
  UserSettings& settings = base::user_settings();
  bool stored_available = true;
  if (settings.flag(UserSettings::kUseStoredMode)) {
    const platform::DisplayMode current = manager().host().full_screen_mode();
    bool listed = false;
    for (const platform::DisplayMode& mode : mode_table_) {
      listed = listed || (mode.width == current.width && mode.height == current.height);
    }
    if (!listed) {
      settings.set_flag(UserSettings::kUseStoredMode, false);
      stored_available = false;
    }
  }
  // While the stored mode is in use, the mode list and the deep-colour box are disabled, because
  // the stored mode decides both.
  const bool stored = settings.flag(UserSettings::kUseStoredMode);
  enable_element(stored_mode_, stored_available);
  set_box(stored_mode_, stored);
  enable_combo(modes_, !stored);
  set_box(deep_colour_, settings.flag(UserSettings::kUse32BitModes));
  enable_element(deep_colour_, !stored);
}

void DisplayPage::refresh_device_controls() {
  UserSettings& settings = base::user_settings();
  const gui::GuiHost& host = manager().host();
  // Without multisampling the flag is forced off before the box is drawn, so the box never shows a
  // setting the device cannot honour.
  if (!host.multisampling_supported()) settings.set_flag(UserSettings::kAntialiasing, false);
  enable_element(antialiasing_, host.multisampling_supported());
  set_box(antialiasing_, settings.flag(UserSettings::kAntialiasing));
  // The box stays enabled while the flag is on, even without immediate presentation, so a set flag
  // can still be cleared.
  enable_element(vsync_, settings.flag(UserSettings::kVsync) || host.immediate_present_supported());
  set_box(vsync_, settings.flag(UserSettings::kVsync));
  enable_element(shader_effect_, host.shader_effect_supported());
  set_box(shader_effect_, settings.flag(UserSettings::kPixelShaderEffect));
}

void DisplayPage::fill_shader_labels() {
  const gui::GuiHost& host = manager().host();
  char text[24];
  // Each version holds its major number in the high byte and its minor number in the low byte:
  // 0x0300 reads "vs 3.0".
  const int vs = host.vertex_shader_version(), ps = host.pixel_shader_version();
  std::snprintf(text, sizeof text, "vs %d.%d", vs >> 8, vs & 0xFF);
  // The label's text is replaced only when the formatted string differs.
  if (vertex_shader_.text != text) vertex_shader_.set_text(text);
  std::snprintf(text, sizeof text, "ps %d.%d", ps >> 8, ps & 0xFF);
  if (pixel_shader_.text != text) pixel_shader_.set_text(text);
}

void DisplayPage::paint() {
  // The labels are refreshed on every paint so they follow the device.
  fill_shader_labels();
  PageFrame::paint();
}

// The box shows the value read back from the settings after the flip, not the value that was
// requested.
void DisplayPage::toggle_flag(gui::CheckBox& box, std::uint32_t flag) {
  UserSettings& settings = base::user_settings();
  settings.set_flag(flag, !settings.flag(flag));
  box.set_checked(settings.flag(flag));
}

void DisplayPage::command(std::uint16_t id, int) {
  gui::GuiHost& host = manager().host();
  UserSettings& settings = base::user_settings();
  switch (id) {
    case kModes: {
      const int row = modes_.selected;
      // The row is checked against mode_table_ because it indexes that table directly.
      if (row < 0 || static_cast<std::size_t>(row) >= mode_table_.size()) return;
      const platform::DisplayMode mode = mode_table_[static_cast<std::size_t>(row)];
      host.apply_display_mode(&mode);
      break;
    }
    case kStoredMode:
      // The flag is flipped before the host applies the mode with no explicit choice. The list is
      // then rebuilt and the controls re-derived from the new state.
      toggle_flag(stored_mode_, UserSettings::kUseStoredMode);
      host.apply_display_mode(nullptr);
      fill_modes();
      refresh_mode_controls();
      break;
    case kDeepColour:
      toggle_flag(deep_colour_, UserSettings::kUse32BitModes);
      fill_modes();
      host.apply_display_mode(nullptr);
      refresh_mode_controls();
      break;
    case kLayouts: {
      const char* name = layouts_.text_of(layouts_.selected);
      const std::string stored = settings.text(UserSettings::kLayoutName, UserSettings::kLayoutNameSize);
      // A missing name, or one equal to the stored layout (compared case-insensitively), changes
      // nothing.
      if (name == nullptr || strcasecmp(name, stored.c_str()) == 0) return;
      // The new layout makes new pages; this one is freed only after this
      // handler has returned, and must not be touched once it is replaced.
      const std::string chosen(name);
      host.refresh_gui_layout(chosen.c_str());
      return;
    }
    case kVsync:
      toggle_flag(vsync_, UserSettings::kVsync);
      host.apply_vsync();
      refresh_device_controls();
      break;
    case kAntialiasing:
      toggle_flag(antialiasing_, UserSettings::kAntialiasing);
      host.apply_multisampling();
      refresh_device_controls();
      break;
    case kAspects: {
      const int row = aspects_.selected;
      // Only rows 0..2 from fill_aspects() are stored.
      if (row < 0 || row > 2) return;
      settings.set_i32(UserSettings::kViewAspect, row);
      host.apply_view_aspect();
      break;
    }
    case kShaderEffect:
      toggle_flag(shader_effect_, UserSettings::kPixelShaderEffect);
      host.apply_shader_effect();
      break;
    default:
      break;
  }
}

void DisplayPage::element_changed(gui::GuiElement* element) {
  PageFrame::element_changed(element);
  // Each combo's label takes on the drop-down's current state.
  if (element == &aspects_.drop) aspect_label_.mirror(element->state);
  if (element == &layouts_.drop) layout_label_.mirror(element->state);
}

void DisplayPage::load_from_settings(bool repaint) {
  const UserSettings& settings = base::user_settings();
  refresh_mode_controls();
  refresh_device_controls();
  const int aspect = settings.i32(UserSettings::kViewAspect);
  // An out-of-range stored aspect falls back to row 0.
  aspects_.select(aspect >= 0 && aspect <= 2 ? aspect : 0, false);
  const std::string stored = settings.text(UserSettings::kLayoutName, UserSettings::kLayoutNameSize);
  if (stored.empty() || layouts_.select_by_text(stored.c_str()) < 0) layouts_.select(-1, false);
  const platform::DisplayMode current = manager().host().full_screen_mode();
  // Unlike fill_modes(), a current mode that is not listed leaves the existing selection
  // unchanged.
  for (std::size_t i = 0; i < mode_table_.size(); ++i) {
    if (mode_table_[i].width == current.width && mode_table_[i].height == current.height) {
      modes_.select(static_cast<int>(i), true);
      break;
    }
  }
  if (repaint) paint();
}

}  // namespace pages
