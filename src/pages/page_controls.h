#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/combo_box.h"
#include "gui/gui_element.h"
#include "gui/list_box.h"
#include "gui/settings_page.h"

namespace pages {

// The caption of the control beside it: it takes no clicks and shows the
// control's look (hovered, or greyed while the control is disabled).
class ControlLabel : public gui::GuiElement {
 public:
  ControlLabel() { no_hover_look = false; }
  bool hit_test(std::int32_t, std::int32_t, bool) override { return false; }
  // Takes the look of a control state.
  void mirror(int control_state);
};

// Greys an element out or brings it back.
void enable_element(gui::GuiElement& element, bool on);
void enable_combo(gui::ComboBox& combo, bool on);

// The width of a list's scroll bar.
std::int32_t scroll_bar_width();

// Text in `colour` over the shadow of text style `style`, one pixel right
// and down; the text's one-line width.
std::int32_t draw_shadowed_text(render::GdiBitmap& surface, std::string_view text, const base::Rect& area,
                                std::int32_t font, int style, std::uint32_t colour, std::uint32_t format);

// Paints a list's body the way the pages show their lists: a sunken frame
// round a deep blue-green ground; the area inside the frame.
base::Rect draw_list_ground(render::GdiBitmap& surface, const base::Rect& area);

// The list's body with each visible row drawn by draw_row(row rectangle,
// item index).
template <class DrawRow>
void draw_list_rows(const gui::ListBox& list, render::GdiBitmap& surface, const base::Rect& area, DrawRow draw_row) {
  const base::Rect inner = draw_list_ground(surface, area);
  if (list.row_height <= 0) return;
  const int last = std::min(list.first + list.visible_rows - 1, list.count() - 1);
  for (int index = list.first; index <= last; ++index) {
    const std::int32_t top = inner.top + (index - list.first) * list.row_height;
    draw_row(base::intersect(base::Rect{inner.left, top, inner.right, top + list.row_height}, inner), index);
  }
}

// Places a drop-down list in the rectangle the tables give its id (the
// rectangle's height is how far the open list may reach) and adds it to
// the page; false without a rectangle.
bool add_combo(gui::SettingsPage& page, gui::ComboBox& combo, std::uint16_t id);

// The files of a folder with the given extension (compared without regard
// to case), their names without it, sorted; only names that fit in
// `capacity` bytes with their terminating zero.
std::vector<std::string> file_names(const std::string& folder, const char* extension, std::size_t capacity);

}  // namespace pages
