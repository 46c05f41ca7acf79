#pragma once
#include <cstdint>
#include <vector>

#include "gui/buttons.h"
#include "gui/combo_box.h"
#include "pages/page_controls.h"
#include "pages/page_frame.h"
#include "platform/display_info.h"

namespace pages {

// The display and the panel: the full-screen mode and its colour depth,
// the view's shape, the panel layout, waiting for the vertical sync,
// smoothing the edges, the scene effect that needs newer shaders, and the
// shader versions of the device.
class DisplayPage : public PageFrame {
 public:
  static constexpr int kType = 5;

  explicit DisplayPage(gui::GuiManager& manager);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void element_changed(gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;
  void paint() override;

  gui::ComboBox& mode_list() { return modes_; }
  gui::ComboBox& layout_list() { return layouts_; }
  gui::ComboBox& aspect_list() { return aspects_; }
  gui::CheckBox& stored_mode_box() { return stored_mode_; }
  gui::CheckBox& deep_colour_box() { return deep_colour_; }
  gui::CheckBox& vsync_box() { return vsync_; }
  gui::CheckBox& antialiasing_box() { return antialiasing_; }
  gui::CheckBox& shader_effect_box() { return shader_effect_; }
  const gui::GuiElement& vertex_shader_label() const { return vertex_shader_; }
  const gui::GuiElement& pixel_shader_label() const { return pixel_shader_; }

 private:
  void fill_modes();
  void fill_layouts();
  void fill_aspects();
  // The mode controls after a change of the mode flags or the mode list.
  void refresh_mode_controls();
  void refresh_device_controls();
  void fill_shader_labels();
  void toggle_flag(gui::CheckBox& box, std::uint32_t flag);

  gui::CheckBox stored_mode_;
  gui::ComboBox modes_;
  gui::CheckBox deep_colour_;
  ControlLabel aspect_label_;
  gui::ComboBox aspects_;
  ControlLabel layout_label_;
  gui::ComboBox layouts_;
  gui::CheckBox vsync_;
  gui::CheckBox antialiasing_;
  gui::CheckBox shader_effect_;
  ControlLabel vertex_shader_;
  ControlLabel pixel_shader_;
  std::vector<platform::DisplayMode> mode_table_;
};

}  // namespace pages
