/*
 * A ListBox that folds into a one-row field with a drop button and unfolds into a list below it.
 * ComboDropButton covers the field, draws it, and passes keys back to the combo box. open makes
 * this box the single open popup, closing any other combo box first, then grows rect down over the
 * rows. close, choose and place all end in layout_closed, which shrinks the rect back to the field
 * and hides the rows. The parent is told through notify_id only when choose changes the selection.
 */
#include "gui/combo_box.h"

#include <algorithm>

#include "gui/gui_focus.h"
#include "gui/gui_root.h"
#include "gui/look.h"
#include "platform/window_messages.h"

namespace gui {
namespace {

constexpr std::uint32_t kFieldDark = 0x7F7F7F;
constexpr std::uint32_t kFieldLight = 0xE0E0E0;
constexpr std::uint32_t kDisabledFill = 0xC0C0C0;
constexpr std::uint32_t kRowFormat = 36;
constexpr std::int32_t kTextIndent = 3;
constexpr std::int32_t kDefaultRowHeight = 20;
constexpr std::int32_t kDropDownPad = 5;
constexpr std::uint32_t kVkF4 = 0x73;

}  // namespace

// The button's id is the one that command checks to open or close the list.
ComboDropButton::ComboDropButton(ComboBox& combo) : combo_(combo) { kind = id = part::kComboButton; }

void ComboDropButton::draw(render::GdiBitmap& surface, const base::Rect& area) {
  combo_.draw_field(surface, area);
  draw_part(kind, surface, area, state);
}

bool ComboDropButton::hit_test(std::int32_t x, std::int32_t y, bool button_down) {
  // A disabled combo box never reacts to its button.
  return !combo_.disabled && GuiElement::hit_test(x, y, button_down);
}

int ComboDropButton::key(std::uint32_t message, std::uint32_t virtual_key) {
  return combo_.body_key(message, virtual_key);
}

ComboBox::ComboBox() {
  kind = part::kCombo;
  hover_highlight = true;
  requested_row_height_ = kDefaultRowHeight;
  add_element(&drop);
}

ComboBox::~ComboBox() { forget_window(this); }

// An open list closes first. The window itself gets only the field height, and the height given is
// kept as the most the open list may take.
void ComboBox::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (open_) close();
  GuiWindow::place(x, y, width, field_height);
  open_height_ = std::max(height, field_height);
  layout_closed();
}

void ComboBox::layout_closed() {
  rect.bottom = rect.top + field_height;
  remove_window(&bar);
  body.visible = false;
  // The closed body has no height and sits at the field's bottom. The drop button covers the whole
  // field.
  body.rect = base::Rect{0, field_height, rect.width(), field_height};
  drop.rect = base::Rect{0, 0, rect.width(), field_height};
}

void ComboBox::draw_field(render::GdiBitmap& surface, const base::Rect& field) {
  base::Rect inner = field;
  draw_frame(surface, inner, safe_colour(kFieldDark), safe_colour(kFieldLight));
  fill_area(surface, inner, safe_colour(disabled ? kDisabledFill : background));
  const char* shown = text_of(selected);
  // With no selected text, only the framed, filled field is drawn.
  if (shown == nullptr) return;
  base::Rect text_area = inner;
  text_area.left += kTextIndent;
  // The text stops 2 pixels short of the drop button.
  text_area.right = std::min(text_area.right, field.right - part_size(part::kComboButton).width - 2);
  const int text_state = disabled ? kStateDisabled : kStateNormal;
  draw_style_text(surface, text_style, shown, text_area, safe_colour(style_colour(text_style, text_state)),
                  kRowFormat);
}

void ComboBox::custom_draw(GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  if (element == &body && open_) draw_rows(surface, area);
}

void ComboBox::redraw_body() {
  if (open_) body.redraw();
  drop.redraw();
}

void ComboBox::command(std::uint16_t id, int code) {
  if (id == part::kComboButton) {
    if (open_) {
      close();
    } else {
      open();
    }
    return;
  }
  ListBox::command(id, code);
}

