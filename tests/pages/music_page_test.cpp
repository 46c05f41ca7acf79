// The music page driven with the mouse: the music flags, the volume and the
// playlist's order as the boxes, the slider, the buttons and the list edit
// them, with the playlist on a player without sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/playlist.h"
#include "pages/aquarium_gui.h"
#include "pages/music_page.h"
#include "page_fixture.h"
#include "platform/dialogs.h"
#include "platform/fake_music_backend.h"
#include "platform/message_queue.h"

namespace {

using namespace pages_test;
using base::UserSettings;
using pages::MusicPage;

// 10,000,000 units per second, that is 100 ns each; tracks below are given 180 s lengths in these
// units.
constexpr std::int64_t kSecond = 10'000'000;

class MusicPageTest : public ::testing::Test, public PanelFixture {
 protected:
  void SetUp() override {
    // Set before init reads the settings, so the playlist and the slider start at volume 50, which
    // the music-off test expects to stay unchanged.
    base::user_settings().set_u32(UserSettings::kMusicVolume, 50);
    playlist.init(queue, 0x8003, 0x8004, shipped.folder.path() + "Music/Musics.txt", base::user_settings());
    // Four tracks, a to d, give the starting order every test compares against.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) playlist.add(nullptr, track(name));
    pages::SceneLinks links;
    links.playlist = &playlist;
    manager.set_scene_links(links);
  }
  void TearDown() override { manager.destroy(); }

  // A music file the fake player can play.
  std::string track(const std::string& name) {
    const std::string path = shipped.folder.path() + "Music/" + name;
    shipped.folder.write("Music/" + name, "music");
    backend.tracks[path] = 180 * kSecond;
    return path;
  }

  MusicPage& page() { return open_page<MusicPage>(MusicPage::kType); }
  // The point is the middle of a row, relative to the rows scrolled off: for row 2 with first 0
  // and 20-pixel rows it lies 51 pixels below the body's top.
  gui::Point row_of(MusicPage& p, int row) {
    gui::ListBox& list = p.rows();
    return gui::Point{list.rect.left + list.body.rect.width() / 2,
                      list.rect.top + list.body.rect.top + 1 + (row - list.first) * list.row_height + list.row_height / 2};
  }
  void click_row(MusicPage& p, int row) {
    const gui::Point at = row_of(p, row);
    click_page(at.x, at.y);
  }
  void drag_slider(gui::Slider& slider, std::int32_t to_x) {
    const gui::Point from{(slider.rect.left + slider.rect.right) / 2, (slider.rect.top + slider.rect.bottom) / 2};
    drag_page({from, gui::Point{(from.x + to_x) / 2, from.y}, gui::Point{to_x, from.y}});
  }
  // File names of the playlist's entries, in order.
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < playlist.size(); ++i) {
      const std::string& path = playlist.entry(i).path;
      names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
  }
  // The list's rows, each with the entry it names.
  std::vector<std::string> rows(MusicPage& p) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < p.rows().items.size(); ++i) {
      const gui::ListItem& item = p.rows().items[i];
      // Rows must name entries by position, so a stale index after a removal or swap fails here.
      EXPECT_EQ(item.data, static_cast<std::intptr_t>(i)) << "a row names its entry by position";
      out.push_back(item.text);
    }
    return out;
  }
  std::uint32_t flags() const { return base::user_settings().u32(UserSettings::kMusicFlags); }

  // Declared before the playlist, which is built from the backend and the dialogs, so both exist
  // first.
  platform::FakeMusicBackend backend;
  platform::FakeDialogs dialogs;
  platform::MessageQueue queue;
  audio::Playlist playlist{backend, dialogs};
};

