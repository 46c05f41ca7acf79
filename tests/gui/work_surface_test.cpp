// What the controls leave on the work surface, probed pixel by pixel after
// driving the mouse, and the dirty rectangles that carry it to the screen.
#include <gtest/gtest.h>

#include "gui/buttons.h"
#include "gui/list_box.h"
#include "gui/look.h"
#include "gui_fixture.h"

namespace {

using namespace gui_test;

constexpr std::uint32_t kBackground = 0x112233;  // 0x00RRGGBB
constexpr std::uint32_t kSkinKey = 0xFF00FF;

struct WorkSurfaceTest : ::testing::Test {
  WorkSurfaceTest() {
    gui::set_colour_key(kSkinKey);
    root.create_surfaces(200, 120);
    root.background_surface().fill(base::Rect{0, 0, 200, 120}, render::colorref_of_rgb(kBackground));
    root.restore_background(nullptr);
    root.show();
  }
  ~WorkSurfaceTest() override { gui::set_colour_key(0xFFFFFF); }
  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) send(root, log, step, root.panel_position());
  }
  std::uint32_t at(int x, int y) const { return root.work_surface().pixel(x, y) & 0xFFFFFF; }

  TestSkin skin;
  EventLog log;
  LoggedRoot root{log};
};

TEST_F(WorkSurfaceTest, TheHoveredButtonShowsItsFrameAndLeavingRestoresTheBackground) {
  // Frame 0 of this face leaves its top-left 4 x 4 pixels see-through; the
  // other frames cover the whole button.
  render::PackedDib face = solid_frames(20, 10, 4, kButtonRgb, kFrameStep);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) face.set_pixel(x, y, kSkinKey);
  }
  gui::painter().skin(gui::SkinSlot::ButtonFace).load(face, 4, render::colorref_of_rgb(kSkinKey));
  gui::TextButton button;
  button.id = 1;
  root.add_element(&button);
  button.setup(1, 20, 20, 40, 20, nullptr, nullptr);  // the face doubled in both directions

  EXPECT_EQ(at(40, 30), kButtonRgb);
  EXPECT_EQ(at(21, 21), kBackground) << "see-through corner of the normal face";
  run({move(40, 30)});
  EXPECT_EQ(at(40, 30), kButtonRgb + kFrameStep) << "hover frame";
  EXPECT_EQ(at(21, 21), kButtonRgb + kFrameStep);
  run({press(40, 30)});
  EXPECT_EQ(at(40, 30), kButtonRgb + 2 * kFrameStep) << "pressed frame";
  run({release(40, 30), move(150, 100)});
  EXPECT_EQ(at(40, 30), kButtonRgb);
  EXPECT_EQ(at(21, 21), kBackground) << "the background is back under the corner";
  EXPECT_EQ(at(19, 19), kBackground) << "nothing drawn outside the button";
  EXPECT_EQ(at(60, 40), kBackground);
}

TEST_F(WorkSurfaceTest, PicturesWithoutFramesDrawAsOneFrame) {
  // A face and a picture whose frame count is 0 (and a face shorter than
  // its frames) draw as one frame instead of dividing by zero.
  gui::painter().skin(gui::SkinSlot::ButtonFace).load(solid_frames(20, 10, 1, kButtonRgb, 0), 0);
  gui::PictureButton button;
  root.add_element(&button);
  button.setup(1, 20, 20, 40, 20, nullptr, nullptr);
  button.set_icon(solid_frames(10, 10, 1, 0x00A000, 0), 0, 0, 0, 0);
  button.invalidate();
  EXPECT_EQ(at(22, 22), kButtonRgb);
  EXPECT_EQ(at(40, 30), 0x00A000u) << "the picture, centred";
  gui::painter().skin(gui::SkinSlot::ButtonFace).load(solid_frames(20, 3, 1, kButtonRgb, 0), 4);
  button.invalidate();
  EXPECT_EQ(at(22, 22), kBackground) << "frames less than a pixel high draw nothing";
}

