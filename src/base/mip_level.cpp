/*
 * Halves a picture of 4-byte pixels by averaging each 2 x 2 block. Input with a non-positive side,
 * or fewer bytes than width * height * 4, gives an all-zero level of the right size.
 */
#include "base/mip_level.h"

#include <algorithm>
#include <cstddef>

namespace base {

void next_mip_level(std::span<const std::uint8_t> above, int width, int height, std::vector<std::uint8_t>& below) {
  const int out_width = std::max(1, width / 2);
  const int out_height = std::max(1, height / 2);
  below.resize(static_cast<std::size_t>(out_width) * static_cast<std::size_t>(out_height) * 4);
  if (width <= 0 || height <= 0 ||
      above.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    std::fill(below.begin(), below.end(), std::uint8_t{0});
    return;
  }
  // Where a side is 1, both taps along it read the same row or column.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // For a 1 x 4 picture, across is 0 and x_step is 1, so each output pixel averages one column of
  // two rows, twice over.
  const std::size_t down = height > 1 ? row : 0;
  const std::size_t across = width > 1 ? 4 : 0;
  const int x_step = width > 1 ? 2 : 1;
  const int y_step = height > 1 ? 2 : 1;
  std::uint8_t* out = below.data();
  for (int y = 0; y < out_height; ++y) {
    const std::uint8_t* top = above.data() + static_cast<std::size_t>(y * y_step) * row;
    for (int x = 0; x < out_width; ++x, out += 4) {
      const std::uint8_t* a = top + static_cast<std::size_t>(x * x_step) * 4;
      for (std::size_t c = 0; c < 4; ++c) {
        const unsigned sum = a[c] + a[c + across] + a[c + down] + a[c + down + across];
        // The +2 rounds to nearest: 1, 2, 2, 2 sum to 7, and (7 + 2) / 4 = 2.
        out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
}

}  // namespace base
