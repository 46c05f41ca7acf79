/*
 * The fish page, which swaps two panels in and out. In list mode a FishGrid shows the random kind
 * and every catalogue kind, each with its picture and the number of slots holding it; a click on
 * the picture adds one fish and a click on the count removes one. In random mode a second FishGrid
 * toggles which kinds may be drawn at random, beside the random count controls and the re-roll
 * settings. Changes go to the FishPopulation in links_ when there is one, and otherwise straight
 * to the slot table in the user settings. Random count changes are only marked pending, and
 * apply_random_set() makes them when the list panel is shown again, on Renew or when the page is
 * left.
 */
#include "pages/fish_page.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "base/interval_scale.h"
#include "base/user_settings.h"
#include "fish/fish_population.h"
#include "gui/gui_focus.h"
#include "gui/gui_manager.h"
#include "gui/gui_painter.h"
#include "gui/hint_format.h"
#include "gui/language.h"
#include "gui/look.h"
#include "gui/value_hint.h"
#include "platform/window_messages.h"
#include "render/dib_drawing.h"
#include "render/gdi_text.h"

namespace pages {
namespace {

using base::UserSettings;

// The sunken pair draws a cell's resting frame. A hot cell gets the raised pair, and the pair
// reversed while it is pressed.
constexpr std::uint32_t kSunkenDark = 0x7F7F7F;
constexpr std::uint32_t kSunkenLight = 0xE0E0E0;
constexpr std::uint32_t kRaisedLight = 0xFFFFFF;
constexpr std::uint32_t kRaisedDark = 0x808080;
constexpr std::uint32_t kGridBackground = 0x2A1A10;  // the deep blue-green behind the tank list's rows
constexpr std::uint32_t kBlankPicture = 0x3A2A1C;
constexpr std::uint32_t kChosenFrame = 0xDEDE8C;  // the sea's light accent

// List grid: a picture of 76 x 40 and a count column of 27 per cell, six
// rows shown; random grid: cells of 61 x 32, five columns, four rows.
constexpr std::int32_t kListPictureWidth = 76;
constexpr std::int32_t kListCountWidth = 27;
constexpr std::int32_t kListCellHeight = 40;
constexpr int kListRows = 6;
// The random grid's cells fill their whole width with the picture, since that grid shows no count
// column.
constexpr std::int32_t kKindCellWidth = 61;
constexpr std::int32_t kKindCellHeight = 32;
constexpr int kKindColumns = 5;
constexpr int kKindRows = 4;

// Each picture name goes with the command id at the same index: three buttons for the list panel
// and six for the random panel. The two arrays in each pair must keep the same order.
constexpr const char* kListPictures[3] = {"FRND", "FCLR", "FLST"};
constexpr std::uint16_t kListIds[3] = {FishPage::kToRandom, FishPage::kClear, FishPage::kColumns};
constexpr const char* kRandomPictures[6] = {"FISH", "FRNDNO", "FRNDALL", "FRNDADD", "FRNDSUB", "FRNDNEW"};
constexpr std::uint16_t kRandomIds[6] = {FishPage::kToList, FishPage::kSelectNone, FishPage::kSelectAll,
                                         FishPage::kMore,   FishPage::kFewer,      FishPage::kRenew};

// Each slot holds one i32, four positions apart: slot 2 is read at kFishSlots + 8.
std::size_t slot_offset(int slot) { return UserSettings::kFishSlots + 4 * static_cast<std::size_t>(slot); }

// A hint from the tables that shows two texts, such as "%s %s": each "%s"
// takes the next text and "%%" gives '%'. A format with any other
// conversion, or without exactly two, is never used: the caption and the
// value are shown side by side instead.
std::string two_text_hint(std::string_view format, std::string_view first, std::string_view second) {
  std::string out;
  int used = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // A lone '%' at the end reads the next character as '\0' and falls to the fallback below.
    const char next = i + 1 < format.size() ? format[i + 1] : '\0';
    if (next == '%') {
      out += '%';
    } else if (next == 's' && used < 2) {
      // For example, "%s: %s" with "Interval" and "5 min" gives "Interval: 5 min".
      out += used == 0 ? first : second;
      ++used;
    } else {
      return gui::value_hint(first, second);
    }
    ++i;
  }
  // A format with a single "%s" also falls back, even though every character was copied.
  return used == 2 ? out : gui::value_hint(first, second);
}

void draw_picture(render::GdiBitmap& surface, const render::GdiBitmap* picture, const base::Rect& area) {
  // A missing picture or an empty area draws nothing. Otherwise the whole picture is stretched
  // over the area.
  if (picture == nullptr || area.empty()) return;
  picture->draw_stretched(surface, area, base::Rect{0, 0, picture->width(), picture->height()}, render::kSrcCopy,
                          render::StretchMode::Halftone);
}

// The "unusable" mark centred on a picture.
void draw_unusable(render::GdiBitmap& surface, const render::PackedDib& mark, const base::Rect& area) {
  if (mark.empty()) return;
  // Centring example: an area from 0 to 76 with a mark 20 wide puts the mark's left edge at (0 +
  // 76 - 20) / 2 = 28.
  render::draw_strip_frame(mark, 1, surface, (area.left + area.right - mark.width()) / 2,
                           (area.top + area.bottom - mark.height()) / 2, 0);
}

void shadowed_text(render::GdiBitmap& surface, const std::string& text, const base::Rect& area, int style, int state,
                   std::uint32_t format) {
  // The text takes the font of the given style and that style's colour for the given state.
  draw_shadowed_text(surface, text, area, gui::painter().style(style).font, style, gui::style_colour(style, state),
                     format);
}

}  // namespace

