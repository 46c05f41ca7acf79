#pragma once
#include <array>
#include <cstdint>

#include "gui/buttons.h"
#include "gui/combo_box.h"
#include "gui/slider.h"
#include "pages/page_controls.h"
#include "pages/page_frame.h"

namespace pages {

// The sound and the water: the ambient sound, its volume and whether it
// plays on in the background; the bubbles (on, spread, where they rise,
// how many small and big ones), the floating specks and how often the fish
// are fed. Every control edits its field of the settings and the program
// applies it at once.
class SoundPage : public PageFrame {
 public:
  static constexpr int kType = 2;
  // The feeding interval's slider positions start this far up the scale.
  static constexpr int kFeedingOffset = 10;

  // A percentage slider and the settings field it edits.
  struct PercentSlider {
    std::uint16_t id;
    std::size_t offset;
  };
  static const std::array<PercentSlider, 4> kPercentSliders;

  explicit SoundPage(gui::GuiManager& manager);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void element_changed(gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;

  gui::ComboBox& sound_list() { return sounds_; }
  gui::CheckBox& sound_off_box() { return sound_off_; }
  gui::CheckBox& background_box() { return background_; }
  gui::CheckBox& bubbles_box() { return bubbles_; }
  gui::CheckBox& spread_box() { return spread_; }
  gui::Slider& volume_slider() { return volume_; }
  // The sliders of kPercentSliders, in order.
  gui::Slider& percent_slider(std::size_t index) { return sliders_[index]; }
  gui::Slider& feeding_slider() { return feeding_; }

 private:
  void fill_sounds();
  // The hint of a slider from its label's caption and its value.
  void update_hint(gui::Slider& slider, const ControlLabel& label, bool feeding);
  void update_hints();
  void apply_switch_state();
  // The label of a control, nullptr for none.
  ControlLabel* label_of(const gui::GuiElement* element);

  ControlLabel sounds_label_;
  gui::ComboBox sounds_;
  gui::CheckBox sound_off_;
  ControlLabel volume_label_;
  gui::Slider volume_;
  gui::CheckBox background_;
  gui::CheckBox bubbles_;
  gui::CheckBox spread_;
  std::array<ControlLabel, 4> labels_;
  std::array<gui::Slider, 4> sliders_;
  ControlLabel feeding_label_;
  gui::Slider feeding_;
};

}  // namespace pages
