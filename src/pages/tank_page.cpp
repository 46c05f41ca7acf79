/*
 * Runs the tank page, which has two lists drawn by TankRows. One list shows every installed tank;
 * the other shows the cycle, the ordered tanks the program moves through. Buttons add the selected
 * tank or every usable tank to the cycle, or remove one or all; two boxes choose in-order or
 * random cycling, and a slider sets the interval. Each change to the cycle is made in the tank
 * list first; the cycle list is then refilled or edited to match, and refresh_cycle_controls sets
 * the boxes and slider from the settings. Thumbnails are made on first draw and cached by tank
 * index until refill_tanks.
 */
#include "pages/tank_page.h"

#include <algorithm>
#include <cstdio>

#include "base/interval_scale.h"
#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui/gui_manager.h"
#include "gui/gui_painter.h"
#include "gui/language.h"
#include "gui/look.h"
#include "gui/value_hint.h"
#include "render/gdi_text.h"
#include "scene/tank_list.h"

namespace pages {
namespace {

using base::UserSettings;

constexpr std::uint32_t kSelectedFrame = 0x202020;
constexpr std::uint32_t kSunkenDark = 0x7F7F7F;
constexpr std::uint32_t kSunkenLight = 0xE0E0E0;
constexpr std::uint32_t kSeparator = 0x7F7F7F;
constexpr std::int32_t kCycleRowsVisible = 3;
constexpr std::int32_t kCycleThumbWidth = 32;
// place gives button i the id kAdd + i, so this order follows those ids.
constexpr const char* kPictures[4] = {"TCADD", "TCALL", "TCDEL", "TCCLR"};

// The text of a style's state with the style's shadow under it.
void shadowed_text(render::GdiBitmap& surface, const std::string& text, const base::Rect& area, std::int32_t font,
                   int style, int state, std::uint32_t format) {
  draw_shadowed_text(surface, text, area, font, style, gui::style_colour(style, state), format);
}

void draw_picture(render::GdiBitmap& surface, const render::GdiBitmap* picture, const base::Rect& area) {
  // Nothing is drawn for a missing picture or an empty area. Otherwise the whole picture is
  // stretched into the area with halftone scaling.
  if (picture == nullptr || area.empty()) return;
  picture->draw_stretched(surface, area, base::Rect{0, 0, picture->width(), picture->height()}, render::kSrcCopy,
                          render::StretchMode::Halftone);
}

}  // namespace

void TankRows::custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  // Only the list's body is drawn here; the other parts keep the list's own look.
  if (element != &body) return;
  // One class serves both lists; cycle_ chooses the row style.
  draw_list_rows(*this, surface, area, [&](const base::Rect& row, int index) {
    if (cycle_) {
      draw_cycle_row(surface, row, index);
    } else {
      draw_tank_row(surface, row, index);
    }
  });
}

void TankRows::draw_tank_row(render::GdiBitmap& surface, const base::Rect& row, int index) {
  const scene::TankList* tanks = page_.links().tanks;
  // A tank row's data is its index in the tank list, set by refill_tanks.
  const int tank = static_cast<int>(data_of(index));
  const scene::TankEntry* entry = tanks != nullptr ? tanks->entry(static_cast<std::size_t>(tank)) : nullptr;
  base::Rect frame = base::inflate(row, -2, -2);
  if (index == selected) {
    gui::draw_frame(surface, frame, gui::safe_colour(kSelectedFrame), gui::safe_colour(kSelectedFrame));
  } else {
    gui::draw_frame(surface, frame, gui::safe_colour(kSunkenDark), gui::safe_colour(kSunkenLight));
  }
  // The thumbnail is drawn even without an entry; only the caption needs one.
  draw_picture(surface, page_.thumbnail(tank, -1), frame);
  if (entry == nullptr) return;
  const std::string& title = entry->title.empty() ? entry->name : entry->title;
  base::Rect caption = frame;
  // The caption takes the bottom 28 pixels of the frame.
  caption.top = frame.bottom - 28;
  // Unusable tanks are captioned greyed; the selected usable tank gets the selected colour.
  const int state = entry->usable ? (index == selected ? gui::kStateSelected : gui::kStateNormal) : gui::kStateDisabled;
  shadowed_text(surface, title, caption, gui::painter().style(2).font, 3, state,
                render::dt::kCenter | render::dt::kVCenter | render::dt::kSingleLine);
}

