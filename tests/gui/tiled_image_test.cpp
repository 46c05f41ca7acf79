// Tiled images and sprites on the recording device: the grid, the dirty
// parts and what reaches the textures, and where the tiles go on the screen.
#include "gui/sprite_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recording_device.h"
#include "render/tga_file.h"

namespace {

struct TiledImageTest : ::testing::Test {
  // A picture of solid grey, its pixels as A8R8G8B8 bytes.
  static std::vector<std::uint8_t> grey(int width, int height) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x80);
  }
  std::vector<std::string> uploads() const {
    std::vector<std::string> out;
    for (const std::string& call : device.calls) {
      if (call.rfind("update_texture", 0) == 0) out.push_back(call);
    }
    return out;
  }
  std::string upload(gfx::TextureHandle texture, int x, int y, int width, int height) const {
    return "update_texture " + std::to_string(texture.id) + " 0 " + std::to_string(x) + " " + std::to_string(y) +
           " " + std::to_string(width) + " " + std::to_string(height);
  }

  gfx::RecordingDevice device;
  gui::ScreenProgram program{device};
};

TEST_F(TiledImageTest, GridOf600By280At256) {
  gui::TiledImage image(device);
  ASSERT_TRUE(image.setup(base::Rect{0, 0, 600, 280}, 256, render::PixelFormat::A8R8G8B8));
  EXPECT_EQ(image.columns(), 3);
  EXPECT_EQ(image.rows(), 2);
  EXPECT_EQ(image.last_width(), 88);
  EXPECT_EQ(image.last_texture_width(), 128);
  EXPECT_EQ(image.last_height(), 24);
  EXPECT_EQ(image.last_texture_height(), 32);
  // Column-major, each texture of its tile's size, read texel for pixel.
  std::vector<std::string> made;
  for (const std::string& call : device.calls) {
    if (call.rfind("create_texture", 0) == 0) made.push_back(call.substr(call.find(' ', 15) + 1));
  }
  EXPECT_EQ(made, (std::vector<std::string>{"256x256 1", "256x32 1", "256x256 1", "256x32 1", "128x256 1", "128x32 1"}));
  EXPECT_EQ(device.textures.at(image.texture(2, 1).id).sampling, gfx::TextureSampling::PointClamp);
  EXPECT_EQ(image.source_rect(2, 1), (base::Rect{512, 256, 600, 280}));
  EXPECT_EQ(image.source_rect(1, 0), (base::Rect{256, 0, 512, 256}));

  // Without a tile size the device's limit decides.
  gui::TiledImage whole(device);
  render::TextureCaps caps;
  caps.max_width = caps.max_height = 512;
  caps.pow2_required = true;
  whole.set_texture_caps(caps);
  ASSERT_TRUE(whole.setup(base::Rect{0, 0, 600, 280}, 0, render::PixelFormat::Unknown));
  EXPECT_EQ(whole.tile_width(), 512);
  EXPECT_EQ(whole.tile_height(), 512);
  EXPECT_EQ(whole.columns(), 2);
  EXPECT_EQ(whole.rows(), 1);
  EXPECT_FALSE(whole.texture(0, 0)) << "no format, no textures";
}

