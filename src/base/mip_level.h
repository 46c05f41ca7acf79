#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace base {

// The next smaller mip level of a picture of 32-bit pixels (four bytes of any
// channel order): max(1, width / 2) by max(1, height / 2), each pixel the
// rounded mean of the 2 x 2 block above it (of the pair, where one side is
// already 1). An odd last row or column is left out, as halving rounds down.
void next_mip_level(std::span<const std::uint8_t> above, int width, int height, std::vector<std::uint8_t>& below);

}  // namespace base
