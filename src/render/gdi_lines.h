#pragma once

#include <cstdint>
#include <span>

#include "base/rect.h"
#include "render/gdi_bitmap.h"

namespace render {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A one-pixel line in a Windows colour value from (x1, y1) towards (x2, y2):
// the start pixel is drawn, the end pixel never is, so lines joined end to
// start do not draw their joints twice. Pixels outside the surface are left
// out.
void draw_line(GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colorref);

// Lines through the points in turn; the last point is not drawn.
void draw_polyline(GdiBitmap& surface, std::span<const Point> points, std::uint32_t colorref);

// Inverts every colour bit inside the rectangle (clipped to the surface).
void invert_rect(GdiBitmap& surface, const base::Rect& rect);

}  // namespace render
