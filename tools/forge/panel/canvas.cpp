/*
 * Paints the settings panel's pictures from colour helpers, signed distance functions and a Canvas
 * of float RGBA pixels. Every shape and fill is a callable evaluated at pixel centres (x + 0.5, y
 * + 0.5). paint turns the distance into one pixel of smooth coverage and composites the fill over
 * what is there. cut and place overwrite pixels outright, so calls stack in order, later over
 * earlier. argb then packs the result into 32-bit words.
 */
#include "forge/panel/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace forge::panel {

Colour rgb(int r, int g, int b, float a) {
  return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

Colour mix(const Colour& a, const Colour& b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour shade(const Colour& colour, float factor) {
  return Colour{colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

// Shrinks the half-extents by the radius, measures to that inner box, then subtracts the radius to
// round the corners: for a 0..10 square with radius 2, the centre (5, 5) gives qx = qy = -3, so -3
// - 2 = -5.
float round_rect_distance(float x, float y, float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) * 0.5f;
  const float cy = (top + bottom) * 0.5f;
  const float hx = (right - left) * 0.5f - radius;
  const float hy = (bottom - top) * 0.5f - radius;
  const float qx = std::fabs(x - cx) - hx;
  const float qy = std::fabs(y - cy) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circle_distance(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }

float segment_distance(float x, float y, float ax, float ay, float bx, float by, float width) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float length = dx * dx + dy * dy;
  // A zero-length segment keeps t at 0, so the shape is a round dot of width/2 around (ax, ay).
  const float t = length > 0.0f ? std::clamp((px * dx + py * dy) / length, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - dx * t, py - dy * t) - width * 0.5f;
}

float arc_distance(float x, float y, float cx, float cy, float radius, float width, float gap_start,
                   float gap_end) {
  const float dx = x - cx, dy = y - cy;
  // Screen y grows downwards, so a point straight up (dy < 0) gives 0 and one to the right gives
  // 90.
  float angle = std::atan2(dx, -dy) * 180.0f / 3.14159265f;  // clockwise from up
  if (angle < 0.0f) angle += 360.0f;
  // A gap with start above end wraps through 0: 330..30 covers angles above 330 or below 30.
  const bool in_gap = gap_start <= gap_end ? (angle > gap_start && angle < gap_end)
                                           : (angle > gap_start || angle < gap_end);
  if (!in_gap) return std::fabs(std::hypot(dx, dy) - radius) - width * 0.5f;
  // In the gap: the distance to the nearer end cap.
  auto end_at = [&](float degrees) {
    const float rad = degrees * 3.14159265f / 180.0f;
    return std::hypot(x - (cx + std::sin(rad) * radius), y - (cy - std::cos(rad) * radius)) - width * 0.5f;
  };
  return std::min(end_at(gap_start), end_at(gap_end));
}

float triangle_distance(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto edge = [&](float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0;
    const float length = std::hypot(ex, ey);
    return ((x - x0) * ey - (y - y0) * ex) / (length > 0.0f ? length : 1.0f);
  };
  // Taken in the order that makes every edge negative inside.
  if ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax) < 0.0f) {
    std::swap(bx, cx);
    std::swap(by, cy);
  }
  return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

Canvas::Canvas(int width, int height, const Colour& fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::paint(const Shape& shape, const Fill& fill) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The distance at the centre maps linearly onto coverage: -0.5 or less is full, 0 is half
      // and +0.5 or more is none.
      const float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      const Colour over = fill(px, py);
      const float alpha = over.a * coverage;
      Colour& under = at(x, y);
      // Non-premultiplied "over": colours are weighted by their alphas and divided by the result's
      // alpha, which is skipped when it is 0 to avoid dividing by zero.
      const float out_alpha = alpha + under.a * (1.0f - alpha);
      if (out_alpha <= 0.0f) continue;
      under.r = (over.r * alpha + under.r * under.a * (1.0f - alpha)) / out_alpha;
      under.g = (over.g * alpha + under.g * under.a * (1.0f - alpha)) / out_alpha;
      under.b = (over.b * alpha + under.b * under.a * (1.0f - alpha)) / out_alpha;
      under.a = out_alpha;
    }
  }
}

void Canvas::paint(const Shape& shape, const Colour& colour) {
  paint(shape, [colour](float, float) { return colour; });
}

void Canvas::cut(const Shape& shape, const Colour& colour) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Only centres strictly inside count, and the colour's alpha replaces the pixel's too.
      if (shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) < 0.0f) at(x, y) = colour;
    }
  }
}

void Canvas::place(const Canvas& other, int x, int y) {
  for (int row = 0; row < other.height_; ++row) {
    for (int column = 0; column < other.width_; ++column) {
      const int tx = x + column, ty = y + row;
      // Pixels that fall outside this canvas are dropped; the rest, alpha included, are copied
      // without blending.
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) at(tx, ty) = other.at(column, row);
    }
  }
}

std::vector<std::uint32_t> Canvas::argb() const {
  std::vector<std::uint32_t> out(pixels_.size());
  // Clamps to 0..1 and rounds to nearest, so 0.5 becomes 128.
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const Colour& c = pixels_[i];
    out[i] = byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
  }
  return out;
}

Fill vertical(const Colour& top, const Colour& bottom, float from, float to) {
  return [=](float, float y) {
    // When `to` is not above `from`, the whole fill is the top colour; x is ignored.
    const float t = to > from ? std::clamp((y - from) / (to - from), 0.0f, 1.0f) : 0.0f;
    return mix(top, bottom, t);
  };
}

}  // namespace forge::panel
