#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx_device.h"

namespace host {

// Pictures of a run side by side: each frame shrunk to half its size (every
// 2 x 2 block of pixels averaged) and laid into the next cell of a grid of
// about as many columns as rows, left to right, top to bottom. Cells that
// get no picture stay black.
class ContactSheet {
 public:
  // count pictures of frames of the given size; a zero or negative count or
  // size gives an empty sheet that is full at once.
  ContactSheet(int count, int frame_width, int frame_height);

  // Shrinks the frame into the next cell. A frame of another size fills the
  // cell from its top-left corner as far as both reach. Nothing once full.
  void add(const gfx::Image& frame);
  bool full() const { return added_ >= count_; }
  int added() const { return added_; }

  int columns() const { return columns_; }
  int width() const { return columns_ * cell_width_; }
  int height() const { return rows_ * cell_height_; }
  // Rows from the top, four bytes a pixel (r, g, b, a), alpha opaque.
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }

 private:
  int count_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int cell_width_ = 0;
  int cell_height_ = 0;
  int added_ = 0;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace host