TEST_F(WorkSurfaceTest, TheHotListRowIsInverted) {
  gui::ListBox list;
  list.hover_highlight = true;
  list.background = 0x00FFFF;  // yellow, as a Windows colour value
  list.set_row_height(20);
  root.add_window(&list);
  list.place(10, 10, 116, 100);
  for (const char* text : {"a", "b", "c"}) list.add(text, 0, false);
  root.paint_all(nullptr);
  const std::uint32_t yellow = render::rgb_of_colorref(0x00FFFF);
  EXPECT_EQ(at(50, 10), 0x202020u) << "the dark frame above";
  EXPECT_EQ(at(50, 109), 0xE0E0E0u) << "the light frame below";
  EXPECT_EQ(at(50, 20), yellow);
  EXPECT_EQ(at(50, 40), yellow);
  // The first move makes the list's body hot; the next ones reach it.
  run({move(50, 41), move(50, 40)});  // the second row
  EXPECT_EQ(at(50, 40), yellow ^ 0xFFFFFFu);
  EXPECT_EQ(at(50, 20), yellow);
  run({move(50, 20)});
  EXPECT_EQ(at(50, 40), yellow);
  EXPECT_EQ(at(50, 20), yellow ^ 0xFFFFFFu);
  run({move(190, 115)});  // off the list
  EXPECT_EQ(at(50, 20), yellow);
}

TEST_F(WorkSurfaceTest, NothingIsDrawnInTheColourKey) {
  // A list whose background is the key, and a row whose inversion would be.
  gui::set_colour_key(0x00FF00);  // green
  gui::ListBox list;
  list.hover_highlight = true;
  list.background = 0xFF00FF;     // magenta: inverted it is green
  list.set_row_height(20);
  root.add_window(&list);
  list.place(10, 10, 116, 100);
  list.add("a", 0, false);
  root.paint_all(nullptr);
  run({move(50, 21), move(50, 20)});
  EXPECT_NE(at(50, 20), 0x00FF00u) << "the inverted row is not see-through";
  list.background = 0x00FF00;
  list.hot_row = -1;
  root.paint_all(nullptr);
  EXPECT_NE(at(50, 40), 0x00FF00u) << "a background of the key colour is moved off it";
  EXPECT_EQ(gui::safe_colour(0x00FF00) & 0xFFFFFF, 0x01FF00u);
  EXPECT_EQ(gui::safe_colour(0x123456), 0x123456u);
}

TEST_F(WorkSurfaceTest, PresentedRectanglesAreListedOnce) {
  root.present(nullptr);
  ASSERT_EQ(root.dirty_rects().size(), 1u);
  EXPECT_EQ(root.dirty_rects()[0], (base::Rect{0, 0, 200, 120}));
  const base::Rect inside{10, 10, 20, 20};
  root.present(&inside);
  EXPECT_EQ(root.dirty_rects().size(), 1u);

  struct Case {
    const char* name;
    std::vector<base::Rect> presented;
    size_t listed;
  } cases[] = {
      {"the same twice", {{10, 10, 50, 50}, {10, 10, 50, 50}}, 1},
      {"one inside another", {{10, 10, 50, 50}, {20, 20, 30, 30}}, 1},
      {"a larger one after a smaller one", {{20, 20, 30, 30}, {10, 10, 50, 50}}, 2},
      {"overlapping", {{10, 10, 50, 50}, {40, 40, 60, 60}}, 2},
      {"empty ones", {{10, 10, 10, 50}, {30, 30, 20, 20}}, 0},
  };
  for (const Case& c : cases) {
    root.render_overlay();  // without a device this only empties the list
    for (const base::Rect& r : c.presented) root.present(&r);
    EXPECT_EQ(root.dirty_rects().size(), c.listed) << c.name;
  }
  root.present(nullptr);
  EXPECT_EQ(root.dirty_rects().size(), 1u) << "the whole surface replaces the list";
  root.hide();
  root.present(nullptr);
  EXPECT_TRUE(root.dirty_rects().empty()) << "nothing is listed while hidden";
}

}  // namespace
