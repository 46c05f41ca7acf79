/*
 * Shows the playlist as a reorderable list of rows together with the music options. MusicRows
 * draws each row (number, title or file name, playing note, length) and hands double-clicks and
 * swaps to MusicPage, which maps the commands of the buttons, check boxes and volume slider onto
 * the playlist in links_ and the user settings. A row's data holds the index of its playlist
 * entry; after a removal or swap renumber_rows resets it to the row's position, so rows and
 * entries must stay in the same order. The playlist may be null; then fill_rows leaves the list
 * empty and the playlist calls are skipped.
 */
#include "pages/music_page.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/playlist.h"
#include "base/user_settings.h"
#include "gui/gui_manager.h"
#include "gui/gui_painter.h"
#include "gui/language.h"
#include "gui/look.h"
#include "gui/value_hint.h"
#include "render/dib_drawing.h"
#include "render/gdi_text.h"

namespace pages {
namespace {

using base::UserSettings;

constexpr std::uint32_t kSunkenLight = 0xE0E0E0;
constexpr std::uint32_t kSeparator = 0x7F7F7F;
// A length the player could not read shows its error word in pure red.
constexpr std::uint32_t kErrorColour = 0x0000FF;
constexpr int kNumberStyle = 2;
constexpr int kRowStyle = 3;
constexpr std::int32_t kIndent = 2;

// The pictures of the buttons, in the order of MusicPage::Button, and their
// ids.
constexpr const char* kPictures[6] = {"MDEL", "MCLR", "MFILE", "MDIR", "MLIST", "MSAVE"};
// Index i here, in kPictures and in buttons_ names the same button.
constexpr std::uint16_t kButtonIds[6] = {MusicPage::kRemove,    MusicPage::kClear,  MusicPage::kAddFiles,
                                         MusicPage::kAddFolder, MusicPage::kImport, MusicPage::kSave};

std::uint32_t music_flags() { return base::user_settings().u32(UserSettings::kMusicFlags); }

// A stored volume above 100 shows as 100.
int stored_volume() {
  return static_cast<int>(std::min<std::uint32_t>(base::user_settings().u32(UserSettings::kMusicVolume), 100));
}

// Only the last part of the path is shown, e.g. "songs/a.ogg" gives "a.ogg".
std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A row's text in a colour over the row style's shadow; its one-line width.
std::int32_t shadowed_text(render::GdiBitmap& surface, std::string_view text, const base::Rect& area,
                           std::int32_t font, std::uint32_t colour, std::uint32_t format) {
  // The returned width lets the caller place the note right after the title.
  return draw_shadowed_text(surface, text, area, font, kRowStyle, colour, format);
}

}  // namespace

// Rows count from zero but show from one, right-aligned in two places: row 0 gives " 1." and row
// 11 gives "12.".
void format_row_number(int row, char (&out)[16]) { std::snprintf(out, sizeof out, "%2d.", row + 1); }

void MusicRows::custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) {
  // Only the list body is drawn here; the list's other elements keep their own drawing.
  if (element != &body) return;
  draw_list_rows(*this, surface, area, [&](const base::Rect& row, int index) { draw_row(surface, row, index); });
}

