// The settings panel: layouts, the page buttons and pages, the command
// buttons, the hint line, the general options and re-centring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui/gui_painter.h"
#include "gui/look.h"
#include "gui_fixture.h"
#include "pages/aquarium_gui.h"
#include "pages/general_options_page.h"
#include "platform/fake_font_service.h"
#include "program_folder.h"

namespace {

using namespace gui_test;
using base::UserSettings;

// A host that notes what the panel asks of it.
class RecordingHost : public gui::GuiHost {
 public:
  // Each host request is recorded as one string in calls, so a test can check both which requests
  // the panel made and how many. With windowed_now left false, the 9021 case below expects
  // "windowed".
  void quit() override { calls.push_back("quit"); }
  bool windowed() const override { return windowed_now; }
  void set_windowed(bool windowed) override { calls.push_back(windowed ? "windowed" : "full screen"); }
  void import_settings() override { calls.push_back("import"); }
  void export_settings() override { calls.push_back("export"); }
  void reset_settings() override { calls.push_back("reset"); }
  void run_command(std::uint32_t id) override { calls.push_back("command " + std::to_string(id)); }
  void settings_flag_changed(std::uint32_t flag) override { calls.push_back("flag " + std::to_string(flag)); }

  // Cleared before each case in CommandButtonsAskTheHost, so a single click must produce exactly
  // one entry.
  std::vector<std::string> calls;
  bool windowed_now = false;
};

// "Test": a 320 x 200 layout whose bitmap has 8 bits.
constexpr const char* kTestLayout =
    "9000 0 0\r\n"
    "9008 10 40 300 140\r\n"
    "9009 150 180 160 16\r\n"
    "9010 10 10 50 24\r\n9011 62 10 50 24\r\n9012 114 10 50 24\r\n"
    "9013 166 10 50 24\r\n9014 218 10 50 24\r\n9015 270 10 40 24\r\n"
    "9020 10 180 16 16\r\n9021 30 180 16 16\r\n9022 50 180 16 16\r\n9023 70 180 16 16\r\n"
    "9024 90 180 16 16\r\n9025 110 180 16 16\r\n9026 130 180 16 16\r\n9027 300 0 400 400\r\n"
    "9050 255 255 255\r\n9099 255 0 255\r\n";

// The user settings are zeroed first so that no flag or layout name from an earlier test carries
// over. Then the program folder is filled with one layout, "Test", made of a text file and an
// 8-bit bitmap, plus the font, rectangle, caption and hint tables that the panel reads.
struct ManagerTest : ::testing::Test {
  ManagerTest() {
    base::user_settings().bytes().fill(0);
    folder.write("Layout/Test.txt", kTestLayout);
    // The bitmap is a solid 0x336699 at 8 bits per pixel, so the first test can check that it is
    // converted to a 24-bit surface and keeps its colour.
    folder.write("Layout/Test.bmp", eight_bit_bitmap(320, 200, 0x336699));
    folder.write("GUIInfo.txt", "1001 Test Face\r\n1005 -16 700\r\n1006 -14\r\n1007 -12\r\n");
    // These are the rectangles of the general options boxes. There is no line for 6002, so box 2
    // has no rectangle and is left off the page.
    folder.write("GUIRect.txt", "6000 10 30 200 20\r\n6001 10 52 200 20\r\n6003 10 74 200 20\r\n");
    // The seventh caption, 9016 "General", does not fit among the six page buttons and appears on
    // the second toolbar page.
    folder.write("GUIText.txt", "9010 Tank\r\n9011 Fish\r\n9012 Sound\r\n9013 Colours\r\n9014 Music\r\n"
                                "9015 Display\r\n9016 General\r\n6000 Hide\r\n6001 Own\r\n6003 On top\r\n");
    // Only some ids have hints: page button 9011 gives "the fish", command button 9025 gives
    // "close", and box 6000 gives "hide the pointer".
    folder.write("GUIHint.txt", "9010 the tank\r\n9011 the fish\r\n9016 general\r\n9025 close\r\n6000 hide the pointer\r\n");
    // The fake font service records every font request, and the first test inspects those records.
    // Mouse capture goes to a fake window system instead of a display.
    manager.set_font_service(&fonts);
    manager.set_capture_host(&capture.windows);
  }
  // The settings object is shared, so it is zeroed again here to keep flags set by this test, such
  // as kHideCursor, out of the next one.
  ~ManagerTest() override { base::user_settings().bytes().fill(0); }

