#pragma once
#include <cstdint>
#include <string>

#include "gui/gui_element.h"
#include "gui/popup_window.h"
#include "gui/slider.h"
#include "pages/colour_model.h"
#include "render/packed_dib.h"

namespace gui {
class GuiManager;
}

namespace pages {

// The small pop-up that edits one colour: red, green, blue and brightness
// sliders and a hue-and-saturation wheel. It opens under a swatch of the
// window that holds it and tells that window command(kId, entry) after
// every change of the colour.
class ColourPicker : public gui::PopupWindow {
 public:
  static constexpr std::uint16_t kId = 3040;
  static constexpr std::uint16_t kRedId = 3041;
  static constexpr std::uint16_t kGreenId = 3042;
  static constexpr std::uint16_t kBlueId = 3043;
  static constexpr std::uint16_t kBrightnessId = 3044;
  static constexpr std::uint16_t kWheelId = 3045;
  static constexpr std::int32_t kWidth = 200;
  static constexpr std::int32_t kHeight = 94;
  static constexpr std::uint32_t kBackground = 0xC8FFFF;  // a Windows colour value

  explicit ColourPicker(gui::GuiManager& manager);

  // Opens in `holder` for the colour table entry `entry` holding `colorref`:
  // centred under the swatch (holder coordinates), kept inside the holder,
  // above the swatch when there is no room below.
  void open(gui::GuiWindow& holder, const base::Rect& swatch, int entry, std::uint32_t colorref);
  void close_popup() override;
  bool is_open() const { return open_; }
  int entry() const { return entry_; }

  Rgb colour() const { return rgb_; }
  std::uint32_t colorref() const { return colorref_of(rgb_); }
  const Hsb& hsb() const { return hsb_; }
  double wheel_radius() const { return static_cast<double>(wheel_image_.width()) / 2.0; }

  // The readouts: "R(r)  G(g)  B(b)" and "H(h)  S(s%)  B(b%)".
  std::string rgb_text() const;
  std::string hsb_text() const;

  void command(std::uint16_t id, int code) override;
  bool mouse_hook(gui::GuiElement* element, std::uint32_t message, std::uint64_t wparam, std::int32_t x,
                  std::int32_t y) override;
  void custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;

  gui::Slider& slider(int i) { return *sliders_[i]; }
  gui::GuiElement& wheel() { return wheel_; }
  // The wheel's centre in the picker's coordinates.
  gui::Point wheel_centre() const;

 private:
  void place_members();
  // The sliders (without notifying) and the readouts follow the colour.
  void show_colour(bool rgb_sliders, bool brightness_slider);
  void colour_changed();
  bool pick_on_wheel(std::int32_t x, std::int32_t y);

  gui::GuiManager& manager_;
  gui::GuiElement background_;
  gui::Slider red_;
  gui::Slider green_;
  gui::Slider blue_;
  gui::Slider brightness_;
  gui::Slider* sliders_[4] = {&red_, &green_, &blue_, &brightness_};
  gui::GuiElement wheel_;
  render::PackedDib wheel_image_;
  bool wheel_loaded_ = false;
  bool open_ = false;
  int entry_ = -1;
  Rgb rgb_;
  Hsb hsb_;
};

}  // namespace pages
