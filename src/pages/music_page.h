#pragma once
#include <array>
#include <cstdint>

#include "audio/playlist_view.h"
#include "gui/buttons.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "pages/page_controls.h"
#include "pages/page_frame.h"
#include "pages/scene_links.h"

namespace audio {
class Playlist;
}

namespace pages {

class MusicPage;

// A row's number as the list shows it: " 1." to "99.", then "100.".
void format_row_number(int row, char (&out)[16]);

// The playlist, one track per row: its number, its title and, for the
// chosen and the playing track, its length. A row's data is the index of
// its entry in the playlist, which the rows follow one to one.
class MusicRows : public gui::ListBox {
 public:
  explicit MusicRows(MusicPage& page) : page_(page) {}

  void custom_draw(gui::GuiElement* element, render::GdiBitmap& surface, const base::Rect& area) override;
  void press(std::int32_t x, std::int32_t y) override;
  void release(std::int32_t x, std::int32_t y) override;
  void double_click(std::int32_t x, std::int32_t y) override;
  void items_swapped(int a, int b) override;

 private:
  void draw_row(render::GdiBitmap& surface, const base::Rect& row, int index);

  MusicPage& page_;
  // The row under the pressed mouse, -1 when none is pressed.
  int pressed_row_ = -1;
};

// The music page: the playlist to play from, reorder and edit, with buttons
// for the file, folder and playlist dialogs, the music flags (repeat one,
// shuffle, keep playing in the background, music off) and the volume.
// Without a playlist it edits the settings only.
class MusicPage : public PageFrame, public audio::PlaylistView {
 public:
  static constexpr int kType = 4;
  static constexpr std::uint16_t kList = 5001;
  static constexpr std::uint16_t kAddFiles = 5002;
  static constexpr std::uint16_t kImport = 5003;
  static constexpr std::uint16_t kAddFolder = 5004;
  static constexpr std::uint16_t kRemove = 5005;
  static constexpr std::uint16_t kClear = 5006;
  static constexpr std::uint16_t kRepeatBox = 5007;
  static constexpr std::uint16_t kShuffleBox = 5008;
  static constexpr std::uint16_t kKeepPlayingBox = 5009;
  static constexpr std::uint16_t kSave = 5010;
  static constexpr std::uint16_t kMusicOffBox = 5012;
  static constexpr std::uint16_t kVolumeLabel = 5013;
  static constexpr std::uint16_t kVolume = 5014;
  static constexpr std::int32_t kRowHeight = 20;
  static constexpr int kRows = 11;
  static constexpr std::int32_t kRowsWidth = 312;
  // The list's storage grows by this many rows at a time.
  static constexpr int kGrowth = 10;

  // The buttons in the order of their pictures.
  enum Button : int { kRemoveButton, kClearButton, kAddFilesButton, kAddFolderButton, kImportButton, kSaveButton };

  MusicPage(gui::GuiManager& manager, const SceneLinks& links);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void element_changed(gui::GuiElement* element) override;
  void load_from_settings(bool repaint) override;
  void set_pictures() override;

  // The player moved to another entry: it is selected and scrolled into
  // view.
  void show_current();

  // What the playlist's dialogs tell the list.
  void append_row(const audio::PlaylistEntry& entry) override;
  bool has_selection() const override { return rows_.selected >= 0; }
  void select_first_row() override { rows_.select(0, true); }
  void refresh() override;

  // The two rows traded places in the list; the playlist follows.
  void rows_swapped(int a, int b);

  audio::Playlist* playlist() const { return links_.playlist; }
  MusicRows& rows() { return rows_; }
  gui::PictureButton& button(Button b) { return buttons_[static_cast<std::size_t>(b)]; }
  gui::CheckBox& repeat_box() { return repeat_; }
  gui::CheckBox& shuffle_box() { return shuffle_; }
  gui::CheckBox& keep_playing_box() { return keep_playing_; }
  gui::CheckBox& music_off_box() { return music_off_; }
  gui::Slider& volume_slider() { return volume_; }
  ControlLabel& volume_label() { return volume_label_; }

 private:
  // The list again from the playlist, the current entry selected.
  void fill_rows();
  void renumber_rows();
  void run_dialog(std::uint16_t id);
  void remove_selected();
  void clear_list();
  void toggle_flag(gui::CheckBox& box, std::uint32_t flag);
  void refresh_volume_controls();
  void update_volume_hint();

  const SceneLinks& links_;
  MusicRows rows_{*this};
  std::array<gui::PictureButton, 6> buttons_;
  gui::CheckBox repeat_;
  gui::CheckBox shuffle_;
  gui::CheckBox keep_playing_;
  gui::CheckBox music_off_;
  ControlLabel volume_label_;
  gui::Slider volume_;
};

}  // namespace pages
