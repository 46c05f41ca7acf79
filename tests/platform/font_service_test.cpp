// The system's fonts through fontconfig and FreeType: the faces the program
// names resolve, sizes and weights come out as asked, and the ink of plain
// characters stays inside its line's cell.
#include "platform/font_service.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SystemFonts : ::testing::Test {
  std::unique_ptr<platform::Font> font(const char* face, std::int32_t height, std::int32_t weight = 400) {
    return fonts->create_font(platform::FontRequest{face, height, weight, false});
  }
  std::int32_t width(platform::Font& f, const std::string& text) {
    std::int32_t sum = 0;
    for (char c : text) sum += f.glyph(static_cast<unsigned char>(c)).advance;
    return sum;
  }
  std::unique_ptr<platform::FontService> fonts = platform::create_system_font_service();
};

TEST_F(SystemFonts, NamedFacesResolveAtTheirSize) {
  for (const char* face : {"Arial", "Liberation Sans", "a face nobody has"}) {
    SCOPED_TRACE(face);
    auto regular = font(face, -16);
    ASSERT_NE(regular, nullptr);
    // An em of 16 pixels gives a cell of about 18 or 19.
    EXPECT_GE(regular->metrics().height(), 17);
    EXPECT_LE(regular->metrics().height(), 20);
    EXPECT_GT(regular->metrics().ascent, regular->metrics().descent);
  }
  // A positive height is the whole cell.
  auto cell = font("Arial", 24);
  ASSERT_NE(cell, nullptr);
  EXPECT_NEAR(cell->metrics().height(), 24, 1);
}

TEST_F(SystemFonts, WeightAndShapesShowInTheGlyphs) {
  auto regular = font("Arial", -16, 400);
  auto bold = font("Arial", -16, 700);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_GT(width(*regular, "WWW"), width(*regular, "iii"));
  EXPECT_GT(width(*bold, "Information"), width(*regular, "Information"));
  EXPECT_EQ(regular->glyph(U' ').coverage.size(), 0u);
  EXPECT_GT(regular->glyph(U' ').advance, 0);
  EXPECT_EQ(regular->glyph(U'\n').advance, 0) << "control characters take no room";
  const platform::Glyph& w = regular->glyph(U'W');
  int full = 0;
  for (std::uint8_t c : w.coverage) full += c == 255;
  EXPECT_GT(full, 10) << "hinted stems are solid";
  EXPECT_GT(regular->glyph(U'\u20AC').coverage.size(), 0u) << "the euro sign";
}

TEST_F(SystemFonts, InkOfPlainCharactersStaysInsideTheCell) {
  // (Accents on capitals may reach above it at small sizes, as they do on
  // other systems.)
  for (std::int32_t height : {-12, -15, -16, -24}) {
    auto f = font("Arial", height, 700);
    ASSERT_NE(f, nullptr);
    for (char32_t code = 33; code < 127; ++code) {
      const platform::Glyph& g = f->glyph(code);
      if (g.coverage.empty()) continue;
      EXPECT_GE(g.top, 0) << "height " << height << " code " << static_cast<int>(code);
      EXPECT_LE(g.top + g.height, f->metrics().height()) << "height " << height << " code " << static_cast<int>(code);
    }
  }
}

}  // namespace
