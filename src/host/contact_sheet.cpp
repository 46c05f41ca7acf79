/*
 * Builds a grid picture out of run frames. The constructor sizes the grid once from the count and
 * the frame size and paints it black. Each add takes the next cell in order and writes a half-size
 * frame into it. A frame's own width and its buffer length limit what gets copied.
 */
#include "host/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace host {

ContactSheet::ContactSheet(int count, int frame_width, int frame_height) {
  // Input that is out of range leaves every size and count at 0, so full() is true at once and
  // width() and height() are 0.
  if (count <= 0 || frame_width < 2 || frame_height < 2) return;
  count_ = count;
  // For a count of 5, sqrt is 2.236, so ceil gives 3 columns, and rows come out as (5 + 2) / 3 =
  // 2.
  columns_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  rows_ = (count + columns_ - 1) / columns_;
  cell_width_ = frame_width / 2;
  cell_height_ = frame_height / 2;
  rgba_.assign(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4, 0);
  // Alpha is set here only once; add() writes just channels 0 to 2, so every pixel stays opaque.
  for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 0xFF;
}

void ContactSheet::add(const gfx::Image& frame) {
  if (full()) return;
  // The cell is used up even when the frame adds nothing, which leaves that cell black.
  const int cell = added_++;
  const int left = (cell % columns_) * cell_width_;
  const int top = (cell / columns_) * cell_height_;
  // Only whole 2 x 2 blocks the frame really has.
  const std::size_t stored = frame.rgba.size() / 4;
  // Rows are capped by what the buffer really holds. With a width of 10, a height of 100 and only
  // 800 pixels stored, the frame gives 80 rows; a width of 0 gives none.
  const int frame_rows =
      frame.width > 0 ? static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(frame.height, 0)),
                                                               stored / static_cast<std::size_t>(frame.width)))
                      : 0;
  // An odd width drops its last column: a width of 7 gives 3 averaged columns.
  const int across = std::min(cell_width_, frame.width / 2);
  const int down = std::min(cell_height_, frame_rows / 2);
  const auto source = [&](int x, int y, int channel) {
    return static_cast<unsigned>(
        frame.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)) * 4 +
                   static_cast<std::size_t>(channel)]);
  };
  for (int y = 0; y < down; ++y) {
    for (int x = 0; x < across; ++x) {
      std::uint8_t* out = &rgba_[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width()) +
                                  static_cast<std::size_t>(left + x)) * 4];
      for (int channel = 0; channel < 3; ++channel) {
        const unsigned sum = source(2 * x, 2 * y, channel) + source(2 * x + 1, 2 * y, channel) +
                             source(2 * x, 2 * y + 1, channel) + source(2 * x + 1, 2 * y + 1, channel);
        // Adding 2 rounds to the nearest value: a sum of 6 gives 8 / 4 = 2, and a sum of 5 gives 7
        // / 4 = 1.
        out[channel] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
}

}  // namespace host
