/*
 * Runs the pop-up colour picker: red, green, blue and brightness sliders beside a hue and
 * saturation wheel, all drawn by custom_draw. open reads the swatch's colour into rgb_ and hsb_,
 * places the pop-up by the swatch and builds its members. Each slider move or wheel pick updates
 * both colour forms, refreshes the other controls and reports to the parent with command(kId,
 * entry_).
 */
#include "pages/colour_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "gui/gui_focus.h"
#include "gui/gui_manager.h"
#include "gui/look.h"
#include "platform/window_messages.h"
#include "render/dib_drawing.h"

namespace pages {
namespace {

// Layout within the pop-up: the four slider rows, with a wider gap before brightness, the wheel's
// corner, and the sizes of the samples and the marker.
constexpr std::int32_t kSliderX = 26;
constexpr std::int32_t kSliderWidth = 80;
constexpr std::int32_t kSliderHeight = 16;
constexpr std::int32_t kSliderTops[4] = {8, 28, 48, 72};
constexpr std::int32_t kWheelX = 110;
constexpr std::int32_t kWheelY = 4;
constexpr std::int32_t kSample = 14;
constexpr std::int32_t kMarker = 6;
// Sample fills in 0x00BBGGRR order: red, green and blue, as the first three sliders.
constexpr std::uint32_t kSampleColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};

}  // namespace

ColourPicker::ColourPicker(gui::GuiManager& manager) : manager_(manager) {
  // The background is disabled so it does not react; custom_draw sends the drawing of these
  // elements here, and mouse_hook sends the wheel's mouse messages to mouse_hook.
  background_.state = gui::kStateDisabled;
  background_.custom_draw = true;
  for (gui::Slider* slider : sliders_) slider->custom_draw = true;
  wheel_.custom_draw = true;
  wheel_.mouse_hook = true;
}

gui::Point ColourPicker::wheel_centre() const {
  return gui::Point{wheel_.rect.left + wheel_.rect.width() / 2, wheel_.rect.top + wheel_.rect.height() / 2};
}

void ColourPicker::place_members() {
  // The wheel picture is loaded at the first placing only.
  if (!wheel_loaded_) {
    wheel_loaded_ = true;
    manager_.load_skin_picture("HSL", wheel_image_);
  }
  background_.setup(kId, 0, 0, kWidth, kHeight, nullptr, nullptr);
  add_element(&background_);
  const std::uint16_t ids[4] = {kRedId, kGreenId, kBlueId, kBrightnessId};
  for (int i = 0; i < 4; ++i) {
    sliders_[i]->set_range(0, 255);
    sliders_[i]->setup(ids[i], kSliderX, kSliderTops[i], kSliderWidth, kSliderHeight, nullptr, nullptr);
    add_element(sliders_[i]);
  }
  // The wheel is as big as its picture; without one it has no size and
  // takes no clicks.
  const std::int32_t side = wheel_image_.width();
  wheel_.setup(kWheelId, kWheelX, kWheelY, side, side, nullptr, nullptr);
  add_element(&wheel_);
}

void ColourPicker::open(gui::GuiWindow& holder, const base::Rect& swatch, int entry, std::uint32_t colorref) {
  // Only one pop-up stays open: any other is closed first.
  if (gui::open_popup() != nullptr) gui::close_open_popup();
  entry_ = entry;
  rgb_ = rgb_of_colorref(colorref);
  hsb_ = hsb_from_rgb(rgb_);
  const std::int32_t room_x = holder.rect.width() - kWidth;
  const std::int32_t room_y = holder.rect.height() - kHeight;
  // Centred under the swatch, or above it when it would run past the holder's bottom; a swatch
  // spanning x 100 to 120 centres the pop-up on x 110.
  std::int32_t x = (swatch.left + swatch.right) / 2 - kWidth / 2;
  std::int32_t y = swatch.bottom;
  if (y > room_y) y = swatch.top - kHeight;
  // Both are then clamped into the holder; max(…, 0) keeps the range valid when the holder is
  // smaller than the pop-up, pinning it at 0.
  x = std::clamp(x, 0, std::max(room_x, 0));
  y = std::clamp(y, 0, std::max(room_y, 0));
  place(x, y, kWidth, kHeight);
  place_members();
  open_ = true;
  holder.add_window(this);
  gui::set_open_popup(this);
  show_colour(true, true);
  paint();
  manager_.show_hint(background_.kind, hsb_text().c_str());
}