// ---------------------------------------------------------------------------
// FishGrid

FishGrid::FishGrid(FishPage& page, bool random_grid) : page_(page), random_grid_(random_grid) {
  background = kGridBackground;
  // Only the list grid auto-repeats while held. The body id lets command() tell the body's own
  // ticks apart from other ids.
  body.auto_repeat = !random_grid;
  body.id = random_grid ? FishPage::kKindGrid : FishPage::kFishGrid;
}

// A list cell is the picture followed by the count column, 76 + 27 = 103 wide. A random cell is
// all picture.
std::int32_t FishGrid::picture_width() const { return random_grid_ ? kKindCellWidth : kListPictureWidth; }
std::int32_t FishGrid::cell_width() const {
  return random_grid_ ? kKindCellWidth : kListPictureWidth + kListCountWidth;
}
std::int32_t FishGrid::cell_height() const { return random_grid_ ? kKindCellHeight : kListCellHeight; }

// List grid: the bar plus 103 per column plus 2 wide, and (40 + 1) * 6 + 1 = 247 high. Random
// grid: the bar plus 62 * 5 + 3 wide, and 33 * 4 + 3 = 135 high. Each row height includes a
// one-pixel gap.
void FishGrid::place_at(std::int32_t x, std::int32_t y) {
  const std::int32_t bar_width = scroll_bar_width();
  if (random_grid_) {
    place(x, y, bar_width + (kKindCellWidth + 1) * kKindColumns + 3, (kKindCellHeight + 1) * kKindRows + 3);
    set_row_height(kKindCellHeight + 1);
  } else {
    place(x, y, bar_width + cell_width() * columns_ + 2, (kListCellHeight + 1) * kListRows + 1);
    set_row_height(kListCellHeight + 1);
  }
}

// Example: a list grid with 3 columns and 7 kinds pads to 3 * 6 = 18 cells, and 20 kinds round up
// to 21. Padding cells hold kind 0, which cell_at() and act_on() treat as empty. One list row is
// added for each grid row, so the ListBox base scrolls whole grid rows.
void FishGrid::set_cells(std::vector<int> kinds, int columns) {
  columns_ = std::max(columns, 1);
  cells_ = std::move(kinds);
  // Always full: at least the rows shown, and whole rows. More kinds than
  // cells shown simply add rows.
  const int shown_rows = random_grid_ ? kKindRows : kListRows;
  const std::size_t shown = static_cast<std::size_t>(columns_ * shown_rows);
  if (cells_.size() < shown) cells_.resize(shown, 0);
  const std::size_t width = static_cast<std::size_t>(columns_);
  cells_.resize((cells_.size() + width - 1) / width * width, 0);
  hot_ = Cell{};
  pressed_ = Cell{};
  // The hot and pressed cells are reset along with the contents, because their indexes may no
  // longer point at the same kinds.
  clear(false);
  const int rows = static_cast<int>(cells_.size() / width);
  for (int row = 0; row < rows; ++row) add("", row, false);
}

base::Rect FishGrid::cell_rect(int index) const {
  const int row = index / columns_;
  const int column = index % columns_;
  // Random cells step 62 across for 61 of width, leaving a one-pixel gap. List cells step by their
  // own 103, so neighbouring list cells touch.
  const std::int32_t pitch_x = random_grid_ ? kKindCellWidth + 1 : cell_width();
  const std::int32_t left = body.rect.left + 1 + column * pitch_x;
  // Rows are counted from first, the top row on show, so a scrolled grid draws its cells from the
  // body's top.
  const std::int32_t top = body.rect.top + 1 + (row - first) * row_height;
  return base::Rect{left, top, left + cell_width(), top + cell_height()};
}

// Hit testing. Example: in a list grid, dx = 110 gives column 110 / 103 = 1. A point in that
// cell's first 76 pixels is its picture and the rest is its count. Empty cells and points in a gap
// return an empty Cell.
FishGrid::Cell FishGrid::cell_at(std::int32_t x, std::int32_t y) const {
  Cell cell;
  if (!body.rect.contains(x, y) || row_height <= 0) return cell;
  const std::int32_t pitch_x = random_grid_ ? kKindCellWidth + 1 : cell_width();
  const std::int32_t dx = x - body.rect.left - 1;
  const std::int32_t dy = y - body.rect.top - 1;
  if (dx < 0 || dy < 0) return cell;
  const int column = dx / pitch_x;
  const int row = first + dy / row_height;
  if (column >= columns_ || row >= first + visible_rows) return cell;
  const int index = row * columns_ + column;
  if (index < 0 || index >= static_cast<int>(cells_.size()) || cells_[static_cast<std::size_t>(index)] == 0) {
    return cell;
  }
  const base::Rect r = cell_rect(index);
  if (!r.contains(x, y)) return cell;
  cell.index = index;
  cell.part = random_grid_ || x < r.left + picture_width() ? Part::Picture : Part::Count;
  return cell;
}

