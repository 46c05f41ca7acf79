// Particles drawn by the one particle program on a real driver, with the
// pictures the forge wrote into the build's program folder: a food flake,
// a small bubble and a plain square, each magnified to fill much of the view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "fish/particle_renderer.h"
#include "fish/system_texture.h"
#include "render/texture_manager.h"
#include "scene/camera.h"
#include "scene/sea_set_record.h"
#include "support/gl_window.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::uint32_t kBackground = 0xFF102030;

std::string program_folder() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

int red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blue(std::uint32_t argb) { return static_cast<int>(argb & 0xFF); }
int brightness(std::uint32_t argb) { return red(argb) + green(argb) + blue(argb); }

class ParticleDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl_.open(kWidth, kHeight, &error, "particle test")) << error;
    devices_.devices = {gl_.device.get()};
    textures_ = std::make_unique<render::TextureManager>(
        devices_, std::vector<render::TextureCaps>{render::gl_texture_caps(gl_.device->info().max_texture_size)});
    camera_.resize({0, 0, kWidth, kHeight}, false);
    scene::SeaSetRecord record;
    record.set_camera(1.0f, 1.0f, 100.0f, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    camera_.apply_tank({{-10, -10, -10}, {10, 10, 10}}, record);
    renderer_ = std::make_unique<fish::ParticleRenderer>(*gl_.device);
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
  }
  void TearDown() override {
    renderer_.reset();
    textures_.reset();
  }

  // One square of half-edge 3 at the origin, drawn over the background with
  // a texture of the "System" resources (or none).
  gfx::Image draw(const char* texture_name, fish::ParticleBlend blend, std::uint32_t colour,
                  const fish::SquareUv& uv = {}) {
    gfx::Device& device = *gl_.device;
    device.set_viewport({0, 0, kWidth, kHeight, 0.0f, 1.0f});
    device.clear(gfx::kClearTarget | gfx::kClearZBuffer, kBackground, 1.0f, 0);
    render::Texture* texture = nullptr;
    if (texture_name != nullptr) {
      texture = fish::load_system_texture(*textures_, program_folder(), texture_name);
      EXPECT_NE(texture, nullptr) << texture_name;
    }
    std::array<fish::ParticleVertex, fish::kVerticesPerSquare> square;
    fish::write_square(square, {0.0f, 0.0f, 0.0f}, 3.0f, colour, uv);
    const std::uint32_t z_write = device.render_state(gfx::RenderState::ZWriteEnable);
    renderer_->begin(camera_.view_projection());
    renderer_->draw(square, texture != nullptr ? texture->main(0) : gfx::TextureHandle{}, blend);
    renderer_->end();
    EXPECT_EQ(device.render_state(gfx::RenderState::ZWriteEnable), z_write) << "the states are put back";
    EXPECT_EQ(device.render_state(gfx::RenderState::AlphaBlendEnable), 0u);
    gfx::Image picture = device.read_back();
    if (texture != nullptr) textures_->release(texture);
    return picture;
  }
  // The pixel at a point of the square, in units of its half-edge from its
  // centre, x to the right, y up.
  static std::uint32_t at(const gfx::Image& picture, float x, float y) {
    // The square's half-edge of 3 at distance 10 with a 1 radian view.
    const float half_pixels = 3.0f / (10.0f * std::tan(0.5f)) * (kHeight * 0.5f);
    return picture.pixel(static_cast<int>(kWidth * 0.5f + x * half_pixels),
                         static_cast<int>(kHeight * 0.5f - y * half_pixels));
  }

  test_support::GlWindow gl_;
  render::RenderDevices devices_;
  std::unique_ptr<render::TextureManager> textures_;
  scene::Camera camera_;
  std::unique_ptr<fish::ParticleRenderer> renderer_;
};

TEST_F(ParticleDrawing, AFoodFlakeIsAnOpaqueWarmFlakeWithClearCorners) {
  const gfx::Image picture = draw("Food.dds", fish::ParticleBlend::Alpha, 0xFFFFFFFF);
  const std::uint32_t middle = at(picture, 0.0f, 0.0f);
  EXPECT_GT(red(middle), blue(middle) + 40) << std::hex << middle;
  EXPECT_NE(middle & 0xFFFFFF, kBackground & 0xFFFFFF);
  for (const auto& [x, y] : {std::pair{-0.97f, 0.97f}, std::pair{0.97f, -0.97f}}) {
    EXPECT_EQ(at(picture, x, y) & 0xFFFFFF, kBackground & 0xFFFFFF) << x << ", " << y;
  }
  // A dim light dims the flake.
  const gfx::Image dim = draw("Food.dds", fish::ParticleBlend::Alpha, 0x40404040);
  EXPECT_LT(brightness(at(dim, 0.0f, 0.0f)), brightness(middle));
}

TEST_F(ParticleDrawing, ABubbleHasAClearMiddleABrightRimAndAHighlightAtTheTop) {
  // As the small bubbles are drawn: v grows upwards.
  const gfx::Image picture = draw("PB.dds", fish::ParticleBlend::Premultiplied, 0xFFFFFFFF, {0.0f, 1.0f, 0.0f, 1.0f});
  const int background = brightness(kBackground);
  const int middle = brightness(at(picture, 0.0f, -0.1f));
  const int rim = std::max(brightness(at(picture, 0.0f, -0.81f)), brightness(at(picture, 0.0f, -0.84f)));
  EXPECT_LT(middle, background + 90) << "the water shows through";
  EXPECT_GT(rim, middle + 120) << "the rim is bright";
  EXPECT_GT(brightness(at(picture, -0.33f, 0.35f)), brightness(at(picture, 0.33f, -0.35f)) + 100)
      << "the highlight sits at the upper left";
  EXPECT_EQ(at(picture, 0.98f, 0.98f) & 0xFFFFFF, kBackground & 0xFFFFFF);
}

TEST_F(ParticleDrawing, WithoutATextureTheSquareShowsItsColour) {
  const gfx::Image picture = draw(nullptr, fish::ParticleBlend::Alpha, 0xFF808080);
  const std::uint32_t middle = at(picture, 0.2f, 0.3f);
  EXPECT_NEAR(red(middle), 0x80, 2);
  EXPECT_NEAR(green(middle), 0x80, 2);
  EXPECT_EQ(at(picture, 0.0f, 1.3f) & 0xFFFFFF, kBackground & 0xFFFFFF) << "outside the square";
}

}  // namespace
