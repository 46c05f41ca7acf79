// One-pixel lines leave their end point alone, so polylines and frames put
// each joint down once; inverting flips every colour bit of a rectangle.
#include "render/gdi_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The value handed to the drawing calls; kInkRgb is what pixel() reads back for it, with its bytes
// in the other order, so the two constants are not interchangeable.
constexpr std::uint32_t kInk = 0x0000FF;
constexpr std::uint32_t kInkRgb = 0xFF0000;

// A 24-bit surface whose pixels start at 0x000000, which the invert test relies on when it expects
// untouched pixels to read black and flipped ones white.
render::GdiBitmap blank(int width, int height) {
  render::GdiBitmap bitmap;
  bitmap.dib_section(width, height, 24);
  return bitmap;
}

// One text row per bitmap row, '#' only where a pixel equals kInkRgb exactly, so any other colour
// reads as '.'.
std::string picture(const render::GdiBitmap& bitmap) {
  std::string out;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) out += bitmap.pixel(x, y) == kInkRgb ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(GdiLinesTest, LinesDrawTheStartButNotTheEnd) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    const char* expected;
  };
  // Each expected picture keeps the start and drops the end: "left" runs 4, 3, 2; "off the edge"
  // covers x -3 to 1, of which only 0 and 1 lie on the surface; "a point" has zero length and
  // draws nothing.
  const Case cases[] = {
      {"right", 1, 1, 4, 1, ".....\n.###.\n.....\n"},
      {"left", 4, 1, 1, 1, ".....\n..###\n.....\n"},
      {"down", 2, 0, 2, 3, "..#..\n..#..\n..#..\n"},
      {"diagonal", 0, 0, 3, 3, "#....\n.#...\n..#..\n"},
      {"a point", 2, 1, 2, 1, ".....\n.....\n.....\n"},
      {"off the edge", -3, 1, 2, 1, ".....\n##...\n.....\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    render::GdiBitmap bitmap = blank(5, 3);
    render::draw_line(bitmap, c.x1, c.y1, c.x2, c.y2, kInk);
    EXPECT_EQ(picture(bitmap), c.expected);
  }
}

TEST(GdiLinesTest, PolylineSkipsOnlyItsLastPoint) {
  render::GdiBitmap bitmap = blank(5, 4);
  // The first segment draws (0,3) to (0,1), the second (0,0) to (3,0), so the corner is put down
  // once and (4,0) never.
  const render::Point points[] = {{0, 3}, {0, 0}, {4, 0}};
  render::draw_polyline(bitmap, points, kInk);
  EXPECT_EQ(picture(bitmap), "####.\n#....\n#....\n#....\n");
}

TEST(GdiLinesTest, InvertFlipsColourBitsInsideTheSurface) {
  render::GdiBitmap bitmap = blank(3, 2);
  bitmap.set_pixel(0, 0, 0x102030);
  // Clipped to the surface the rectangle covers only (0,0) and (1,0), right and bottom edges
  // excluded; 0x102030 becomes 0xEFDFCF, and black becomes white.
  render::invert_rect(bitmap, base::Rect{-1, -1, 2, 1});
  EXPECT_EQ(bitmap.pixel(0, 0), 0xEFDFCFu);
  EXPECT_EQ(bitmap.pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(bitmap.pixel(2, 0), 0x000000u);
  EXPECT_EQ(bitmap.pixel(0, 1), 0x000000u);
}

}  // namespace
