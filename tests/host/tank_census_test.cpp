// The default tank as a viewer sees it over ten simulated minutes on a
// 1280 x 720 screen with the tank cycle off: fish in every third of the
// water's height, long enough on screen to read at a glance, the dwellers
// by their anemone, and next to nothing under the sand.
#include <gtest/gtest.h>

#include "base/crt_random.h"
#include "tank_census.h"

#if defined(__SANITIZE_ADDRESS__)
#define CENSUS_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CENSUS_UNDER_SANITIZER 1
#endif
#endif

namespace {

using host_test::TankCensus;

TEST(TankCensus, TheDefaultTankFillsItsWaterWithFishThatReadAtAGlance) {
  base::crt_rand().seed(20240611);
  host_test::AppHarness harness("Brinewick.scr /s");
  host_test::CensusOptions options;
#ifdef CENSUS_UNDER_SANITIZER
  // Several times slower there: a shorter run, for its memory checks.
  options.seconds = 60.0;
#endif
  const std::optional<TankCensus> census = host_test::take_census(harness, options);
  ASSERT_TRUE(census);
  // A dweller squeezing under the anemone's disc may dip a fraction of a
  // unit into the sand for a frame or two; anything more is a fault.
  EXPECT_LE(census->under_sand * 10000, census->fish_frames) << "fish-frames with the centre under the sand";
  EXPECT_LT(census->deepest_under_sand, 0.5f);
#ifndef CENSUS_UNDER_SANITIZER
  ASSERT_GT(census->on_screen, census->fish_frames * 9 / 10) << "nearly every fish-frame is on screen";
  const char* names[] = {"bottom", "middle", "top"};
  // At least a fifth of the fish-frames in each third. One seeded run:
  // any change to the random numbers the fish draw moves each share by a
  // couple of per cent, so the content keeps the smallest share well above
  // the floor rather than the floor following the run.
  for (int third = 0; third < 3; ++third) {
    EXPECT_GE(census->share(third), 0.20) << names[third] << " third of the water";
  }
  EXPECT_GE(TankCensus::median(census->school_lengths), 80.0f) << "schooling fish, pixels";
  EXPECT_GE(TankCensus::median(census->dweller_lengths), 110.0f) << "dwellers, pixels";
  EXPECT_GT(census->dweller_share(), 0.5) << "dwellers by the anemone";
  EXPECT_GT(census->school_alignment, 0.3) << "the school swims one way";
#endif
}

}  // namespace