void FishGrid::set_hot(const Cell& cell) {
  // Moving within the same part changes nothing. This avoids resetting the hint and redrawing on
  // every mouse move.
  if (cell.index == hot_.index && cell.part == hot_.part) return;
  hot_ = cell;
  if (!random_grid_) {
    // The list hint names the click's effect: the picture adds one fish and the count removes one.
    const char* hint = cell.part == Part::Picture ? "+1" : cell.part == Part::Count ? "-1" : nullptr;
    body.set_hint(hint);
    // The hint is shown at once only while the body is the hot element. Otherwise it just waits in
    // the element for later.
    if (gui::hot_element() == &body) page_.manager().show_hint(body.kind, body.hint_or_null());
  } else {
    FishPage::KindInfo info;
    const bool known = cell.index >= 0 && page_.kind_info(cells_[static_cast<std::size_t>(cell.index)], info);
    body.set_hint(known ? info.title.c_str() : nullptr);
    if (gui::hot_element() == &body) page_.manager().show_hint(body.kind, body.hint_or_null());
  }
  redraw_body();
}

void FishGrid::act_on(const Cell& cell) {
  if (cell.index < 0 || cell.index >= static_cast<int>(cells_.size())) return;
  const int fish_kind = cells_[static_cast<std::size_t>(cell.index)];
  if (fish_kind == 0) return;
  // A random-grid cell toggles its kind's selection. A list cell adds on the picture and removes
  // on the count, and is redrawn only when the change succeeded.
  if (random_grid_) {
    page_.toggle_kind(fish_kind);
  } else if (page_.change_fish(fish_kind, cell.part == Part::Picture)) {
    redraw_body();
  }
}

bool FishGrid::body_mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y) {
  using namespace platform;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press records the cell and makes it hot, but changes nothing yet.
      pressed_ = cell_at(x, y);
      // The press itself fires the body once: that is tick 0.
      repeat_ticks_ = -1;
      set_hot(pressed_);
      redraw_body();
      return false;
    case WM_LBUTTONUP: {
      const Cell at = cell_at(x, y);
      const Cell was = pressed_;
      pressed_ = Cell{};
      // The click acts on release, and only if the release lands on the same cell and part as the
      // press. Sliding off cancels it.
      if (at.index >= 0 && at.index == was.index && at.part == was.part) act_on(at);
      redraw_body();
      return false;
    }
    case WM_MOUSEMOVE:
      set_hot(cell_at(x, y));
      return false;
    default:
      return ListBox::body_mouse(message, wparam, x, y);
  }
}

// Leaving the body drops both the press and the hover, so no half-finished click remains.
void FishGrid::body_leave() {
  pressed_ = Cell{};
  set_hot(Cell{});
}

void FishGrid::command(std::uint16_t id, int code) {
  if (id != body.id) {
    ListBox::command(id, code);
    return;
  }
  // The body's auto-repeat: while a cell stays pressed every third tick
  // makes one more change.
  if (pressed_.index < 0 || random_grid_) return;
  // From -1, the ticks run 0, 1, 2, 3, and changes come at ticks 3, 6 and so on, while the release
  // adds its own change. The random grid never repeats.
  ++repeat_ticks_;
  if (repeat_ticks_ > 0 && repeat_ticks_ % 3 == 0) act_on(pressed_);
}

void FishGrid::custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  if (element != &body) return;
  gui::fill_area(surface, area, gui::safe_colour(background));
  // The area is in surface coordinates. dx and dy shift each cell from body coordinates into it.
  const std::int32_t dx = area.left - body.rect.left;
  const std::int32_t dy = area.top - body.rect.top;
  const int last_row = std::min(first + visible_rows, count());
  for (int row = first; row < last_row; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const int index = row * columns_ + column;
      const base::Rect cell = base::offset(cell_rect(index), dx, dy);
      // A cell not wholly inside the area is skipped and is drawn by a later paint of a larger
      // area.
      if (base::intersect(cell, area) != cell) continue;
      if (random_grid_) {
        draw_random_cell(surface, cell, index);
      } else {
        draw_list_cell(surface, cell, index);
      }
    }
  }
}

