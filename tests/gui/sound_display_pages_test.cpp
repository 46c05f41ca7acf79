// The sound and environment page and the display page, driven with the
// mouse through the GUI's routing: each control changes exactly its field
// of the settings and tells the program what to apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui_fixture.h"
#include "pages/aquarium_gui.h"
#include "pages/display_page.h"
#include "pages/sound_page.h"
#include "platform/fake_font_service.h"
#include "program_folder.h"

namespace {

using namespace gui_test;
using base::UserSettings;

// Records each callback as a text in calls, so a test can compare the exact sequence a control
// caused. The capability answers come from the public fields, which tests change before calling
// refresh_pages.
class PagesHost : public gui::GuiHost {
 public:
  bool refresh_gui_layout(const char* name) override {
    calls.push_back(std::string("layout ") + (name != nullptr ? name : "-"));
    // The request is recorded even when gui is unset; the layout is applied only once a test has
    // set gui.
    return gui != nullptr && gui->refresh_layout(name, false);
  }
  void ambient_sound_chosen() override { calls.push_back("sound"); }
  void ambient_sound_switched() override { calls.push_back("sound switch"); }
  void ambient_volume_changed() override { calls.push_back("volume"); }
  void water_changed() override { calls.push_back("water"); }
  void feeding_interval_changed() override { calls.push_back("feeding"); }
  std::vector<platform::DisplayMode> display_modes() const override {
    std::vector<platform::DisplayMode> out;
    // Only modes whose depth matches the 32-bit flag are offered. With the flag set these are 640
    // x 480 and 800 x 600; without it, only the 16-bit 1024 x 768.
    const bool deep = base::user_settings().flag(UserSettings::kUse32BitModes);
    for (const platform::DisplayMode& mode : modes) {
      if ((mode.bits_per_pixel == 32) == deep) out.push_back(mode);
    }
    return out;
  }
  platform::DisplayMode full_screen_mode() const override { return current; }
  void apply_display_mode(const platform::DisplayMode* mode) override {
    // A null mode is logged as "mode stored", which is what the deep-colour box causes.
    calls.push_back(mode != nullptr ? "mode " + std::to_string(mode->width) : std::string("mode stored"));
  }
  void apply_vsync() override { calls.push_back("vsync"); }
  void apply_multisampling() override { calls.push_back("multisampling"); }
  bool multisampling_supported() const override { return multisampling; }
  bool immediate_present_supported() const override { return immediate; }
  void apply_view_aspect() override { calls.push_back("aspect"); }
  bool shader_effect_supported() const override { return true; }
  void apply_shader_effect() override { calls.push_back("shader"); }
  // The display page shows 0x300 and 0x104 as "vs 3.0" and "ps 1.4".
  int vertex_shader_version() const override { return 0x300; }
  int pixel_shader_version() const override { return 0x104; }

