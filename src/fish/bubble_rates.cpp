#include "fish/bubble_rates.h"

#include <algorithm>

namespace fish {
namespace {

// The curve both rates share, counted in 1/`slow` s: linear from `fast` -
// 0.04 n at the top, blending through the middle range to `slow` - n at the
// bottom, with the middle anchor c = 12 - 0.24 n.
float rate_curve(int rate, float fast, float slow) {
  const float n = static_cast<float>(std::clamp(rate, 0, 100));
  const float a = fast - 0.04f * n;
  const float c = 12.0f - 0.24f * n;
  if (n >= 50.0f) return a / slow;
  if (n >= 15.0f) return (a + (c - a) * (50.0f - n) * 0.028571429f) / slow;
  return (c + (slow - n - c) * (15.0f - n) * 0.06666667f) / slow;
}

}  // namespace

float burst_interval(int rate) { return rate_curve(rate, 4.8f, 60.0f); }

float big_bubble_interval(int rate) { return rate_curve(rate, 4.85f, 70.0f); }

}  // namespace fish