  // The panel position is read again for every step, so the steps are always GUI coordinates even
  // if the panel moves partway through.
  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) send(manager, log, step, manager.panel_position());
  }
  // Clicks the centre of a GUI rectangle.
  void click(const base::Rect& r) {
    // Integer centre of the rectangle. For example, page button 0 is {10, 10, 60, 34} from "9010
    // 10 10 50 24", so the click lands at (35, 22).
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The move comes first so the element is hot before the press. Because the release lands
    // inside the element, the click fires.
    run({move(x, y), press(x, y), release(x, y)});
  }

  TestProgramFolder folder;
  platform::FakeFontService fonts;
  FakeCapture capture;
  RecordingHost host;
  EventLog log;
  // Declared after host, so the manager is built with a host that already exists and is destroyed
  // before the host.
  pages::AquariumGui manager{host};
};

// The GUI takes its size from the bitmap. Although the bitmap is solid 0x336699, the background at
// (0, 0) holds 0xFF00FF, which is also the colour key, while (100, 190) keeps the bitmap colour.
TEST_F(ManagerTest, AnEightBitLayoutIsConvertedAndSizesTheGui) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  EXPECT_EQ(manager.rect, (base::Rect{0, 0, 320, 200}));
  EXPECT_EQ(manager.work_surface().bits(), 24);
  EXPECT_EQ(manager.background_surface().pixel(100, 190) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(manager.background_surface().pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_EQ(base::user_settings().text(UserSettings::kLayoutName, 64), "Test");
  EXPECT_EQ(gui::colour_key(), 0xFF00FFu);
  // Five fonts, eight styles; the layout's normal colour in the styles.
  EXPECT_EQ(gui::painter().font_count(), 5);
  EXPECT_EQ(gui::painter().style_count(), 8);
  ASSERT_FALSE(fonts.requests.empty());
  EXPECT_EQ(fonts.requests[1].face, "Test Face");
  EXPECT_EQ(fonts.requests[1].weight, 700);
  EXPECT_EQ(gui::painter().style(1).colours[0], 0xFFFFFFu);
  EXPECT_EQ(gui::painter().style(1).shadow_x, -1);
}

// A missing layout still yields a GUI of 600 x 280. A ".bmp" extension is dropped before the
// lookup. Names that start with a dot, contain a path separator, or are 80 characters long all
// fail, and each failure leaves the stored name "Test" unchanged.
TEST_F(ManagerTest, AMissingLayoutGivesABlankGuiOfTheDefaultSize) {
  EXPECT_FALSE(manager.apply_layout_by_name("Missing", false));
  EXPECT_EQ(manager.rect, (base::Rect{0, 0, 600, 280}));
  EXPECT_TRUE(manager.apply_layout_by_name("Test.bmp", false)) << "the extension is dropped";
  EXPECT_EQ(base::user_settings().text(UserSettings::kLayoutName, 64), "Test");
  for (const char* name : {"../Test", "Layout/Test", ".hidden", "a\\b"}) {
    EXPECT_FALSE(manager.apply_layout_by_name(name, false)) << name;
    EXPECT_EQ(base::user_settings().text(UserSettings::kLayoutName, 64), "Test") << name;
  }
  const std::string long_name(80, 'x');
  EXPECT_FALSE(manager.apply_layout_by_name(long_name.c_str(), false));
}

// Entry 7 is 9027, given as "300 0 400 400". Read as x, y, width and height, that would reach
// (700, 400), but it is cut to the 320 x 200 GUI, giving {300, 0, 320, 200}. Every command button
// must end up either empty or inside the GUI.
TEST_F(ManagerTest, LayoutRectanglesAreCutToTheGui) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  EXPECT_EQ(manager.layout().command_buttons[7], (base::Rect{300, 0, 320, 200}));
  for (const base::Rect& r : manager.layout().command_buttons) {
    EXPECT_TRUE(r.empty() || (r.left >= 0 && r.top >= 0 && r.right <= 320 && r.bottom <= 200));
  }
}