void TankRows::draw_cycle_row(render::GdiBitmap& surface, const base::Rect& row, int index) {
  const scene::TankList* tanks = page_.links().tanks;
  const scene::TankEntry* entry = tanks != nullptr ? tanks->cycle_entry(index) : nullptr;
  // Every visible row except the top one gets a separator line above it.
  if (index > first) gui::draw_line(surface, row.left, row.top, row.right, row.top, gui::safe_colour(kSeparator));
  base::Rect inside{row.left + 2, row.top + 2, row.right - 2, row.bottom - 1};
  if (index == selected) {
    base::Rect outline = base::inflate(inside, 1, 1);
    gui::draw_frame(surface, outline, gui::safe_colour(kSunkenLight), gui::safe_colour(kSunkenLight));
  }
  // This data is also a tank index, stored by refill_cycle. The position is passed so the picture
  // comes from the cycle's own thumbnail.
  draw_picture(surface, page_.thumbnail(static_cast<int>(data_of(index)), index),
               base::Rect{inside.left, inside.top, inside.left + kCycleThumbWidth, inside.bottom});
  char number[16];
  // Numbers take two digits, so the third row shows "03.". The title then starts 6 pixels past the
  // width of "00.", so titles line up in every row.
  std::snprintf(number, sizeof number, "%02d.", index + 1);
  const int state = index == selected ? gui::kStateSelected : gui::kStateNormal;
  const std::int32_t font = gui::painter().style(3).font;
  const std::uint32_t format = render::dt::kVCenter | render::dt::kSingleLine;
  base::Rect text = inside;
  text.left += kCycleThumbWidth + 6;
  shadowed_text(surface, number, text, font, 3, state, format);
  text.left += gui::painter().text_extent("00.", font).cx + 6;
  if (entry != nullptr) {
    shadowed_text(surface, entry->title.empty() ? entry->name : entry->title, text, font, 3, state,
                  format | gui::kAlwaysSingleLine);
  }
}

void TankRows::release(std::int32_t, std::int32_t) {
  // Releasing the mouse on the tank list switches to the selected tank. The cycle list acts on a
  // double click instead.
  if (!cycle_) page_.command(TankPage::kTankList, 0);
}

void TankRows::double_click(std::int32_t, std::int32_t) {
  if (cycle_) page_.command(TankPage::kCycleList, 0);
}

// Dragged rows in the cycle list reorder the tank list's cycle as well.
void TankRows::items_swapped(int a, int b) {
  if (cycle_) page_.cycle_swapped(a, b);
}

TankPage::TankPage(gui::GuiManager& manager, const SceneLinks& links) : PageFrame(manager, kType), links_(links) {
  interval_label_.line_on = false;
  // Only the cycle list lets its rows be dragged into a new order.
  cycle_.reorder = true;
}

void TankPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageFrame::place(x, y, width, height);
  // The table rectangle gives only the position. Each list is as wide as its rows plus the scroll
  // bar and 6 pixels. The tank list is one row plus 6 pixels high, and the cycle list 3 × 24 + 10
  // = 82 pixels.
  const std::int32_t list_width = kRowsWidth + scroll_bar_width() + 6;
  base::Rect at;
  // A list whose id has no rectangle is left off the page.
  if (gui::control_rect(kTankList, at)) {
    tanks_.notify_id = kTankList;
    tanks_.place(at.left, at.top, list_width, kTankRowHeight + 6);
    tanks_.set_row_height(kTankRowHeight);
    add_window(&tanks_);
  }
  if (gui::control_rect(kCycleList, at)) {
    cycle_.notify_id = kCycleList;
    cycle_.place(at.left, at.top, list_width, kCycleRowsVisible * 24 + 10);
    cycle_.set_row_height(kCycleRowHeight);
    add_window(&cycle_);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    add_picture_button(buttons_[i], static_cast<std::uint16_t>(kAdd + i), kPictures[i]);
  }
  add_control(cycle_caption_, kCycleCaption);
  add_control(in_order_, kInOrderBox);
  add_control(random_, kRandomBox);
  add_control(interval_label_, kIntervalLabel);
  interval_label_.style = 6;
  interval_.set_range(0, static_cast<int>(base::kLastDurationPosition -
                                          base::interval_base(base::runtime_state(), UserSettings::kTankCycleInterval)));
  add_control(interval_, kIntervalSlider);
  // Placing the page rebuilds the tank list, which also empties the thumbnail cache.
  refill_tanks();
}

void TankPage::set_pictures() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) manager().load_picture(&buttons_[i], kPictures[i]);
}

const render::GdiBitmap* TankPage::thumbnail(int tank_index, int cycle_position) {
  scene::TankList* tanks = links_.tanks;
  if (tanks == nullptr || tank_index < 0) return nullptr;
  const auto index = static_cast<std::size_t>(tank_index);
  if (index >= tanks->size()) return nullptr;
  // The cache grows to the tank count on demand. thumbnail_tried_ records each attempt, so a tank
  // with no picture is not looked up again.
  if (thumbnails_.size() < tanks->size()) {
    thumbnails_.resize(tanks->size());
    thumbnail_tried_.resize(tanks->size(), false);
  }
  if (!thumbnail_tried_[index]) {
    thumbnail_tried_[index] = true;
    const render::PackedDib* picture =
        cycle_position >= 0 ? tanks->cycle_thumbnail(cycle_position) : tanks->thumbnail(index);
    if (picture != nullptr) thumbnails_[index].from_dib(*picture);
  }
  // An empty bitmap, from no picture or a failed conversion, is returned as nullptr.
  return thumbnails_[index].empty() ? nullptr : &thumbnails_[index];
}

void TankPage::refill_tanks() {
  // The cache is keyed by tank index, so it is emptied whenever the rows are rebuilt.
  thumbnails_.clear();
  thumbnail_tried_.clear();
  tanks_.clear(false);
  if (links_.tanks == nullptr) return;
  for (std::size_t i = 0; i < links_.tanks->size(); ++i) {
    tanks_.add(links_.tanks->entry(i)->name.c_str(), static_cast<std::intptr_t>(i), false);
  }
}

void TankPage::refill_cycle() {
  // The selection and scroll position survive the refill. first is clamped so the last page stays
  // full; with 5 rows and 3 visible it is at most 2. The selection falls to the last row if the
  // list shrank below it, or -1 when the list is empty.
  const int keep = cycle_.selected;
  const int keep_first = cycle_.first;
  cycle_.clear(false);
  if (links_.tanks == nullptr) return;
  for (std::size_t i = 0; i < links_.tanks->cycle_size(); ++i) {
    const scene::TankEntry* entry = links_.tanks->cycle_entry(static_cast<int>(i));
    cycle_.add(entry->name.c_str(), links_.tanks->index_of(entry->name), false);
  }
  cycle_.first = std::clamp(keep_first, 0, std::max(0, cycle_.count() - cycle_.visible_rows));
  cycle_.selected = std::min(keep, cycle_.count() - 1);
}

void TankPage::select_current_tank() {
  const std::string current = base::user_settings().text(UserSettings::kTankName, UserSettings::kTankNameSize);
  if (links_.tanks == nullptr) return;
  // The tank named in the settings is selected in both lists.
  tanks_.select(links_.tanks->index_of(current), true);
  cycle_.select(links_.tanks->cycle_position_of(current), true);
}

void TankPage::load_from_settings(bool repaint) {
  // The cycle is refilled first, so refresh_cycle_controls counts the new rows and
  // select_current_tank finds them.
  refill_cycle();
  refresh_cycle_controls();
  select_current_tank();
  if (repaint) paint();
}

