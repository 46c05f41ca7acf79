// The pop-up toolbar inside the GUI: the right click that opens and closes
// it, its icons' hints and commands, the cursor pictures, and the balloon
// over the scene, all through the GUI's mouse routing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/user_settings.h"
#include "gui_fixture.h"
#include "pages/aquarium_gui.h"
#include "platform/fake_font_service.h"
#include "platform/recording_device.h"
#include "program_folder.h"
#include "render/packed_dib.h"
#include "render/tga_file.h"

namespace {

using namespace gui_test;
using base::UserSettings;

// Records what the GUI asks of its host: quit, commands and idle restarts as strings in calls,
// plus the last cursor picture and how many times it was set. desktop_click answers with
// pass_to_desktop, which lets a test hand the right click to the desktop so that no strip opens.
class ToolbarHost : public gui::GuiHost {
 public:
  void quit() override { calls.push_back("quit"); }
  void run_command(std::uint32_t id) override { calls.push_back("command " + std::to_string(id)); }
  bool desktop_click(std::int64_t) override { return pass_to_desktop; }
  void set_cursor_image(const platform::CursorImage* image) override {
    cursor = image;
    ++cursor_changes;
  }
  void restart_idle_time() override { calls.push_back("idle"); }

  std::vector<std::string> calls;
  bool pass_to_desktop = false;
  const platform::CursorImage* cursor = nullptr;
  int cursor_changes = 0;
};

// One colour in every pixel, 32 bits a pixel, used for the strip, hint and balloon pictures; only
// their presence and size matter to these tests.
std::vector<std::uint8_t> solid_tga(int width, int height) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xC0336699u);
  return render::encode_tga(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), argb, 32, false,
                            true);
}

// A cursor bitmap: the normal picture red, the pressed one blue, on the
// green colour key.
std::vector<std::uint8_t> cursor_bmp() {
  // In the 32 x 64 bitmap, columns 0 to 10 are red in rows 0 to 31 (the normal cursor) and blue in
  // rows 32 to 63 (the pressed one). Every column above 10 is the green key, so pixel 12 of the
  // top row reads back as 0.
  render::PackedDib dib;
  dib.create(32, 64, 24);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) dib.set_pixel(x, y, x > 10 ? 0x00FF00 : y < 32 ? 0xFF0000 : 0x0000FF);
  }
  return dib.encode_bmp();
}

struct ToolbarTest : ::testing::Test {
  ToolbarTest() {
    // The settings are cleared here and again in the destructor, so the own-cursor flag set by one
    // test cannot reach another.
    base::user_settings().bytes().fill(0);
    folder.write("Layout/Layout01.txt", "9008 10 40 300 140\r\n9009 150 180 160 16\r\n9010 10 10 50 24\r\n");
    // The 320 x 200 layout bitmap is the panel's size, which is why the settings panel opens at
    // 400 - 160, 300 - 100.
    folder.write("Layout/Layout01.bmp", eight_bit_bitmap(320, 200, 0x336699));
    folder.write("GUIInfo.txt", "1001 Test Face\r\n1006 -14\r\n1007 -12\r\n");
    // Hints 9990 to 9994 are the five icons' texts in order, so icon 1 shows Drop food and icon 2
    // shows Zoom.
    folder.write("GUIHint.txt", "9990 Startle\r\n9991 Drop food\r\n9992 Zoom\r\n9993 Settings\r\n9994 Quit\r\n");
    write_pictures();
  }
  ~ToolbarTest() override { base::user_settings().bytes().fill(0); }