// Each toolbar page has six page-button slots. Page 0 holds the first six pages, and page 1 holds
// only "General". Asking for page 2, which does not exist, leaves page 0 showing. The "more pages"
// command steps forward and wraps from the last page back to page 0.
TEST_F(ManagerTest, ToolbarPagesOfPageButtons) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  auto visible_buttons = [&] {
    std::string out;
    // Hidden slots are skipped, and a '*' marks the selected button, which is the current page's.
    for (int i = 0; i < 6; ++i) {
      const gui::TextButton& b = manager.page_button(i);
      if (!b.visible) continue;
      if (!out.empty()) out += ',';
      out += b.text;
      if (b.state == gui::kStateSelected) out += '*';
    }
    return out;
  };
  EXPECT_EQ(visible_buttons(), "Tank*,Fish,Sound,Colours,Music,Display");
  manager.show_toolbar_page(1);
  EXPECT_EQ(visible_buttons(), "General");
  manager.show_toolbar_page(2);
  EXPECT_EQ(manager.toolbar_page(), 0);
  // "More pages" leads on and round.
  manager.command_button(gui::GuiManager::kMorePagesButton);
  EXPECT_EQ(manager.toolbar_page(), 1);
  manager.command_button(gui::GuiManager::kMorePagesButton);
  EXPECT_EQ(manager.toolbar_page(), 0);
}

// Opening the panel creates page 0 and attaches it as a window. Clicking a page button swaps which
// page window is attached, but the old page object is kept for later reuse. Slot 0 on toolbar page
// 1 stands for page 6, the general options page.
TEST_F(ManagerTest, PageButtonsSelectPages) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  manager.open_at(400, 300);
  ASSERT_NE(manager.page(0), nullptr);
  EXPECT_TRUE(manager.has_window(manager.page(0)));
  click(manager.page_button(1).rect);
  EXPECT_EQ(manager.current_page(), 1);
  EXPECT_FALSE(manager.has_window(manager.page(0)));
  EXPECT_TRUE(manager.has_window(manager.page(1)));
  EXPECT_EQ(manager.page_button(0).state, gui::kStateNormal);
  EXPECT_EQ(manager.page_button(1).state, gui::kStateSelected);
  // Taken from "9008 10 40 300 140": x 10 and y 40, plus width 300 and height 140, give right 310
  // and bottom 180.
  EXPECT_EQ(manager.page(1)->rect, (base::Rect{10, 40, 310, 180}));
  gui::SettingsPage* first = manager.page(0);
  click(manager.page_button(0).rect);
  EXPECT_EQ(manager.page(0), first) << "pages are kept";
  manager.show_toolbar_page(1);
  click(manager.page_button(0).rect);
  EXPECT_EQ(manager.current_page(), 6);
  EXPECT_NE(dynamic_cast<pages::GeneralOptionsPage*>(manager.page(6)), nullptr);
}

TEST_F(ManagerTest, CommandButtonsAskTheHost) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  manager.open_at(400, 300);
  struct Case {
    std::uint16_t id;
    const char* call;
  } cases[] = {{9020, "quit"},   {9021, "windowed"}, {9022, "import"},
               {9023, "export"}, {9024, "reset"},    {9026, "command 40004"}};
  for (const Case& c : cases) {
    host.calls.clear();
    // The command buttons are indexed by id minus 9020, so 9024 is entry 4.
    click(manager.layout().command_buttons[static_cast<std::size_t>(c.id - 9020)]);
    ASSERT_EQ(host.calls.size(), 1u) << c.id;
    EXPECT_EQ(host.calls[0], c.call) << c.id;
  }
  // Button 9025 is {110, 180, 126, 196}, and (118, 188) is its centre, so hovering there shows its
  // hint.
  run({move(118, 188)});
  EXPECT_EQ(manager.hint_text(), "close");
  click(manager.layout().command_buttons[5]);
  // After closing, the panel must not be shown, no element may stay hot, and the hint text must be
  // empty.
  EXPECT_FALSE(manager.shown());
  EXPECT_EQ(gui::hot_element(), nullptr);
  EXPECT_EQ(manager.hint_text(), "") << "the next opening starts without it";
}

