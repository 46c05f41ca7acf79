// Writes "System/Logo.tga": the small emblem shown at the bottom-left corner
// of the view. A pale, slightly translucent fish with two rising bubbles,
// edged by a soft dark shadow so that it reads on light sand and dark water
// alike. Drawn with 4 x 4 samples per pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "forge/generator.h"
#include "render/tga_file.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 60;
constexpr int kSamples = 4;

bool inside_circle(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Whether (x, y) lies inside the triangle a, b, c.
bool inside_triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [&](double x0, double y0, double x1, double y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
  const double d0 = side(ax, ay, bx, by), d1 = side(bx, by, cx, cy), d2 = side(cx, cy, ax, ay);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// The emblem's shape at a point: the fish (a lens-shaped body from the
// meeting of two circles, a forked tail, a small dorsal fin, the eye left
// open) and two bubble rings.
bool in_emblem(double x, double y) {
  const double cx = 44.0, cy = 36.0;
  const double half_length = 27.0, half_height = 13.5;
  const double radius = (half_length * half_length + half_height * half_height) / (2.0 * half_height);
  const double drop = radius - half_height;
  const bool body = inside_circle(x, y, cx, cy + drop, radius) && inside_circle(x, y, cx, cy - drop, radius);
  const bool tail = inside_triangle(x, y, cx - half_length + 6.0, cy, 6.0, cy - 12.0, 11.5, cy) ||
                    inside_triangle(x, y, cx - half_length + 6.0, cy, 11.5, cy, 6.0, cy + 12.0);
  const bool fin = inside_triangle(x, y, 34.0, cy - 11.0, 46.0, cy - 12.5, 38.0, cy - 19.0);
  const bool eye = inside_circle(x, y, cx + 16.0, cy - 3.0, 2.4);
  // The gill cover's edge: a thin arc behind the eye, bulging towards the
  // tail.
  const bool gill = std::fabs(std::hypot(x - (cx + 19.0), y - cy) - 13.0) < 0.55 && x < cx + 9.0 &&
                    std::fabs(y - cy) < 8.0;
  auto ring = [&](double bx, double by, double r) {
    const double d = std::hypot(x - bx, y - by);
    return d <= r && d >= r - 1.6;
  };
  const bool bubbles = ring(80.0, 22.0, 5.0) || ring(87.0, 9.0, 3.6);
  return ((body || tail || fin) && !eye && !gill) || bubbles;
}

double coverage(double px, double py, double dx, double dy) {
  int hits = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const double x = px + (sx + 0.5) / kSamples - dx;
      const double y = py + (sy + 0.5) / kSamples - dy;
      if (in_emblem(x, y)) ++hits;
    }
  }
  return static_cast<double>(hits) / (kSamples * kSamples);
}

std::vector<std::uint32_t> logo_pixels() {
  std::vector<double> shape(kWidth * kHeight), shadow(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      shape[y * kWidth + x] = coverage(x, y, 0.0, 0.0);
      shadow[y * kWidth + x] = coverage(x, y, 1.0, 1.5);
    }
  }
  // The shadow softened by a small box blur.
  std::vector<double> soft(shadow.size());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double sum = 0.0;
      int n = 0;
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
          const int u = x + i, v = y + j;
          if (u < 0 || v < 0 || u >= kWidth || v >= kHeight) continue;
          sum += shadow[v * kWidth + u];
          ++n;
        }
      }
      soft[y * kWidth + x] = sum / n;
    }
  }
  std::vector<std::uint32_t> argb(shape.size());
  for (int y = 0; y < kHeight; ++y) {
    // Pale aqua at the top to white below, a little translucent.
    const double t = static_cast<double>(y) / (kHeight - 1);
    const double r = 205.0 + 50.0 * t, g = 238.0 + 17.0 * t, b = 250.0 + 5.0 * t;
    for (int x = 0; x < kWidth; ++x) {
      const double a_fish = shape[y * kWidth + x] * 0.88;
      const double a_shadow = soft[y * kWidth + x] * 0.45;
      // The fish over its shadow.
      const double a = a_fish + a_shadow * (1.0 - a_fish);
      std::uint32_t pixel = 0;
      if (a > 0.0) {
        const double k = a_fish / a;
        auto channel = [&](double c) { return static_cast<std::uint32_t>(std::lround(std::clamp(c * k, 0.0, 255.0))); };
        const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(a * 255.0, 0.0, 255.0)));
        pixel = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
      }
      argb[y * kWidth + x] = pixel;
    }
  }
  return argb;
}

bool write_logo(const forge::Output& output) {
  const std::vector<std::uint32_t> pixels = logo_pixels();
  const std::vector<std::uint8_t> file = render::encode_tga(kWidth, kHeight, pixels, 32, true, false);
  return !file.empty() && output.write("System/Logo.tga", file);
}

}  // namespace

FORGE_GENERATOR("logo", write_logo);