void ComboBox::open() {
  if (open_ || disabled) return;
  GuiWindow* previous = open_popup();
  // Another open combo box closes first, so only one list is open at a time.
  if (previous != nullptr && previous != this) {
    if (auto* other = dynamic_cast<ComboBox*>(previous)) other->close();
  }
  open_ = true;
  set_open_popup(this);
  const std::int32_t room = open_height_ - field_height;
  // The row height is at least 1, so the division below cannot divide by zero.
  const std::int32_t row = std::max<std::int32_t>(requested_row_height_, 1);
  const bool scrolls = count() > room / row;
  // For example, open height 120 and field 20 leave 100. With 20-pixel rows, 6 items scroll in 100
  // pixels and 3 items take 3 * 20 + 5 = 65.
  const std::int32_t list_height = scrolls ? room : count() * row + kDropDownPad;
  body.visible = true;
  rect.bottom = rect.top + field_height + list_height;
  layout_rows(field_height, rect.width(), list_height, scrolls);
  // The highlight starts on the current selection.
  hot_row = selected;
  if (selected >= 0) scroll_to(selected);
  paint();
}

void ComboBox::close() {
  if (!open_) return;
  open_ = false;
  if (open_popup() == this) set_open_popup(nullptr);
  GuiElement* hot = hot_element();
  // A hot element inside the field or the list is cleared, so it does not stay highlighted after
  // the list folds away.
  if (hot != nullptr && hot->holder() != nullptr && (hot->holder() == this || hot->holder() == &bar)) {
    hot->state = kStateNormal;
    set_hot_element(nullptr);
  }
  hot_row = -1;
  layout_closed();
  // The parent draws again what the drop-down covered.
  if (parent() != nullptr) parent()->paint();
}

void ComboBox::choose(int row) {
  const int before = selected;
  // A negative row only closes the list.
  if (row >= 0) select(row, false);
  close();
  if (selected != before && parent() != nullptr) parent()->command(notify_id, 0);
}

void ComboBox::release(std::int32_t, std::int32_t y) {
  const int row = row_at(y);
  // Rows past the end and spaces without a row are ignored.
  if (row >= 0 && row < count()) choose(row);
}

bool ComboBox::body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  using namespace platform;
  if (!open_) return false;
  switch (message) {
    case WM_MOUSEMOVE: {
      int row = body.rect.contains(x, y) ? row_at(y) : -1;
      if (row >= count()) row = -1;
      // Moving outside the rows keeps the last highlighted row.
      if (row != hot_row && row >= 0) {
        hot_row = row;
        body.redraw();
      }
      return false;
    }
    case WM_LBUTTONUP:
      if (body.rect.contains(x, y)) release(x, y);
      return false;
    case WM_MOUSEWHEEL:
      return ListBox::body_mouse(message, wparam, x, y);
    default:
      return false;
  }
}

int ComboBox::body_key(std::uint32_t message, std::uint32_t virtual_key) {
  using namespace platform;
  // Returns 1 for keys it leaves alone and 0 for keys it acts on. While closed, only F4 (open) is
  // acted on.
  if (message != WM_KEYDOWN) return 1;
  if (!open_) {
    if (virtual_key != kVkF4) return 1;
    open();
    return 0;
  }
  switch (virtual_key) {
    case kVkF4:
    case VK_RETURN:
      // The highlighted row wins. Without one, the current selection is chosen again, which does
      // not notify the parent.
      choose(hot_row >= 0 ? hot_row : selected);
      return 0;
    case VK_ESCAPE:
      close();
      return 0;
    case VK_UP:
    case VK_LEFT:
    case VK_DOWN:
    case VK_RIGHT: {
      if (items.empty()) return 0;
      const int step = virtual_key == VK_UP || virtual_key == VK_LEFT ? -1 : 1;
      // The step starts from the highlight or the selection and is clamped to the rows. For
      // example, with neither set, up gives clamp(-2) = 0 and down gives 0.
      hot_row = std::clamp((hot_row >= 0 ? hot_row : selected) + step, 0, count() - 1);
      scroll_to(hot_row);
      body.redraw();
      return 0;
    }
    default:
      return 1;
  }
}


}  // namespace gui
