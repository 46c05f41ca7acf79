/*
 * Maps duration-slider positions to seconds on a stepped scale and formats durations as text.
 * interval_seconds reads the slider position stored at an interval offset of the settings. It adds
 * the base from the runtime durations to that position, and only then maps the sum through the
 * scale.
 */
#include "base/interval_scale.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace base {
namespace {

// Each step of the scale: up to position `last`, every position adds
// `seconds` to the value at the previous step's last position.
struct ScaleStep {
  int64_t last;
  int64_t seconds;
};

// Position 70: the first step gives 60 s, then (70 - 60) * 10 = 100 more, so 160 s. Position 231
// sums to exactly 86400.
constexpr ScaleStep kSteps[] = {
    {60, 1}, {84, 10}, {99, 20}, {139, 30}, {169, 60}, {193, 300}, {205, 600}, {219, 1800}, {231, 3600},
};

}  // namespace

int64_t duration_from_position(int64_t position, int64_t offset) {
  const int64_t p = position + offset;
  if (p <= 0) return 0;
  int64_t first = 0;
  int64_t value = 0;
  for (const ScaleStep& step : kSteps) {
    if (p <= step.last) return value + (p - first) * step.seconds;
    value += (step.last - first) * step.seconds;
    first = step.last;
  }
  // Only reached past position 231, where the full 86400 s is returned.
  return value;
}

std::string format_duration(int64_t seconds, bool short_form) {
  const int64_t total = std::max<int64_t>(seconds, 0);
  const int64_t hours = total / 3600;
  // 3725 s gives 1 hour, 2 minutes and 5 seconds, shown as "01:02:05".
  const int64_t minutes = total / 60 % 60;
  char text[48];
  if (short_form && hours == 0) {
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, minutes, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, total % 60);
  }
  return text;
}

int64_t interval_base(const RuntimeState& state, std::size_t interval_offset) {
  float base = 0.0f;
  switch (interval_offset) {
    case UserSettings::kFeedingInterval:
      base = state.durations[7];
      break;
    case UserSettings::kTankCycleInterval:
      base = state.durations[4];
      break;
    case UserSettings::kRerollInterval:
      base = state.durations[5];
      break;
    case UserSettings::kThirdFishInterval:
      base = state.durations[6];
      break;
    case kColourHoldInterval:
      base = state.durations[1];
      break;
    default:
      break;
  }
  // A base that is no sensible number of seconds counts as none.
  return base >= 0.0f && base < 1e9f ? static_cast<int64_t>(base) : 0;
}

int64_t interval_seconds(const UserSettings& settings, std::size_t interval_offset,
                         const RuntimeState& state) {
  // The base shifts the position, not the seconds. With base 10, position 0 becomes position 10,
  // which is 10 s.
  return duration_from_position(settings.u32(interval_offset), interval_base(state, interval_offset));
}

}  // namespace base