void FishGrid::draw_list_cell(render::GdiBitmap& surface, const base::Rect& cell, int index) {
  const int fish_kind = cells_[static_cast<std::size_t>(index)];
  base::Rect picture{cell.left, cell.top, cell.left + kListPictureWidth, cell.bottom};
  gui::draw_frame(surface, picture, gui::safe_colour(kSunkenDark), gui::safe_colour(kSunkenLight));
  // An empty cell, or a kind without a picture, is filled with the blank colour inside its frame.
  // Empty cells stop there.
  const render::GdiBitmap* image = fish_kind != 0 ? page_.picture(fish_kind) : nullptr;
  if (image != nullptr) {
    draw_picture(surface, image, picture);
  } else {
    gui::fill_area(surface, picture, gui::safe_colour(kBlankPicture));
  }
  if (fish_kind == 0) return;
  FishPage::KindInfo info;
  const bool known = page_.kind_info(fish_kind, info);
  // The random kind never gets the unusable mark. Any other kind that is unknown to the catalogue,
  // or not allowed, does.
  if (fish_kind != fish::kRandomKind && (!known || !info.allowed)) {
    draw_unusable(surface, page_.unusable_picture(), picture);
  }
  const base::Rect count_area{cell.left + kListPictureWidth, cell.top, cell.right, cell.bottom};
  char number[16];
  // The count reads the settings slot table through slots_holding().
  std::snprintf(number, sizeof number, "%d", page_.slots_holding(fish_kind));
  shadowed_text(surface, number, count_area, 3, gui::kStateNormal,
                render::dt::kCenter | render::dt::kVCenter | render::dt::kSingleLine);
  if (columns_ == 1) {
    // One column: the name along the foot of the picture.
    const char* random_caption = gui::control_text(FishPage::kRandomCaption);
    // For the random kind, a missing caption in the tables gives an empty name.
    const std::string name = fish_kind == fish::kRandomKind ? (random_caption != nullptr ? random_caption : "") : info.title;
    base::Rect caption = picture;
    caption.left += 2;
    caption.right -= 2;
    caption.top = picture.bottom - 16;
    shadowed_text(surface, name, caption, 3, gui::kStateNormal,
                  render::dt::kCenter | render::dt::kVCenter | render::dt::kSingleLine | gui::kAlwaysSingleLine);
  }
  if (index == hot_.index) {
    base::Rect part = hot_.part == Part::Picture ? base::Rect{cell.left, cell.top, cell.left + kListPictureWidth,
                                                               cell.bottom}
                                                 : count_area;
    // The pressed look appears only while the press and the hover are on the same part of the hot
    // cell.
    const bool down = pressed_.index == index && pressed_.part == hot_.part;
    gui::draw_frame(surface, part, gui::safe_colour(down ? kSunkenDark : kRaisedLight),
                    gui::safe_colour(down ? kRaisedLight : kRaisedDark));
  }
}

void FishGrid::draw_random_cell(render::GdiBitmap& surface, const base::Rect& cell, int index) {
  const int fish_kind = cells_[static_cast<std::size_t>(index)];
  base::Rect picture = cell;
  FishPage::KindInfo info;
  const bool known = fish_kind != 0 && page_.kind_info(fish_kind, info);
  // A selected kind is framed in the accent colour in place of the sunken pair.
  if (known && info.selected) {
    gui::draw_frame(surface, picture, gui::safe_colour(kChosenFrame), gui::safe_colour(kChosenFrame));
    gui::draw_frame(surface, picture, gui::safe_colour(kChosenFrame), gui::safe_colour(kChosenFrame));
  } else {
    gui::draw_frame(surface, picture, gui::safe_colour(kSunkenDark), gui::safe_colour(kSunkenLight));
  }
  const render::GdiBitmap* image = fish_kind != 0 ? page_.picture(fish_kind) : nullptr;
  if (image != nullptr) {
    draw_picture(surface, image, picture);
  } else {
    gui::fill_area(surface, picture, gui::safe_colour(kBlankPicture));
  }
  if (fish_kind == 0) return;
  if (!known || !info.allowed) draw_unusable(surface, page_.unusable_picture(), picture);
  if (index == hot_.index) {
    base::Rect outline = cell;
    // A random cell has only one part, so a press on the same index is enough for the pressed
    // look.
    const bool down = pressed_.index == index;
    gui::draw_frame(surface, outline, gui::safe_colour(down ? kSunkenDark : kRaisedLight),
                    gui::safe_colour(down ? kRaisedLight : kRaisedDark));
  }
}

// ---------------------------------------------------------------------------
// FishModePanel

void FishModePanel::command(std::uint16_t id, int code) { page_.command(id, code); }

// Both panels pass commands and notifications to the page, so the page's command() handles the
// button ids of either panel.
void FishModePanel::notify_parent(int code, gui::GuiElement* element) { page_.notify_parent(code, element); }

// ---------------------------------------------------------------------------
// FishPage

FishPage::FishPage(gui::GuiManager& manager, const SceneLinks& links) : PageFrame(manager, kType), links_(links) {
  // The count, capacity and interval labels are drawn without their line.
  interval_label_.line_on = false;
  for (gui::GroupCaption* label : {&fish_count_, &capacity_, &random_count_, &random_room_}) label->line_on = false;
}

gui::GroupCaption& FishPage::label(std::uint16_t id) {
  switch (id) {
    case kFishCount:
      return fish_count_;
    case kCapacityLabel:
      return capacity_;
    case kRandomCount:
      return random_count_;
    case kRandomRoom:
      return random_room_;
    default:
      // Any id not listed here falls back to the interval label.
      return interval_label_;
  }
}