  void write_pictures() {
    folder.write("System/ToolBar.tga", solid_tga(256, 128));
    folder.write("System/TT.tga", solid_tga(256, 16));
    folder.write("System/PopHint.tga", solid_tga(32, 32));
    folder.write("System/Cursor1.bmp", cursor_bmp());
    folder.write("System/Cursor2.bmp", cursor_bmp());
  }
  // The device is set last. The cursor test expects the first cursor picture only once the device
  // exists.
  void start() {
    gui.set_font_service(&fonts);
    gui.set_capture_host(&capture.windows);
    gui.resize(800, 600);
    gui.set_device(&device);
  }
  // A right click is a button-down only. left_click sends the down and the up at the same point.
  void right_click(int x, int y) { gui.mouse_message(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, at(x, y)); }
  void move_to(int x, int y) { gui.mouse_message(platform::WM_MOUSEMOVE, 0, at(x, y)); }
  void left_click(int x, int y) {
    gui.mouse_message(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at(x, y));
    gui.mouse_message(platform::WM_LBUTTONUP, 0, at(x, y));
  }
  static std::int64_t at(int x, int y) { return platform::make_point_lparam(x, y); }

  TestProgramFolder folder;
  platform::FakeFontService fonts;
  FakeCapture capture;
  gfx::RecordingDevice device;
  ToolbarHost host;
  pages::AquariumGui gui{host};
};

TEST_F(ToolbarTest, ARightClickOpensItWhereTheMouseIsAndAgainHidesIt) {
  start();
  right_click(400, 300);
  ASSERT_TRUE(gui.toolbar_visible());
  EXPECT_TRUE(gui.layout_loaded()) << "the stored layout is applied first";
  // The strip opens centred on the click: 400 - 256 / 2 gives x 272, and y 268 lies 32 above the
  // click.
  EXPECT_EQ(gui.toolbar().top_left().x, 272);
  EXPECT_EQ(gui.toolbar().top_left().y, 268);
  // Strip x 128 falls on icon 2, whose middle is 127.
  EXPECT_EQ(gui.toolbar().hovered(), 2) << "the cursor sits on the middle icon";
  EXPECT_EQ(gui.hint_text(), "Zoom");
  gui.tick(0.5);
  EXPECT_NEAR(gui.toolbar().opacity(), 0.51f, 1e-5f);
  right_click(400, 300);
  EXPECT_FALSE(gui.toolbar_visible());
  EXPECT_EQ(gui.hint_text(), "");
}

TEST_F(ToolbarTest, HoveringAnIconShowsItsHintAfterTheDelay) {
  start();
  right_click(400, 300);
  // Strip x 60 lies between the middles 26 and 77, on icon 1.
  move_to(272 + 60, 290);  // icon 1
  EXPECT_EQ(gui.hint_text(), "Drop food");
  EXPECT_EQ(gui.hint_kind(), 2);
  gui.tick(0.75);
  EXPECT_NEAR(gui.hint_timer().wait_progress(), 0.5f, 1e-5f);
  // At 0.75 s the wait is half done and there is no balloon yet. After 1 s in all, the balloon is
  // due and is placed at the cursor.
  EXPECT_TRUE(gui.balloon_rect().empty());
  gui.tick(0.25);
  EXPECT_TRUE(gui.hint_timer().balloon_due());
  EXPECT_FALSE(gui.balloon_rect().empty()) << "built at the cursor";
  EXPECT_EQ(gui.balloon_rect().left, 332);
  EXPECT_EQ(gui.balloon_rect().top, 290);
  move_to(10, 10);
  EXPECT_EQ(gui.hint_text(), "") << "off the strip: no hint";
}

