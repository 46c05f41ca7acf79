#pragma once
#include <cstdint>

#include "gui/list_box.h"

namespace gui {

class ComboBox;

// The field of a combo with the drop button at its right edge: a press
// anywhere on it opens or closes the drop-down.
class ComboDropButton : public GuiElement {
 public:
  explicit ComboDropButton(ComboBox& combo);
  void draw(render::GdiBitmap& surface, const base::Rect& area) override;
  bool hit_test(std::int32_t x, std::int32_t y, bool button_down) override;
  int key(std::uint32_t message, std::uint32_t virtual_key) override;

 private:
  ComboBox& combo_;
};

// A drop-down list: closed, a field showing the selected line with a drop
// button at its right; open, the list below the field as the toolkit's open
// drop-down. A press outside the drop-down, or a choice, closes it; a
// changed choice tells the parent window command(notify_id, 0).
class ComboBox : public ListBox {
 public:
  static constexpr std::int32_t kFieldHeight = 24;

  ComboBox();
  ~ComboBox() override;

  // The closed field; `height` is how far the open drop-down may reach.
  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void custom_draw(GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;
  void redraw_body() override;
  void release(std::int32_t x, std::int32_t y) override;

  // Added after the list's notifications: selects the row and closes.
  virtual void choose(int row);

  void open();
  void close();
  bool is_open() const { return open_; }

  std::int32_t field_height = kFieldHeight;
  // Shown greyed and not opened.
  bool disabled = false;
  ComboDropButton drop{*this};

 protected:
  friend class ComboDropButton;
  bool body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) override;
  int body_key(std::uint32_t message, std::uint32_t virtual_key) override;

 private:
  friend class ComboDropButton;
  void layout_closed();
  void draw_field(render::GdiBitmap& surface, const base::Rect& field);
  bool open_ = false;
  std::int32_t open_height_ = 0;
};

}  // namespace gui
