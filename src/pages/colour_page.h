#pragma once
#include <array>
#include <cstdint>

#include "gui/buttons.h"
#include "gui/slider.h"
#include "pages/colour_picker.h"
#include "pages/page_frame.h"
#include "pages/scene_links.h"

namespace pages {

// A square of one colour of the colour table, framed; pressing it opens the
// picker on it.
class ColourSwatch : public gui::GuiElement {
 public:
  ColourSwatch() { kind = 2; }
  void draw(render::GdiBitmap& surface, const base::Rect& area) override;

  std::uint32_t colour = 0;  // a Windows colour value
};

// The colours page: the six phases of the colour cycle, each a light colour
// and the top and bottom of the water's gradient, edited with the picker;
// holding one phase, how long each phase lasts, and the ambient light.
// Everything is written into the colour block of the settings and the
// tank's light follows at once.
class ColourPage : public PageFrame {
 public:
  static constexpr int kType = 3;
  static constexpr std::uint16_t kLightLabel = 3001;
  static constexpr std::uint16_t kWaterLabel = 3002;
  static constexpr std::uint16_t kHoldBox = 3003;
  static constexpr std::uint16_t kHoldLabel = 3004;
  static constexpr std::uint16_t kHoldSlider = 3005;
  static constexpr std::uint16_t kAmbientLabel = 3006;
  static constexpr std::uint16_t kAmbientSlider = 3007;
  static constexpr std::uint16_t kFirstLightSwatch = 3010;
  static constexpr std::uint16_t kFirstWaterSwatch = 3020;
  static constexpr std::int32_t kSwatchGap = 4;
  static constexpr int kPhases = 6;
  static constexpr int kSwatches = 18;

  ColourPage(gui::GuiManager& manager, const SceneLinks& links);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void notify_parent(int code, gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;

  // The swatch of a colour table entry: 0 to 5 the lights, then top and
  // bottom of each phase.
  ColourSwatch& swatch(int entry) { return swatches_[static_cast<std::size_t>(entry)]; }
  ColourPicker& picker() { return picker_; }
  gui::CheckBox& hold_box() { return hold_box_; }
  gui::Slider& hold_slider() { return hold_slider_; }
  gui::Slider& ambient_slider() { return ambient_slider_; }
  gui::GroupCaption& hold_label() { return hold_label_; }

  // The phase a colour table entry belongs to.
  static int phase_of_entry(int entry) { return entry < kPhases ? entry : (entry - kPhases) / 2; }

 private:
  void place_swatches();
  void open_picker(int entry);
  // Makes a phase the current one; a held cycle holds that phase.
  void make_current(int phase);
  void refresh_hold_slider();
  void refresh_ambient_hint();
  bool holding() const;
  int entry_of_id(std::uint16_t id) const;

  const SceneLinks& links_;
  std::array<ColourSwatch, kSwatches> swatches_;
  gui::GroupCaption light_label_;
  gui::GroupCaption water_label_;
  gui::CheckBox hold_box_;
  gui::GroupCaption hold_label_;
  gui::Slider hold_slider_;
  gui::GroupCaption ambient_label_;
  gui::Slider ambient_slider_;
  ColourPicker picker_;
};

}  // namespace pages
