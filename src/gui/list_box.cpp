/*
 * A scrolling list. ListBody is the row area: it forwards its mouse, key and leave events to the
 * owning ListBox. ListBox keeps the items, the first visible row, the selection and the hot row,
 * and drives a scroll bar window. The list and the bar stay in step both ways: a change to first
 * or to the item count reaches the bar through update_bar, and a scroll of the bar arrives in
 * command, which copies bar.first back. Rows are painted in custom_draw for the body element.
 */
#include "gui/list_box.h"

#include <algorithm>
#include <strings.h>
#include <utility>

#include "gui/control_maths.h"
#include "gui/gui_root.h"
#include "gui/look.h"
#include "platform/window_messages.h"

namespace gui {
namespace {

constexpr std::uint32_t kFrameDark = 0x202020;
constexpr std::uint32_t kFrameLight = 0xE0E0E0;
constexpr std::uint32_t kRowFormat = 36;  // one line, centred vertically
constexpr std::int32_t kTextIndent = 3;

// The wheel delta is the signed high word of wparam; dividing by -120 turns a forward notch (120)
// into -1, a scroll up, 240 into -2 and -120 into +1.
int wheel_notches(std::uint64_t wparam) { return static_cast<std::int16_t>((wparam >> 16) & 0xFFFF) / -120; }

}  // namespace

// Sets the body's kind and its custom_draw flag; ListBox::custom_draw paints the rows for this
// element.
ListBody::ListBody(ListBox& list) : list_(list) {
  kind = part::kListBody;
  custom_draw = true;
}

int ListBody::key(std::uint32_t message, std::uint32_t virtual_key) { return list_.body_key(message, virtual_key); }

bool ListBody::mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  return list_.body_mouse(message, wparam, x, y);
}

void ListBody::leave() { list_.body_leave(); }

// The body is added once, here; layout only moves it, while the bar is added or removed as each
// layout asks.
ListBox::ListBox() {
  kind = part::kList;
  add_element(&body);
}

void ListBox::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  GuiWindow::place(x, y, width, height);
  // The first layout starts at top 0 with the bar shown.
  layout_rows(0, width, height, true);
}

void ListBox::layout_rows(std::int32_t top, std::int32_t width, std::int32_t height, bool with_bar) {
  // The bar is as wide as the scroll track part but never wider than the list.
  const std::int32_t bar_width = with_bar ? std::min(part_size(part::kScrollTrack).width, width) : 0;
  if (with_bar) {
    add_window(&bar);
    bar.place(width - bar_width, top, bar_width, height);
  } else {
    remove_window(&bar);
  }
  body.rect = base::Rect{0, top, width - bar_width, top + height};
  const ListRows rows = list_rows(height, requested_row_height_);
  row_height = rows.row_height;
  visible_rows = rows.visible;
  // first is clamped so the last page stays full: with 20 items and 5 visible rows, first is at
  // most 15.
  first = std::clamp(first, 0, std::max(0, count() - visible_rows));
  update_bar();
}

void ListBox::set_row_height(std::int32_t height) {
  requested_row_height_ = height;
  // Keeps the body's top and height and whether the bar is shown; only the row height changes.
  layout_rows(body.rect.top, rect.width(), body.rect.height(), has_window(&bar));
}

void ListBox::update_bar() { bar.set_positions(first, visible_rows, count()); }

int ListBox::row_at(std::int32_t y) const { return list_row_at(y, body.rect.top, first, row_height); }

void ListBox::command(std::uint16_t id, int) {
  if (id == part::kScrollBar) {
    // Copies the bar's position without calling update_bar, so nothing is sent back to the bar.
    first = bar.first;
    redraw_body();
  }
}

void ListBox::redraw_body() { body.redraw(); }

void ListBox::custom_draw(GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  if (element == &body) draw_rows(surface, area);
}