TEST_F(MusicPageTest, TheControlsEditTheFlagsTheVolumeAndTheList) {
  ASSERT_TRUE(playlist.play(0));
  MusicPage& p = page();
  ASSERT_EQ(p.rows().visible_rows, MusicPage::kRows);
  ASSERT_EQ(p.rows().row_height, MusicPage::kRowHeight);
  ASSERT_EQ(p.rows().selected, 0) << "the playing entry";
  // The fake dialog hands back e.mp3 when Add Files is clicked.
  const std::string added = track("e.mp3");
  dialogs.chosen_file_lists = {{added}};

  struct Step {
    const char* what;
    std::function<void()> act;
    std::uint32_t flags;
    int volume;
    std::vector<std::string> order;
    int selected;
  };
  const std::vector<std::string> all{"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
  gui::Slider& slider = p.volume_slider();
  // Flag values worked through: shuffle sets 0x2, repeat adds 0x8 (0xA), keep playing adds 0x1
  // (0xB), repeat off leaves 0x3, and music off adds 0x4 (0x7).
  const Step steps[] = {
      {"shuffle", [&] { click_page(p.shuffle_box().rect); }, 0x2, 50, all, 0},
      {"repeat", [&] { click_page(p.repeat_box().rect); }, 0xA, 50, all, 0},
      {"keep playing", [&] { click_page(p.keep_playing_box().rect); }, 0xB, 50, all, 0},
      {"repeat off", [&] { click_page(p.repeat_box().rect); }, 0x3, 50, all, 0},
      {"volume up", [&] { drag_slider(slider, slider.track().right + 30); }, 0x3, 100, all, 0},
      {"volume down", [&] { drag_slider(slider, slider.track().left - 30); }, 0x3, 0, all, 0},
      {"music off", [&] { click_page(p.music_off_box().rect); }, 0x7, 0, all, 0},
      {"music on", [&] { click_page(p.music_off_box().rect); }, 0x3, 0, all, 0},
      {"remove the second",
       [&] {
         // Selects row 1 first; the remove button acts on the selected row, and the selection
         // stays at index 1 afterwards.
         click_row(p, 1);
         click_page(p.button(MusicPage::kRemoveButton).rect);
       },
       0x3, 0, {"a.mp3", "c.mp3", "d.mp3"}, 1},
      {"add a file", [&] { click_page(p.button(MusicPage::kAddFilesButton).rect); }, 0x3, 0,
       {"a.mp3", "c.mp3", "d.mp3", "e.mp3"}, 0},
      {"clear", [&] { click_page(p.button(MusicPage::kClearButton).rect); }, 0x3, 0, {}, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(flags(), step.flags);
    EXPECT_EQ(p.shuffle_box().checked, (step.flags & UserSettings::kShuffle) != 0);
    EXPECT_EQ(p.repeat_box().checked, (step.flags & UserSettings::kRepeat) != 0);
    EXPECT_EQ(p.keep_playing_box().checked, (step.flags & UserSettings::kKeepPlaying) != 0);
    EXPECT_EQ(p.music_off_box().checked, (step.flags & UserSettings::kMusicOff) != 0);
    // The player's loop follows the repeat flag at each step, not only on the next track.
    EXPECT_EQ(playlist.player().loop(), (step.flags & UserSettings::kRepeat) != 0) << "the player loops at once";
    EXPECT_EQ(slider.state == gui::kStateDisabled, (step.flags & UserSettings::kMusicOff) != 0);
    EXPECT_EQ(base::user_settings().u32(UserSettings::kMusicVolume), static_cast<std::uint32_t>(step.volume));
    EXPECT_EQ(slider.value, step.volume);
    EXPECT_EQ(order(), step.order);
    EXPECT_EQ(rows(p), step.order) << "the list shows the playlist";
    EXPECT_EQ(p.rows().selected, step.selected);
  }
  // Only the one add-files click opened a dialog, and it was wrapped in one begin and one end for
  // the host.
  EXPECT_EQ(host.modal_begins, 1) << "the file dialog is bracketed for the host";
  EXPECT_EQ(host.modal_ends, 1);
}

TEST_F(MusicPageTest, MusicOffStopsThePlayerAndTheSliderHintShowsThePercentage) {
  MusicPage& p = page();
  ASSERT_TRUE(playlist.play(1));
  EXPECT_EQ(backend.state, platform::FakeMusicBackend::State::Running);
  gui::Slider& slider = p.volume_slider();
  drag_slider(slider, slider.track().right + 30);
  EXPECT_EQ(slider.hint, "Music volume 100%");
  // The fake backend reports 0 for full volume.
  EXPECT_EQ(backend.volume, 0) << "full volume";
  click_page(p.music_off_box().rect);
  EXPECT_NE(backend.state, platform::FakeMusicBackend::State::Running);
  EXPECT_EQ(p.volume_label().state, gui::kStateDisabled) << "the caption takes the slider's look";
  click_page(p.music_off_box().rect);
  EXPECT_EQ(backend.state, platform::FakeMusicBackend::State::Running);
}

TEST_F(MusicPageTest, WithTheMusicOffTheSliderIgnoresTheMouse) {
  // The flag is set before the page opens, so the slider starts disabled.
  base::user_settings().set_u32(UserSettings::kMusicFlags, UserSettings::kMusicOff);
  MusicPage& p = page();
  gui::Slider& slider = p.volume_slider();
  ASSERT_EQ(slider.state, gui::kStateDisabled);
  drag_slider(slider, slider.track().right + 30);
  EXPECT_EQ(slider.value, 50);
  EXPECT_EQ(base::user_settings().u32(UserSettings::kMusicVolume), 50u);
}

TEST_F(MusicPageTest, DraggingAnEntryOverTheNextSwapsThemAndADoubleClickPlays) {
  MusicPage& p = page();
  ASSERT_TRUE(playlist.play(0));
  // Dragging row 0 over row 1 swaps the two entries in the playlist itself.
  drag_page({row_of(p, 0), row_of(p, 1)});
  EXPECT_EQ(order(), (std::vector<std::string>{"b.mp3", "a.mp3", "c.mp3", "d.mp3"})) << "the player is told";
  EXPECT_EQ(rows(p), order());
  EXPECT_EQ(p.rows().selected, 1) << "the selection follows the dragged entry";
  EXPECT_EQ(playlist.current_index(), 1) << "the playing entry moved with its row";

  const gui::Point at = on_page(row_of(p, 2).x, row_of(p, 2).y);
  // A double click follows a press and release, as the mouse reports it; it must play the entry
  // the row shows.
  run({move(at.x, at.y), press(at.x, at.y), release(at.x, at.y), Step{Input::DoubleClick, at.x, at.y},
       release(at.x, at.y)});
  EXPECT_EQ(playlist.current_index(), 2);
  EXPECT_EQ(backend.open_path, playlist.entry(2).path);
}

TEST_F(MusicPageTest, AfterARemovalTheRowsStillPlayTheEntriesTheyShow) {
  ASSERT_TRUE(playlist.play(1));
  MusicPage& p = page();
  click_page(p.button(MusicPage::kRemoveButton).rect);  // the playing entry
  ASSERT_EQ(order(), (std::vector<std::string>{"a.mp3", "c.mp3", "d.mp3"}));
  // Removing the playing entry leaves no current track.
  EXPECT_EQ(playlist.current_index(), -1);
  p.paint();  // drawing the rows reaches no entry that is gone

  const gui::Point at = on_page(row_of(p, 2).x, row_of(p, 2).y);
  run({move(at.x, at.y), press(at.x, at.y), release(at.x, at.y), Step{Input::DoubleClick, at.x, at.y},
       release(at.x, at.y)});
  EXPECT_EQ(backend.open_path, playlist.entry(2).path) << "the row shown third plays the third entry";
  EXPECT_EQ(p.rows().items[2].text, "d.mp3");
}

TEST_F(MusicPageTest, RemoveWithoutASelectionDoesNothing) {
  MusicPage& p = page();
  // Clears the selection, so the remove button below finds no row to act on.
  p.rows().select(-1, false);
  click_page(p.button(MusicPage::kRemoveButton).rect);
  EXPECT_EQ(order(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
  EXPECT_EQ(p.rows().count(), 4);
}

TEST_F(MusicPageTest, TheListScrollsToTheTrackThePlayerMovesTo) {
  // Sixteen more tracks make 20, more than the rows shown, so playing track 17 needs a scroll.
  for (int i = 0; i < 16; ++i) playlist.add(nullptr, track("more" + std::to_string(i) + ".mp3"));
  MusicPage& p = page();
  ASSERT_EQ(p.rows().count(), 20);
  ASSERT_TRUE(playlist.play(17));
  // The page moves its selection and scroll only on this notification from the aquarium.
  manager.page_notification(pages::AquariumGui::kMusicTrackChanged, 0);
  EXPECT_EQ(p.rows().selected, 17);
  EXPECT_LE(p.rows().first, 17);
  EXPECT_GT(p.rows().first + p.rows().visible_rows, 17) << "scrolled into view";
}

TEST_F(MusicPageTest, WithoutAPlaylistThePageStoresTheSettingsOnly) {
  // Without a playlist the controls still write the settings, but no rows exist and Add Files
  // opens no dialog.
  manager.set_scene_links({});
  MusicPage& p = page();
  EXPECT_EQ(p.rows().count(), 0);
  click_page(p.shuffle_box().rect);
  drag_slider(p.volume_slider(), p.volume_slider().track().right + 30);
  click_page(p.button(MusicPage::kAddFilesButton).rect);
  EXPECT_EQ(flags(), UserSettings::kShuffle);
  EXPECT_EQ(base::user_settings().u32(UserSettings::kMusicVolume), 100u);
  EXPECT_EQ(host.modal_begins, 0) << "no dialog without a playlist";
}

TEST(MusicRowNumber, IsRightAlignedToTwoPlaces) {
  // Rows are zero-based and shown one-based, right-aligned in two places with a dot; row 99 gives
  // "100.", which overflows the width.
  const std::pair<int, const char*> cases[] = {{0, " 1."}, {8, " 9."}, {9, "10."}, {98, "99."}, {99, "100."}};
  for (const auto& [row, text] : cases) {
    char out[16];
    pages::format_row_number(row, out);
    EXPECT_STREQ(out, text) << row;
  }
}

}  // namespace
