// How the fish fill each tank as a viewer sees it: ten simulated minutes of
// the application on a 1280 x 720 screen with the default settings and the
// tank cycle off. Prints the share of on-screen fish-frames in each third
// of the height between the sand and the top of the view, the median
// on-screen lengths of the schooling fish and the dwellers (as drawn, and
// side on), how much of their time the dwellers spend by the anemone, and
// how often a fish's centre was under the sand. The time it takes is not
// the point; it runs once. PT_CENSUS_SEED picks another seed for the
// random numbers than the census test's own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/crt_random.h"
#include "host/tank_census.h"

namespace {

void report(benchmark::State& state, const char* tank, const host_test::TankCensus& c) {
  using host_test::TankCensus;
  state.counters["bottom%"] = 100.0 * c.share(0);
  state.counters["middle%"] = 100.0 * c.share(1);
  state.counters["top%"] = 100.0 * c.share(2);
  state.counters["school_px"] = TankCensus::median(c.school_lengths);
  state.counters["dweller_px"] = TankCensus::median(c.dweller_lengths);
  state.counters["school_side_px"] = TankCensus::median(c.school_side_lengths);
  state.counters["dweller_side_px"] = TankCensus::median(c.dweller_side_lengths);
  state.counters["by_anemone%"] = 100.0 * c.dweller_share();
  state.counters["on_screen%"] = c.fish_frames == 0 ? 0.0 : 100.0 * static_cast<double>(c.on_screen) / static_cast<double>(c.fish_frames);
  state.counters["under_sand"] = static_cast<double>(c.under_sand);
  state.counters["alignment"] = c.school_alignment;
  std::printf(
      "%s: thirds bottom %.1f %% middle %.1f %% top %.1f %%; median length schooling %.0f px (side on %.0f), "
      "dwellers %.0f px (side on %.0f); dwellers by the anemone %.1f %%; on screen %.1f %%; under the sand %llu; "
      "school alignment %.2f; deepest under the sand %.2f (state %d, %s)\n",
      tank, 100.0 * c.share(0), 100.0 * c.share(1), 100.0 * c.share(2), TankCensus::median(c.school_lengths),
      TankCensus::median(c.school_side_lengths), TankCensus::median(c.dweller_lengths),
      TankCensus::median(c.dweller_side_lengths), 100.0 * c.dweller_share(),
      c.fish_frames == 0 ? 0.0 : 100.0 * static_cast<double>(c.on_screen) / static_cast<double>(c.fish_frames),
      static_cast<unsigned long long>(c.under_sand), c.school_alignment, static_cast<double>(c.deepest_under_sand),
      c.deepest_state, c.deepest_dweller ? "dweller" : "schooling");
}

void census_of(benchmark::State& state, const char* tank) {
  for (auto _ : state) {
    const char* seed = std::getenv("PT_CENSUS_SEED");
    base::crt_rand().seed(seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 20240611u);
    host_test::AppHarness harness("Brinewick.scr /s");
    host_test::CensusOptions options;
    options.tank = tank;
    const std::optional<host_test::TankCensus> census = host_test::take_census(harness, options);
    if (!census) {
      state.SkipWithError("the application or the tank did not start");
      return;
    }
    report(state, tank[0] != '\0' ? tank : "Tank01_Anemone01", *census);
  }
}

void BM_DefaultTankCensus(benchmark::State& state) { census_of(state, ""); }
BENCHMARK(BM_DefaultTankCensus)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReefTankCensus(benchmark::State& state) { census_of(state, "Tank02_Reef01"); }
BENCHMARK(BM_ReefTankCensus)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
