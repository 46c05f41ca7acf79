/*
 * Works out how long a node's stored keyframes last, and draws the randomised actual playback
 * values from the stored ones.
 */
#include "model/animation_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

float KeyframeTracks::duration() const {
  // Matrix keys decide alone; the other tracks can only raise the result above 0.
  if (!matrices.empty()) return std::max(matrices.back().time, 0.0f);
  float longest = 0.0f;
  if (!rotation.empty()) longest = std::max(rotation.back().time, 0.0f);
  if (!first.empty()) longest = std::max(longest, first.back().time);
  if (!second.empty()) longest = std::max(longest, second.back().time);
  return longest;
}

namespace {

// Truncates towards zero into the range of an int: counts near the limits
// of their fields, scaled up by a variation, saturate instead of
// overflowing.
int truncate_to_int(double value) {
  // NaN maps to 0, and a value such as 3e9 saturates at the int maximum.
  if (std::isnan(value)) return 0;
  constexpr double kLow = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(std::trunc(value), kLow, kHigh));
}

}  // namespace

void PlaybackParameters::randomise(base::CrtRandom& random) {
  auto spread = [&random] {
    const int a = random.next();
    const int b = random.next();
    return static_cast<float>(a - b) / static_cast<float>(base::CrtRandom::kMax);
  };
  active = 1;
  if (loops < 0) {
    loops_actual = 0;
  } else {
    // Loops 10 with variation 20 and spread 0.5 give a factor of 1.1, so 11 loops. Skipping this
    // draw for endless loops shifts which numbers the pause and the rate receive.
    loops_actual = truncate_to_int(static_cast<double>(1.0f + spread() * static_cast<float>(loops_variation) * 0.01f) *
                                   static_cast<double>(loops));
  }
  pause_actual = truncate_to_int(static_cast<double>(1.0f + spread() * static_cast<float>(pause_variation) * 0.01f) *
                                 static_cast<double>(pause));
  rate_actual = (1.0f + spread() * static_cast<float>(rate_variation) * 0.01f) * rate;
}

}  // namespace model