void ColourPicker::close_popup() {
  if (!open_) return;
  open_ = false;
  if (gui::open_popup() == this) gui::set_open_popup(nullptr);
  gui::GuiElement* hot = gui::hot_element();
  // A hot control of the picker is reset so it is not left pressed or dragging once the picker
  // goes.
  if (hot != nullptr && hot->holder() == this) {
    hot->state = gui::kStateNormal;
    hot->dragging = false;
    gui::set_hot_element(nullptr);
  }
  GuiWindow* holder = parent();
  if (holder == nullptr) return;
  holder->remove_window(this);
  holder->paint();
}

std::string ColourPicker::rgb_text() const {
  char text[48];
  std::snprintf(text, sizeof text, "R(%d)  G(%d)  B(%d)", rgb_.r, rgb_.g, rgb_.b);
  return text;
}

std::string ColourPicker::hsb_text() const {
  char text[48];
  // The hue and both percentages are truncated: saturation 127.5 and brightness 128 both show as
  // 50%.
  std::snprintf(text, sizeof text, "H(%d)  S(%d%%)  B(%d%%)", static_cast<int>(hsb_.hue),
                static_cast<int>(hsb_.saturation * 100.0 / 255.0), hsb_.brightness * 100 / 255);
  return text;
}

void ColourPicker::show_colour(bool rgb_sliders, bool brightness_slider) {
  // The flags let the caller skip the sliders the user is moving, so a drag is not reset under the
  // pointer.
  if (rgb_sliders) {
    red_.set_value(rgb_.r, false);
    green_.set_value(rgb_.g, false);
    blue_.set_value(rgb_.b, false);
  }
  if (brightness_slider) brightness_.set_value(hsb_.brightness, false);
  const std::string rgb = rgb_text();
  const std::string hsb = hsb_text();
  for (gui::Slider* slider : {&red_, &green_, &blue_}) slider->set_hint(rgb.c_str());
  brightness_.set_hint(hsb.c_str());
  wheel_.set_hint(hsb.c_str());
  background_.set_hint(hsb.c_str());
}

void ColourPicker::colour_changed() {
  if (parent() != nullptr) parent()->command(kId, entry_);
  // The readout of the control in use follows at once.
  gui::GuiElement* hot = gui::hot_element();
  if (hot != nullptr && hot->holder() == this) manager_.show_hint(hot->kind, hot->hint_or_null());
}

void ColourPicker::command(std::uint16_t id, int) {
  if (!open_) return;
  if (id == kRedId || id == kGreenId || id == kBlueId) {
    // An RGB slider moved: hue, saturation and brightness follow, and so do the brightness slider
    // and the wheel marker.
    rgb_ = Rgb{static_cast<std::uint8_t>(red_.value), static_cast<std::uint8_t>(green_.value),
               static_cast<std::uint8_t>(blue_.value)};
    hsb_ = hsb_from_rgb(rgb_);
    show_colour(false, true);
    wheel_.redraw();
  } else if (id == kBrightnessId) {
    // Brightness moved: hue and saturation stay, so the wheel marker stays put and only the RGB
    // sliders change.
    hsb_.brightness = brightness_.value;
    rgb_ = rgb_from_hsb(hsb_);
    show_colour(true, false);
  } else {
    return;
  }
  colour_changed();
}