void FishPage::set_up(gui::GuiWindow& panel, gui::GuiElement& element, std::uint16_t id) {
  // An element is added to the panel only when the manager set it up.
  if (manager().set_up_element(&element, id) != nullptr) panel.add_element(&element);
}

void FishPage::set_up_button(gui::GuiWindow& panel, gui::PictureButton& button, std::uint16_t id,
                             const char* picture) {
  if (manager().set_up_picture_button(&button, id, picture) != nullptr) panel.add_element(&button);
}

void FishPage::place_grid(gui::GuiWindow& panel, FishGrid& grid, std::uint16_t id) {
  base::Rect at;
  // A grid whose id has no rectangle in the tables is neither placed nor added.
  if (!gui::control_rect(id, at)) return;
  grid.notify_id = id;
  grid.place_at(at.left, at.top);
  panel.add_window(&grid);
}

void FishPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageFrame::place(x, y, width, height);
  // Both panels cover the whole page. Only one of them is attached to the page at a time.
  for (FishModePanel* panel : {&list_panel_, &random_panel_}) panel->place(0, 0, width, height);

  place_grid(list_panel_, fish_grid_, kFishGrid);
  for (std::size_t i = 0; i < list_buttons_.size(); ++i) {
    set_up_button(list_panel_, list_buttons_[i], kListIds[i], kListPictures[i]);
  }
  set_up(list_panel_, fish_count_, kFishCount);
  set_up(list_panel_, capacity_, kCapacityLabel);
  // Each label's hint text from the tables is kept as its number format, for show_label() to fill
  // in later.
  count_format_ = fish_count_.hint;
  capacity_format_ = capacity_.hint;

  place_grid(random_panel_, kind_grid_, kKindGrid);
  for (std::size_t i = 0; i < random_buttons_.size(); ++i) {
    set_up_button(random_panel_, random_buttons_[i], kRandomIds[i], kRandomPictures[i]);
  }
  set_up(random_panel_, random_count_, kRandomCount);
  set_up(random_panel_, random_room_, kRandomRoom);
  random_count_format_ = random_count_.hint;
  random_room_format_ = random_room_.hint;
  set_up(random_panel_, unique_, kUniqueBox);
  set_up(random_panel_, tank_change_, kTankChangeBox);
  set_up(random_panel_, periodic_, kPeriodicBox);
  set_up(random_panel_, interval_label_, kIntervalLabel);
  interval_label_.style = 6;
  // The slider's range runs from 0 to kLastDurationPosition less the interval base for the re-roll
  // interval setting.
  interval_.set_range(0, static_cast<int>(base::kLastDurationPosition -
                                          base::interval_base(base::runtime_state(), UserSettings::kRerollInterval)));
  set_up(random_panel_, interval_, kIntervalSlider);
  interval_format_ = interval_.hint;

  show_label(capacity_, capacity_format_, capacity());
  fill_grids();
  // Any panel left attached from an earlier placement is removed first, then the panel for the
  // current mode is added.
  remove_window(mode_ == kListMode ? &random_panel_ : &list_panel_);
  add_window(mode_ == kListMode ? &list_panel_ : &random_panel_);
}

void FishPage::set_pictures() {
  // Each button reloads its picture by the same name it was set up with.
  for (std::size_t i = 0; i < list_buttons_.size(); ++i) manager().load_picture(&list_buttons_[i], kListPictures[i]);
  for (std::size_t i = 0; i < random_buttons_.size(); ++i) {
    manager().load_picture(&random_buttons_[i], kRandomPictures[i]);
  }
}

void FishPage::fill_grids() {
  // The thumbnail caches are indexed by catalogue position, so they are dropped whenever the grids
  // are refilled.
  thumbnails_.clear();
  thumbnail_tried_.clear();
  // The list grid begins with the random kind, followed by every catalogue kind. The kind grid
  // holds only the catalogue kinds.
  std::vector<int> listed{fish::kRandomKind};
  std::vector<int> kinds;
  if (links_.population != nullptr) {
    const fish::FishCatalogue& catalogue = links_.population->catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      listed.push_back(catalogue.item(i)->kind);
      kinds.push_back(catalogue.item(i)->kind);
    }
  }
  const int columns = base::user_settings().flag(UserSettings::kThreeFishColumns) ? 3 : 1;
  const bool resize = columns != fish_grid_.columns();
  fish_grid_.set_cells(std::move(listed), columns);
  // The grid is placed again only when its column count changed and it already has a parent,
  // because its width depends on the columns.
  if (resize && fish_grid_.parent() != nullptr) fish_grid_.place_at(fish_grid_.rect.left, fish_grid_.rect.top);
  kind_grid_.set_cells(std::move(kinds), kKindColumns);
}

