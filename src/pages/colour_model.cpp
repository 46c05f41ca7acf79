/*
 * Converts colours between byte channels and hexcone hue, saturation and brightness, and maps a
 * point on the picker's wheel to a hue and saturation.
 */
#include "pages/colour_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pages {
namespace {

// Truncates to a byte; the small lift keeps exact values that the division
// by 60 and 255 left a hair below a whole number from dropping by one.
std::uint8_t to_byte(double value) {
  // NaN and negative values fail this test and give 0.
  if (!(value > 0.0)) return 0;
  return static_cast<std::uint8_t>(std::min(255.0, std::floor(value + 1e-6)));
}

}  // namespace

Hsb hsb_from_rgb(const Rgb& colour) {
  const int r = colour.r, g = colour.g, b = colour.b;
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  Hsb out;
  out.brightness = max;
  if (max == min) return out;  // a grey: no hue, no saturation
  const double span = max - min;
  // Saturation is the channel spread over the largest channel: (255, 128, 0) gives span 255,
  // saturation 255 and, from the red branch, hue 60 × 128/255 ≈ 30.1.
  out.saturation = span / max * 255.0;
  double hue;
  if (max == r) {
    hue = 60.0 * ((g - b) / span);
  } else if (max == g) {
    hue = 60.0 * ((b - r) / span + 2.0);
  } else {
    hue = 60.0 * ((r - g) / span + 4.0);
  }
  // Only the red branch can go negative: magenta (255, 0, 255) yields −60, stored as 300.
  out.hue = hue < 0.0 ? hue + 360.0 : hue;
  return out;
}

Rgb rgb_from_hsb(const Hsb& colour) {
  double hue = std::isfinite(colour.hue) ? std::fmod(colour.hue, 360.0) : 0.0;
  if (hue < 0.0) hue += 360.0;
  const double brightness = std::clamp(colour.brightness, 0, 255);
  const double saturation = std::isfinite(colour.saturation) ? std::clamp(colour.saturation, 0.0, 255.0) : 0.0;
  // g is the chroma and low the smallest channel; each sector sets one channel to brightness, one
  // to low and ramps the third. Hue 30 at full saturation and brightness gives g 255, low 0 and
  // green 255 × 30/60 = 127.5, stored as 127.
  const double g = saturation * brightness / 255.0;
  const double low = brightness - g;
  double red, green, blue;
  if (hue <= 60.0 || hue > 300.0) {
    red = brightness;
    if (hue > 300.0) {
      green = low;
      blue = low - g * (hue - 360.0) / 60.0;
    } else {
      blue = low;
      green = low + g * hue / 60.0;
    }
  } else if (hue < 180.0) {
    green = brightness;
    if (hue < 120.0) {
      blue = low;
      red = low - g * (hue / 60.0 - 2.0);
    } else {
      red = low;
      blue = low + g * (hue / 60.0 - 2.0);
    }
  } else {
    blue = brightness;
    if (hue < 240.0) {
      red = low;
      green = low - g * (hue / 60.0 - 4.0);
    } else {
      green = low;
      red = low + g * (hue / 60.0 - 4.0);
    }
  }
  return Rgb{to_byte(red), to_byte(green), to_byte(blue)};
}

bool wheel_pick(double dx, double dy, double radius, double& hue, double& saturation) {
  if (!(radius > 0.0)) return false;
  const double d = std::hypot(dx, dy);
  if (!(d <= radius)) return false;
  // At the exact centre the hue is 0; dx 0 and dy of half the radius give hue 90 and saturation
  // 127.5.
  double degrees = d > 0.0 ? std::atan2(dy, dx) * 180.0 / std::numbers::pi : 0.0;
  if (degrees < 0.0) degrees += 360.0;
  hue = degrees;
  saturation = std::min(d / radius * 255.0, 255.0);
  return true;
}

}  // namespace pages
