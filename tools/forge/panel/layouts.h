#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace forge::panel {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// Where a layout puts the panel's parts (GUI coordinates).
struct LayoutGeometry {
  int width = 0;
  int height = 0;
  Box page_area;
  Box hint_line;
  std::array<Box, 6> page_buttons{};
  // Command buttons 9020 to 9027: quit, window, load, save, reset, close,
  // help, more pages.
  std::array<Box, 8> command_buttons{};
  int logo_x = 0;
  int logo_y = 0;
};

// A layout as written to "Layout/": its bitmap file and its info file.
struct PanelLayout {
  std::string name;
  LayoutGeometry geometry;
  std::vector<std::uint8_t> bitmap;  // a BMP file
  std::string info;                  // the text table
};

// The see-through colour of the layout bitmaps, red green blue.
inline constexpr std::array<int, 3> kLayoutKey{255, 0, 255};

// "Layout01" (24 bits, the default) and "Layout02" (8 bits, page buttons
// down the left side).
std::vector<PanelLayout> panel_layouts();

}  // namespace forge::panel
