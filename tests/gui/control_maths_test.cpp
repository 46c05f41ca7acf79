// The geometry of sliders, scroll bars and lists, with the empty and
// zero-size cases that must not divide by zero.
#include "gui/control_maths.h"

#include <gtest/gtest.h>

namespace {

const base::Rect kTrack{10, 0, 110, 16};  // 100 wide

TEST(SliderMaths, ThumbFollowsTheValue) {
  struct Case {
    int value, minimum, maximum;
    std::int32_t thumb_width;
    std::int32_t left;
  } cases[] = {
      {0, 0, 100, 10, 10},      // at the start
      {100, 0, 100, 10, 100},   // at the end: track right minus thumb
      {50, 0, 100, 10, 55},     // half of the 90 pixels of travel
      {-20, 0, 100, 10, 10},    // below the range
      {300, 0, 100, 10, 100},   // above it
      {7, 7, 7, 10, 10},        // an empty range
      {5, 0, 10, 200, 10},      // a thumb wider than the track
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gui::slider_thumb_left(c.value, c.minimum, c.maximum, kTrack, c.thumb_width), c.left)
        << c.value << " in " << c.minimum << ".." << c.maximum;
  }
}

TEST(SliderMaths, ValueFollowsTheDraggedThumb) {
  struct Case {
    std::int32_t left;
    int minimum, maximum;
    std::int32_t thumb_width;
    int value;
  } cases[] = {
      {10, 0, 100, 10, 0},    {100, 0, 100, 10, 100}, {55, 0, 100, 10, 50},
      {54, 0, 100, 10, 48},   // rounded toward zero
      {55, -50, 50, 10, 0},   {54, -50, 50, 10, -1},  // toward zero also below it
      {60, 7, 7, 10, 7},      // an empty range
      {60, 0, 10, 100, 0},    // no travel at all
      {60, 0, 10, 200, 0},    // less than none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gui::slider_value_at(c.left, c.minimum, c.maximum, kTrack, c.thumb_width), c.value) << c.left;
  }
}

TEST(ScrollMaths, ThumbLengthAndPlace) {
  struct Case {
    std::int32_t track_length;
    int first, visible, total;
    std::int32_t min_length;
    bool shown;
    std::int32_t start, length;
  } cases[] = {
      {100, 0, 10, 40, 8, true, 16, 25},    // a quarter shown, at the top (track starts at 16)
      {100, 30, 10, 40, 8, true, 91, 25},   // at the end
      {100, 15, 10, 40, 8, true, 53, 25},   // half way: 16 + 75 x 15 / 30
      {100, 0, 1, 1000, 8, true, 16, 8},    // never shorter than the thumb picture
      {100, 0, 10, 10, 8, false, 0, 0},     // everything fits
      {100, 0, 10, 3, 8, false, 0, 0},      // fewer lines than rows
      {100, 0, 0, 0, 8, false, 0, 0},       // an empty list
      {0, 0, 5, 40, 8, false, 0, 0},        // no track
      {6, 0, 1, 40, 8, true, 16, 6},        // a track shorter than the thumb picture
      {100, 99, 10, 40, 8, true, 91, 25},   // a first position past the end
  };
  for (const Case& c : cases) {
    const gui::ScrollThumb thumb = gui::scroll_thumb(16, c.track_length, c.first, c.visible, c.total, c.min_length);
    EXPECT_EQ(thumb.shown, c.shown) << c.first << "/" << c.visible << "/" << c.total;
    if (!thumb.shown) continue;
    EXPECT_EQ(thumb.start, c.start) << c.first << "/" << c.visible << "/" << c.total;
    EXPECT_EQ(thumb.length, c.length) << c.first << "/" << c.visible << "/" << c.total;
  }
}

TEST(ScrollMaths, DraggedThumbPicksTheNearestPosition) {
  struct Case {
    std::int32_t position;
    std::int32_t thumb_length;
    int visible, total;
    int first;
  } cases[] = {
      {16, 25, 10, 40, 0},     // at the top
      {91, 25, 10, 40, 30},    // at the bottom
      {53, 25, 10, 40, 15},    // half way
      {54, 25, 10, 40, 15},    // 38 of 75 pixels: 15.2 positions
      {55, 25, 10, 40, 16},    // 39 of 75 pixels: 15.6 positions
      {0, 25, 10, 40, 0},      // above the track
      {500, 25, 10, 40, 30},   // below it
      {50, 25, 10, 10, 0},     // nothing to scroll
      {50, 100, 10, 40, 0},    // a thumb as long as the track
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gui::scroll_first_at(c.position, 16, 100, c.thumb_length, c.visible, c.total), c.first) << c.position;
  }
}

TEST(ListMaths, RowsOfTheBody) {
  struct Case {
    std::int32_t body_height, requested;
    std::int32_t row_height;
    int visible;
  } cases[] = {
      {100, 20, 20, 5}, {105, 20, 20, 5},  // a part row does not count
      {100, 0, 100, 1},                    // no height asked for: one row of the body
      {100, 150, 100, 1},                  // taller than the body: the same
      {0, 20, 0, 0},                       // no body
      {-4, 20, 0, 0},
  };
  for (const Case& c : cases) {
    const gui::ListRows rows = gui::list_rows(c.body_height, c.requested);
    EXPECT_EQ(rows.row_height, c.row_height) << c.body_height << "/" << c.requested;
    EXPECT_EQ(rows.visible, c.visible) << c.body_height << "/" << c.requested;
  }
}

TEST(ListMaths, RowUnderAPoint) {
  EXPECT_EQ(gui::list_row_at(10, 10, 0, 20), 0);
  EXPECT_EQ(gui::list_row_at(29, 10, 0, 20), 0);
  EXPECT_EQ(gui::list_row_at(30, 10, 0, 20), 1);
  EXPECT_EQ(gui::list_row_at(30, 10, 7, 20), 8);
  EXPECT_EQ(gui::list_row_at(9, 10, 7, 20), 6);  // just above the body: the row before the first
  EXPECT_EQ(gui::list_row_at(50, 10, 3, 0), 3);  // rows without height
}

}  // namespace