bool ColourPicker::pick_on_wheel(std::int32_t x, std::int32_t y) {
  const gui::Point centre = wheel_centre();
  double hue = 0.0, saturation = 0.0;
  // Screen y grows downwards, so dy is flipped to make upwards positive; a point outside the wheel
  // changes nothing and returns false. Brightness is kept.
  if (!wheel_pick(x - centre.x, centre.y - y, wheel_radius(), hue, saturation)) return false;
  hsb_.hue = hue;
  hsb_.saturation = saturation;
  rgb_ = rgb_from_hsb(hsb_);
  show_colour(true, false);
  wheel_.redraw();
  colour_changed();
  return true;
}

bool ColourPicker::mouse_hook(gui::GuiElement* element, std::uint32_t message, std::uint64_t wparam, std::int32_t x,
                              std::int32_t y) {
  using namespace platform;
  if (element != &wheel_) return false;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press anywhere in the wheel's square starts a drag, even outside the circle, where the
      // pick itself does nothing.
      wheel_.dragging = true;
      pick_on_wheel(x, y);
      return true;
    case WM_MOUSEMOVE:
      // Moves pick only during a drag with the left button still down.
      if (!wheel_.dragging || (wparam & MK_LBUTTON) == 0) return false;
      pick_on_wheel(x, y);
      return true;
    case WM_LBUTTONUP:
      wheel_.dragging = false;
      return false;
    default:
      return wheel_.dragging;
  }
}

void ColourPicker::custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  gui::fill_area(surface, area, kBackground);
  if (element == &background_) {
    base::Rect frame = area;
    gui::draw_frame(surface, frame, 0xFFFFFF, 0x404040);
    gui::draw_frame(surface, frame, 0xF0F0F0, 0x9A9A9A);
    // The samples left of the sliders: the three primaries, then a grey
    // ramp for the brightness.
    const std::int32_t left = area.left + kSliderX - kSample - 6;
    for (int i = 0; i < 3; ++i) {
      const std::int32_t top = area.top + kSliderTops[i] + (kSliderHeight - kSample) / 2;
      gui::fill_area(surface, base::Rect{left, top, left + kSample, top + kSample}, kSampleColours[i]);
    }
    const std::int32_t top = area.top + kSliderTops[3] + (kSliderHeight - kSample) / 2;
    for (std::int32_t i = 0; i < kSample; ++i) {
      // The grey ramp runs across the sample's 14 columns: column 7 gets 7 × 255 / 14 = 127, and ×
      // 0x010101 puts it in all three channels.
      const std::uint32_t grey = static_cast<std::uint32_t>(i * 255 / kSample);
      gui::fill_area(surface, base::Rect{left + i, top, left + i + 1, top + kSample}, grey * 0x010101);
    }
    return;
  }
  // Without a wheel picture, only the background fill is drawn.
  if (element != &wheel_ || wheel_image_.empty()) return;
  render::draw_strip_frame(wheel_image_, 1, surface, area.left, area.top, 0);
  // The marker: at the hue's angle, as far out as the saturation.
  const double radius = wheel_radius();
  const double angle = hsb_.hue * std::numbers::pi / 180.0;
  const double distance = hsb_.saturation / 255.0 * radius;
  const std::int32_t cx = area.left + area.width() / 2 + static_cast<std::int32_t>(std::lround(std::cos(angle) * distance));
  // The sine is subtracted because screen y grows downwards: hue 90 at saturation 255 puts the
  // marker straight above the centre, one radius out.
  const std::int32_t cy = area.top + area.height() / 2 - static_cast<std::int32_t>(std::lround(std::sin(angle) * distance));
  base::Rect marker{cx - kMarker / 2, cy - kMarker / 2, cx + kMarker / 2, cy + kMarker / 2};
  gui::draw_frame(surface, marker, 0x000000, 0x000000);
  gui::draw_frame(surface, marker, 0xFFFFFF, 0xFFFFFF);
}

}  // namespace pages