  std::vector<std::string> calls;
  std::vector<platform::DisplayMode> modes{{640, 480, 60, 32}, {800, 600, 60, 32}, {1024, 768, 60, 16}};
  platform::DisplayMode current{800, 600, 60, 32};
  bool multisampling = true;
  bool immediate = true;
  // When set, layouts are really applied.
  gui::GuiManager* gui = nullptr;
};

// A 500 x 360 layout whose page area is at (10, 40).
constexpr const char* kLayout =
    "9008 10 40 480 300\r\n9009 150 344 300 16\r\n9010 10 10 50 24\r\n9011 62 10 50 24\r\n9012 114 10 50 24\r\n";
// Element rects are relative to the page area, so every click adds this origin, the corner of 9008
// in kLayout.
constexpr int kPageX = 10, kPageY = 40;

constexpr const char* kRects =
    "5100 24 40 200 18\r\n5101 24 60 200 116\r\n5102 24 92 200 24\r\n5105 24 118 200 24\r\n5103 24 150 200 18\r\n"
    "5104 24 170 200 16\r\n5121 24 200 200 18\r\n5122 24 220 200 16\r\n5111 248 40 204 24\r\n5112 248 66 204 24\r\n"
    "5113 248 96 204 18\r\n5114 248 116 204 16\r\n5115 248 140 204 18\r\n5116 248 160 204 16\r\n"
    "5117 248 184 204 18\r\n5118 248 204 204 16\r\n5119 248 228 204 18\r\n5120 248 248 204 16\r\n"
    "7002 24 40 200 24\r\n7001 24 66 200 150\r\n7003 24 96 200 24\r\n7020 24 130 200 18\r\n7021 24 150 200 100\r\n"
    "7022 24 190 96 18\r\n7023 128 190 96 18\r\n7004 248 40 204 18\r\n7005 248 60 204 120\r\n"
    "7007 248 92 204 24\r\n7013 248 118 204 24\r\n7024 248 144 204 24\r\n";

// Builds a program folder with two complete layouts (Big and Other), a picture with no text
// (NoInfo) and a text with no picture (NoPicture). It also holds the label texts the pages show,
// and a Sound folder with two waves, a text file and a wave whose name is too long to store.
struct PagesTest : ::testing::Test {
  PagesTest() {
    // The settings are process-wide, so they are zeroed here and again in the destructor. Each
    // test then starts from zero and leaves nothing for the next.
    base::user_settings().bytes().fill(0);
    folder.write("Layout/Big.txt", kLayout);
    folder.write("Layout/Big.bmp", eight_bit_bitmap(500, 360, 0x336699));
    folder.write("Layout/Other.txt", kLayout);
    folder.write("Layout/Other.bmp", eight_bit_bitmap(500, 360, 0x336699));
    folder.write("Layout/NoInfo.bmp", eight_bit_bitmap(50, 50, 0x336699));
    folder.write("Layout/NoPicture.txt", kLayout);
    folder.write("GUIInfo.txt", "1001 Test Face\r\n1006 -14\r\n1007 -12\r\n");
    folder.write("GUIRect.txt", kRects);
    folder.write("GUIText.txt", "5103 Volume\r\n5113 Place\r\n5121 Feeding\r\n7077 Whole\r\n");
    for (const char* name : {"Water.wav", "Rain.wav", "notes.txt", "AVeryLongSoundNameThatCannotBeStored.wav"}) {
      folder.write(std::string("Sound/") + name, "RIFF");
    }
    gui.set_font_service(&fonts);
    gui.set_capture_host(&capture.windows);
    gui.resize(1280, 720);
    // The layout in use is Big, which the layout list shows as selected.
    base::user_settings().set_text(UserSettings::kLayoutName, UserSettings::kLayoutNameSize, "Big");
  }
  ~PagesTest() override { base::user_settings().bytes().fill(0); }

  // Opens the panel on a page; the test skin gives the sliders their size.
  void open(int page) {
    // The layout must load before the panel opens. The panel opens at the middle of the 1280 x 720
    // screen, and calls made while opening are cleared so a test sees only its own.
    ASSERT_TRUE(gui.refresh_layout(nullptr, false));
    skin = std::make_unique<TestSkin>();
    gui.open_at(640, 360);
    gui.select_page(page);
    host.calls.clear();
  }
  void run(const std::vector<Step>& steps) {
    // panel_position is read again for every step, so a step sent after a layout change uses the
    // new position.
    for (const Step& step : steps) send(gui, log, step, gui.panel_position());
  }
  // A click in the middle of an element of the page.
  void click(const gui::GuiElement& element) {
    // The element's centre in page coordinates, shifted by the page origin.
    const int x = kPageX + (element.rect.left + element.rect.right) / 2;
    const int y = kPageY + (element.rect.top + element.rect.bottom) / 2;
    run({move(x, y), press(x, y), release(x, y)});
  }
  // Drags a slider's thumb to the far end of its track (or the near end).
  void drag_to_end(const gui::Slider& slider, bool far) {
    const int x = kPageX + (slider.rect.left + slider.rect.right) / 2;
    const int y = kPageY + (slider.rect.top + slider.rect.bottom) / 2;
    // Dragging 40 pixels past the track's end pins the thumb at that end, whatever the thumb's
    // width or the rounding of the value.
    const int to = kPageX + (far ? slider.track().right + 40 : slider.track().left - 40);
    run({move(x, y), press(x, y), drag(to, y), release(to, y)});
  }
  // Opens a drop-down list and releases on one of its lines.
  void choose(gui::ComboBox& combo, int row) {
    // Pressing and releasing near the top of the closed box opens its list.
    const int x = kPageX + combo.rect.left + 20;
    const int y = kPageY + combo.rect.top + 10;
    run({move(x, y), press(x, y), release(x, y)});
    ASSERT_TRUE(combo.is_open());
    int line_y = 0;
    while (line_y < combo.rect.height() && combo.row_at(line_y) != row) ++line_y;
    const int at = kPageY + combo.rect.top + line_y + 2;
    // The open list takes a release alone as the choice, 2 pixels into the line found.
    run({move(x, at), release(x, at)});
  }

