#pragma once
#include <array>
#include <cstdint>

#include "base/rect.h"
#include "gui/gui_element.h"

namespace gui {

// The strip of icons a right click opens over the scene: where it sits,
// how far it has faded in and which icon the mouse is over. Drawing is the
// manager's; this is the geometry and the state.
class PopupToolbar {
 public:
  struct Icon {
    std::int32_t x;
    std::int32_t width;
  };
  // The icons' columns in the strip picture; every icon is as high as the
  // strip.
  static constexpr std::array<Icon, 5> kIcons{{{0, 52}, {52, 51}, {103, 49}, {152, 51}, {203, 52}}};
  // The opacity it opens with; each frame adds the frame time up to 1.
  static constexpr float kOpeningOpacity = 0.01f;

  // Centres a strip of the given size on (x, y) of a screen of the given
  // size; moved left or up just enough to stay clear of the right and
  // bottom edges (the left and top edges are not corrected).
  void open(std::int32_t x, std::int32_t y, std::int32_t strip_width, std::int32_t strip_height,
            std::int32_t screen_width, std::int32_t screen_height);
  void hide();
  void advance(double seconds);
  // The screen changed size: a strip now within `margin` of the right or
  // bottom edge is opened again around the screen's centre.
  void resized(std::int32_t screen_width, std::int32_t screen_height, std::int32_t margin);

  // The icon under a screen point, -1 for none.
  int icon_at(std::int32_t x, std::int32_t y) const;
  // Makes the icon under the point the hovered one; whether that changed.
  bool hover(std::int32_t x, std::int32_t y);

  bool visible() const { return opacity_ > 0.0f; }
  float opacity() const { return opacity_; }
  int hovered() const { return hovered_; }
  // Where it was opened (before the edge corrections) and where it is.
  Point centre() const { return centre_; }
  Point top_left() const { return top_left_; }
  base::Rect strip_rect() const;
  // An icon's rectangle on the screen.
  base::Rect icon_rect(int icon) const;

 private:
  Point centre_;
  Point top_left_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  float opacity_ = 0.0f;
  int hovered_ = -1;
};

}  // namespace gui
