/*
 * Tests the stepped duration scale behind the interval settings and its reverse. Also checks the
 * per-setting interval bases and the clock text of a duration.
 */
#include "base/interval_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DurationScale, PositionsMapOntoTheSteppedScale) {
  struct Case {
    int64_t position, offset, seconds;
  };
  // The offset is added to the position before mapping: {60, 1} is position 61, which gives 70,
  // not 61. Positions up to 60 are seconds, later ranges take bigger steps, and 231 and beyond
  // stay at a day.
  const Case cases[] = {
      {0, 0, 0},        {1, 0, 1},       {60, 0, 60},
      {61, 0, 70},      {84, 0, 300},    {85, 0, 320},
      {99, 0, 600},     {100, 0, 630},   {139, 0, 1800},
      {140, 0, 1860},   {169, 0, 3600},  {170, 0, 3900},
      {193, 0, 10800},  {194, 0, 11400}, {205, 0, 18000},
      {206, 0, 19800},  {219, 0, 43200}, {220, 0, 46800},
      {231, 0, 86400},  {232, 0, 86400}, {5000, 0, 86400},
      {0, 30, 30},      {42, 10, 52},    {-5, 0, 0},
      {221, 30, 86400}, {60, 1, 70},     {4294967295, 30, 86400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::duration_from_position(c.position, c.offset), c.seconds)
        << c.position << " + " << c.offset;
  }
  // Durations never fall as the position rises.
  for (int64_t p = 1; p <= 240; ++p) {
    EXPECT_GE(base::duration_from_position(p, 0), base::duration_from_position(p - 1, 0))
        << "rising at " << p;
  }
  // reverse_position swaps the ends of the 0..231 range.
  EXPECT_EQ(base::reverse_position(0), 231);
  EXPECT_EQ(base::reverse_position(231), 0);
}

TEST(DurationScale, SettingsIntervalsAddTheirBases) {
  base::UserSettings settings;
  const base::RuntimeState state;
  settings.set_u32(base::UserSettings::kFeedingInterval, 42);
  // A stored 42 plus a base of 10 gives 52; the three others, left unset, give their base of 30.
  EXPECT_EQ(base::interval_seconds(settings, base::UserSettings::kFeedingInterval, state), 52);
  for (std::size_t offset : {base::UserSettings::kTankCycleInterval, base::UserSettings::kRerollInterval,
                             base::UserSettings::kThirdFishInterval}) {
    EXPECT_EQ(base::interval_seconds(settings, offset, state), 30) << std::hex << offset;
  }
  // 231 plus a base of 30 is position 261, beyond the top.
  settings.set_u32(base::UserSettings::kTankCycleInterval, 231);
  EXPECT_EQ(base::interval_seconds(settings, base::UserSettings::kTankCycleInterval, state), 86400)
      << "the top of the slider stays at a day";
}

}  // namespace

TEST(DurationScale, DurationsShowAsClockTexts) {
  struct Case {
    std::int64_t seconds;
    bool short_form;
    const char* text;
  };
  // The short form drops the hours only below an hour: 3600 keeps them, and negative durations
  // show as zero.
  const Case cases[] = {
      {0, false, "00:00:00"},   {75, false, "00:01:15"}, {75, true, "01:15"},
      {3600, true, "01:00:00"}, {86400, true, "24:00:00"}, {-5, true, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::format_duration(c.seconds, c.short_form), c.text) << c.seconds;
  // Each call has its own text: one does not overwrite another.
  const std::string first = base::format_duration(61, true);
  const std::string second = base::format_duration(7322, false);
  EXPECT_EQ(first, "01:01");
  EXPECT_EQ(second, "02:02:02");
}
