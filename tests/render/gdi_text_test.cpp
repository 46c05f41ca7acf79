// Text laid out and drawn into bitmaps with a font of solid blocks (each
// character 4 pixels on, its ink 3 pixels wide and 6 high from the top of
// its 8-pixel cell; '.' one pixel on the row above the baseline), so every
// probe knows which pixels a character covers.
#include "render/gdi_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_font_service.h"
#include "render/code_page.h"

namespace {

using render::dt::kBottom;
using render::dt::kCalcRect;
using render::dt::kCenter;
using render::dt::kEndEllipsis;
using render::dt::kNoClip;
using render::dt::kNoPrefix;
using render::dt::kRight;
using render::dt::kSingleLine;
using render::dt::kVCenter;
using render::dt::kWordBreak;

constexpr std::uint32_t kInk = 0x0000FF;  // red as a Windows colour value
constexpr std::uint32_t kInkRgb = 0xFF0000;
constexpr std::uint32_t kPaper = 0xFFFFFF;

struct TextSurface : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(surface.dib_section(48, 40, 24));
    surface.fill(base::Rect{0, 0, 48, 40}, kPaper);
  }
  bool ink(int x, int y) const { return surface.pixel(x, y) == kInkRgb; }
  // The columns of one row that carry ink, as a string of '#' and '.'.
  std::string row(int y, int from = 0, int to = 48) const {
    std::string out;
    for (int x = from; x < to; ++x) out += ink(x, y) ? '#' : '.';
    return out;
  }
  std::int32_t draw(std::string_view text, base::Rect rect, std::uint32_t format) {
    return render::draw_text(surface, font, text, rect, format, kInk);
  }

  platform::FakeFont font{-8};
  render::GdiBitmap surface;
};

TEST_F(TextSurface, ExtentIsTheSumOfAdvancesByTheLineHeight) {
  EXPECT_EQ(render::text_extent(font, "abc"), (render::TextSize{12, 8}));
  EXPECT_EQ(render::text_extent(font, ""), (render::TextSize{0, 0}));
}

TEST_F(TextSurface, SingleLinesLandWhereTheAlignmentSays) {
  struct Case {
    const char* name;
    std::uint32_t format;
    int x, y;  // where the first character's cell lands in (4, 4, 36, 24)
  };
  const Case cases[] = {
      {"left top", kSingleLine, 4, 4},
      {"centred", kSingleLine | kCenter | kVCenter, 4 + (32 - 8) / 2, 4 + (20 - 8) / 2},
      {"right bottom", kSingleLine | kRight | kBottom, 36 - 8, 24 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    draw("ab", base::Rect{4, 4, 36, 24}, c.format);
    EXPECT_EQ(row(c.y, c.x - 1, c.x + 9), ".###.###..");
    EXPECT_TRUE(ink(c.x, c.y + 5));
    EXPECT_FALSE(ink(c.x, c.y + 6)) << "the descent has no ink";
    EXPECT_FALSE(ink(c.x, c.y - 1));
  }
}

TEST_F(TextSurface, WordBreakKeepsEveryLineInsideTheRectangle) {
  // "aa bb" is 20 pixels: too wide for 18, so each word takes its own line.
  const base::Rect rect{2, 2, 20, 38};
  EXPECT_EQ(draw("aa bb cc", rect, kWordBreak), 24);
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(row(2 + line * 8, 0, 22), "..###.###.............");
  }
  EXPECT_EQ(row(26, 0, 48), std::string(48, '.'));

  // Centred lines of a paragraph each centre on their own.
  SetUp();
  draw("aaa b", base::Rect{0, 0, 14, 16}, kWordBreak | kCenter);
  EXPECT_EQ(row(0, 0, 14), ".###.###.###..");
  EXPECT_EQ(row(8, 0, 14), ".....###......");
}

