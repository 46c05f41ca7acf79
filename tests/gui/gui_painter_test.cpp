// The painter on a 24-bit surface with a font of solid blocks (4 pixels a
// character, ink 3 x 6 from the top of an 8-pixel cell).
#include "gui/gui_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_font_service.h"

namespace {

constexpr std::uint32_t kPaper = 0xFFFFFF;

struct PainterTest : ::testing::Test {
  void SetUp() override {
    painter.add_font(std::make_unique<platform::FakeFont>(-8), 8);
    clear();
  }
  void clear() {
    ASSERT_TRUE(surface.dib_section(40, 30, 24));
    surface.fill(base::Rect{0, 0, 40, 30}, kPaper);
  }
  // A Windows colour value as the surface holds it.
  static std::uint32_t rgb(std::uint32_t colorref) { return render::rgb_of_colorref(colorref); }

  gui::GuiPainter painter;
  render::GdiBitmap surface;
};

TEST_F(PainterTest, FrameIsTwoLShapesThatLeaveTheirEndPixels) {
  const std::uint32_t light = 0x00E0E0E0, dark = 0x00202020;
  base::Rect rect{2, 3, 10, 9};
  painter.frame(surface, rect, dark, light, -1);
  EXPECT_EQ(rect, (base::Rect{3, 4, 9, 8})) << "the rectangle shrinks by a pixel each side";
  // The first L runs up the left edge and along the top, stopping short of
  // the top-right corner; the second runs down the right edge and back
  // along the bottom, stopping short of the bottom-left corner.
  EXPECT_EQ(surface.pixel(2, 8), rgb(dark)) << "bottom-left: the first L's start, not the second's end";
  EXPECT_EQ(surface.pixel(2, 3), rgb(dark));
  EXPECT_EQ(surface.pixel(8, 3), rgb(dark));
  EXPECT_EQ(surface.pixel(9, 3), rgb(light)) << "top-right: the second L's start, not the first's end";
  EXPECT_EQ(surface.pixel(9, 8), rgb(light));
  EXPECT_EQ(surface.pixel(3, 8), rgb(light));
  EXPECT_EQ(surface.pixel(10, 3), kPaper) << "nothing beyond the rectangle";
  EXPECT_EQ(surface.pixel(2, 9), kPaper);
  EXPECT_EQ(surface.pixel(5, 5), kPaper);

  // With extend 0 the right and bottom edges lie one pixel outside.
  clear();
  base::Rect outside{2, 3, 10, 9};
  painter.frame(surface, outside, dark, light, 0);
  EXPECT_EQ(surface.pixel(10, 9), rgb(light));
  EXPECT_EQ(surface.pixel(2, 9), rgb(dark));
}

TEST_F(PainterTest, CaptionLineLeavesItsEndPixel) {
  painter.line(surface, 4, 10, 12, 10, 0x00FF0000);
  EXPECT_EQ(surface.pixel(4, 10), rgb(0x00FF0000));
  EXPECT_EQ(surface.pixel(11, 10), rgb(0x00FF0000));
  EXPECT_EQ(surface.pixel(12, 10), kPaper);
  EXPECT_EQ(surface.pixel(3, 10), kPaper);
  painter.line(surface, 4, 11, 12, 11, 0x00FF0000);
  EXPECT_EQ(painter.pen_count(), 1u) << "one pen per colour";
}

TEST_F(PainterTest, OnlyATextNarrowerThanTheRectangleIsASingleLine) {
  // "ab\ncd" measures 16 pixels (a line feed has no width). Narrower than
  // the rectangle it is one centred line, "abcd" at row 6; as wide as the
  // rectangle it wraps at the line feed into a block centred from row 2.
  struct Case {
    std::int32_t width;
    bool wrapped;
  };
  for (const Case c : {Case{17, false}, Case{16, true}}) {
    SCOPED_TRACE(c.width);
    clear();
    EXPECT_EQ(painter.draw_text(surface, "ab\ncd", base::Rect{0, 0, c.width, 20}, 0, 0x000000, 0), 16);
    EXPECT_EQ(surface.pixel(8, 6) == 0, !c.wrapped) << "'c' beside 'b'";
    EXPECT_EQ(surface.pixel(0, 12) == 0, c.wrapped) << "'c' on the second line";
  }
  EXPECT_EQ(painter.draw_text(surface, "", base::Rect{0, 0, 20, 8}, 0, 0, 0), 0);
}

TEST_F(PainterTest, WrappedBlockIsCentredWhenItFits) {
  // Two lines (16 pixels) in a rectangle 26 high: the block starts 5 down.
  painter.draw_text(surface, "aa bb", base::Rect{0, 0, 12, 26}, 0, 0x000000, 0);
  EXPECT_EQ(surface.pixel(0, 4), kPaper);
  EXPECT_EQ(surface.pixel(0, 5), 0u);
  EXPECT_EQ(surface.pixel(0, 13), 0u);
  // Too tall for the rectangle: wrapped from its top.
  clear();
  painter.draw_text(surface, "aa bb", base::Rect{0, 0, 12, 10}, 0, 0x000000, render::dt::kCenter);
  EXPECT_EQ(surface.pixel(0, 0), 0u);
}

TEST_F(PainterTest, ShadowOffsetFollowsTheState) {
  // The text is drawn at the rectangle; the shadow at the style's offset,
  // mirrored in some states.
  struct Case {
    std::int32_t shadow, state, expected;
  };
  const Case cases[] = {
      {1, 0, 1},  {1, 1, 1},   {1, 2, -1}, {1, 3, -1}, {1, 4, -1},
      {-1, 0, -1}, {-1, 1, 1}, {-1, 2, -1}, {-1, 4, -1},
  };
  const std::uint32_t text = 0x000000FF, shadow = 0x0000FF00;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.shadow << " state " << c.state);
    gui::GuiPainter styled;
    styled.add_font(std::make_unique<platform::FakeFont>(-8), 8);
    styled.add_style(gui::TextStyle{0, {text, text, text, text, text}, shadow, c.shadow, c.shadow, 0});
    clear();
    styled.draw_element_text(surface, "a", 0, c.state, base::Rect{10, 10, 30, 18}, 0);
    // The glyph covers (10..12, 10..15); its shadow the same moved.
    EXPECT_EQ(surface.pixel(10, 10), rgb(text));
    const int corner_x = c.expected > 0 ? 13 : 9, corner_y = c.expected > 0 ? 16 : 9;
    EXPECT_EQ(surface.pixel(corner_x, corner_y), rgb(shadow));
  }
}

