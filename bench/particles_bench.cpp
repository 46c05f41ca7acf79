// The food and water effects steps, in microseconds per frame: the food at
// one flake per fish of the default tank and with the pool full, the
// bubbles and specks at the default settings and at every maximum, and a
// fish's search for food in view when nothing is free to take.

#include <benchmark/benchmark.h>

#include "base/crt_random.h"
#include "base/user_settings.h"
#include "fish/food_pool.h"
#include "fish/water_effects.h"

namespace {

const scene::AlignedBox kSwimBox{{-44, 5.5f, -20}, {44, 38, 20}};

// Keeps `flakes` in the water, high up, as feeding would.
void top_up(fish::FoodPool& pool, int flakes) {
  if (pool.count() < flakes) pool.drop(flakes - pool.count(), {0.0f, 30.0f, 0.0f}, 10.0f, 0.02f);
}

void BM_FoodUpdate(benchmark::State& state) {
  const int flakes = static_cast<int>(state.range(0));
  base::CrtRandom random(1);
  fish::FoodPool pool(random);
  pool.set_swim_box(kSwimBox);
  top_up(pool, flakes);
  for (auto _ : state) {
    pool.update(1.0f / 60.0f, 0.8f);
    top_up(pool, flakes);
    benchmark::DoNotOptimize(pool.vertices().data());
  }
}
BENCHMARK(BM_FoodUpdate)->Arg(9)->Arg(fish::FoodPool::kCapacity)->Unit(benchmark::kMicrosecond);

void BM_FindFoodInView(benchmark::State& state) {
  base::CrtRandom random(2);
  fish::FoodPool pool(random);
  pool.set_swim_box(kSwimBox);
  top_up(pool, fish::FoodPool::kCapacity);
  // Every flake taken: each of the four cones looks at all of them.
  pool.for_each_in_water([](const fish::FoodItem& flake) { const_cast<fish::FoodItem&>(flake).claimed = true; });
  base::Matrix head = base::identity();
  head.m[3][1] = 30.0f;
  for (auto _ : state) benchmark::DoNotOptimize(pool.find_in_view(head, 6.0f));
}
BENCHMARK(BM_FindFoodInView)->Unit(benchmark::kNanosecond);

void BM_WaterEffectsUpdate(benchmark::State& state) {
  const bool maxima = state.range(0) != 0;
  base::CrtRandom random(3);
  base::UserSettings settings;
  settings.set_u32(base::UserSettings::kBubbleFlags, fish::WaterEffects::kRiseFromSource);
  settings.set_i32(base::UserSettings::kBubbleEmitter, 50);
  settings.set_i32(base::UserSettings::kSmallBubbleRate, 100);
  settings.set_i32(base::UserSettings::kBigBubbleRate, maxima ? 100 : 20);
  settings.set_i32(base::UserSettings::kSpeckCount, maxima ? 100 : 20);
  settings.set_i32(base::UserSettings::kSpeckSize, 100);
  fish::WaterEffects water(settings, &random);
  water.ApplySettings();
  water.SetTank(kSwimBox, {-34.0f, 3.0f, 12.0f}, nullptr);
  // Twenty seconds for the streams to reach the surface.
  for (int frame = 0; frame < 60 * 20; ++frame) water.Update(1.0f / 60.0f, 0.8f);
  for (auto _ : state) {
    water.Update(1.0f / 60.0f, 0.8f);
    benchmark::ClobberMemory();
  }
  int bubbles = water.big_bubbles().drawn();
  for (int i = 0; i < fish::WaterEffects::kGroupCount; ++i) bubbles += water.group(i).drawn();
  state.counters["bubbles"] = bubbles;
  state.counters["specks"] = water.specks().count();
}
BENCHMARK(BM_WaterEffectsUpdate)->ArgName("maxima")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