TEST_F(ToolbarTest, EachIconRunsItsCommandThenTheStripHides) {
  struct Case {
    int icon;
    int cursor_mode;
    std::vector<std::string> calls;
    bool panel_shown;
  };
  const int x[] = {26, 77, 127, 177, 229};  // the icons' middles in the strip
  // Each case gives the icon, the cursor mode after the click, the host calls in order (every one
  // ends with idle) and whether the panel shows. Only icon 0 changes the mode away from DropFood.
  const Case cases[] = {
      {0, gui::GuiManager::kCursorStartle, {"idle"}, false},
      {1, gui::GuiManager::kCursorDropFood, {"idle"}, false},
      {2, gui::GuiManager::kCursorDropFood, {"command 40005", "idle"}, false},
      {3, gui::GuiManager::kCursorDropFood, {"idle"}, true},
      {4, gui::GuiManager::kCursorDropFood, {"quit", "idle"}, false},
  };
  start();
  for (const Case& c : cases) {
    // Closing first hides a panel that icon 3 opened; otherwise the next right click would close
    // that panel instead of opening the strip.
    gui.close();
    gui.set_cursor_mode(gui::GuiManager::kCursorDropFood);
    host.calls.clear();
    right_click(400, 300);
    ASSERT_TRUE(gui.toolbar_visible());
    left_click(272 + x[c.icon], 300);
    EXPECT_FALSE(gui.toolbar_visible()) << "icon " << c.icon;
    EXPECT_EQ(gui.cursor_mode(), c.cursor_mode) << "icon " << c.icon;
    EXPECT_EQ(host.calls, c.calls) << "icon " << c.icon;
    EXPECT_EQ(gui.shown(), c.panel_shown) << "icon " << c.icon;
  }
  // The settings icon opened the panel centred where the strip was opened.
  gui.close();
  right_click(400, 300);
  left_click(272 + x[3], 300);
  EXPECT_EQ(gui.panel_position().x, 400 - 160);
  EXPECT_EQ(gui.panel_position().y, 300 - 100);
  // A press beside the strip only hides it.
  gui.close();
  host.calls.clear();
  right_click(400, 300);
  // Point (100, 100) is left of and above the strip's corner at (272, 268).
  left_click(100, 100);
  EXPECT_FALSE(gui.toolbar_visible());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ToolbarTest, ARightClickClosesAShownPanelInsteadOfOpeningTheStrip) {
  start();
  // The layout is applied before the panel is opened at the click point.
  gui.refresh_layout(nullptr, false);
  gui.open_at(400, 300);
  right_click(400, 300);
  EXPECT_FALSE(gui.shown());
  EXPECT_FALSE(gui.toolbar_visible());
}

TEST_F(ToolbarTest, ADesktopClickIsLeftToTheDesktop) {
  start();
  host.pass_to_desktop = true;
  right_click(400, 300);
  EXPECT_FALSE(gui.toolbar_visible());
}

TEST_F(ToolbarTest, TheCursorFollowsTheModeAndTheButton) {
  start();
  ASSERT_NE(host.cursor, nullptr) << "mode 1's picture once the device exists";
  const std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
  EXPECT_EQ(host.cursor->pixels[0], red);
  // Pixel 12 is column 12 of the top row, in the green key.
  EXPECT_EQ(host.cursor->pixels[12], 0u) << "the colour key is see-through";
  gui.mouse_message(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at(5, 5));
  EXPECT_EQ(host.cursor->pixels[0], blue) << "pressed";
  gui.mouse_message(platform::WM_LBUTTONUP, 0, at(5, 5));
  EXPECT_EQ(host.cursor->pixels[0], red);
  gui.set_cursor_mode(0);
  EXPECT_EQ(host.cursor, nullptr) << "no Cursor0: the window's own cursor";
  gui.set_cursor_mode(2);
  EXPECT_NE(host.cursor, nullptr);
  base::user_settings().set_flag(UserSettings::kOwnCursor, true);
  // The cursor is chosen again after the flag changes. With the flag set, the host gets null and
  // keeps the window's own cursor.
  gui.select_cursor_image(false);
  EXPECT_EQ(host.cursor, nullptr) << "the settings ask for the window's own cursor";
}

TEST_F(ToolbarTest, WithoutItsPictureItNeverOpens) {
  // The strip picture is removed before start, so the GUI never loads it.
  std::filesystem::remove(folder.path() + "System/ToolBar.tga");
  start();
  right_click(400, 300);
  EXPECT_FALSE(gui.toolbar_visible());
}

}  // namespace