void TankPage::refresh_cycle_controls() {
  const UserSettings& settings = base::user_settings();
  const bool empty = cycle_.count() == 0;
  in_order_.set_checked(settings.flag(UserSettings::kCycleInOrder));
  random_.set_checked(settings.flag(UserSettings::kCycleRandom));
  // An empty cycle disables both boxes. A box is set back to normal only when it was disabled, so
  // hover and pressed looks are kept.
  for (gui::CheckBox* box : {&in_order_, &random_}) {
    if (empty) {
      box->set_state(gui::kStateDisabled);
    } else if (box->state == gui::kStateDisabled) {
      box->set_state(gui::kStateNormal);
    }
  }
  // The slider works only while the cycle has tanks and one of the two orders is on.
  const bool cycling = settings.flag(UserSettings::kCycleInOrder) || settings.flag(UserSettings::kCycleRandom);
  const bool slider_on = !empty && cycling;
  if (!slider_on) {
    interval_.set_state(gui::kStateDisabled);
  } else if (interval_.state == gui::kStateDisabled) {
    interval_.set_state(gui::kStateNormal);
  }
  // The value is not set during a drag, so a refresh caused by the drag does not move the thumb
  // under the mouse.
  if (!interval_.dragging) interval_.set_value(static_cast<int>(settings.u32(UserSettings::kTankCycleInterval)), false);
  const std::string duration = base::format_duration(
      base::interval_seconds(settings, UserSettings::kTankCycleInterval, base::runtime_state()), false);
  // When hints show only as balloons and the hint line is not on the page, the hint is the bare
  // duration; otherwise it is the slider's caption with the duration.
  const bool balloon_only = manager().balloon_text() != nullptr && !manager().has_element(&manager().hint_line());
  interval_.set_hint(balloon_only ? duration.c_str() : gui::value_hint(interval_.text, duration).c_str());
  // A hint already shown for the hovered slider is replaced at once.
  if (gui::hot_element() == &interval_) manager().show_hint(interval_.kind, interval_.hint_or_null());
}

void TankPage::notify_parent(int code, gui::GuiElement* element) {
  if (element == &interval_) {
    // The interval label copies the slider's state, with pressed shown as hover.
    interval_label_.set_state(element->state == gui::kStatePressed ? gui::kStateHover : element->state);
  }
  PageFrame::notify_parent(code, element);
}

void TankPage::command(std::uint16_t id, int) {
  switch (id) {
    case kTankList:
      switch_to_selected_tank();
      break;
    case kCycleList:
      // A double click on a cycle row selects the same tank in the tank list without switching to
      // it.
      if (const scene::TankEntry* entry = links_.tanks ? links_.tanks->cycle_entry(cycle_.selected) : nullptr) {
        tanks_.select(links_.tanks->index_of(entry->name), true);
      }
      break;
    case kAdd:
      add_selected_tank();
      break;
    case kAddAll:
      add_every_tank();
      break;
    case kRemove:
      remove_cycle_entry();
      break;
    case kClear:
      clear_cycle();
      break;
    case kInOrderBox:
      set_order_flag(UserSettings::kCycleInOrder, !base::user_settings().flag(UserSettings::kCycleInOrder));
      break;
    case kRandomBox:
      set_order_flag(UserSettings::kCycleRandom, !base::user_settings().flag(UserSettings::kCycleRandom));
      break;
    case kIntervalSlider: {
      UserSettings& settings = base::user_settings();
      // The slider position is stored as it is; interval_seconds turns it into seconds using the
      // settings and the runtime state.
      settings.set_u32(UserSettings::kTankCycleInterval, static_cast<std::uint32_t>(interval_.value));
      // The cycle runs on the new interval from now on.
      if (links_.tanks != nullptr) {
        links_.tanks->set_cycle_interval(
            base::interval_seconds(settings, UserSettings::kTankCycleInterval, base::runtime_state()));
      }
      refresh_cycle_controls();
      break;
    }
    default:
      break;
  }
}