void FishPage::show_mode(Mode mode) {
  if (mode == mode_) return;
  // The button that switched keeps no pressed or hovered look for the next
  // time its mode shows.
  if (gui::GuiElement* hot = gui::hot_element();
      hot != nullptr && (hot->state == gui::kStatePressed || hot->state == gui::kStateHover)) {
    hot->set_state(gui::kStateNormal);
  }
  remove_window(mode_ == kListMode ? &list_panel_ : &random_panel_);
  mode_ = mode;
  add_window(mode_ == kListMode ? &list_panel_ : &random_panel_);
  // The hot element is cleared because the previous panel's elements are no longer shown.
  gui::set_hot_element(nullptr);
  if (mode_ == kListMode) show_fish_count();
  paint();
}

bool FishPage::kind_info(int fish_kind, KindInfo& out) const {
  if (links_.population == nullptr) return false;
  const fish::FishCatalogue& catalogue = links_.population->catalogue();
  const int index = catalogue.index_of(fish_kind);
  const fish::FishCatalogueItem* item = index >= 0 ? catalogue.item(static_cast<std::size_t>(index)) : nullptr;
  if (item == nullptr) return false;
  out.allowed = item->allowed;
  out.selected = item->selected;
  // A kind without a title shows its number: kind 12 reads "12".
  out.title = item->title.empty() ? std::to_string(fish_kind) : item->title;
  return true;
}

const render::GdiBitmap* FishPage::picture(int fish_kind) {
  if (fish_kind == fish::kRandomKind) {
    // The random kind's picture is loaded at most once. A failed load is not retried.
    if (!random_picture_tried_) {
      random_picture_tried_ = true;
      render::PackedDib dib;
      if (manager().load_skin_picture("Fish9999", dib)) random_picture_.from_dib(dib);
    }
    return random_picture_.empty() ? nullptr : &random_picture_;
  }
  if (links_.population == nullptr) return nullptr;
  fish::FishCatalogue& catalogue = links_.population->catalogue();
  const int found = catalogue.index_of(fish_kind);
  if (found < 0) return nullptr;
  const auto index = static_cast<std::size_t>(found);
  // The caches grow to the catalogue's size on demand. thumbnail_tried_ makes each kind's
  // thumbnail load run once, even when it fails.
  if (thumbnails_.size() < catalogue.size()) {
    thumbnails_.resize(catalogue.size());
    thumbnail_tried_.resize(catalogue.size(), false);
  }
  if (!thumbnail_tried_[index]) {
    thumbnail_tried_[index] = true;
    if (const render::PackedDib* dib = catalogue.thumbnail(index)) thumbnails_[index].from_dib(*dib);
  }
  return thumbnails_[index].empty() ? nullptr : &thumbnails_[index];
}

const render::PackedDib& FishPage::unusable_picture() const { return manager().unavailable_picture(); }

int FishPage::capacity() const { return fish::FishPopulation::kCapacity; }

// The settings slot table is counted even when a population exists. fish_count() prefers the
// population's own count.
int FishPage::slots_holding(int fish_kind) const {
  const UserSettings& settings = base::user_settings();
  int n = 0;
  for (int slot = 0; slot < capacity(); ++slot) {
    if (settings.i32(slot_offset(slot)) == fish_kind) ++n;
  }
  return n;
}

int FishPage::fish_count() const {
  if (links_.population != nullptr) return links_.population->count();
  const UserSettings& settings = base::user_settings();
  int n = 0;
  for (int slot = 0; slot < capacity(); ++slot) {
    if (settings.i32(slot_offset(slot)) != 0) ++n;
  }
  return n;
}

void FishPage::show_label(gui::GroupCaption& label, const std::string& format, int value) {
  // The tables' text is data: only a text with its one number conversion
  // is filled in, anything else is shown as it stands.
  const std::string text = format.empty() ? std::to_string(value) : gui::format_number_hint(format, value);
  if (text != label.text) label.set_text(text.c_str());
}

void FishPage::show_fish_count() { show_label(fish_count_, count_format_, fish_count()); }

bool FishPage::change_fish(int fish_kind, bool add) {
  bool changed = false;
  if (fish::FishPopulation* population = links_.population) {
    changed = add ? population->AddFish(fish_kind) : population->RemoveFish(fish_kind);
  } else {
    // Without a tank only the table changes.
    UserSettings& settings = base::user_settings();
    // Without a tank, an added fish fills the first empty slot, and a removed one clears the last
    // slot holding that kind. Slots [5, 0, 5] lose slot 2 when a 5 is removed.
    if (add) {
      for (int slot = 0; slot < capacity() && !changed; ++slot) {
        if (settings.i32(slot_offset(slot)) != 0) continue;
        settings.set_i32(slot_offset(slot), fish_kind);
        changed = true;
      }
    } else {
      for (int slot = capacity() - 1; slot >= 0 && !changed; --slot) {
        if (settings.i32(slot_offset(slot)) != fish_kind) continue;
        settings.set_i32(slot_offset(slot), 0);
        changed = true;
      }
    }
  }
  if (!changed) return false;
  show_fish_count();
  // A changed random fish resets the random count to the slots that now hold it.
  if (fish_kind == fish::kRandomKind) recount_random(false);
  return true;
}