// kOwnCursor is set before the layout is applied, so box 1 (6001) is already checked when the page
// is built. Clicking a box flips its flag in the user settings and reports the flag to the host.
// The exact host call list shows that opening the panel and selecting the page report nothing.
TEST_F(ManagerTest, GeneralOptionsFollowAndFlipTheirFlags) {
  base::user_settings().set_flag(UserSettings::kOwnCursor, true);
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  manager.open_at(400, 300);
  manager.select_page(6);
  auto& page = dynamic_cast<pages::GeneralOptionsPage&>(*manager.page(6));
  EXPECT_FALSE(page.box(0).checked);
  EXPECT_TRUE(page.box(1).checked);
  EXPECT_FALSE(page.has_element(&page.box(2))) << "no rectangle for 6002: left out";
  // Click the first box (the page sits at (10, 40) of the GUI).
  click(base::offset(page.box(0).rect, 10, 40));
  EXPECT_TRUE(base::user_settings().flag(UserSettings::kHideCursor));
  EXPECT_TRUE(page.box(0).checked);
  click(base::offset(page.box(2 + 1).rect, 10, 40));  // 6003
  EXPECT_TRUE(base::user_settings().flag(UserSettings::kAlwaysOnTop));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"flag 1", "flag " + std::to_string(UserSettings::kAlwaysOnTop)}));
  // The settings changed elsewhere: the panel follows on a refresh.
  base::user_settings().set_flag(UserSettings::kHideCursor, false);
  // refresh_pages re-reads the settings, so box 0 follows the flag that was cleared outside the
  // panel.
  manager.refresh_pages();
  EXPECT_FALSE(page.box(0).checked);
}

// The hint line's right edge stays at 310, which is 150 + 160 from "9009 150 180 160 16". Its
// width grows with the text but never beyond 160. No text shrinks it to 2 pixels. A text that
// differs only in letter case leaves the line unchanged.
TEST_F(ManagerTest, TheHintLineKeepsItsRightEdge) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  manager.open_at(400, 300);
  gui::HintLine& line = manager.hint_line();
  ASSERT_TRUE(manager.has_element(&line));
  const std::int32_t right = line.rect.right;
  manager.show_hint(2, "abcd");
  const std::int32_t short_width = line.rect.width();
  EXPECT_EQ(line.rect.right, right);
  EXPECT_GT(short_width, 2);
  manager.show_hint(2, "abcdefgh");
  EXPECT_GT(line.rect.width(), short_width);
  EXPECT_EQ(line.rect.right, right);
  manager.show_hint(2, "ABCDEFGH");
  EXPECT_EQ(line.text, "abcdefgh") << "the same text in other letters changes nothing";
  manager.show_hint(2, std::string(300, 'w').c_str());
  EXPECT_EQ(line.rect.width(), 160) << "never wider than the layout's line";
  manager.show_hint(0, nullptr);
  EXPECT_EQ(line.rect.width(), 2);
  EXPECT_EQ(manager.hint_text(), "");
  // Hovering a page button shows its hint (not the chosen page's button,
  // which is never hot).
  run({move(30, 20)});
  EXPECT_EQ(manager.hint_text(), "");
  run({move(80, 20)});
  EXPECT_EQ(manager.hint_text(), "the fish");
  EXPECT_EQ(line.text, "the fish");
}

// Opening at (1270, 715) clamps the panel to (960, 520), so it stays fully on the 1280 x 720
// screen. Shrinking the screen to 1000 x 600 clamps it again, to (680, 400). Shrinking to 900 x
// 500 centres it at ((900 - 320) / 2, (500 - 200) / 2) = (290, 150). A panel at (100, 100) stays
// where it is when the screen shrinks to 800 x 500.
TEST_F(ManagerTest, APanelNearTheEdgeIsCentredWhenTheScreenShrinks) {
  ASSERT_TRUE(manager.apply_layout_by_name("Test", false));
  manager.resize(1280, 720);
  manager.open_at(1270, 715);
  EXPECT_EQ(manager.panel_position().x, 1280 - 320) << "opened on the screen";
  EXPECT_EQ(manager.panel_position().y, 720 - 200);
  manager.resize(1000, 600);
  EXPECT_EQ(manager.panel_position().x, 1000 - 320) << "kept on the smaller screen";
  EXPECT_EQ(manager.panel_position().y, 600 - 200);
  manager.move_panel(960, 520);
  manager.resize(1280, 720);
  manager.move_panel(960, 520);
  manager.resize(900, 500);  // the corner is now within 20 pixels of the right edge
  EXPECT_EQ(manager.panel_position().x, (900 - 320) / 2);
  EXPECT_EQ(manager.panel_position().y, (500 - 200) / 2);
  manager.move_panel(100, 100);
  manager.resize(800, 500);
  EXPECT_EQ(manager.panel_position().x, 100) << "far from the edges: left where it is";
  EXPECT_EQ(manager.panel_position().y, 100);
}

