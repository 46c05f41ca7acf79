#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// A small painter for the panel's pictures: shapes described by signed
// distance functions (negative inside, in pixels), filled with smooth edges
// or, where the edge meets a see-through colour key, with hard ones.
namespace forge::panel {

struct Colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

// 0..255 channels.
Colour rgb(int r, int g, int b, float a = 1.0f);
Colour mix(const Colour& a, const Colour& b, float t);
// Multiplies the colour channels.
Colour shade(const Colour& colour, float factor);

// Distance from (x, y) to shapes; negative inside.
float round_rect_distance(float x, float y, float left, float top, float right, float bottom, float radius);
float circle_distance(float x, float y, float cx, float cy, float radius);
// A line from (ax, ay) to (bx, by) with round ends, `width` thick.
float segment_distance(float x, float y, float ax, float ay, float bx, float by, float width);
// A ring of the given radius and thickness, open between the angles (in
// degrees, clockwise from straight up) from gap_start to gap_end.
float arc_distance(float x, float y, float cx, float cy, float radius, float width, float gap_start,
                   float gap_end);
// A filled triangle.
float triangle_distance(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);

using Shape = std::function<float(float x, float y)>;
using Fill = std::function<Colour(float x, float y)>;

class Canvas {
 public:
  Canvas(int width, int height, const Colour& fill);

  int width() const { return width_; }
  int height() const { return height_; }
  Colour& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const Colour& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  // Composes the fill over the pixels the shape covers, the coverage of
  // each pixel from the distance at its centre (smooth over one pixel).
  void paint(const Shape& shape, const Fill& fill);
  void paint(const Shape& shape, const Colour& colour);
  // Sets the pixels whose centre lies inside the shape (no smoothing, no
  // blending): for edges against the colour key.
  void cut(const Shape& shape, const Colour& colour);
  // Copies another canvas in at (x, y).
  void place(const Canvas& other, int x, int y);

  // 0xAARRGGBB, rows top to bottom.
  std::vector<std::uint32_t> argb() const;

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// A vertical gradient between two colours over [top, bottom).
Fill vertical(const Colour& top, const Colour& bottom, float from, float to);

}  // namespace forge::panel