TEST_F(PainterTest, WithoutShadowPressedStatesMoveTheText) {
  painter.add_style(gui::TextStyle{0, {0x000000FF, 0x000000FF, 0x000000FF, 0x000000FF, 0x000000FF}, 0, 0, 0, 0});
  for (std::int32_t state = 0; state <= 4; ++state) {
    SCOPED_TRACE(state);
    clear();
    EXPECT_EQ(painter.draw_element_text(surface, "a", 0, state, base::Rect{10, 10, 30, 18}, 2), 4);
    const int shift = state >= 2 ? 1 : 0;
    EXPECT_EQ(surface.pixel(12 + shift, 10 + shift), rgb(0x000000FF)) << "x shift 2 and the press";
    EXPECT_EQ(surface.pixel(11 + shift, 10 + shift), kPaper);
  }
}

TEST_F(PainterTest, StylesOutOfRangeUseTheDefault) {
  EXPECT_EQ(painter.style(7).format, render::dt::kVCenter);
  EXPECT_EQ(painter.style(-1).font, 0);
  painter.add_style(gui::TextStyle{0, {}, 0, -2, 1, 0});
  painter.set_style_colours(0, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(painter.style(0).colours[4], 5u);
  EXPECT_EQ(painter.style(0).shadow_colour, 6u);
  // The text's extent, the shadow's reach, and a pixel more when pressed.
  EXPECT_EQ(painter.measure_element_text("ab", 0, 1), (render::TextSize{10, 9}));
  EXPECT_EQ(painter.measure_element_text("ab", 0, 2), (render::TextSize{11, 10}));
  EXPECT_EQ(painter.text_extent("ab", 99), (render::TextSize{8, 8})) << "an unknown font index uses font 0";
}

// A skin picture of `frames` stacked frames, each filled with its own colour
// (frame i: 0x10 * (i + 1) in blue) and a transparent magenta corner pixel.
render::PackedDib strip(int width, int frame_height, int frames) {
  render::PackedDib dib;
  dib.create(width, frame_height * frames, 24);
  for (int y = 0; y < frame_height * frames; ++y) {
    for (int x = 0; x < width; ++x)
      dib.set_pixel(x, y, x == 0 && y % frame_height == 0 ? 0xFF00FF : 0x10u * static_cast<std::uint32_t>(y / frame_height + 1));
  }
  return dib;
}

TEST_F(PainterTest, SkinPartsDrawTheFrameOfTheState) {
  painter.skin(gui::SkinSlot::ButtonFace).load(strip(4, 3, 4), 4, 0xFF00FF);
  painter.draw_skin_part(gui::part::kButton, surface, base::Rect{0, 0, 8, 6}, 2, false);
  EXPECT_EQ(surface.pixel(4, 3), 0x30u) << "frame 2, stretched";
  EXPECT_EQ(surface.pixel(7, 5), 0x30u);
  EXPECT_EQ(surface.pixel(8, 6), kPaper);
  EXPECT_EQ(surface.pixel(0, 0), kPaper) << "the transparent colour leaves the surface";

  // The check box at its offset; the mark at its right edge, a pixel lower
  // when pressed, its second frame when disabled.
  clear();
  painter.check_offset_y = 4;
  painter.skin(gui::SkinSlot::CheckBox).load(strip(6, 6, 4), 4);
  painter.skin(gui::SkinSlot::CheckMark).load(strip(2, 2, 2), 2);
  painter.draw_skin_part(gui::part::kCheckBox, surface, base::Rect{10, 0, 30, 12}, 2, true);
  EXPECT_EQ(surface.pixel(11, 5), 0x30u);
  EXPECT_EQ(surface.pixel(15, 4), 0x30u);
  EXPECT_EQ(surface.pixel(15, 5), 0x10u) << "mark frame 0 at the box's right, one lower";
  EXPECT_EQ(surface.pixel(15, 6), 0x10u);
  clear();
  painter.draw_skin_part(gui::part::kCheckBox, surface, base::Rect{10, 0, 30, 12}, 3, true);
  EXPECT_EQ(surface.pixel(15, 4), 0x20u) << "mark frame 1 when disabled";
  EXPECT_EQ(surface.pixel(11, 5), 0x40u);
  clear();
  painter.draw_skin_part(gui::part::kScrollThumb, surface, base::Rect{0, 0, 8, 8}, 0, false);
  EXPECT_EQ(surface.pixel(3, 3), kPaper) << "an empty slot draws nothing";
}

}  // namespace