// The White layout has no 9099 line, so the key colour falls back to white. Every style colour
// must then differ from white, even though 9050 asks for white. "9051 1 2 3" is stored as a
// Windows colour value, with red in the low byte, which gives 0x030201.
TEST_F(ManagerTest, TheKeyColourIsNeverATextColour) {
  folder.write("Layout/White.txt", "9050 255 255 255\r\n9051 1 2 3\r\n");
  folder.write("Layout/White.bmp", eight_bit_bitmap(100, 80, 0x102030));
  ASSERT_TRUE(manager.apply_layout_by_name("White", false));
  EXPECT_EQ(gui::colour_key(), 0xFFFFFFu) << "no key given: white, the default";
  for (std::int32_t i = 0; i < gui::painter().style_count(); ++i) {
    for (std::uint32_t colour : gui::painter().style(i).colours) EXPECT_NE(colour & 0xFFFFFF, 0xFFFFFFu) << i;
  }
  EXPECT_EQ(gui::painter().style(0).colours[1], 0x030201u);
}

// A page that applies another layout from its own handler.
class LayoutChangingPage : public gui::SettingsPage {
 public:
  // Page index 0. Every call to place sets up and adds button 42 at (10, 10), 60 x 20, in page
  // coordinates.
  explicit LayoutChangingPage(gui::GuiManager& manager) : SettingsPage(manager, 0) {}
  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override {
    SettingsPage::place(x, y, width, height);
    button.setup(42, 10, 10, 60, 20, nullptr, nullptr);
    add_element(&button);
  }
  void command(std::uint16_t id, int) override {
    // The layout is applied again from inside this page's own command handler, so the manager
    // replaces the page while that handler is still running.
    if (id == 42) manager().apply_layout_by_name("Test", true);
  }
  gui::TextButton button;
};

class ChangingGui : public gui::GuiManager {
 public:
  using GuiManager::GuiManager;
  // Every page this manager creates is a LayoutChangingPage, so page 0 carries the layout-changing
  // button.
  std::unique_ptr<gui::SettingsPage> create_page(int) override { return std::make_unique<LayoutChangingPage>(*this); }
};

// The page at (10, 40) plus its button {10, 10, 70, 30} put the button at {20, 50, 80, 70} in the
// GUI, so (30, 60) hits it. After the click the panel is still shown, page 0 has been replaced,
// and no element is hot.
TEST_F(ManagerTest, APageThatChangesTheLayoutOutlivesItsOwnHandler) {
  ChangingGui changing(host);
  changing.set_capture_host(&capture.windows);
  ASSERT_TRUE(changing.apply_layout_by_name("Test", false));
  changing.open_at(400, 300);
  gui::SettingsPage* before = changing.page(0);
  // The page's button sits at (10, 10) of the page, the page at (10, 40).
  for (const Step& step : {move(30, 60), press(30, 60), release(30, 60)}) {
    send(changing, log, step, changing.panel_position());
  }
  EXPECT_TRUE(changing.shown());
  EXPECT_NE(changing.page(0), before) << "a new page on the new layout";
  EXPECT_EQ(gui::hot_element(), nullptr);
  // The next message frees the old page; the routing goes on.
  send(changing, log, move(30, 60), changing.panel_position());
  // Only on the next message does the replacement page's button become hot, which shows that
  // routing continues after the old page was torn down.
  EXPECT_EQ(gui::hot_element(), &static_cast<LayoutChangingPage*>(changing.page(0))->button);
}

}  // namespace
