#pragma once
#include <cstdint>

#include "gui/gui_element.h"

namespace gui {

// A horizontal slider. The element's rectangle is the thumb; the drag
// bounds are the track, as wide as the slider was set up and as high as the
// thumb image. The thumb follows the value, except while it is dragged,
// when the value follows the thumb.
class Slider : public GuiElement {
 public:
  Slider() { kind = 8; }

  void draw(render::GdiBitmap& surface, const base::Rect& area) override;
  void setup(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             const char* text, const char* hint) override;
  bool hit_test(std::int32_t x, std::int32_t y, bool button_down) override;
  void redraw() override;
  int key(std::uint32_t message, std::uint32_t virtual_key) override;
  bool mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) override;
  // Places the thumb for the value and draws it; with notify the holder
  // hears command(id, 0).
  virtual void value_changed(bool notify);

  // The value clamped to the range.
  void set_value(int new_value, bool notify);
  void add(int delta) { set_value(static_cast<int>(static_cast<long long>(value) + delta), true); }
  void set_range(int new_minimum, int new_maximum);

  // The track in the holder's coordinates.
  const base::Rect& track() const { return drag_bounds; }

  int value = 0;
  int minimum = 0;
  int maximum = 100;
  int page_step = 5;
  // Where the last hit test landed: -2 before the thumb, 1 on it, 2 after
  // it, 0 outside.
  int zone = 0;

 private:
  void place_thumb();
};

}  // namespace gui
