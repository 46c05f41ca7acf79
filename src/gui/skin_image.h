#pragma once

#include <cstdint>

#include "base/rect.h"
#include "render/gdi_bitmap.h"
#include "render/packed_dib.h"

namespace gui {

// A picture of the skin: a 24-bit bitmap whose frames (one per state) are
// stacked vertically, frame height = height / frames, with an optional
// transparent colour (a Windows colour value) whose pixels are never drawn.
class SkinImage {
 public:
  static constexpr std::int64_t kNoTransparentColor = -1;

  // From a bitmap of any depth (made 24-bit); false, leaving the slot empty,
  // for an empty bitmap. frames below 1 count as 1.
  bool load(const render::PackedDib& dib, std::int32_t frames, std::int64_t transparent_colorref = kNoTransparentColor);
  void reset();

  bool empty() const { return bitmap_.empty(); }
  std::int32_t width() const { return bitmap_.width(); }
  std::int32_t height() const { return bitmap_.height(); }
  int bits() const { return bitmap_.empty() ? 0 : 24; }
  std::int32_t frames() const { return frames_; }
  // 0 for an empty image.
  std::int32_t frame_height() const { return empty() ? 0 : height() / frames_; }
  std::int64_t transparent_color() const { return transparent_; }
  const render::GdiBitmap& bitmap() const { return bitmap_; }

  // Draws a frame (clamped to the frames there are) unstretched with its
  // top-left corner at (x, y), or stretched over a rectangle (nearest
  // pixel). Clipped to the target.
  void draw_frame(render::GdiBitmap& target, std::int32_t frame, std::int32_t x, std::int32_t y) const;
  void draw_frame_stretched(render::GdiBitmap& target, std::int32_t frame, const base::Rect& rect) const;

 private:
  render::GdiBitmap bitmap_;
  std::int32_t frames_ = 1;
  std::int64_t transparent_ = kNoTransparentColor;
};

}  // namespace gui