void ListBox::draw_rows(render::GdiBitmap& surface, const base::Rect& area) {
  base::Rect inner = area;
  // inner is passed by reference to draw_frame; the fill and the rows then use it as it is
  // afterwards.
  draw_frame(surface, inner, safe_colour(kFrameDark), safe_colour(kFrameLight));
  fill_area(surface, inner, safe_colour(background));
  if (row_height <= 0) return;
  const std::uint32_t colour = safe_colour(style_colour(text_style, kStateNormal));
  // last stops at the final item: with first 15, 5 visible rows and 18 items, rows 15 to 17 are
  // drawn.
  const int last = std::min(first + visible_rows - 1, count() - 1);
  for (int index = first; index <= last; ++index) {
    const std::int32_t top = area.top + (index - first) * row_height;
    // Each row is clipped to inner, so a partly visible last row stays inside the frame.
    const base::Rect row = base::intersect(base::Rect{inner.left, top, inner.right, top + row_height}, inner);
    base::Rect text_area = row;
    text_area.left += kTextIndent;
    draw_style_text(surface, text_style, items[static_cast<std::size_t>(index)].text.c_str(), text_area, colour,
                    kRowFormat);
    // A hot row is inverted instead of outlined, so a row that is both hot and selected shows only
    // the hover look while hover_highlight is on.
    if (index == hot_row && hover_highlight) {
      invert_area(surface, row);
    } else if (index == selected) {
      base::Rect outline = row;
      draw_frame(surface, outline, safe_colour(0), safe_colour(0));
    }
  }
}

int ListBox::add(const char* text, std::intptr_t data, bool repaint) { return insert(count(), text, data, repaint); }

int ListBox::insert(int index, const char* text, std::intptr_t data, bool repaint) {
  index = std::clamp(index, 0, count());
  items.insert(items.begin() + index, ListItem{text != nullptr ? text : "", data});
  // The selection moves with its item; with no selection (-1) nothing shifts.
  if (selected >= index) ++selected;
  update_bar();
  if (repaint) redraw_body();
  return index;
}

int ListBox::remove(int index, bool repaint) {
  if (index < 0 || index >= count()) return -1;
  // item_removed sees the item before it is erased.
  item_removed(items[static_cast<std::size_t>(index)]);
  items.erase(items.begin() + index);
  // Selected 4 and removing 2 gives 3; removing the selected last item of 5 selects the new last,
  // 3; removing the only item gives -1.
  if (selected > index) {
    --selected;
  } else if (selected == index) {
    selected = std::min(index, count() - 1);
  }
  hot_row = -1;
  first = std::clamp(first, 0, std::max(0, count() - visible_rows));
  update_bar();
  if (repaint) redraw_body();
  return index;
}

void ListBox::clear(bool repaint) {
  while (!items.empty()) remove(count() - 1, false);
  selected = -1;
  hot_row = -1;
  first = 0;
  update_bar();
  if (repaint) redraw_body();
}

int ListBox::select(int index, bool scroll_into_view) {
  // Indices past the end select the last item, any negative index clears the selection, and an
  // empty list gives -1.
  if (index >= count()) index = count() - 1;
  if (index < 0) index = -1;
  const bool changed_selection = index != selected;
  selected = index;
  // Scrolling happens even when the selection is unchanged; the redraw and selection_changed
  // happen only on a change.
  if (scroll_into_view && index >= 0) scroll_to(index);
  if (changed_selection) {
    redraw_body();
    selection_changed();
  }
  return selected;
}

int ListBox::select_by_text(const char* text) {
  if (text == nullptr) return -1;
  for (int index = 0; index < count(); ++index) {
    if (strcasecmp(items[static_cast<std::size_t>(index)].text.c_str(), text) == 0) return select(index, true);
  }
  return -1;
}

int ListBox::select_by_data(std::intptr_t data) {
  for (int index = 0; index < count(); ++index) {
    if (items[static_cast<std::size_t>(index)].data == data) return select(index, true);
  }
  return -1;
}

// Scrolls just far enough to show the row: with first 0 and 5 visible rows, index 7 gives first 3.
void ListBox::scroll_to(int index) {
  if (index < 0 || index >= count()) return;
  int new_first = first;
  if (index < first) {
    new_first = index;
  } else if (visible_rows > 0 && index >= first + visible_rows) {
    new_first = index - visible_rows + 1;
  }
  new_first = std::clamp(new_first, 0, std::max(0, count() - visible_rows));
  if (new_first == first) return;
  first = new_first;
  update_bar();
  redraw_body();
}

