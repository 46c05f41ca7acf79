// Overlays on a real device: texture text with its box and shadow, and a
// tiled sprite whose tiles meet texel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/sprite_image.h"
#include "gui/texture_text.h"
#include "platform/fake_font_service.h"
#include "support/gl_window.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080;

struct OverlayDraw : ::testing::Test {
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(gl.open(96, 64, &why, "overlays")) << why;
    program = std::make_unique<gui::ScreenProgram>(*gl.device);
    ASSERT_TRUE(program->ok());
  }
  gfx::Image draw(const std::function<void()>& paint) {
    gl.device->clear(gfx::kClearTarget | gfx::kClearZBuffer, kGrey, 1.0f, 0);
    program->apply_overlay_state();
    paint();
    program->restore_state();
    return gl.device->read_back();
  }

  test_support::GlWindow gl;
  std::unique_ptr<gui::ScreenProgram> program;
  platform::FakeFont font{-8};  // 'a' covers 3 x 6 pixels from the top of its cell
};

TEST_F(OverlayDraw, TextWithBoxAndShadow) {
  gui::TextureText text(*program);
  text.set_colour(0xFFFFFF00);
  text.set_box(true, 0xFF0000FF, 2, 2);
  text.set_shadow(true, 0xFF000000, 1, 1);
  text.move_to(10, 10, false);
  ASSERT_TRUE(text.build("a", nullptr, font));
  gfx::Image image = draw([&] { text.draw(); });
  EXPECT_EQ(image.pixel(10, 10), 0xFFFFFF00u) << "text";
  EXPECT_EQ(image.pixel(12, 15), 0xFFFFFF00u);
  EXPECT_EQ(image.pixel(13, 16), 0xFF000000u) << "shadow at (1, 1)";
  EXPECT_EQ(image.pixel(11, 16), 0xFF000000u);
  EXPECT_EQ(image.pixel(10, 16), 0xFF0000FFu) << "box where neither falls";
  EXPECT_EQ(image.pixel(8, 8), 0xFF0000FFu) << "box padding";
  EXPECT_EQ(image.pixel(7, 8), kGrey);
  EXPECT_EQ(image.pixel(16, 10), kGrey) << "the box ends after the padding";
  EXPECT_EQ(gl.device->render_state(gfx::RenderState::AlphaBlendEnable), 0u) << "the state is put back";

  // A text of spaces draws its box and no glyph.
  ASSERT_TRUE(text.build("   ", nullptr, font));
  image = draw([&] { text.draw(); });
  for (int y = 8; y < 20; ++y) {
    for (int x = 8; x < 24; ++x) EXPECT_EQ(image.pixel(x, y), 0xFF0000FFu) << x << "," << y;
  }
}

TEST_F(OverlayDraw, SpriteTilesMeetTexelForPixel) {
  // 40 x 20 pixels of vertical stripes in tiles of 16: every column keeps
  // its own colour across the tile borders, with no blur and no bleed.
  const int width = 40, height = 20;
  std::vector<std::uint8_t> bits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = x % 2 == 0 ? 255 : 0;
      bits.insert(bits.end(), {v, static_cast<std::uint8_t>(x * 6), 0, 255});
    }
  }
  gui::SpriteImage sprite(*program);
  ASSERT_TRUE(sprite.load_from_memory(gui::PixelSource{bits, width, height, render::PixelFormat::A8R8G8B8, 0},
                                      nullptr, 0, 16));
  ASSERT_EQ(sprite.columns(), 3);
  sprite.set_anchor(0.0f, 0.0f);
  sprite.set_position(5, 7);
  const gfx::Image image = draw([&] { sprite.draw(); });
  for (int x = 0; x < width; ++x) {
    const std::uint32_t expected = 0xFF000000u | static_cast<std::uint32_t>(x * 6) << 8 | (x % 2 == 0 ? 255u : 0u);
    EXPECT_EQ(image.pixel(5 + x, 7), expected) << x;
    EXPECT_EQ(image.pixel(5 + x, 7 + height - 1), expected) << x;
  }
  EXPECT_EQ(image.pixel(4, 7), kGrey);
  EXPECT_EQ(image.pixel(5 + width, 7), kGrey);
  EXPECT_EQ(image.pixel(5, 7 + height), kGrey);
}

}  // namespace