void MusicRows::draw_row(render::GdiBitmap& surface, const base::Rect& row, int index) {
  // Each row after `first` gets a line along its top edge; the row at `first` gets none.
  if (index > first) gui::draw_line(surface, row.left, row.top, row.right, row.top, gui::safe_colour(kSeparator));
  // The selected state wins over the pressed one.
  const int state = index == selected ? gui::kStateSelected : index == pressed_row_ ? gui::kStatePressed : gui::kStateNormal;
  if (index == selected) {
    // The selected text's colour alone is hard to tell from the others'.
    base::Rect outline{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1};
    gui::draw_frame(surface, outline, gui::safe_colour(kSunkenLight), gui::safe_colour(kSunkenLight));
  }
  const std::uint32_t colour = gui::style_colour(kRowStyle, state);
  gui::GuiPainter& p = gui::painter();
  const std::int32_t number_font = p.style(kNumberStyle).font;
  const std::int32_t font = p.style(kRowStyle).font;
  const std::uint32_t line = render::dt::kVCenter | render::dt::kSingleLine;

  char number[16];
  format_row_number(index, number);
  base::Rect text{row.left + kIndent, row.top, row.right - kIndent, row.bottom};
  p.draw_text(surface, number, text, number_font, gui::safe_colour(colour), line);
  // The title column starts after the width of "00." plus 4 pixels, so titles line up for all one-
  // and two-digit numbers.
  text.left += p.text_extent("00.", number_font).cx + 4;

  // The chosen and the playing entry show the title and length the player
  // gives; the others their file name.
  audio::Playlist* playlist = page_.playlist();
  const std::intptr_t entry_index = data_of(index);
  // The row's entry index is checked against the playlist's size, since the playlist may hold
  // fewer entries than the rows.
  const bool listed = playlist != nullptr && entry_index >= 0 && static_cast<std::size_t>(entry_index) < playlist->size();
  const bool playing = listed && playlist->current_index() == entry_index;
  std::string shown;
  std::string_view title = items[static_cast<std::size_t>(index)].text;
  std::string_view duration;
  // Only the selected and the playing row ask the playlist for their text, split at the first '*':
  // "Song*3:25" gives title "Song" and length "3:25"; without a star the whole text is the title
  // and no length is drawn.
  if (listed && (index == selected || playing)) {
    shown = playlist->duration_text(playlist->entry(static_cast<std::size_t>(entry_index)));
    const std::size_t star = shown.find('*');
    title = std::string_view(shown).substr(0, star);
    if (star != std::string::npos) duration = std::string_view(shown).substr(star + 1);
  }
  // The 6 extra pixels keep a gap between title and length.
  const std::int32_t duration_width = duration.empty() ? 0 : p.text_extent(duration, font).cx + 6;
  const render::PackedDib& note = page_.manager().note_picture();
  const std::int32_t note_width = playing && !note.empty() ? static_cast<std::int32_t>(note.width()) + 2 : 0;
  base::Rect title_area = text;
  // The title loses the room of the length and note; std::max keeps the area from turning inside
  // out on a narrow row.
  title_area.right = std::max(title_area.left, text.right - duration_width - note_width);
  const std::int32_t title_width =
      shadowed_text(surface, title, title_area, font, colour, gui::kAlwaysSingleLine | line);
  if (note_width > 0) {
    // A clipped title is at most as wide as its area, so the note never lands over the length.
    const std::int32_t x = title_area.left + std::min(title_width, title_area.width()) + 2;
    // The note is centred vertically in the row.
    const std::int32_t y = row.top + (row.height() - static_cast<std::int32_t>(note.rows())) / 2;
    render::draw_strip_frame(note, 1, surface, x, y, 0);
  }
  if (!duration.empty()) {
    // A length without a colon is the player's error word.
    const bool error_word = duration.find(':') == std::string_view::npos;
    // Clear of the selection's outline and the shadow's pixel.
    base::Rect duration_area = text;
    duration_area.right = row.right - 4;
    shadowed_text(surface, duration, duration_area, font, error_word ? kErrorColour : colour,
                  render::dt::kRight | line);
  }
}

// The row under the press is remembered until release clears it.
void MusicRows::press(std::int32_t, std::int32_t) { pressed_row_ = selected; }

void MusicRows::release(std::int32_t, std::int32_t) {
  // Without a recorded press there is nothing to redraw.
  if (pressed_row_ < 0) return;
  pressed_row_ = -1;
  redraw_body();
}

// A double click plays the selected row, as the list's own command does.
void MusicRows::double_click(std::int32_t, std::int32_t) { page_.command(MusicPage::kList, 0); }

void MusicRows::items_swapped(int a, int b) {
  // Row indices changed, so the remembered pressed row no longer holds.
  pressed_row_ = -1;
  page_.rows_swapped(a, b);
}

MusicPage::MusicPage(gui::GuiManager& manager, const SceneLinks& links) : PageFrame(manager, kType), links_(links) {
  // Rows can be dragged to new places; each swap reaches rows_swapped through items_swapped.
  rows_.reorder = true;
}

void MusicPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageFrame::place(x, y, width, height);
  base::Rect at;
  // Without a rectangle for kList in the tables the rows window is not added at all.
  if (gui::control_rect(kList, at)) {
    rows_.notify_id = kList;
    // The width leaves room for the scroll bar, the height for kRows rows; each has 1 more pixel.
    rows_.place(at.left, at.top, kRowsWidth + scroll_bar_width() + 1, kRows * kRowHeight + 1);
    rows_.set_row_height(kRowHeight);
    add_window(&rows_);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) add_picture_button(buttons_[i], kButtonIds[i], kPictures[i]);
  for (gui::CheckBox* box : {&shuffle_, &repeat_, &keep_playing_, &music_off_}) box->width_measured = false;
  add_control(shuffle_, kShuffleBox);
  add_control(repeat_, kRepeatBox);
  add_control(keep_playing_, kKeepPlayingBox);
  add_control(music_off_, kMusicOffBox);
  add_control(volume_label_, kVolumeLabel);
  volume_.set_range(0, 100);
  add_control(volume_, kVolume);
  fill_rows();
}

void MusicPage::set_pictures() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) manager().load_picture(&buttons_[i], kPictures[i]);
}

void MusicPage::fill_rows() {
  // The old selection is kept to fall back on when nothing is playing.
  const int keep = rows_.selected;
  rows_.clear(false);
  audio::Playlist* playlist = links_.playlist;
  if (playlist == nullptr) return;
  const std::size_t size = playlist->size();
  // Room is reserved in whole steps of kGrowth: were it 16, 20 entries would reserve 32.
  rows_.items.reserve((size + kGrowth - 1) / kGrowth * kGrowth);
  for (std::size_t i = 0; i < size; ++i) {
    rows_.add(file_name_of(playlist->entry(i).path).c_str(), static_cast<std::intptr_t>(i), false);
  }
  const int current = playlist->current_index();
  // The playing entry is selected; else the old selection, capped at the last row, which yields -1
  // on an empty list.
  rows_.select(current >= 0 ? current : std::min(keep, rows_.count() - 1), true);
}

void MusicPage::renumber_rows() {
  // Each row's data becomes its position, matching the playlist order.
  for (int i = 0; i < rows_.count(); ++i) rows_.items[static_cast<std::size_t>(i)].data = i;
}

void MusicPage::append_row(const audio::PlaylistEntry& entry) {
  std::vector<gui::ListItem>& items = rows_.items;
  // Capacity also grows in steps of kGrowth rather than one row at a time.
  if (items.size() == items.capacity()) items.reserve(items.size() + kGrowth);
  // The new row's data is its position, so the entry must have been appended at the playlist's
  // end.
  rows_.add(file_name_of(entry.path).c_str(), rows_.count(), false);
}

void MusicPage::refresh() {
  fill_rows();
  rows_.redraw_body();
}

void MusicPage::show_current() {
  const audio::Playlist* playlist = links_.playlist;
  if (playlist == nullptr) return;
  const int current = playlist->current_index();
  // The playlist may name an entry the rows do not hold yet.
  if (current < 0 || current >= rows_.count()) return;
  rows_.select(current, true);
  rows_.redraw_body();
}

void MusicPage::rows_swapped(int a, int b) {
  // The rows keep naming entries by position: the entries trade places too.
  renumber_rows();
  if (links_.playlist != nullptr) links_.playlist->swap(a, b);
}

void MusicPage::command(std::uint16_t id, int) {
  switch (id) {
    case kList:
      if (links_.playlist != nullptr && rows_.selected >= 0) {
        // The row's data is the playlist index to play.
        links_.playlist->play(static_cast<int>(rows_.data_of(rows_.selected)));
        rows_.redraw_body();
      }
      break;
    case kAddFiles:
    case kImport:
    case kAddFolder:
    case kSave:
      run_dialog(id);
      break;
    case kRemove:
      remove_selected();
      break;
    case kClear:
      clear_list();
      break;
    case kRepeatBox:
      toggle_flag(repeat_, UserSettings::kRepeat);
      break;
    case kShuffleBox:
      toggle_flag(shuffle_, UserSettings::kShuffle);
      break;
    case kKeepPlayingBox:
      toggle_flag(keep_playing_, UserSettings::kKeepPlaying);
      break;
    case kMusicOffBox:
      toggle_flag(music_off_, UserSettings::kMusicOff);
      break;
    case kVolume: {
      const int volume = std::clamp(volume_.value, 0, 100);
      base::user_settings().set_u32(UserSettings::kMusicVolume, static_cast<std::uint32_t>(volume));
      if (links_.playlist != nullptr) links_.playlist->set_volume(volume);
      update_volume_hint();
      break;
    }
    default:
      break;
  }
}

