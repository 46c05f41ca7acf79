// The particles' pictures the forge writes into "System/", read back with
// the program's own DDS reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forge/particles/particle_textures.h"
#include "render/dds_file.h"
#include "render/image.h"

namespace {

// Holds a DDS picture's size and mip level count, plus its top level unpacked to one ARGB word per
// pixel, row after row, with alpha in the top byte. If decoding fails, the sizes stay zero and
// argb stays empty.
struct Decoded {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t levels = 0;
  std::vector<std::uint32_t> argb;

  // Indexes argb at y * width + x with no bounds check, so callers keep x below width and y below
  // height. brightness sums red, green and blue, giving 0 to 765.
  int alpha(std::uint32_t x, std::uint32_t y) const { return static_cast<int>(argb[y * width + x] >> 24); }
  int brightness(std::uint32_t x, std::uint32_t y) const {
    const std::uint32_t p = argb[y * width + x];
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  }
};

// Converts only level 0 to ARGB. levels still reports the whole chain the reader found.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  const std::optional<render::Image> image = render::decode_dds(bytes);
  if (!image) return d;
  d.width = image->width();
  d.height = image->height();
  d.levels = image->level_count();
  d.argb = render::level_to_argb(image->format, image->levels[0]);
  return d;
}

// Makes the whole particle content again on every call and decodes the first entry whose path
// matches exactly. Returns nullopt if the content cannot be made or no entry has that path.
std::optional<Decoded> file(const std::string& path) {
  const auto files = forge::particles::particle_content();
  if (!files) return std::nullopt;
  for (const auto& f : *files) {
    if (f.path == path) return decode(f.bytes);
  }
  return std::nullopt;
}

TEST(ParticlePictures, EachFileReadsBackAtItsSizeWithItsMipChain) {
  struct Case {
    const char* path;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {{"System/Food.dds", 64, 64},
                        {"System/PB.dds", 64, 64},
                        {"System/SB.dds", 64, 256},
                        {"System/NT.dds", 32, 128}};
  for (const Case& c : cases) {
    const std::optional<Decoded> d = file(c.path);
    ASSERT_TRUE(d) << c.path;
    EXPECT_EQ(d->width, c.width) << c.path;
    EXPECT_EQ(d->height, c.height) << c.path;
    // Expects a full chain down to 1x1 from the larger side: 9 levels, minus one for width 32 and
    // minus two for height 64. Food and PB (64x64) get 7, SB (64x256) gets 9, and NT (32x128) gets
    // 8, from 128 down to 1.
    EXPECT_EQ(d->levels, 9u - (c.width == 32 ? 1u : 0u) - (c.height == 64 ? 2u : 0u)) << c.path;
    // Every picture is clear in its corners: nothing square shows.
    for (std::uint32_t y : {0u, c.height - 1}) {
      for (std::uint32_t x : {0u, c.width - 1}) EXPECT_EQ(d->alpha(x, y), 0) << c.path;
    }
  }
  // Two separate generations, compared entry by entry, show the output does not vary between runs.
  const auto first = forge::particles::particle_content();
  const auto second = forge::particles::particle_content();
  ASSERT_TRUE(first && second);
  for (std::size_t i = 0; i < first->size(); ++i) EXPECT_EQ((*first)[i].bytes, (*second)[i].bytes) << "same bytes";
}

TEST(ParticlePictures, AFlakeIsOpaqueInTheMiddle) {
  const std::optional<Decoded> food = file("System/Food.dds");
  ASSERT_TRUE(food);
  EXPECT_GT(food->alpha(32, 32), 230);
  // Counts pixels with alpha above 128. On 64x64 = 4096 pixels the count must be over 1365 and
  // under 3072.
  int covered = 0;
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) covered += food->alpha(x, y) > 128 ? 1 : 0;
  }
  EXPECT_GT(covered, 64 * 64 / 3) << "a flake, not a speck";
  EXPECT_LT(covered, 64 * 64 * 3 / 4) << "with an outline of its own inside the square";
}

TEST(ParticlePictures, BubblesAreClearWithABrightRimAndAHighlight) {
  struct Case {
    const char* path;
    std::uint32_t frame_top;  // row where the picture's frame starts
    bool highlight_low;       // drawn with v growing upwards: painted low to show high
  };
  const Case cases[] = {{"System/PB.dds", 0, true}, {"System/SB.dds", 0, false}, {"System/SB.dds", 192, false}};
  for (const Case& c : cases) {
    const std::optional<Decoded> d = file(c.path);
    ASSERT_TRUE(d);
    // SB.dds is 64x256, read as frames 64 rows tall; frame_top 192 is its last frame. The rim is
    // the brightest of columns 0 to 7 at mid-height (top + 32), and the middle is sampled at (32,
    // top + 36).
    const std::uint32_t top = c.frame_top;
    const int middle = d->brightness(32, top + 36);
    int rim = 0;
    for (std::uint32_t x = 0; x < 8; ++x) rim = std::max(rim, d->brightness(x, top + 32));
    EXPECT_LT(d->alpha(40, top + 40), 80) << c.path << ": the water shows through";
    EXPECT_GT(rim, middle + 200) << c.path << ": the rim is bright";
    // The rows swap with highlight_low, so the glint is always compared against the opposite
    // quarter on the other side.
    const std::uint32_t glint_row = c.highlight_low ? top + 44 : top + 19;
    const std::uint32_t other_row = c.highlight_low ? top + 19 : top + 44;
    EXPECT_GT(d->brightness(20, glint_row), d->brightness(44, other_row) + 200) << c.path << ": the highlight";
  }
}

TEST(ParticlePictures, SpecksAreSoftAndDifferFromFrameToFrame) {
  const std::optional<Decoded> d = file("System/NT.dds");
  ASSERT_TRUE(d);
  std::vector<int> totals;
  // NT.dds (32x128) stacks four 32x32 frames, so frame f covers rows 32f to 32f + 31. Its border
  // pixels must have zero alpha so that neighbouring frames do not bleed into each other.
  for (std::uint32_t frame = 0; frame < 4; ++frame) {
    int total = 0;
    int strongest = 0;
    for (std::uint32_t y = 0; y < 32; ++y) {
      for (std::uint32_t x = 0; x < 32; ++x) {
        const int a = d->alpha(x, frame * 32 + y);
        total += a;
        strongest = std::max(strongest, a);
        if (x == 0 || y == 0 || x == 31 || y == 31) {
          EXPECT_EQ(a, 0) << "frames never bleed into each other";
        }
      }
    }
    EXPECT_GT(strongest, 60) << frame;
    EXPECT_LT(strongest, 230) << frame << ": soft, never solid";
    totals.push_back(total);
  }
  // Each frame's total alpha is compared only with frame 0's total, not with every other frame's.
  for (std::size_t i = 1; i < totals.size(); ++i) EXPECT_NE(totals[i], totals[0]);
}

}  // namespace
