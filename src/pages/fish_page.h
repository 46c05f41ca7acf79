#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/buttons.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "pages/page_controls.h"
#include "pages/page_frame.h"
#include "pages/scene_links.h"
#include "render/gdi_bitmap.h"
#include "render/packed_dib.h"

namespace pages {

class FishPage;

// A grid of fish kinds built on a list: each list row holds one row of
// cells. A cell holds a kind id (0 for an empty cell), never a pointer
// into the catalogue, so that a kind that goes away leaves no dangling
// cell; the catalogue is asked for the kind's index when the cell is used.
//
// The list grid adds a fish with a click on a cell's picture and removes
// one with a click on its count; holding the button repeats the change at
// every third auto-repeat tick. The random grid toggles a kind in the
// random pool with a click.
class FishGrid : public gui::ListBox {
 public:
  enum class Part { None, Picture, Count };
  struct Cell {
    int index = -1;  // in cells(); -1 for none
    Part part = Part::None;
  };

  FishGrid(FishPage& page, bool random_grid);

  // Places the grid at (x, y) with its size from the cell geometry.
  void place_at(std::int32_t x, std::int32_t y);
  // Replaces the cells, packed into rows of `columns` left to right.
  void set_cells(std::vector<int> kinds, int columns);

  void command(std::uint16_t id, int code) override;
  void custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;

  const std::vector<int>& cells() const { return cells_; }
  int columns() const { return columns_; }
  std::int32_t cell_width() const;
  std::int32_t cell_height() const;
  std::int32_t picture_width() const;
  // The cell's rectangle in the grid's coordinates (it may lie outside the
  // rows shown).
  base::Rect cell_rect(int index) const;
  Cell cell_at(std::int32_t x, std::int32_t y) const;
  // The auto-repeat ticks since the press.
  int repeat_ticks() const { return repeat_ticks_; }

 protected:
  bool body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) override;
  void body_leave() override;

 private:
  void set_hot(const Cell& cell);
  void draw_list_cell(render::GdiBitmap& surface, const base::Rect& cell, int index);
  void draw_random_cell(render::GdiBitmap& surface, const base::Rect& cell, int index);
  void act_on(const Cell& cell);

  FishPage& page_;
  bool random_grid_;
  int columns_ = 1;
  std::vector<int> cells_;
  Cell hot_;
  Cell pressed_;
  int repeat_ticks_ = 0;
};

// The controls of one of the page's two modes, shown one at a time over
// the page (its coordinates are the page's). It hands its controls'
// commands and notifications to the page.
class FishModePanel : public gui::GuiWindow {
 public:
  explicit FishModePanel(FishPage& page) : page_(page) {}
  void command(std::uint16_t id, int code) override;
  void notify_parent(int code, gui::GuiElement* element) override;

 private:
  FishPage& page_;
};

// The fish page: which fish swim in the tank. The list mode adds and
// removes single fish of each kind (or random ones); the random mode
// chooses the kinds random fish are drawn from, how many random fish
// swim, and when they are drawn anew.
class FishPage : public PageFrame {
 public:
  static constexpr int kType = 1;
  enum Mode { kListMode = 0, kRandomMode = 1 };

  static constexpr std::uint16_t kToRandom = 2000;
  static constexpr std::uint16_t kFishGrid = 2001;
  static constexpr std::uint16_t kFishCount = 2002;
  static constexpr std::uint16_t kCapacityLabel = 2003;
  static constexpr std::uint16_t kClear = 2005;
  static constexpr std::uint16_t kColumns = 2006;
  static constexpr std::uint16_t kToList = 2100;
  static constexpr std::uint16_t kKindGrid = 2101;
  static constexpr std::uint16_t kSelectNone = 2102;
  static constexpr std::uint16_t kSelectAll = 2103;
  static constexpr std::uint16_t kMore = 2104;
  static constexpr std::uint16_t kFewer = 2105;
  static constexpr std::uint16_t kRenew = 2106;
  static constexpr std::uint16_t kRandomCount = 2107;
  static constexpr std::uint16_t kRandomRoom = 2108;
  static constexpr std::uint16_t kUniqueBox = 2109;
  static constexpr std::uint16_t kTankChangeBox = 2110;
  static constexpr std::uint16_t kPeriodicBox = 2111;
  static constexpr std::uint16_t kIntervalLabel = 2112;
  static constexpr std::uint16_t kIntervalSlider = 2113;
  // The caption of the random pseudo-kind's cell.
  static constexpr std::uint16_t kRandomCaption = 2199;

