// The colour picker's model: red, green and blue against hue, saturation
// and brightness, and picking on the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "pages/colour_model.h"

namespace {

using pages::Hsb;
using pages::Rgb;

// Brightness is the largest channel and saturation is 255 times (max − min) / max. For example,
// {255, 128, 128} gives 255 · 127 / 255 = 127, with hue 0 because red is largest; greys get hue 0
// and saturation 0.
TEST(ColourModel, GreysAndPrimaries) {
  struct Case {
    Rgb colour;
    double hue;
    double saturation;
    int brightness;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, 0},          {{128, 128, 128}, 0, 0, 128}, {{255, 255, 255}, 0, 0, 255},
      {{255, 0, 0}, 0, 255, 255},    {{0, 255, 0}, 120, 255, 255}, {{0, 0, 255}, 240, 255, 255},
      {{255, 255, 0}, 60, 255, 255}, {{0, 255, 255}, 180, 255, 255}, {{255, 0, 255}, 300, 255, 255},
      {{128, 0, 0}, 0, 255, 128},    {{255, 128, 128}, 0, 127, 255},
  };
  for (const Case& c : cases) {
    // The channels are cast to int so the uint8_t values print as numbers rather than characters.
    SCOPED_TRACE(testing::Message() << int(c.colour.r) << " " << int(c.colour.g) << " " << int(c.colour.b));
    const Hsb hsb = pages::hsb_from_rgb(c.colour);
    EXPECT_NEAR(hsb.hue, c.hue, 1e-9);
    EXPECT_NEAR(hsb.saturation, c.saturation, 1e-9);
    EXPECT_EQ(hsb.brightness, c.brightness);
    // For these exact colours the conversion back must give the same bytes, not merely bytes
    // within one.
    EXPECT_EQ(pages::rgb_from_hsb(hsb), c.colour);
  }
}

// Samples red, green and blue in steps of 5, 3 and 7; `worst` keeps the largest channel difference
// after a round trip.
TEST(ColourModel, RoundTripsStayWithinOne) {
  int worst = 0;
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 3) {
      for (int b = 0; b < 256; b += 7) {
        const Rgb colour{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
        const Rgb back = pages::rgb_from_hsb(pages::hsb_from_rgb(colour));
        // The uint8_t channels promote to int, so the subtraction is signed before std::abs.
        worst = std::max({worst, std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
      }
    }
  }
  EXPECT_LE(worst, 1);
}

// Hue wraps modulo 360 in either direction and NaN counts as 0, while saturation and brightness
// are clamped to 0..255.
TEST(ColourModel, AnyHueGoesRoundTheCircleAndValuesAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Hsb hsb;
    Rgb expected;
  };
  const Case cases[] = {
      {{-120, 255, 255}, {0, 0, 255}},   // as 240
      {{-1e9, 0, 200}, {200, 200, 200}}, // grey whatever the hue
      {{720, 255, 255}, {255, 0, 0}},    // as 0
      {{480, 255, 255}, {0, 255, 0}},    // as 120
      {{nan, 255, 255}, {255, 0, 0}},    // no hue: as 0
      {{0, 1000, 255}, {255, 0, 0}},     // saturation above 255
      {{0, -5, 100}, {100, 100, 100}},   // below 0
      {{120, 255, 400}, {0, 255, 0}},    // brightness above 255
      {{120, 255, -3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hsb.hue << " " << c.hsb.saturation << " " << c.hsb.brightness);
    EXPECT_EQ(pages::rgb_from_hsb(c.hsb), c.expected);
  }
}

// Hue is the angle from the right, counter-clockwise with up positive, and saturation is distance
// / radius · 255. For example, (0, −20) on radius 40 gives 270 and 127.5; (30, 30) lies 42.4 out,
// beyond the rim.
TEST(ColourModel, PickingOnTheWheel) {
  struct Case {
    double dx, dy, radius;
    bool picked;
    double hue, saturation;
  };
  const Case cases[] = {
      {0, 0, 40, true, 0, 0},        // the centre: no hue, no saturation
      {40, 0, 40, true, 0, 255},     // the right rim
      {0, 40, 40, true, 90, 255},    // straight up
      {0, -20, 40, true, 270, 127.5},
      {-40, 0, 40, true, 180, 255},
      {30, 30, 40, false, 0, 0},     // outside the disc
      {0, 0, 0, false, 0, 0},        // a wheel without a picture has no size
      {0, 0, -4, false, 0, 0},
      {1, 0, std::numeric_limits<double>::quiet_NaN(), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " r " << c.radius);
    // The −1 values show whether a miss wrote to the outputs.
    double hue = -1, saturation = -1;
    ASSERT_EQ(pages::wheel_pick(c.dx, c.dy, c.radius, hue, saturation), c.picked);
    if (!c.picked) {
      EXPECT_EQ(hue, -1) << "left alone";
      continue;
    }
    EXPECT_NEAR(hue, c.hue, 1e-9);
    EXPECT_NEAR(saturation, c.saturation, 1e-9);
  }
}

}  // namespace
