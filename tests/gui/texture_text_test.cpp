// Texture text on the recording device: what goes onto the glyph pages, the
// vertices of the laid-out text, and when a new text costs a build.
#include "gui/texture_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fake_font_service.h"
#include "platform/recording_device.h"

namespace {

// A font with one glyph, 'A': by default a single row of pixels of the
// given coverages; a space is 3 pixels; cells are 8 high.
class RampFont final : public platform::Font {
 public:
  explicit RampFont(std::vector<std::uint8_t> ramp) : ramp_(std::move(ramp)) {
    metrics_.ascent = 8;
    ramp_glyph_.advance = static_cast<std::int32_t>(ramp_.size());
    ramp_glyph_.width = static_cast<std::int32_t>(ramp_.size());
    ramp_glyph_.height = 1;
    ramp_glyph_.coverage = ramp_;
    space_.advance = 3;
  }
  // The glyph's coverage as width x height pixels placed at (left, top).
  void place(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t advance) {
    ramp_glyph_.left = left;
    ramp_glyph_.top = top;
    ramp_glyph_.width = width;
    ramp_glyph_.height = static_cast<std::int32_t>(ramp_.size()) / width;
    ramp_glyph_.advance = advance;
  }
  const platform::FontMetrics& metrics() const override { return metrics_; }
  const platform::Glyph& glyph(char32_t code) override { return code == U'A' ? ramp_glyph_ : space_; }

 private:
  std::vector<std::uint8_t> ramp_;
  platform::FontMetrics metrics_;
  platform::Glyph ramp_glyph_;
  platform::Glyph space_;
};

struct TextureTextTest : ::testing::Test {
  // The screen position of the top-left corner of the n-th text quad of a
  // page (its shadow quads come first).
  std::pair<float, float> text_corner(const gui::TextureText& text, std::size_t n, std::size_t page = 0) {
    const std::size_t first = 6 + n * 6;
    std::size_t at = 6;
    for (std::size_t p = 0; p < page; ++p) at += text.page_vertices(p) * 2;
    const gui::ScreenVertex& v = text.vertices()[at + text.page_vertices(page) + first - 6];
    return {v.x, v.y};
  }