  FishPage(gui::GuiManager& manager, const SceneLinks& links);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void notify_parent(int code, gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;
  void set_pictures() override;
  void leave_page() override;

  void show_mode(Mode mode);
  Mode mode() const { return mode_; }

  // A change of the list grid: a fish of kind more (add) or fewer; true when
  // the tank changed.
  bool change_fish(int fish_kind, bool add);
  // The random grid's click on a kind.
  void toggle_kind(int fish_kind);

  // Slots of the settings' fish table (within the capacity) holding kind.
  int slots_holding(int fish_kind) const;
  int fish_count() const;
  int capacity() const;
  // The catalogue's entry of a kind: allowed, selected, its title; false
  // when the kind is not listed.
  struct KindInfo {
    bool allowed = false;
    bool selected = false;
    std::string title;
  };
  bool kind_info(int fish_kind, KindInfo& out) const;
  // A kind's picture (the random picture for the pseudo-kind); nullptr when
  // there is none.
  const render::GdiBitmap* picture(int fish_kind);
  const render::PackedDib& unusable_picture() const;

  int requested_random() const { return requested_; }
  int random_room() const { return available_; }
  int random_maximum() const { return maximum_; }
  bool random_pending() const { return pending_; }

  FishGrid& fish_grid() { return fish_grid_; }
  FishGrid& kind_grid() { return kind_grid_; }
  FishModePanel& list_panel() { return list_panel_; }
  FishModePanel& random_panel() { return random_panel_; }
  gui::PictureButton& list_button(int i) { return list_buttons_[static_cast<std::size_t>(i)]; }
  gui::PictureButton& random_button(int i) { return random_buttons_[static_cast<std::size_t>(i)]; }
  gui::GroupCaption& label(std::uint16_t id);
  gui::CheckBox& unique_box() { return unique_; }
  gui::CheckBox& tank_change_box() { return tank_change_; }
  gui::CheckBox& periodic_box() { return periodic_; }
  gui::Slider& interval_slider() { return interval_; }
  gui::GroupCaption& interval_label() { return interval_label_; }
  const SceneLinks& links() const { return links_; }

 private:
  void set_up(gui::GuiWindow& panel, gui::GuiElement& element, std::uint16_t id);
  void set_up_button(gui::GuiWindow& panel, gui::PictureButton& button, std::uint16_t id, const char* picture);
  // A grid at the rectangle the tables give its id, on the panel of its mode.
  void place_grid(gui::GuiWindow& panel, FishGrid& grid, std::uint16_t id);
  void fill_grids();
  void recount_random(bool mark_pending);
  void limit_random_count(bool mark_pending);
  void apply_random_set();
  void remove_all_fish();
  void set_reroll_flag(std::uint32_t flag, bool on);
  void refresh_reroll_controls();
  void show_fish_count();
  void show_label(gui::GroupCaption& label, const std::string& format, int value);

  const SceneLinks& links_;
  Mode mode_ = kListMode;
  int requested_ = 0;
  int available_ = 0;
  int maximum_ = 0;
  bool pending_ = false;

  FishModePanel list_panel_{*this};
  FishModePanel random_panel_{*this};
  FishGrid fish_grid_{*this, false};
  FishGrid kind_grid_{*this, true};
  std::array<gui::PictureButton, 3> list_buttons_;    // 2000, 2005, 2006
  std::array<gui::PictureButton, 6> random_buttons_;  // 2100, 2102 to 2106
  gui::GroupCaption fish_count_;
  gui::GroupCaption capacity_;
  gui::GroupCaption random_count_;
  gui::GroupCaption random_room_;
  gui::CheckBox unique_;
  gui::CheckBox tank_change_;
  gui::CheckBox periodic_;
  gui::GroupCaption interval_label_;
  gui::Slider interval_;
  // The labels' and the slider's hints as the tables give them: the
  // formats of the values they show.
  std::string count_format_;
  std::string capacity_format_;
  std::string random_count_format_;
  std::string random_room_format_;
  std::string interval_format_;

  // By catalogue index; made on first use.
  std::vector<render::GdiBitmap> thumbnails_;
  std::vector<bool> thumbnail_tried_;
  render::GdiBitmap random_picture_;
  bool random_picture_tried_ = false;
};

}  // namespace pages
