/*
 * Tests host::ContactSheet, which is built with a picture count and a frame size, takes frames
 * through add() at half size into a grid of cells in reading order, and exposes the result as RGBA
 * bytes. Each output pixel averages a 2 x 2 block of source pixels, so 8 x 6 frames give 4 x 3
 * cells. The sheet reports full() once it holds its count and ignores later frames. Frames of the
 * wrong size or with too few bytes are cropped or left black inside their own cell.
 */
#include "host/contact_sheet.h"

#include <gtest/gtest.h>

namespace {

// A frame of one colour, or with a distinct top-left 2 x 2 block.
gfx::Image frame(int width, int height, std::uint8_t grey) {
  gfx::Image image;
  image.width = width;
  image.height = height;
  // All four bytes get the grey value, alpha included, so the sheet's opaque alpha checked below
  // does not come from the frame.
  image.rgba.assign(static_cast<std::size_t>(width * height) * 4, grey);
  return image;
}

std::uint8_t red_at(const host::ContactSheet& sheet, int x, int y) {
  // The red byte is the first of a pixel's four, at (y * width + x) * 4.
  return sheet.rgba()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width()) +
                       static_cast<std::size_t>(x)) * 4];
}

TEST(ContactSheet, LaysHalfSizePicturesIntoAGridInReadingOrder) {
  struct Case {
    int count, columns, width, height;
  };
  // Five pictures take three columns and two rows: 3 * 4 = 12 wide, 2 * 3 = 6 high.
  for (const Case& c : {Case{1, 1, 4, 3}, Case{4, 2, 8, 6}, Case{9, 3, 12, 9}, Case{5, 3, 12, 6}}) {
    host::ContactSheet sheet(c.count, 8, 6);
    EXPECT_EQ(sheet.columns(), c.columns) << c.count;
    EXPECT_EQ(sheet.width(), c.width) << c.count;
    EXPECT_EQ(sheet.height(), c.height) << c.count;
  }
  host::ContactSheet sheet(9, 8, 6);
  for (int k = 0; k < 9; ++k) {
    EXPECT_FALSE(sheet.full());
    sheet.add(frame(8, 6, static_cast<std::uint8_t>(10 * (k + 1))));
  }
  EXPECT_TRUE(sheet.full());
  // Picture k fills the cell in row k / 3, column k % 3 (cells 4 x 3).
  for (int k = 0; k < 9; ++k) {
    // For k = 5: column 2, row 1, so pixel (11, 5), the bottom-right pixel of its cell, holds 60.
    EXPECT_EQ(red_at(sheet, (k % 3) * 4 + 3, (k / 3) * 3 + 2), 10 * (k + 1)) << k;
  }
  sheet.add(frame(8, 6, 255));
  EXPECT_EQ(sheet.added(), 9) << "a full sheet takes no more";
  EXPECT_EQ(sheet.rgba()[3], 0xFF) << "opaque";
}

TEST(ContactSheet, AveragesEachBlockOfFourPixels) {
  host::ContactSheet sheet(1, 4, 2);
  gfx::Image image = frame(4, 2, 0);
  // The left block: 0, 100, 200, 101 (red); the right block stays 0.
  image.rgba[0] = 0;
  image.rgba[4] = 100;
  image.rgba[16] = 200;
  image.rgba[20] = 101;
  sheet.add(image);
  EXPECT_EQ(red_at(sheet, 0, 0), 100);
  EXPECT_EQ(red_at(sheet, 1, 0), 0);
}

// Four cells in two columns: picture 1 starts at x 4, picture 2 at row 3 and picture 3 at (4, 3).
TEST(ContactSheet, AFrameOfAnotherSizeOrWithoutItsPixelsStaysInItsCell) {
  host::ContactSheet sheet(4, 8, 6);
  sheet.add(frame(20, 20, 50));  // larger: cropped to its cell
  gfx::Image short_frame = frame(8, 6, 70);
  // Source rows 0 and 1 make output row 0; output row 1 would need source rows 2 and 3.
  short_frame.rgba.resize(8 * 2 * 4);  // only two rows arrived
  sheet.add(short_frame);
  // A 0 x 0 frame leaves its cell black but still counts as added, which is why the sheet is full
  // after four frames.
  sheet.add(frame(0, 0, 0));
  sheet.add(frame(2, 2, 90));  // smaller: only its top-left pixel
  EXPECT_EQ(red_at(sheet, 3, 2), 50);
  EXPECT_EQ(red_at(sheet, 4 + 3, 0), 70);
  EXPECT_EQ(red_at(sheet, 4 + 3, 1), 0) << "rows that did not arrive stay black";
  EXPECT_EQ(red_at(sheet, 4, 3), 90);
  EXPECT_EQ(red_at(sheet, 5, 3), 0);
  EXPECT_TRUE(sheet.full());
  host::ContactSheet empty(0, 8, 6);
  EXPECT_TRUE(empty.full());
  EXPECT_TRUE(empty.rgba().empty());
}

}  // namespace