  gfx::RecordingDevice device;
  gui::ScreenProgram program{device};
  platform::FakeFont font{-8};  // 4 pixels a character, cells 8 high
};

TEST_F(TextureTextTest, PagesAreWhiteWithTheCoverageInSixteenSteps) {
  RampFont ramp({0, 15, 16, 100, 255});
  gui::TextureText text(program);
  ASSERT_TRUE(text.build("A", nullptr, ramp));
  ASSERT_EQ(text.page_count(), 1u);
  const gfx::TextureHandle page = text.page_texture(0);
  EXPECT_EQ(device.textures.at(page.id).width, 256);
  EXPECT_EQ(device.textures.at(page.id).sampling, gfx::TextureSampling::PointClamp);
  EXPECT_EQ(device.texel(page, 0, 0), 0u);
  EXPECT_EQ(device.texel(page, 1, 0), 0u) << "faint coverage is none";
  EXPECT_EQ(device.texel(page, 2, 0), 0x11FFFFFFu);
  EXPECT_EQ(device.texel(page, 3, 0), 0x66FFFFFFu);
  EXPECT_EQ(device.texel(page, 4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(device.texel(page, 5, 0), 0u);
}

TEST_F(TextureTextTest, InkBeyondTheCellKeepsItsPlace) {
  // A 2 x 3 glyph reaching a pixel left of the pen and two rows above the
  // line (an accent on a capital).
  RampFont accent(std::vector<std::uint8_t>(6, 255));
  accent.place(-1, -2, 2, 3);
  gui::TextureText text(program);
  text.move_to(10, 20, false);
  ASSERT_TRUE(text.build("A", nullptr, accent));
  const gfx::TextureHandle page = text.page_texture(0);
  EXPECT_EQ(device.texel(page, 0, 0), 0xFFFFFFFFu) << "the ink starts the page cell";
  EXPECT_EQ(device.texel(page, 1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(device.texel(page, 2, 0), 0u);
  EXPECT_EQ(text_corner(text, 0), std::make_pair(9.0f, 18.0f));
  const gui::ScreenVertex& far = text.vertices()[6 + 6 + 2];
  EXPECT_FLOAT_EQ(far.x, 9.0f + 2.0f) << "the quad covers the ink alone";
  EXPECT_FLOAT_EQ(far.y, 18.0f + 3.0f);
  EXPECT_EQ(text.extent(), (render::TextSize{3, 8})) << "the line keeps its advance and height";
}

TEST_F(TextureTextTest, SpacesAndTheSkipCharacterHaveNoGlyphsButMoveThePen) {
  gui::TextureText text(program);
  text.set_skip_character('#');
  ASSERT_TRUE(text.build("  # ", nullptr, font));
  EXPECT_EQ(text.glyph_count(), 0u);
  EXPECT_EQ(text.page_count(), 0u);
  EXPECT_EQ(text.vertices().size(), 6u) << "the box's vertices only";
  EXPECT_EQ(text.extent(), (render::TextSize{16, 8}));
}

TEST_F(TextureTextTest, ANewTextOfKnownGlyphsOnlyRewritesVertices) {
  gui::TextureText text(program);
  ASSERT_TRUE(text.build("ab12", nullptr, font, "3"));
  text.draw();
  device.clear_calls();
  EXPECT_TRUE(text.set_text("ba213"));
  text.draw();
  EXPECT_EQ(device.count_calls("create_texture"), 0);
  EXPECT_EQ(device.count_calls("update_vertex_buffer"), 1);

  device.clear_calls();
  text.set_text("ba213");
  text.draw();
  EXPECT_EQ(device.count_calls("update_vertex_buffer"), 0) << "the same text changes nothing";

  device.clear_calls();
  EXPECT_TRUE(text.set_text("abc"));
  EXPECT_EQ(device.count_calls("create_texture"), 1) << "a new glyph builds the pages again";
  EXPECT_EQ(device.count_calls("release_texture"), 1);
  EXPECT_EQ(text.glyph_count(), 4u) << "the extra glyph stays on the pages";
}

TEST_F(TextureTextTest, GlyphsLargerThanAPageAreLeftOut) {
  struct Case {
    const char* name;
    std::int32_t page, height, advance;
  };
  const Case cases[] = {{"too tall", 16, -24, 4}, {"too wide", 32, -8, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeFont big(c.height, c.advance);
    gui::TextureText text(program, c.page);
    ASSERT_TRUE(text.build("ab", nullptr, big));
    EXPECT_EQ(text.page_count(), 0u);
    EXPECT_EQ(text.extent().cx, 2 * big.glyph('a').advance) << "the pen still moves";
  }
}

TEST_F(TextureTextTest, PagesFillInRowsThenOverflowToNewPages) {
  // 12-pixel pages hold three 3 x 6 cells in a row (with a pixel between)
  // and no second row.
  gui::TextureText text(program, 12);
  ASSERT_TRUE(text.build("abcdefg", nullptr, font));
  ASSERT_EQ(text.page_count(), 3u);
  EXPECT_EQ(text.page_vertices(0), 18u);
  EXPECT_EQ(text.page_vertices(1), 18u);
  EXPECT_EQ(text.page_vertices(2), 6u);
  for (const gui::ScreenVertex& v : text.vertices()) {
    EXPECT_GE(v.u, 0.0f);
    EXPECT_LE(v.u, 1.0f);
    EXPECT_LE(v.v, 1.0f);
  }
  // 'c' sits at x 8 of page 0; 'd' opens page 1 and is drawn fourth.
  const std::size_t c_text = 6 + 18 + 2 * 6;
  EXPECT_FLOAT_EQ(text.vertices()[c_text].u, 8.0f / 12.0f);
  EXPECT_FLOAT_EQ(text_corner(text, 0, 1).first, 12.0f);
}

TEST_F(TextureTextTest, ALeadByteAtTheEndIsDropped) {
  platform::FakeFont wide(-12);
  gui::TextureText text(program);
  // The text's bytes end exactly at the lead byte.
  const std::vector<char> bytes = {'a', '\x81'};
  ASSERT_TRUE(text.build(std::string_view(bytes.data(), bytes.size()), &wide, font));
  EXPECT_EQ(text.glyph_count(), 1u);
  const std::vector<char> pair = {'a', '\x81', '\x40'};
  ASSERT_TRUE(text.build(std::string_view(pair.data(), pair.size()), &wide, font));
  EXPECT_EQ(text.glyph_count(), 2u);
  EXPECT_EQ(text.extent(), (render::TextSize{4 + 6, 12})) << "the double-byte glyph is the wide font's";
}

TEST_F(TextureTextTest, LinesAndColumns) {
  gui::TextureText text(program);
  text.move_to(10, 20, false);
  text.set_line_spacing(2);
  ASSERT_TRUE(text.build("ab\ncd", nullptr, font));
  EXPECT_EQ(text_corner(text, 2), std::make_pair(10.0f, 30.0f));
  EXPECT_EQ(text.extent(), (render::TextSize{8, 18}));

  // A third line would end below 20 + 20: it starts a column right of the
  // widest line and a space.
  gui::TextureText columns(program);
  columns.move_to(10, 20, false);
  columns.set_column_limit(20);
  ASSERT_TRUE(columns.build("aaa\nb\nc", nullptr, font));
  EXPECT_EQ(text_corner(columns, 4), std::make_pair(10.0f + 12.0f + 4.0f, 20.0f));
  EXPECT_EQ(columns.extent(), (render::TextSize{16 + 4, 16}));
}

TEST_F(TextureTextTest, BoxShadowAndAlpha) {
  gui::TextureText text(program);
  text.set_colour(0xFFFFFF00);
  text.set_box(true, 0x80102030, 2, 3);
  text.set_shadow(true, 0xFF000000, 1, 1);
  text.move_to(5, 5, false);
  ASSERT_TRUE(text.build("a", nullptr, font));
  EXPECT_EQ(text.box_rect(), (base::Rect{3, 2, 11, 16}));
  const auto& v = text.vertices();
  EXPECT_EQ(v[0].colour, 0x80102030u);
  EXPECT_EQ(v[6].colour, 0xFF000000u) << "shadow";
  EXPECT_FLOAT_EQ(v[6].x, 6.0f);
  EXPECT_FLOAT_EQ(v[12].x, 5.0f) << "text at the origin, on a whole pixel";
  EXPECT_EQ(v[12].colour, 0xFFFFFF00u);

  text.set_alpha(0.25f);
  EXPECT_EQ(text.vertices()[12].colour, 0x40FFFF00u);
  EXPECT_EQ(text.vertices()[6].colour, 0x40000000u);
  EXPECT_EQ(text.vertices()[0].colour, 0x40102030u);
  text.set_alpha(2.0f);
  EXPECT_EQ(text.vertices()[0].colour, 0x80102030u) << "the box keeps its own alpha when it is lower";

  // The box first without a texture, then the shadow and the text.
  device.clear_calls();
  text.draw();
  std::vector<std::string> draws;
  for (const std::string& call : device.calls) {
    if (call.rfind("draw ", 0) == 0 || call.rfind("set_texture 0", 0) == 0) draws.push_back(call);
  }
  const std::string page = "set_texture 0 " + std::to_string(text.page_texture(0).id);
  EXPECT_EQ(draws, (std::vector<std::string>{"set_texture 0 0", "draw 4 0 2", page, "draw 4 6 2", "draw 4 12 2"}));

  device.clear_calls();
  text.move_to(15, 5, true);
  EXPECT_FLOAT_EQ(text.vertices()[12].x, 15.0f);
  EXPECT_FLOAT_EQ(text.vertices()[0].x, 13.0f);
}

}  // namespace