TEST_F(TextSurface, LineFeedsBreakUnlessSingleLine) {
  EXPECT_EQ(draw("a\r\nb\nc", base::Rect{0, 0, 40, 40}, 0), 24);
  EXPECT_TRUE(ink(0, 16));
  SetUp();
  EXPECT_EQ(draw("a\nb", base::Rect{0, 0, 40, 40}, kSingleLine), 8);
  EXPECT_FALSE(ink(0, 8));
  EXPECT_TRUE(ink(4, 0)) << "the line feed has no width";
}

TEST_F(TextSurface, OverlongSingleLineEndsInAnEllipsis) {
  // 32 pixels into 20: "ab" leaves room for the three dots.
  draw("abcdefgh", base::Rect{0, 0, 20, 8}, kSingleLine | kEndEllipsis);
  EXPECT_EQ(row(0, 0, 24), "###.###.................");
  EXPECT_EQ(row(5, 0, 24), "###.###.#...#...#.......");
  // Without the ellipsis the text is cut at the edge.
  SetUp();
  draw("abcdefgh", base::Rect{0, 0, 20, 8}, kSingleLine);
  EXPECT_EQ(row(5, 0, 24), "###.###.###.###.###.....");
}

TEST_F(TextSurface, ClippingStopsAtTheRectangleUnlessNoClip) {
  draw("abcdef", base::Rect{0, 0, 10, 8}, kSingleLine);
  EXPECT_EQ(row(0, 0, 16), "###.###.##......");
  SetUp();
  draw("abcdef", base::Rect{0, 0, 10, 8}, kSingleLine | kNoClip);
  EXPECT_EQ(row(0, 0, 16), "###.###.###.###.");
}

TEST_F(TextSurface, PrefixMarksUnderlineAndDoubleMarksShowOne) {
  // "&a&&b" shows "a&b" with 'a' underlined one row below the baseline.
  base::Rect rect{0, 0, 40, 10};
  EXPECT_EQ(draw("&a&&b", rect, kSingleLine), 8);
  EXPECT_EQ(row(0, 0, 14), "###.###.###...");
  EXPECT_EQ(row(7, 0, 14), "####..........");
  SetUp();
  draw("&a&&b", rect, kSingleLine | kNoPrefix);
  EXPECT_EQ(row(0, 0, 22), "###.###.###.###.###...");
}

TEST_F(TextSurface, CalcRectMeasuresWithoutDrawing) {
  base::Rect rect{5, 5, 23, 40};
  EXPECT_EQ(render::draw_text(surface, font, "aa bb cc", rect, kWordBreak | kCalcRect, kInk), 24);
  EXPECT_EQ(rect, (base::Rect{5, 5, 13, 29}));
  EXPECT_EQ(row(5), std::string(48, '.'));
  base::Rect one{0, 0, 100, 100};
  EXPECT_EQ(render::draw_text(surface, font, "abc", one, kSingleLine | kCalcRect, kInk), 8);
  EXPECT_EQ(one, (base::Rect{0, 0, 12, 8}));
}

TEST_F(TextSurface, PartialCoverageBlendsOverWhatIsThere) {
  const std::uint8_t coverage[] = {0, 128, 255};
  platform::Glyph glyph;
  glyph.width = 3;
  glyph.height = 1;
  glyph.coverage = coverage;
  render::draw_glyph(surface, glyph, 0, 0, 0x000000, base::Rect{0, 0, 48, 40});
  EXPECT_EQ(surface.pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(surface.pixel(1, 0), 0x7F7F7Fu);
  EXPECT_EQ(surface.pixel(2, 0), 0x000000u);
}

TEST(CodePageTest, HighControlRangeIsWindows1252) {
  EXPECT_EQ(render::unicode_of_cp1252(0x80), U'\u20AC');
  EXPECT_EQ(render::unicode_of_cp1252(0x93), U'\u201C');
  EXPECT_EQ(render::unicode_of_cp1252(0x9F), U'\u0178');
  EXPECT_EQ(render::unicode_of_cp1252(0x81), U'\u0081');
  EXPECT_EQ(render::unicode_of_cp1252('A'), U'A');
  EXPECT_EQ(render::unicode_of_cp1252(0xE9), U'\u00E9');
}

}  // namespace
