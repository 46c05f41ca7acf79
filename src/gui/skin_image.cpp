/*
 * Copies a decoded picture into a 24-bit bitmap and draws one of its stacked frames onto a target
 * by nearest-pixel sampling, clipped to the target and skipping the key colour.
 */
#include "gui/skin_image.h"

#include <algorithm>

namespace gui {

bool SkinImage::load(const render::PackedDib& dib, std::int32_t frames, std::int64_t transparent_colorref) {
  reset();
  if (dib.empty() || !bitmap_.dib_section(dib.surface_width(), dib.surface_height(), 24)) return false;
  // Blitting into the new 24-bit section is what converts a source of any depth.
  bitmap_.blit_from(dib, 0, 0, dib.surface_width(), dib.surface_height(), 0, 0, render::kSrcCopy);
  frames_ = std::max(frames, 1);
  // Any negative value means no key; otherwise only the low 24 bits are kept.
  transparent_ = transparent_colorref < 0 ? kNoTransparentColor : (transparent_colorref & 0xFFFFFF);
  return true;
}

void SkinImage::reset() {
  bitmap_ = render::GdiBitmap{};
  frames_ = 1;
  transparent_ = kNoTransparentColor;
}

void SkinImage::draw_frame(render::GdiBitmap& target, std::int32_t frame, std::int32_t x, std::int32_t y) const {
  draw_frame_stretched(target, frame, base::Rect{x, y, x + width(), y + frame_height()});
}

void SkinImage::draw_frame_stretched(render::GdiBitmap& target, std::int32_t frame, const base::Rect& rect) const {
  const std::int32_t band = frame_height();
  if (band <= 0 || rect.empty()) return;
  // Height 90 with 3 frames gives bands of 30; frame 5 is clamped to 2 and starts at row 60.
  const std::int32_t first_row = std::clamp(frame, 0, frames_ - 1) * band;
  const std::int64_t dw = rect.width(), dh = rect.height();
  const std::int32_t sw = width();
  const bool keyed = transparent_ != kNoTransparentColor;
  // The stored COLORREF is brought into the form pixel() returns, so the comparison below matches.
  const std::uint32_t key = render::rgb_of_colorref(static_cast<std::uint32_t>(transparent_ & 0xFFFFFF));
  const std::int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, target.height());
  const std::int32_t left = std::max(rect.left, 0), right = std::min(rect.right, target.width());
  for (std::int32_t py = top; py < bottom; ++py) {
    // 64-bit widths keep these products from overflowing on large stretches.
    const auto sy = static_cast<std::int32_t>(first_row + (py - rect.top) * band / dh);
    for (std::int32_t px = left; px < right; ++px) {
      const auto sx = static_cast<std::int32_t>((px - rect.left) * sw / dw);
      const std::uint32_t value = bitmap_.pixel(sx, sy) & 0xFFFFFF;
      if (keyed && value == key) continue;
      target.set_pixel(px, py, value);
    }
  }
}

}  // namespace gui
