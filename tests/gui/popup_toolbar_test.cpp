// The pop-up toolbar's geometry and fade, and the hint balloon's timer,
// text and slices, against a fake clock.
#include "gui/popup_toolbar.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/hint_balloon.h"

namespace {

using gui::PopupToolbar;

// Each case opens the 256 x 64 strip centred on the point, so its top-left is the point minus
// (128, 32): 400,300 gives 272,268. Only an overflow past the right or bottom is pulled back, to
// 800 - 256 = 544 or 600 - 64 = 536. At 672 the strip ends at 544 + 256 = 800, which fits, so it
// is left in place. The left and top may go negative, and centre() still reports the opening point
// after a shift.
TEST(PopupToolbar, OpensCentredAndKeepsClearOfTheRightAndBottomEdgesOnly) {
  struct Case {
    const char* where;
    int x, y;
    int left, top;
  };
  // An 800 x 600 screen and the 256 x 64 strip.
  const Case cases[] = {
      {"middle", 400, 300, 272, 268},
      {"near the right edge", 780, 300, 544, 268},
      {"near the bottom edge", 400, 590, 272, 536},
      {"in the bottom-right corner", 799, 599, 544, 536},
      {"near the left edge: not corrected", 10, 300, -118, 268},
      {"near the top edge: not corrected", 400, 5, 272, -27},
      {"exactly fitting at the right", 672, 300, 544, 268},
  };
  for (const Case& c : cases) {
    PopupToolbar toolbar;
    toolbar.open(c.x, c.y, 256, 64, 800, 600);
    EXPECT_EQ(toolbar.top_left().x, c.left) << c.where;
    EXPECT_EQ(toolbar.top_left().y, c.top) << c.where;
    EXPECT_EQ(toolbar.centre().x, c.x) << c.where << ": the opening point is kept";
    EXPECT_EQ(toolbar.strip_rect().width(), 256) << c.where;
  }
}

// Opening at (128, 32) puts the strip's corner at (0, 0), so the points below are in strip
// coordinates. The five icon columns end at 51, 102, 151, 202 and 254. Column 255, and any y
// outside 0..63, give -1.
TEST(PopupToolbar, IconColumnsMeetWithoutGapsOrOverlaps) {
  PopupToolbar toolbar;
  toolbar.open(128, 32, 256, 64, 800, 600);  // the strip at (0, 0)
  struct Case {
    int x, y, icon;
  };
  const Case cases[] = {{0, 0, 0},    {51, 63, 0},  {52, 10, 1},  {102, 10, 1}, {103, 10, 2}, {151, 10, 2},
                        {152, 10, 3}, {202, 10, 3}, {203, 10, 4}, {254, 10, 4}, {255, 10, -1}, {-1, 10, -1},
                        {10, 64, -1}, {10, -1, -1}};
  for (const Case& c : cases) EXPECT_EQ(toolbar.icon_at(c.x, c.y), c.icon) << c.x << "," << c.y;
  // hover returns true only when the hovered icon changes. Both 60 and 70 fall in icon 1, and 300
  // leaves the strip.
  EXPECT_TRUE(toolbar.hover(60, 20));
  EXPECT_EQ(toolbar.hovered(), 1);
  EXPECT_FALSE(toolbar.hover(70, 20)) << "the same icon";
  EXPECT_TRUE(toolbar.hover(300, 20));
  EXPECT_EQ(toolbar.hovered(), -1);
  toolbar.hide();
  EXPECT_EQ(toolbar.icon_at(10, 10), -1) << "a hidden strip has no icons";
}

// Opening sets the opacity to 0.01, and each second of frame time adds 1.0, capped at 1. The steps
// read 0.01, 0.26, 0.76, then 1.26 clamped to 1.0. A strip that is not open stays hidden whatever
// advance is given.
TEST(PopupToolbar, FadesInByTheFrameTime) {
  PopupToolbar toolbar;
  EXPECT_FALSE(toolbar.visible());
  toolbar.advance(0.5);
  EXPECT_FALSE(toolbar.visible()) << "a hidden strip stays hidden";
  toolbar.open(400, 300, 256, 64, 800, 600);
  struct Step {
    double dt;
    float opacity;
  };
  const Step steps[] = {{0.0, 0.01f}, {0.25, 0.26f}, {0.5, 0.76f}, {0.5, 1.0f}, {0.1, 1.0f}};
  for (const Step& step : steps) {
    toolbar.advance(step.dt);
    EXPECT_NEAR(toolbar.opacity(), step.opacity, 1e-5f);
  }
  // Hiding also forgets the hovered icon, even one set just before.
  toolbar.hover(400, 300);
  toolbar.hide();
  EXPECT_FALSE(toolbar.visible());
  EXPECT_EQ(toolbar.hovered(), -1);
}

// Opened near the far corner of 1280 x 720, the strip sits at (1024, 656). After a resize to 640 x
// 480 it is re-centred at (192, 208). A strip opened at (100, 100) sits at (-28, 68), and the
// resize leaves it there.
TEST(PopupToolbar, AResizeBringsAStripNearTheFarEdgesBackToTheCentre) {
  PopupToolbar toolbar;
  toolbar.open(1200, 700, 256, 64, 1280, 720);
  toolbar.resized(640, 480, 20);
  EXPECT_EQ(toolbar.top_left().x, 320 - 128);
  EXPECT_EQ(toolbar.top_left().y, 240 - 32);
  toolbar.open(100, 100, 256, 64, 1280, 720);
  toolbar.resized(640, 480, 20);
  EXPECT_EQ(toolbar.top_left().x, -28) << "still clear of the edges: left where it is";
}

// With 1.0 and 0.5, a button's indicator stays at 0 until 0.5 s, then grows as (t - 0.5) / 0.5:
// 0.75 s gives 0.5, and 0.9 s gives 0.8 for kind 4. advance returns true once, on the frame that
// reaches 1 s, and the progress then reads 0. Kinds 8 to 10 are due on the first advance, even one
// of zero seconds.
TEST(HintTimer, SlidersShowAtOnceOthersWaitForTheDelay) {
  struct Sample {
    double dt;
    bool due_now;
    float wait;
  };
  struct Case {
    int kind;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // A button (kind 2): nothing for half the delay, then the indicator
      // grows, then the balloon once.
      {2, {{0.0, false, 0.0f}, {0.5, false, 0.0f}, {0.25, false, 0.5f}, {0.25, true, 0.0f}, {1.0, false, 0.0f}}},
      {4, {{0.9, false, 0.8f}, {0.1, true, 0.0f}}},
      // Sliders and their parts: due on the first frame.
      {8, {{0.0, true, 0.0f}, {0.5, false, 0.0f}}},
      {9, {{0.016, true, 0.0f}}},
      {10, {{0.0, true, 0.0f}}},
  };
  for (const Case& c : cases) {
    gui::HintTimer timer(1.0f, 0.5f);
    timer.restart(c.kind, true);
    double clock = 0.0;
    for (const Sample& s : c.samples) {
      clock += s.dt;
      EXPECT_EQ(timer.advance(s.dt), s.due_now) << "kind " << c.kind << " at " << clock;
      EXPECT_NEAR(timer.wait_progress(), s.wait, 1e-5f) << "kind " << c.kind << " at " << clock;
    }
  }
  gui::HintTimer timer(1.0f, 0.5f);
  timer.restart(2, false);
  EXPECT_FALSE(timer.advance(5.0)) << "no text, no balloon";
  // Frame times that add up to the delay only within rounding still count.
  timer.restart(2, true);
  bool due = false;
  // Ten steps of 0.1 add up in double to a value that only rounds to 1.0. The timer must still
  // fire on one of them.
  for (int i = 0; i < 10; ++i) due = timer.advance(0.1) || due;
  EXPECT_TRUE(due);
}

// Only with the right-to-left flag is the run after the Latin prefix reversed byte by byte, spaces
// included. A text that is Latin throughout, and the empty text, come back unchanged.
TEST(HintBalloon, RightToLeftTextsTurnTheirNonLatinTail) {
  EXPECT_EQ(gui::balloon_display_text("Volume 40%", true), "Volume 40%");
  EXPECT_EQ(gui::balloon_display_text("ab \xE1\xE2 \xE3", true), "ab \xE3 \xE2\xE1");
  EXPECT_EQ(gui::balloon_display_text("ab \xE1\xE2 \xE3", false), "ab \xE1\xE2 \xE3");
  EXPECT_EQ(gui::balloon_display_text("", true), "");
}

// A 100-pixel-wide rect splits into two 16-pixel caps and a 68-pixel middle. The caps map u from 0
// to 0.49 and from 0.51 to 1, so the middle stretches only a thin band of the texture. At 32
// pixels the caps alone fill the width, so one quad covers the whole texture. An empty rect gives
// no slices.
TEST(HintBalloon, SlicesCapsAndAStretchedMiddle) {
  const gui::BalloonSlices wide = gui::balloon_slices(base::Rect{10, 20, 110, 50});
  ASSERT_EQ(wide.count, 3);
  EXPECT_EQ(wide.slice[0].rect, (base::Rect{10, 20, 26, 50}));
  EXPECT_EQ(wide.slice[1].rect, (base::Rect{26, 20, 94, 50}));
  EXPECT_EQ(wide.slice[2].rect, (base::Rect{94, 20, 110, 50}));
  EXPECT_FLOAT_EQ(wide.slice[0].u1, 0.49f);
  EXPECT_FLOAT_EQ(wide.slice[1].u0, 0.49f);
  EXPECT_FLOAT_EQ(wide.slice[1].u1, 0.51f);
  EXPECT_FLOAT_EQ(wide.slice[2].u0, 0.51f);
  const gui::BalloonSlices narrow = gui::balloon_slices(base::Rect{0, 0, 32, 20});
  ASSERT_EQ(narrow.count, 1) << "32 pixels wide: one quad";
  EXPECT_FLOAT_EQ(narrow.slice[0].u0, 0.0f);
  EXPECT_FLOAT_EQ(narrow.slice[0].u1, 1.0f);
  EXPECT_EQ(gui::balloon_slices(base::Rect{}).count, 0);
}

// The balloon is the text plus its padding, 124 x 30, with its corner at the point. At (600, 470)
// it would end at 724, 500, so it is pushed back to end at 640, 480. A negative point is clamped
// to 0.
TEST(HintBalloon, StaysOnTheScreen) {
  struct Case {
    int x, y;
    base::Rect expected;
  };
  // Text 100 x 14, padding 24 x 16: a 124 x 30 balloon on 640 x 480.
  const Case cases[] = {{50, 60, {50, 60, 174, 90}},
                        {600, 470, {516, 450, 640, 480}},
                        {-5, -5, {0, 0, 124, 30}}};
  for (const Case& c : cases) {
    EXPECT_EQ(gui::balloon_rect(c.x, c.y, 100, 14, 24, 16, 640, 480), c.expected) << c.x << "," << c.y;
  }
}

}  // namespace