TEST_F(TiledImageTest, OnlyDirtyPartsUpload) {
  gui::TiledImage image(device);
  ASSERT_TRUE(image.setup(base::Rect{0, 0, 600, 280}, 256, render::PixelFormat::A8R8G8B8));
  const std::vector<std::uint8_t> bits = grey(600, 280);
  const gui::PixelSource source{bits, 600, 280, render::PixelFormat::A8R8G8B8, 0};

  // A rectangle across the first tile border marks both tiles, each with
  // its own part.
  const base::Rect across{250, 10, 262, 20};
  image.mark_dirty(&across);
  EXPECT_TRUE(image.dirty(0, 0));
  EXPECT_TRUE(image.dirty(1, 0));
  EXPECT_FALSE(image.dirty(2, 0));
  EXPECT_FALSE(image.dirty(0, 1));
  EXPECT_EQ(image.dirty_rect(0, 0), (base::Rect{250, 10, 256, 20}));
  EXPECT_EQ(image.dirty_rect(1, 0), (base::Rect{256, 10, 262, 20}));
  device.clear_calls();
  ASSERT_TRUE(image.upload_from_memory(source, 0));
  EXPECT_EQ(uploads(), (std::vector<std::string>{upload(image.texture(0, 0), 250, 10, 6, 10),
                                                 upload(image.texture(1, 0), 0, 10, 6, 10)}));
  EXPECT_FALSE(image.dirty(1, 0));

  // Nothing dirty, nothing uploaded; two rectangles in one tile go up as
  // the part that holds both.
  device.clear_calls();
  image.upload_from_memory(source, 0);
  EXPECT_TRUE(uploads().empty());
  const base::Rect a{300, 260, 310, 270}, b{320, 265, 330, 275};
  image.mark_dirty(&a);
  image.mark_dirty(&b);
  image.upload_from_memory(source, 0);
  EXPECT_EQ(uploads(), (std::vector<std::string>{upload(image.texture(1, 1), 44, 4, 30, 15)}));

  // A rectangle that ends on a border touches no pixel of the next tile.
  device.clear_calls();
  const base::Rect edge{0, 0, 256, 10};
  image.mark_dirty(&edge);
  image.upload_from_memory(source, 0);
  EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(TiledImageTest, DirtyTilesCountFromTheAreaCorner) {
  // An area starting at x 100 of the image: its first tile covers 100..356.
  gui::TiledImage image(device);
  ASSERT_TRUE(image.setup(base::Rect{100, 0, 700, 40}, 256, render::PixelFormat::A8R8G8B8));
  const std::vector<std::uint8_t> bits = grey(700, 40);
  const base::Rect change{300, 0, 310, 5};
  image.mark_dirty(&change);
  device.clear_calls();
  image.upload_from_memory(gui::PixelSource{bits, 700, 40, render::PixelFormat::A8R8G8B8, 0}, 0);
  EXPECT_EQ(uploads(), (std::vector<std::string>{upload(image.texture(0, 0), 200, 0, 10, 5)}));
}

TEST_F(TiledImageTest, SourceRowsAndTheColourKey) {
  // 3 x 2 pixels of R8G8B8, rows padded to 12 bytes; the green pixel is the
  // colour key and turns transparent.
  const std::vector<std::uint8_t> bits = {
      1, 2, 3, 0, 255, 0, 9, 9, 9, 0, 0, 0,  //
      4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0,
  };
  gui::TiledImage image(device);
  ASSERT_TRUE(image.load_from_memory(gui::PixelSource{bits, 3, 2, render::PixelFormat::R8G8B8, 0}, nullptr,
                                     0xFF00FF00, 256));
  const gfx::TextureHandle tile = image.texture(0, 0);
  EXPECT_EQ(device.textures.at(tile.id).width, 4);
  EXPECT_EQ(device.texel(tile, 0, 0), 0xFF030201u);
  EXPECT_EQ(device.texel(tile, 1, 0), 0u);
  EXPECT_EQ(device.texel(tile, 2, 1), 0xFF0C0B0Au);
}

TEST_F(TiledImageTest, FilesAndFrames) {
  // A 6 x 2 picture whose pixel (x, y) has blue x and green y, cut from x 2.
  std::vector<std::uint32_t> argb;
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 6; ++x) argb.push_back(0xFF000000u | y << 8 | x);
  }
  const std::vector<std::uint8_t> file = render::encode_tga(6, 2, argb, 32, false, false);
  gui::TiledImage image(device);
  const base::Rect part{2, 0, 6, 2};
  ASSERT_TRUE(image.load_from_file_in_memory(file, &part, 0, 256));
  EXPECT_EQ(image.area(), part);
  EXPECT_EQ(device.texel(image.texture(0, 0), 0, 1), 0xFF000102u);

  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(image.load_from_file_in_memory(junk, nullptr, 0, 256));
  EXPECT_TRUE(image.empty());

  // Frames: one column, one tile each.
  std::vector<render::Image> frames;
  for (std::uint32_t f = 0; f < 2; ++f) {
    const std::vector<std::uint32_t> pixels(16, 0xFF000000u | (f + 1) << 16);
    frames.push_back(*render::image_from_argb(render::PixelFormat::A8R8G8B8, 4, 4, pixels));
  }
  ASSERT_TRUE(image.load_frames(frames, 0));
  EXPECT_EQ(image.columns(), 1);
  EXPECT_EQ(image.rows(), 2);
  EXPECT_EQ(image.source_rect(0, 1), (base::Rect{0, 4, 4, 8}));
  EXPECT_EQ(device.texel(image.texture(0, 1), 3, 3), 0xFF020000u);
}

TEST_F(TiledImageTest, SpritePlacement) {
  gui::SpriteImage sprite(program);
  const std::vector<std::uint8_t> bits = grey(600, 280);
  ASSERT_TRUE(sprite.load_from_memory(gui::PixelSource{bits, 600, 280, render::PixelFormat::A8R8G8B8, 0}, nullptr,
                                      0, 256));
  ASSERT_EQ(sprite.quads().size(), 6u);
  sprite.set_position(400, 300);
  EXPECT_EQ(sprite.covered(), (base::Rect{100, 160, 700, 440})) << "centred by default";
  EXPECT_EQ(sprite.quads()[0].rect(), (base::Rect{100, 160, 356, 416}));
  EXPECT_EQ(sprite.quads()[5].rect(), (base::Rect{612, 416, 700, 440}));
  EXPECT_FLOAT_EQ(sprite.quads()[5].vertices()[2].u, 88.0f / 128.0f);
  EXPECT_FLOAT_EQ(sprite.quads()[5].vertices()[2].v, 24.0f / 32.0f);
  EXPECT_FLOAT_EQ(sprite.quads()[0].vertices()[2].u, 1.0f);

  sprite.set_anchor(0.0f, 0.0f);
  EXPECT_EQ(sprite.covered(), (base::Rect{400, 300, 1000, 580}));
  sprite.set_scale(0.5f);
  EXPECT_EQ(sprite.covered(), (base::Rect{400, 300, 700, 440}));
  EXPECT_EQ(sprite.quads()[2].rect().left, sprite.quads()[0].rect().right) << "scaled tiles still meet";

  sprite.set_opacity(0.5f);
  EXPECT_EQ(sprite.quads()[3].colour(), 0x80FFFFFFu);
  device.clear_calls();
  sprite.draw();
  EXPECT_EQ(device.count_calls("draw 6 0 2"), 6);
}

}  // namespace
