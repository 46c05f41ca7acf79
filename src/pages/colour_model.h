#pragma once
#include <cstdint>

// The colour picker's model: red, green and blue against hue, saturation
// and brightness on a hexcone. Hue is in degrees, saturation and brightness
// run from 0 to 255 like the channels.
namespace pages {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Hsb {
  double hue = 0.0;         // [0, 360)
  double saturation = 0.0;  // [0, 255]
  int brightness = 0;       // [0, 255]
};

// A grey (all channels equal) has hue 0 and saturation 0.
Hsb hsb_from_rgb(const Rgb& colour);
// Any hue is taken round the circle (negative ones too); saturation and
// brightness are clamped to [0, 255]; channels are truncated to bytes.
Rgb rgb_from_hsb(const Hsb& colour);

// The hue and saturation of a point on the wheel, (dx, dy) from its centre
// with upwards positive: false (nothing picked) outside the wheel or for a
// wheel without size.
bool wheel_pick(double dx, double dy, double radius, double& hue, double& saturation);

// Windows colour values (0x00BBGGRR).
inline Rgb rgb_of_colorref(std::uint32_t colorref) {
  return Rgb{static_cast<std::uint8_t>(colorref & 0xFF), static_cast<std::uint8_t>((colorref >> 8) & 0xFF),
             static_cast<std::uint8_t>((colorref >> 16) & 0xFF)};
}
inline std::uint32_t colorref_of(const Rgb& colour) {
  return static_cast<std::uint32_t>(colour.r) | (static_cast<std::uint32_t>(colour.g) << 8) |
         (static_cast<std::uint32_t>(colour.b) << 16);
}

}  // namespace pages
