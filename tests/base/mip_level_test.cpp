/*
 * Tests next_mip_level, which halves a picture of four bytes a pixel by averaging each 2x2 block,
 * channel by channel, into an output vector it resizes.
 */
#include "base/mip_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture whose every pixel repeats one grey value in all four bytes.
std::vector<std::uint8_t> grey(const std::vector<int>& values) {
  std::vector<std::uint8_t> pixels;
  for (int v : values) pixels.insert(pixels.end(), 4, static_cast<std::uint8_t>(v));
  return pixels;
}

std::vector<int> first_bytes(const std::vector<std::uint8_t>& pixels) {
  std::vector<int> values;
  for (std::size_t i = 0; i < pixels.size(); i += 4) values.push_back(pixels[i]);
  return values;
}

TEST(MipLevel, EachPixelIsTheRoundedMeanOfTheBlockAboveIt) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<int> above;
    std::vector<int> below;
  };
  // The block 10, 10, 20, 21 sums to 61, a mean of 15.25 that becomes 15. The block 0, 0, 1, 1 has
  // a mean of 0.5, which rounds to 1. In 3x3 only the block 4, 8, 4, 8 is used, giving 6.
  const Case cases[] = {
      {"2 x 2 blocks", 4, 2, {0, 4, 10, 10, 8, 4, 20, 21}, {4, 15}},
      {"the mean rounds half up", 2, 2, {0, 0, 1, 1}, {1}},
      {"a column halves along its length", 1, 4, {10, 20, 30, 41}, {15, 36}},
      {"a row halves along its length", 4, 1, {255, 255, 0, 1}, {255, 1}},
      {"an odd last row and column are left out", 3, 3, {4, 8, 99, 4, 8, 99, 99, 99, 99}, {6}},
      {"one pixel stays one pixel", 1, 1, {77}, {77}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> below;
    base::next_mip_level(grey(c.above), c.width, c.height, below);
    EXPECT_EQ(first_bytes(below), c.below) << c.what;
  }
}

TEST(MipLevel, ChannelsAreAveragedApart) {
  const std::vector<std::uint8_t> above = {255, 0, 10, 200, 255, 0, 20, 100, 255, 0, 30, 0, 255, 0, 40, 0};
  std::vector<std::uint8_t> below;
  base::next_mip_level(above, 2, 2, below);
  // Byte 2 averages 10, 20, 30, 40 to 25, and byte 3 averages 200, 100, 0, 0 to 75.
  EXPECT_EQ(below, (std::vector<std::uint8_t>{255, 0, 25, 75}));
}

TEST(MipLevel, TooFewPixelsGiveABlackLevelOfTheRightSize) {
  std::vector<std::uint8_t> below = {1, 2, 3};
  // Three pixels are given for a 4x4 picture: the old three bytes are replaced by a 2x2 level of
  // 16 zero bytes.
  base::next_mip_level(grey({9, 9, 9}), 4, 4, below);
  EXPECT_EQ(below, std::vector<std::uint8_t>(16, 0));
}

}  // namespace