void FishPage::toggle_kind(int fish_kind) {
  fish::FishPopulation* population = links_.population;
  if (population == nullptr) return;
  fish::FishCatalogue& catalogue = population->catalogue();
  const int index = catalogue.index_of(fish_kind);
  if (index < 0) return;
  const fish::FishCatalogueItem* item = catalogue.item(static_cast<std::size_t>(index));
  // Kinds that may not swim cannot be toggled. The grid still shows them with the unusable mark.
  if (!item->allowed) return;
  catalogue.set_selected(static_cast<std::size_t>(index), !item->selected);
  population->SaveSelection();
  kind_grid_.redraw_body();
  // A selection change is marked pending, because it can change which random fish
  // apply_random_set() may make.
  limit_random_count(true);
}

void FishPage::recount_random(bool mark_pending) {
  requested_ = slots_holding(fish::kRandomKind);
  limit_random_count(mark_pending);
}

void FishPage::limit_random_count(bool mark_pending) {
  const UserSettings& settings = base::user_settings();
  // The room is the slots already holding random fish plus the empty slots.
  available_ = slots_holding(fish::kRandomKind) + slots_holding(0);
  // Only kinds that may swim can be drawn: a selected kind that is not
  // allowed never enters the pool and does not count.
  int included = 0;
  if (links_.population != nullptr) {
    const fish::FishCatalogue& catalogue = links_.population->catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      if (catalogue.item(i)->selected && catalogue.item(i)->allowed) ++included;
    }
  }
  // Example: with 10 slots of room and 3 kinds both selected and allowed, unique random fish give
  // a maximum of 3, and otherwise 10. With no such kind the maximum is 0. The requested count is
  // then clamped into 0..maximum.
  maximum_ = settings.flag(UserSettings::kUniqueRandomFish) ? included : included > 0 ? available_ : 0;
  maximum_ = std::min(maximum_, available_);
  requested_ = std::clamp(requested_, 0, maximum_);
  show_label(random_count_, random_count_format_, requested_);
  show_label(random_room_, random_room_format_, available_);
  if (mark_pending) pending_ = true;
}

void FishPage::apply_random_set() {
  pending_ = false;
  if (fish::FishPopulation* population = links_.population) {
    // Every random fish is removed first, so the new set replaces the old one instead of adding to
    // it.
    while (population->RemoveFish(fish::kRandomKind)) {
    }
    population->RebuildPool();
    for (int i = 0; i < requested_; ++i) {
      // The first failed add ends the loop, leaving fewer random fish than requested.
      if (!population->AddFish(fish::kRandomKind)) break;
    }
  } else {
    UserSettings& settings = base::user_settings();
    for (int slot = 0; slot < capacity(); ++slot) {
      if (settings.i32(slot_offset(slot)) == fish::kRandomKind) settings.set_i32(slot_offset(slot), 0);
    }
    int left = requested_;
    // Without a tank, the random fish fill the empty slots in order until the requested count runs
    // out.
    for (int slot = 0; slot < capacity() && left > 0; ++slot) {
      if (settings.i32(slot_offset(slot)) != 0) continue;
      settings.set_i32(slot_offset(slot), fish::kRandomKind);
      --left;
    }
  }
  // What was made is what counts now: a kind that could not be made leaves
  // its slot empty.
  requested_ = slots_holding(fish::kRandomKind);
  limit_random_count(false);
  show_fish_count();
  fish_grid_.redraw_body();
}

void FishPage::remove_all_fish() {
  if (links_.population != nullptr) {
    links_.population->RemoveAll(true);
  } else {
    UserSettings& settings = base::user_settings();
    // Without a tank, every slot in the settings table is cleared.
    for (int slot = 0; slot < fish::FishPopulation::kSlotCount; ++slot) settings.set_i32(slot_offset(slot), 0);
  }
  show_fish_count();
  recount_random(false);
  fish_grid_.redraw_body();
}

void FishPage::load_from_settings(bool repaint) {
  const UserSettings& settings = base::user_settings();
  periodic_.set_checked(settings.flag(UserSettings::kRerollPeriodically));
  unique_.set_checked(settings.flag(UserSettings::kUniqueRandomFish));
  tank_change_.set_checked(settings.flag(UserSettings::kRerollOnTankChange));
  const int columns = settings.flag(UserSettings::kThreeFishColumns) ? 3 : 1;
  if (columns != fish_grid_.columns()) fill_grids();
  recount_random(false);
  // A random count change that was not applied is dropped when the settings are reloaded.
  pending_ = false;
  show_fish_count();
  refresh_reroll_controls();
  if (repaint) paint();
}

