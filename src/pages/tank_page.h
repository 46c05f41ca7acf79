#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gui/buttons.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "pages/page_controls.h"
#include "pages/page_frame.h"
#include "pages/scene_links.h"
#include "render/gdi_bitmap.h"

namespace pages {

class TankPage;

// The tanks, one picture per row, or the tank cycle, a small picture, the
// number and the title per row. A row's data is the index of its tank in
// the tank list (-1 for a cycle entry whose tank is no longer listed); a
// cycle row's index is its position in the cycle.
class TankRows : public gui::ListBox {
 public:
  TankRows(TankPage& page, bool cycle) : page_(page), cycle_(cycle) {}

  void custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;
  void release(std::int32_t x, std::int32_t y) override;
  void double_click(std::int32_t x, std::int32_t y) override;
  void items_swapped(int a, int b) override;

 private:
  void draw_tank_row(render::GdiBitmap& surface, const base::Rect& row, int index);
  void draw_cycle_row(render::GdiBitmap& surface, const base::Rect& row, int index);

  TankPage& page_;
  bool cycle_;
};

// The tank page: every tank of the scene folder to switch to, and the tank
// cycle: which tanks take turns, in order or at random, and how often.
class TankPage : public PageFrame {
 public:
  static constexpr int kType = 0;
  static constexpr std::uint16_t kTankList = 1001;
  static constexpr std::uint16_t kCycleList = 1005;
  static constexpr std::uint16_t kAdd = 1006;
  static constexpr std::uint16_t kAddAll = 1007;
  static constexpr std::uint16_t kRemove = 1008;
  static constexpr std::uint16_t kClear = 1009;
  static constexpr std::uint16_t kCycleCaption = 1010;
  static constexpr std::uint16_t kInOrderBox = 1011;
  static constexpr std::uint16_t kRandomBox = 1012;
  static constexpr std::uint16_t kIntervalLabel = 1013;
  static constexpr std::uint16_t kIntervalSlider = 1014;
  static constexpr std::int32_t kTankRowHeight = 90;
  static constexpr std::int32_t kCycleRowHeight = 27;
  static constexpr std::int32_t kRowsWidth = 307;

  TankPage(gui::GuiManager& manager, const SceneLinks& links);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void notify_parent(int code, gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;
  void set_pictures() override;

  // Fills the tank list from the tank set again (after a new scan).
  void refill_tanks();
  void refill_cycle();
  // The tank set swapped two cycle entries.
  void cycle_swapped(int a, int b);

  TankRows& tank_list() { return tanks_; }
  TankRows& cycle_list() { return cycle_; }
  gui::CheckBox& in_order_box() { return in_order_; }
  gui::CheckBox& random_box() { return random_; }
  gui::Slider& interval_slider() { return interval_; }
  gui::GroupCaption& interval_label() { return interval_label_; }
  gui::PictureButton& button(int i) { return buttons_[static_cast<std::size_t>(i)]; }
  const SceneLinks& links() const { return links_; }
  // A tank's picture as a bitmap, made on first use; nullptr without one.
  const render::GdiBitmap* thumbnail(int tank_index, int cycle_position);

 private:
  void refresh_cycle_controls();
  void select_current_tank();
  void switch_to_selected_tank();
  void add_selected_tank();
  void add_every_tank();
  void remove_cycle_entry();
  void clear_cycle();
  void set_order_flag(std::uint32_t flag, bool on);

  const SceneLinks& links_;
  TankRows tanks_{*this, false};
  TankRows cycle_{*this, true};
  std::array<gui::PictureButton, 4> buttons_;
  gui::GroupCaption cycle_caption_;
  gui::CheckBox in_order_;
  gui::CheckBox random_;
  gui::GroupCaption interval_label_;
  gui::Slider interval_;
  // By tank index; a cycle entry whose tank left the list has none.
  std::vector<render::GdiBitmap> thumbnails_;
  std::vector<bool> thumbnail_tried_;
};

}  // namespace pages
