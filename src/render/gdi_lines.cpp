/*
 * Draws one-pixel lines and polylines and inverts rectangles directly in a GdiBitmap's pixels.
 * draw_line converts the Windows colour once with rgb_of_colorref and clips pixel by pixel.
 * draw_polyline chains draw_line, so each joint is drawn once, as the start of the next segment.
 * invert_rect clips to the surface before touching any pixel.
 */
#include "render/gdi_lines.h"

#include <algorithm>
#include <cstdlib>

namespace render {

void draw_line(GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colorref) {
  const std::uint32_t rgb = rgb_of_colorref(colorref);
  // The differences are taken in 64 bits, so endpoints at opposite ends of the int32 range cannot
  // overflow.
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
  const std::int32_t sx = x2 >= x1 ? 1 : -1;
  const std::int32_t sy = y2 >= y1 ? 1 : -1;
  // Bresenham along the longer axis, one pixel per step, the last step
  // (onto the end point) left out.
  const std::int64_t steps = std::max(dx, dy);
  std::int64_t x = x1, y = y1;
  // The error starts at half the longer axis, and its sign records which axis leads. For (0,0) to
  // (4,2): dx 4, dy 2, error 2; the first step moves x only, and the second moves x and y.
  std::int64_t error = (dx > dy ? dx : -dy) / 2;
  // When the start equals the end, steps is 0 and nothing is drawn.
  for (std::int64_t i = 0; i < steps; ++i) {
    if (x >= 0 && y >= 0 && x < surface.width() && y < surface.height())
      surface.set_pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), rgb);
    const std::int64_t e = error;
    if (e > -dx) {
      error -= dy;
      x += sx;
    }
    if (e < dy) {
      error += dx;
      y += sy;
    }
  }
}

// With fewer than two points the loop never runs and nothing is drawn.
void draw_polyline(GdiBitmap& surface, std::span<const Point> points, std::uint32_t colorref) {
  for (std::size_t i = 1; i < points.size(); ++i)
    draw_line(surface, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colorref);
}

void invert_rect(GdiBitmap& surface, const base::Rect& rect) {
  // Only the part of the rectangle on the surface is visited; the XOR flips the low 24 colour bits
  // and leaves the top byte as it was.
  const base::Rect area = base::intersect(rect, base::Rect{0, 0, surface.width(), surface.height()});
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    for (std::int32_t x = area.left; x < area.right; ++x)
      surface.set_pixel(x, y, surface.pixel(x, y) ^ 0xFFFFFFu);
  }
}

}  // namespace render