void TankPage::switch_to_selected_tank() {
  scene::TankList* tanks = links_.tanks;
  // Row data maps the selected row to a tank index. Nothing happens with no selection, a missing
  // entry or an unusable tank.
  const scene::TankEntry* entry = tanks != nullptr && tanks_.selected >= 0
                                      ? tanks->entry(static_cast<std::size_t>(tanks_.data_of(tanks_.selected)))
                                      : nullptr;
  if (entry == nullptr || !entry->usable) return;
  // The tank is marked pending, start_tank_change (when set) starts the fade, and the cycle
  // selection moves to the tank's place in the cycle.
  tanks->set_pending(entry->name);
  if (links_.start_tank_change) links_.start_tank_change();
  cycle_.select(tanks->cycle_position_of(entry->name), true);
}

void TankPage::add_selected_tank() {
  scene::TankList* tanks = links_.tanks;
  if (tanks == nullptr || tanks_.selected < 0) return;
  const auto index = static_cast<std::size_t>(tanks_.data_of(tanks_.selected));
  const scene::TankEntry* entry = tanks->entry(index);
  if (entry == nullptr || !entry->usable) return;
  int position = tanks->cycle_position_of(entry->name);
  // A tank already in the cycle is only selected. Otherwise it goes after the selected cycle row,
  // and a failed insert changes nothing.
  if (position < 0) position = tanks->insert_after(cycle_.selected, index);
  if (position < 0) return;
  refill_cycle();
  cycle_.select(position, true);
  refresh_cycle_controls();
  cycle_.redraw_body();
}

void TankPage::add_every_tank() {
  scene::TankList* tanks = links_.tanks;
  if (tanks == nullptr) return;
  int position = cycle_.selected;
  int last = -1;
  // Each usable tank not yet in the cycle goes after the one inserted before it, starting after
  // the selected row, so new tanks keep the tank list's order.
  for (std::size_t i = 0; i < tanks->size(); ++i) {
    const scene::TankEntry* entry = tanks->entry(i);
    if (!entry->usable || tanks->cycle_position_of(entry->name) >= 0) continue;
    const int inserted = tanks->insert_after(position, i);
    if (inserted >= 0) position = last = inserted;
  }
  // When nothing was inserted, the list is neither refilled nor redrawn.
  if (last < 0) return;
  refill_cycle();
  cycle_.select(last, true);
  refresh_cycle_controls();
  cycle_.redraw_body();
}

void TankPage::remove_cycle_entry() {
  scene::TankList* tanks = links_.tanks;
  const int position = cycle_.selected;
  // The row leaves the list only after the tank list has removed it.
  if (tanks == nullptr || position < 0 || !tanks->remove(position)) return;
  cycle_.remove(position, false);
  // Once every row fits, scrolling returns to the top.
  if (cycle_.count() <= cycle_.visible_rows) cycle_.first = 0;
  refresh_cycle_controls();
  cycle_.redraw_body();
}

void TankPage::clear_cycle() {
  if (links_.tanks == nullptr) return;
  // The tank list's cycle is emptied before the rows, so both stay in step.
  links_.tanks->clear_cycle_list();
  cycle_.clear(true);
  refresh_cycle_controls();
}

void TankPage::cycle_swapped(int a, int b) {
  // The rows have already traded places in the list; the tank list's cycle follows.
  if (links_.tanks != nullptr) links_.tanks->swap(a, b);
}

// The two orders exclude each other: turning one on turns the other off;
// turning one off leaves the other as it is.
void TankPage::set_order_flag(std::uint32_t flag, bool on) {
  UserSettings& settings = base::user_settings();
  settings.set_flag(flag, on);
  if (on) settings.set_flag(flag == UserSettings::kCycleInOrder ? UserSettings::kCycleRandom : UserSettings::kCycleInOrder, false);
  // The boxes are set from the settings just written, so both show the exclusion.
  refresh_cycle_controls();
}

}  // namespace pages