const char* ListBox::text_of(int index) const {
  return index >= 0 && index < count() ? items[static_cast<std::size_t>(index)].text.c_str() : nullptr;
}

std::intptr_t ListBox::data_of(int index) const {
  return index >= 0 && index < count() ? items[static_cast<std::size_t>(index)].data : 0;
}

// Neither index is checked, so both must be valid items; selected is not updated here.
void ListBox::swap_items(int a, int b) {
  std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
  items_swapped(a, b);
}

bool ListBox::body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  using namespace platform;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (items.empty()) break;
      // A click below the last row selects the last item, because the row is clamped into the
      // items.
      select(std::clamp(row_at(y), 0, count() - 1), true);
      if (message == WM_LBUTTONDOWN) {
        press(x, y);
      } else {
        double_click(x, y);
      }
      break;
    case WM_LBUTTONUP:
      if (body.rect.contains(x, y)) release(x, y);
      break;
    case WM_MOUSEMOVE:
      // Dragging with the left button held moves the selection, and with reorder on it carries the
      // selected item along by swapping.
      if ((wparam & MK_LBUTTON) != 0) {
        if (items.empty()) break;
        if (y >= body.rect.top && y < body.rect.bottom) {
          const int row = std::clamp(row_at(y), 0, count() - 1);
          if (row != selected) {
            if (reorder && selected >= 0) swap_items(selected, row);
            select(row, true);
          }
        } else {
          // Above or below the body: one row per move, the selection on the
          // row that came into view.
          const bool upward = y < body.rect.top;
          // With 20 items, 5 visible rows and first 15, dragging below keeps first at 15 and
          // selects row 19.
          const int new_first = std::clamp(first + (upward ? -1 : 1), 0, std::max(0, count() - visible_rows));
          if (new_first != first) {
            first = new_first;
            update_bar();
          }
          const int row = upward ? first : std::min(first + visible_rows - 1, count() - 1);
          if (row != selected && row >= 0) {
            if (reorder && selected >= 0) swap_items(selected, row);
            select(row, false);
          }
          redraw_body();
          drag_scroll_step();
        }
        hover(x, y, true);
      } else {
        // Without a button pressed, the hot row follows the cursor; it is -1 outside the body or
        // past the last item.
        int row = body.rect.contains(x, y) ? row_at(y) : -1;
        if (row >= count()) row = -1;
        if (row != hot_row) {
          hot_row = row;
          if (hover_highlight) redraw_body();
        }
        hover(x, y, false);
      }
      break;
    case WM_MOUSEWHEEL:
      // The bar tells this list (command 11), which redraws the body.
      bar.scroll_by(wheel_notches(wparam) * std::max(visible_rows, 1));
      break;
    default:
      break;
  }
  return false;
}

int ListBox::body_key(std::uint32_t message, std::uint32_t virtual_key) {
  using namespace platform;
  // Returns 1 for other messages and keys and 0 when a key moved the selection.
  if (message != WM_KEYDOWN || items.empty()) return 1;
  int target = selected;
  switch (virtual_key) {
    case VK_PRIOR:
      // Page keys move by a page, at least one row; with no selection (-1), Down lands on 0 and Up
      // is clamped to 0.
      target -= std::max(visible_rows, 1);
      break;
    case VK_NEXT:
      target += std::max(visible_rows, 1);
      break;
    case VK_END:
      target = count() - 1;
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      target += 1;
      break;
    case VK_LEFT:
    case VK_UP:
      target -= 1;
      break;
    default:
      return 1;
  }
  select(std::clamp(target, 0, count() - 1), true);
  return 0;
}

// Does nothing; the list's keys come through ListBody::key instead.
void ListBox::key_hook(GuiElement*, std::uint32_t, std::uint32_t) {}

// Clears the hot row when the cursor leaves the body, redrawing only if a row was hot and
// highlighting is on.
void ListBox::body_leave() {
  if (hot_row == -1) return;
  hot_row = -1;
  if (hover_highlight) redraw_body();
}

}  // namespace gui
