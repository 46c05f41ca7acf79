#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/gui_element.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"

namespace gui {

class ListBox;

// One line of a list. `data` is the owner's own number for the line (an
// index or an id), never a pointer that could outlive what it points at.
struct ListItem {
  std::string text;
  std::intptr_t data = 0;
};

// The body of a list: its rows, drawn by the list.
class ListBody : public GuiElement {
 public:
  explicit ListBody(ListBox& list);
  int key(std::uint32_t message, std::uint32_t virtual_key) override;
  bool mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) override;
  void leave() override;

 private:
  ListBox& list_;
};

// A list of text lines with a vertical scroll bar at its right edge. The
// owner learns what happens through the notification operations, which do
// nothing here except redrawing the body; a page's list turns them into
// commands to the page.
class ListBox : public GuiWindow {
 public:
  ListBox();

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void custom_draw(GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;
  void key_hook(GuiElement* element, std::uint32_t message, std::uint32_t virtual_key) override;

  // Notifications, in their fixed order.
  virtual void redraw_body();
  virtual void selection_changed() {}
  // Before the line's text is freed.
  virtual void item_removed(const ListItem&) {}
  virtual void release(std::int32_t, std::int32_t) {}
  virtual void press(std::int32_t, std::int32_t) {}
  virtual void hover(std::int32_t, std::int32_t, bool) {}
  virtual void double_click(std::int32_t, std::int32_t) {}
  virtual void drag_scroll_step() {}
  virtual void items_swapped(int, int) {}

  // Lines. Each returns the index it worked on, or -1 when it could not.
  int add(const char* text, std::intptr_t data, bool repaint);
  int insert(int index, const char* text, std::intptr_t data, bool repaint);
  // The selection stays on the line that takes the removed one's place, or
  // on the new last line.
  int remove(int index, bool repaint);
  int remove_selected(bool repaint) { return remove(selected, repaint); }
  void clear(bool repaint);
  // Selects a line (clamped to the last one; -1 for none).
  int select(int index, bool scroll_into_view);
  // Case-insensitive.
  int select_by_text(const char* text);
  int select_by_data(std::intptr_t data);
  // Scrolls just enough to show the line.
  void scroll_to(int index);
  const char* text_of(int index) const;
  std::intptr_t data_of(int index) const;
  void set_row_height(std::int32_t height);
  int count() const { return static_cast<int>(items.size()); }
  // The row under a point of the list's own coordinates (may be past the
  // lines).
  int row_at(std::int32_t y) const;

  std::vector<ListItem> items;
  int selected = -1;
  int hot_row = -1;
  std::int32_t row_height = 0;
  int first = 0;
  int visible_rows = 0;
  std::uint32_t background = 0xFFFFFF;
  int text_style = 0;
  bool hover_highlight = false;
  bool reorder = false;
  int drag_scroll_row = -1;
  // The id in commands to the parent window.
  std::uint16_t notify_id = 0;

  ListBody body{*this};
  ScrollBar bar;

 protected:
  friend class ListBody;
  virtual bool body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y);
  virtual int body_key(std::uint32_t message, std::uint32_t virtual_key);
  virtual void body_leave();
  // Lays the body, the rows and the bar out in a list area of this size.
  void layout_rows(std::int32_t top, std::int32_t width, std::int32_t height, bool with_bar);
  void update_bar();
  void swap_items(int a, int b);
  // The rows' frame and text at `area` (the body on the surface).
  void draw_rows(render::GdiBitmap& surface, const base::Rect& area);

  std::int32_t requested_row_height_ = 0;
};

}  // namespace gui
