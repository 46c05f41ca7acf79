#pragma once
#include <cstdint>

#include "gui/gui_element.h"
#include "gui/gui_window.h"

namespace gui {

class ScrollBar;

// The thumb of a scroll bar: dragged along the track, drawn over it.
class ScrollBarThumb : public GuiElement {
 public:
  explicit ScrollBarThumb(ScrollBar& bar) : bar_(bar) {}
  void redraw() override;
  bool mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) override;

 private:
  ScrollBar& bar_;
};

// The track: a press above or below the thumb pages; the track itself is
// drawn by the bar under the thumb.
class ScrollBarTrack : public GuiElement {
 public:
  void draw(render::GdiBitmap&, const base::Rect&) override {}
  void redraw() override;
};

// A vertical scroll bar over `total` positions of which `visible` show from
// `first` on: an up button, a down button (both repeat while held), the
// track and the thumb. Every change of `first` repaints the thumb and tells
// the parent window command(11, first).
class ScrollBar : public GuiWindow {
 public:
  ScrollBar();

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void element_changed(GuiElement* element) override;
  void draw_background(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy) override;

  // New positions; the thumb is placed and drawn again.
  void set_positions(int new_first, int new_visible, int new_total);
  // Moves `first` by delta (kept in range); whether it moved.
  bool scroll_by(int delta);
  // The thumb placed for `first`, and the track under it drawn again.
  void place_thumb();
  void repaint_track();
  int last_first() const { return total > visible ? total - visible : 0; }

  int first = 0;
  int visible = 0;
  int total = 0;
  // Where the track was pressed: -1 above the thumb, 1 below it.
  int zone = 0;

  GuiElement up;
  GuiElement down;
  ScrollBarThumb thumb{*this};
  ScrollBarTrack track;

 private:
  void moved();
};

}  // namespace gui