  // Members are built in declaration order, so the folder and its tables exist before gui loads
  // them, and host exists before gui takes a reference to it. Destruction runs in reverse, so gui
  // is gone before the folder is put back.
  TestProgramFolder folder;
  platform::FakeFontService fonts;
  FakeCapture capture;
  PagesHost host;
  EventLog log;
  pages::AquariumGui gui{host};
  std::unique_ptr<TestSkin> skin;
};

// Each box is clicked once. The stored word XORed with its previous value must be exactly the
// box's bit, and host.calls must hold just the expected call, or nothing for the background box.
TEST_F(PagesTest, SoundPageBoxesFlipTheirBits) {
  open(pages::SoundPage::kType);
  auto& page = dynamic_cast<pages::SoundPage&>(*gui.page(pages::SoundPage::kType));
  struct Case {
    gui::CheckBox* box;
    std::size_t offset;
    std::uint32_t bit;
    const char* call;
  };
  const Case cases[] = {
      {&page.sound_off_box(), UserSettings::kSoundFlags, 0x2, "sound switch"},
      {&page.background_box(), UserSettings::kSoundFlags, 0x1, nullptr},
      {&page.bubbles_box(), UserSettings::kBubbleFlags, 0x1, "water"},
      {&page.spread_box(), UserSettings::kBubbleFlags, 0x2, "water"},
  };
  for (const Case& c : cases) {
    const auto before = base::user_settings().bytes();
    host.calls.clear();
    click(*c.box);
    EXPECT_EQ(base::user_settings().u32(c.offset) ^ (before[c.offset] | before[c.offset + 1] << 8), c.bit)
        << c.box->id;
    EXPECT_TRUE(c.box->checked) << c.box->id;
    EXPECT_EQ(host.calls, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{})
        << c.box->id;
  }
  // Sound off greys the sound list and the volume; spreading greys the
  // emitter's place, which then takes no clicks.
  EXPECT_TRUE(page.sound_list().disabled);
  EXPECT_EQ(page.volume_slider().state, gui::kStateDisabled);
  gui::Slider& place = page.percent_slider(0);
  EXPECT_EQ(place.state, gui::kStateDisabled);
  // The emitter value is read before the drag, so the check after it shows that a greyed slider
  // stores nothing.
  const std::uint32_t emitter = base::user_settings().u32(UserSettings::kBubbleEmitter);
  drag_to_end(place, true);
  EXPECT_EQ(base::user_settings().u32(UserSettings::kBubbleEmitter), emitter);
  // A second click turns sound back on and lifts the greying.
  click(page.sound_off_box());
  EXPECT_FALSE(page.sound_list().disabled);
  EXPECT_NE(page.volume_slider().state, gui::kStateDisabled);
}

TEST_F(PagesTest, SoundPageSlidersStoreTheirValues) {
  // 250 lies past the slider's range and shows as 100, its top.
  base::user_settings().set_u32(UserSettings::kSoundVolume, 250);  // out of range: shows as 100
  open(pages::SoundPage::kType);
  auto& page = dynamic_cast<pages::SoundPage&>(*gui.page(pages::SoundPage::kType));
  EXPECT_EQ(page.volume_slider().value, 100);
  struct Case {
    gui::Slider* slider;
    std::size_t offset;
    bool far;
    std::uint32_t stored;
    const char* call;
  };
  const Case cases[] = {
      {&page.volume_slider(), UserSettings::kSoundVolume, false, 0, "volume"},
      {&page.percent_slider(0), UserSettings::kBubbleEmitter, true, 100, "water"},
      {&page.percent_slider(1), UserSettings::kSmallBubbleRate, true, 100, "water"},
      {&page.percent_slider(2), UserSettings::kBigBubbleRate, true, 100, "water"},
      {&page.percent_slider(3), UserSettings::kSpeckCount, true, 100, "water"},
      {&page.feeding_slider(), UserSettings::kFeedingInterval, true, 221, "feeding"},
  };
  // A drag may cause several host calls, and only the last is checked. Volume is dragged to the
  // near end and stores 0. The others go to the far end, where the feeding scale stores 221.
  for (const Case& c : cases) {
    host.calls.clear();
    drag_to_end(*c.slider, c.far);
    EXPECT_EQ(base::user_settings().u32(c.offset), c.stored) << c.slider->id;
    ASSERT_FALSE(host.calls.empty()) << c.slider->id;
    EXPECT_EQ(host.calls.back(), c.call) << c.slider->id;
  }
  // The value hints show the label and the value, and 24 hours at the end
  // of the feeding scale.
  EXPECT_EQ(page.volume_slider().hint, "Volume 0%");
  EXPECT_EQ(page.percent_slider(0).hint, "Place 100%");
  EXPECT_EQ(page.feeding_slider().hint, "Feeding 24:00:00");
  // The word after kSmallBubbleRate is read to check that its slider writes only its own word.
  EXPECT_EQ(base::user_settings().u32(UserSettings::kSmallBubbleRate + 4), 0u) << "the spare word is untouched";
}

TEST_F(PagesTest, SoundPageListsOnlyStorableWavesAndStoresTheChoice) {
  base::user_settings().set_text(UserSettings::kSoundName, UserSettings::kSoundNameSize, "water");
  open(pages::SoundPage::kType);
  auto& page = dynamic_cast<pages::SoundPage&>(*gui.page(pages::SoundPage::kType));
  gui::ComboBox& list = page.sound_list();
  // Only Rain.wav and Water.wav are listed: notes.txt is not a wave, and the long name does not
  // fit kSoundNameSize.
  ASSERT_EQ(list.count(), 2) << "no text file, no name too long to store";
  EXPECT_STREQ(list.text_of(0), "Rain");
  EXPECT_STREQ(list.text_of(1), "Water");
  // The stored "water" selects "Water" despite the difference in case.
  EXPECT_EQ(list.selected, 1) << "the stored name, in any case";
  choose(list, 0);
  EXPECT_EQ(base::user_settings().text(UserSettings::kSoundName, UserSettings::kSoundNameSize), "Rain");
  // Choosing a sound stores its name without the extension and makes exactly one "sound" call.
  EXPECT_EQ(host.calls, std::vector<std::string>{"sound"});
}

TEST_F(PagesTest, DisplayPageModeControls) {
  base::user_settings().set_flag(UserSettings::kUse32BitModes, true);
  open(pages::DisplayPage::kType);
  auto& page = dynamic_cast<pages::DisplayPage&>(*gui.page(pages::DisplayPage::kType));
  // With the 32-bit flag set, the list holds 640 x 480 and 800 x 600, each number padded to four
  // characters. The selection is the host's current mode, 800 x 600.
  ASSERT_EQ(page.mode_list().count(), 2) << "32-bit modes only";
  EXPECT_STREQ(page.mode_list().text_of(0), " 640 x  480");
  EXPECT_EQ(page.mode_list().selected, 1) << "the mode in use";
  choose(page.mode_list(), 0);
  EXPECT_EQ(host.calls, std::vector<std::string>{"mode 640"});

  host.calls.clear();
  // Clearing the 32-bit flag refills the list with the 16-bit mode and applies the stored mode
  // through a null pointer. The second click restores the flag.
  click(page.deep_colour_box());
  EXPECT_FALSE(base::user_settings().flag(UserSettings::kUse32BitModes));
  ASSERT_EQ(page.mode_list().count(), 1) << "the 16-bit modes now";
  EXPECT_EQ(host.calls, std::vector<std::string>{"mode stored"});
  click(page.deep_colour_box());

  // Using the stored mode greys the mode list and the deep-colour box.
  click(page.stored_mode_box());
  EXPECT_TRUE(base::user_settings().flag(UserSettings::kUseStoredMode));
  EXPECT_TRUE(page.mode_list().disabled);
  EXPECT_EQ(page.deep_colour_box().state, gui::kStateDisabled);
  // The mode in use is gone from the list: the flag goes, and its box greys.
  host.current = platform::DisplayMode{1920, 1080, 60, 32};
  gui.refresh_pages();
  EXPECT_FALSE(base::user_settings().flag(UserSettings::kUseStoredMode));
  EXPECT_EQ(page.stored_mode_box().state, gui::kStateDisabled);
  EXPECT_FALSE(page.mode_list().disabled);
}

TEST_F(PagesTest, DisplayPageDeviceOptions) {
  base::user_settings().set_flag(UserSettings::kAntialiasing, true);
  host.multisampling = false;
  host.immediate = false;
  open(pages::DisplayPage::kType);
  auto& page = dynamic_cast<pages::DisplayPage&>(*gui.page(pages::DisplayPage::kType));
  // Opening with multisampling unsupported clears an antialiasing flag that was already set and
  // greys its box. Without immediate presentation, the vsync box is greyed too.
  EXPECT_FALSE(base::user_settings().flag(UserSettings::kAntialiasing)) << "not offered: cleared";
  EXPECT_EQ(page.antialiasing_box().state, gui::kStateDisabled);
  EXPECT_EQ(page.vsync_box().state, gui::kStateDisabled) << "frames cannot skip the sync";
  EXPECT_EQ(page.vertex_shader_label().text, "vs 3.0");
  EXPECT_EQ(page.pixel_shader_label().text, "ps 1.4");

  host.multisampling = true;
  host.immediate = true;
  // Once both capabilities are back, refresh_pages has to re-enable the boxes before they can take
  // the clicks below.
  gui.refresh_pages();
  struct Case {
    gui::CheckBox* box;
    std::uint32_t flag;
    const char* call;
  };
  const Case cases[] = {{&page.vsync_box(), UserSettings::kVsync, "vsync"},
                        {&page.antialiasing_box(), UserSettings::kAntialiasing, "multisampling"},
                        {&page.shader_effect_box(), UserSettings::kPixelShaderEffect, "shader"}};
  for (const Case& c : cases) {
    // Each click must change exactly the box's flag and make one matching host call.
    const std::uint32_t before = base::user_settings().flags();
    host.calls.clear();
    click(*c.box);
    EXPECT_EQ(base::user_settings().flags() ^ before, c.flag) << c.box->id;
    EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << c.box->id;
  }
  host.calls.clear();
  // Row 2 stores 2 as the view aspect. Row 0's text comes from entry 7077 of GUIText.txt.
  choose(page.aspect_list(), 2);
  EXPECT_EQ(base::user_settings().i32(UserSettings::kViewAspect), 2);
  EXPECT_STREQ(page.aspect_list().text_of(0), "Whole");
  EXPECT_EQ(host.calls, std::vector<std::string>{"aspect"});
}

TEST_F(PagesTest, DisplayPageOffersLayoutsWithTheirInfoAndAppliesANewOne) {
  open(pages::DisplayPage::kType);
  auto& page = dynamic_cast<pages::DisplayPage&>(*gui.page(pages::DisplayPage::kType));
  gui::ComboBox& list = page.layout_list();
  // Big and Other have both files. NoInfo has only a picture and NoPicture only a text, so neither
  // is listed.
  ASSERT_EQ(list.count(), 2) << "a picture without its info, or info without its picture, is not offered";
  EXPECT_STREQ(list.text_of(0), "Big");
  EXPECT_STREQ(list.text_of(1), "Other");
  EXPECT_EQ(list.selected, 0);
  // Choosing the layout already in use makes no host call.
  choose(list, 0);
  EXPECT_TRUE(host.calls.empty()) << "the layout in use: nothing";
  // Applied for real: the page that asked is replaced, and freed only once
  // its handler has returned.
  host.gui = &gui;
  choose(list, 1);
  EXPECT_EQ(host.calls, std::vector<std::string>{"layout Other"});
  EXPECT_EQ(base::user_settings().text(UserSettings::kLayoutName, UserSettings::kLayoutNameSize), "Other");
  EXPECT_TRUE(gui.shown());
  // A further mouse event, after the handler has returned, must route through the new pages. The
  // display page is then looked up again, because the old object has been replaced.
  run({move(100, 100)});
  gui.select_page(pages::DisplayPage::kType);
  ASSERT_NE(gui.page(pages::DisplayPage::kType), nullptr);
  auto& again = dynamic_cast<pages::DisplayPage&>(*gui.page(pages::DisplayPage::kType));
  // The rebuilt page's list selects Other, the name now stored.
  EXPECT_STREQ(again.layout_list().text_of(again.layout_list().selected), "Other");
}

}  // namespace