void FishPage::refresh_reroll_controls() {
  const UserSettings& settings = base::user_settings();
  tank_change_.set_checked(settings.flag(UserSettings::kRerollOnTankChange));
  periodic_.set_checked(settings.flag(UserSettings::kRerollPeriodically));
  const bool slider_on = settings.flag(UserSettings::kRerollPeriodically);
  if (!slider_on) {
    // The slider is disabled while periodic re-rolls are off. It is re-enabled only from the
    // disabled state, so a hover or pressed state survives.
    interval_.set_state(gui::kStateDisabled);
  } else if (interval_.state == gui::kStateDisabled) {
    interval_.set_state(gui::kStateNormal);
  }
  interval_label_.set_state(interval_.state == gui::kStateDisabled ? gui::kStateDisabled : gui::kStateNormal);
  // The stored value does not overwrite the slider while it is being dragged.
  if (!interval_.dragging) interval_.set_value(static_cast<int>(settings.u32(UserSettings::kRerollInterval)), false);
  const std::string duration = base::format_duration(
      base::interval_seconds(settings, UserSettings::kRerollInterval, base::runtime_state()), false);
  // When the hint can show only as a balloon, it carries the duration alone. Otherwise the
  // slider's caption and the duration are combined through the tables' format.
  const bool balloon_only = manager().balloon_text() != nullptr && !manager().has_element(&manager().hint_line());
  const std::string hint = balloon_only ? duration : two_text_hint(interval_format_, interval_.text, duration);
  interval_.set_hint(hint.c_str());
  if (gui::hot_element() == &interval_) manager().show_hint(interval_.kind, interval_.hint_or_null());
}

// The two ways of renewing the random fish exclude each other: turning one
// on turns the other off; turning one off leaves the other as it is.
void FishPage::set_reroll_flag(std::uint32_t flag, bool on) {
  UserSettings& settings = base::user_settings();
  settings.set_flag(flag, on);
  // Example: turning periodic re-rolls on while re-roll on tank change is also on clears the tank
  // change flag.
  if (on && settings.flag(UserSettings::kRerollOnTankChange) && settings.flag(UserSettings::kRerollPeriodically)) {
    settings.set_flag(flag == UserSettings::kRerollOnTankChange ? UserSettings::kRerollPeriodically
                                                                 : UserSettings::kRerollOnTankChange,
                      false);
  }
  refresh_reroll_controls();
}

void FishPage::notify_parent(int code, gui::GuiElement* element) {
  if (element == &interval_) {
    // While the slider is pressed, its label takes the hover look. In every other state the label
    // takes the slider's own state.
    interval_label_.set_state(element->state == gui::kStatePressed ? gui::kStateHover : element->state);
  }
  PageFrame::notify_parent(code, element);
}

void FishPage::leave_page() {
  // A random count change still pending is applied when the page is left, so it is not lost.
  if (pending_) apply_random_set();
}

void FishPage::command(std::uint16_t id, int) {
  UserSettings& settings = base::user_settings();
  fish::FishPopulation* population = links_.population;
  switch (id) {
    case kToRandom:
      // The random count is re-read from the slots before the random panel shows, so it starts
      // from the fish that exist.
      recount_random(false);
      show_mode(kRandomMode);
      break;
    case kToList:
      // Pending random changes are made before the list shows, so the list counts the real fish.
      if (pending_) apply_random_set();
      show_mode(kListMode);
      break;
    case kClear:
      remove_all_fish();
      break;
    case kColumns:
      settings.set_flag(UserSettings::kThreeFishColumns, !settings.flag(UserSettings::kThreeFishColumns));
      fill_grids();
      paint();
      break;
    case kSelectNone:
    case kSelectAll:
      if (population == nullptr) break;
      // Both commands clear every selection first. Select-all then picks only the allowed kinds,
      // as a click would.
      population->catalogue().select_all(false);
      if (id == kSelectAll) {
        // Only kinds that may swim can be chosen, as with a click.
        fish::FishCatalogue& catalogue = population->catalogue();
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
          if (catalogue.item(i)->allowed) catalogue.set_selected(i, true);
        }
      }
      population->SaveSelection();
      kind_grid_.redraw_body();
      limit_random_count(true);
      break;
    case kMore:
      // The count moves one step at a time within 0..maximum_, and each change is only marked
      // pending.
      if (requested_ < maximum_) {
        ++requested_;
        limit_random_count(true);
      }
      break;
    case kFewer:
      if (requested_ > 0) {
        --requested_;
        limit_random_count(true);
      }
      break;
    case kRenew:
      apply_random_set();
      break;
    case kUniqueBox:
      settings.set_flag(UserSettings::kUniqueRandomFish, !settings.flag(UserSettings::kUniqueRandomFish));
      unique_.set_checked(settings.flag(UserSettings::kUniqueRandomFish));
      limit_random_count(true);
      break;
    case kTankChangeBox:
      set_reroll_flag(UserSettings::kRerollOnTankChange, !settings.flag(UserSettings::kRerollOnTankChange));
      break;
    case kPeriodicBox:
      set_reroll_flag(UserSettings::kRerollPeriodically, !settings.flag(UserSettings::kRerollPeriodically));
      break;
    case kIntervalSlider:
      settings.set_u32(UserSettings::kRerollInterval, static_cast<std::uint32_t>(interval_.value));
      // The re-roll runs on the new interval from now on.
      if (population != nullptr) population->ReadIntervals();
      refresh_reroll_controls();
      break;
    default:
      break;
  }
}

}  // namespace pages