void MusicPage::run_dialog(std::uint16_t id) {
  audio::Playlist* playlist = links_.playlist;
  if (playlist == nullptr) return;
  gui::GuiHost& host = manager().host();
  // The dialogs run between begin_modal and end_modal; the rows are rebuilt only when the playlist
  // reports a change, which saving never does.
  host.begin_modal();
  bool changed = false;
  if (id == kAddFiles) {
    changed = playlist->add_files(this);
  } else if (id == kImport) {
    changed = playlist->import_list(this);
  } else if (id == kAddFolder) {
    changed = playlist->add_folder(this);
  } else {
    playlist->save_as();
  }
  host.end_modal();
  if (changed) refresh();
}

void MusicPage::remove_selected() {
  const int row = rows_.selected;
  if (row < 0) return;
  // A negative result from the playlist means the entry stayed, so the row stays too; with no
  // playlist the row is removed alone.
  if (links_.playlist != nullptr && links_.playlist->remove(static_cast<int>(rows_.data_of(row))) < 0) return;
  rows_.remove(row, false);
  // Rows after the removed one shift up, so their entry indices must shift too.
  renumber_rows();
  rows_.redraw_body();
}

void MusicPage::clear_list() {
  if (links_.playlist != nullptr) links_.playlist->clear();
  rows_.clear(true);
}

void MusicPage::toggle_flag(gui::CheckBox& box, std::uint32_t flag) {
  UserSettings& settings = base::user_settings();
  // XOR flips just this bit; the others keep their stored value.
  const std::uint32_t flags = settings.u32(UserSettings::kMusicFlags) ^ flag;
  settings.set_u32(UserSettings::kMusicFlags, flags);
  const bool on = (flags & flag) != 0;
  box.set_checked(on);
  audio::Playlist* playlist = links_.playlist;
  // Repeat also changes the player's looping at once.
  if (flag == UserSettings::kRepeat && playlist != nullptr) playlist->player().set_loop(on);
  if (flag == UserSettings::kMusicOff) {
    // Music off enables or disables the volume controls before the playlist applies the switch.
    refresh_volume_controls();
    if (playlist != nullptr) playlist->apply_music_switch();
  }
}

void MusicPage::refresh_volume_controls() {
  // The slider is disabled while music is off, and its label takes on the slider's state.
  enable_element(volume_, (music_flags() & UserSettings::kMusicOff) == 0);
  volume_label_.mirror(volume_.state);
  volume_.set_value(stored_volume(), false);
  update_volume_hint();
}

void MusicPage::update_volume_hint() {
  const std::string hint = gui::percent_hint(volume_label_.text, volume_.value, false);
  // An unchanged hint is not set again or shown.
  if (hint == volume_.hint) return;
  volume_.set_hint(hint.c_str());
  // The value's hint follows the thumb while it is under the mouse.
  if (volume_.state == gui::kStateHover || volume_.state == gui::kStatePressed) {
    manager().show_hint(volume_.kind, volume_.hint_or_null());
  }
}

void MusicPage::element_changed(gui::GuiElement* element) {
  PageFrame::element_changed(element);
  // The label follows the slider's state, such as hover or disabled.
  if (element == &volume_) volume_label_.mirror(element->state);
}

void MusicPage::load_from_settings(bool repaint) {
  const std::uint32_t flags = music_flags();
  keep_playing_.checked = (flags & UserSettings::kKeepPlaying) != 0;
  repeat_.checked = (flags & UserSettings::kRepeat) != 0;
  shuffle_.checked = (flags & UserSettings::kShuffle) != 0;
  music_off_.checked = (flags & UserSettings::kMusicOff) != 0;
  refresh_volume_controls();
  // The playlist gets the slider's value, which is the stored volume capped at 100.
  if (links_.playlist != nullptr) links_.playlist->set_volume(volume_.value);
  if (repaint) paint();
}

}  // namespace pages
