// Bubbles and specks: the rate curves, bursts and their timers, the straight,
// jetted and zigzag paths, big bubbles, the speck field, the emitter and the
// tank's view.

#include "fish/water_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/crt_random.h"
#include "base/user_settings.h"
#include "fish/bubble_rates.h"
#include "tank_view.h"

namespace {

using base::UserSettings;
using fish::BubbleGroup;
using fish::WaterEffects;

// The shipped swim box, x -44 to 44, y 4.5 to 36 and z -20 to 20; the surface and emitter range
// checks below compare against its faces.
const scene::AlignedBox& kBox = fish_kit::kShippedSwimBox;

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Each row pins one point of both interval curves. Rates outside 0 to 100 clamp, so -5 gives the
// rate 0 interval of 1.0 and 150 gives the rate 100 one. Where rows are written as fractions, the
// big-bubble numerator sits over 70 where the burst one sits over 60.
TEST(BubbleRates, IntervalsFollowTheRateCurve) {
  struct Case {
    int rate;
    float burst;
    float big;
  };
  const Case cases[] = {
      {100, 0.8f / 60.0f, 0.85f / 70.0f},
      {50, 2.8f / 60.0f, 2.85f / 70.0f},
      {20, 0.1123810f, 0.0964286f},  // the big bubbles' default
      {15, 0.14f, 8.4f / 70.0f},
      {1, 0.9308445f, 0.9312000f},   // (11.76 + (59 - 11.76) x 14 / 15) / 60; the same with 70
      {0, 1.0f, 1.0f},
      {-5, 1.0f, 1.0f},              // clamped to 0
      {150, 0.8f / 60.0f, 0.85f / 70.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fish::burst_interval(c.rate), c.burst, 1e-5f) << c.rate;
    EXPECT_NEAR(fish::big_bubble_interval(c.rate), c.big, 1e-5f) << c.rate;
  }
}

// Effects tied to a shared settings record and to the default tank's view. The record starts from
// the default rates: bursts at 100, big bubbles at 20, specks at 20 percent, rising from the
// source.
class Bubbles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed for the shared generator gives each run the same draws, so the random counts
    // and placements checked below repeat.
    base::crt_rand().seed(21);
    effects.ApplySettings();
    effects.SetTank(kBox, fish_kit::kShippedBubbleSource, &view.camera);
  }
  // Counts small bubbles on both paths over every group; big bubbles are counted apart, through
  // big_bubbles().
  int rising() const {
    int n = 0;
    for (int i = 0; i < WaterEffects::kGroupCount; ++i) {
      n += effects.group(i).rising(BubbleGroup::kStraight) + effects.group(i).rising(BubbleGroup::kZigzag);
    }
    return n;
  }
  // Steps by a fixed dt while the summed time is under seconds; float rounding can add a step, so
  // 0.5 s at 1/60 is 30 or 31 updates.
  void run(float seconds, float dt = 1.0f / 60.0f, float light = 1.0f) {
    for (float t = 0.0f; t < seconds; t += dt) effects.Update(dt, light);
  }

  // Declared first, so it is built before effects and destroyed after it; SetTank is given a
  // pointer to its camera.
  fish_kit::TankView view;
  // The defaults of the settings record.
  UserSettings settings = fish_kit::bubble_settings(100, 20, 20);
  // Built from settings, which is declared just above and so is initialised first. The effects
  // write rate and emitter changes back into this record, and the tests read them through
  // settings.i32.
  WaterEffects effects{settings};
};

TEST_F(Bubbles, TheTankWidensTheSurfaceAndEmitterRangeToTheView) {
  EXPECT_FLOAT_EQ(effects.source().z, fish_kit::kShippedBubbleSource.z - 0.5f);
  // The view's cross-section at the source's distance from the eye. Element 1 can raise the
  // surface and push out the right end of the range, and element 2 the left end; the box's own
  // faces are the floor for each.
  const auto section = view.camera.cross_section(effects.source().z - view.camera.eye().z);
  EXPECT_FLOAT_EQ(effects.surface_level(), std::max(kBox.max.y, section[1].y));
  EXPECT_GT(effects.surface_level(), kBox.max.y) << "the default view sees above the box";
  EXPECT_FLOAT_EQ(effects.range_min(), std::min(kBox.min.x, section[2].x));
  EXPECT_FLOAT_EQ(effects.range_max(), std::max(kBox.max.x, section[1].x));
  EXPECT_FLOAT_EQ(effects.emitter_x(), (effects.range_min() + effects.range_max()) * 0.5f) << "position 50";
  // 20 percent of 64 is 12.8, rounded down to 12.
  EXPECT_EQ(effects.specks().count(), 12) << "20 % of 64";

  // A source behind the eye sees nothing: the box alone decides.
  WaterEffects behind{settings};
  behind.SetTank(kBox, {0, 5, -150}, &view.camera);
  EXPECT_FLOAT_EQ(behind.surface_level(), kBox.max.y);
  EXPECT_FLOAT_EQ(behind.range_min(), kBox.min.x);
  EXPECT_FLOAT_EQ(behind.range_max(), kBox.max.x);
}

TEST_F(Bubbles, EmitterMovesWithItsPositionUnlessTheStreamsAreSpread) {
  const float width = effects.range_max() - effects.range_min();
  struct Step {
    int set;       // -1: move by delta instead
    int delta;
    bool spread;
    int position;  // stored afterwards
    float x;       // emitter x as a share of the range; < 0: unchanged
  };
  // Rows run in order, each from the last one's state. From 0, a move of -1 stays at 0; 130 clamps
  // to 100; from 100, a move of -30 stores 70 and puts the emitter at 70 percent of the range.
  // Spread rows still store the position but leave the emitter alone; the last row clears the
  // flag, and a move of 0 sends it to 35 percent.
  const Step steps[] = {
      {0, 0, false, 0, 0.0f},      {-1, -1, false, 0, 0.0f},   {100, 0, false, 100, 1.0f},
      {-1, 1, false, 100, 1.0f},   {-1, -30, false, 70, 0.7f}, {130, 0, false, 100, 1.0f},
      {25, 0, true, 25, -1.0f},    {-1, 10, true, 35, -1.0f},  {-1, 0, false, 35, 0.35f},
  };
  float last_x = effects.emitter_x();
  for (const Step& s : steps) {
    settings.set_u32(UserSettings::kBubbleFlags, s.spread ? WaterEffects::kSpread : 0u);
    if (s.set >= 0) {
      effects.SetEmitterPosition(s.set);
    } else {
      effects.MoveEmitterPosition(s.delta);
    }
    EXPECT_EQ(settings.i32(UserSettings::kBubbleEmitter), s.position);
    if (s.x < 0.0f) {
      EXPECT_FLOAT_EQ(effects.emitter_x(), last_x) << "spread keeps the emitter where it was";
    } else {
      EXPECT_NEAR(effects.emitter_x(), effects.range_min() + width * s.x, 1e-3f);
    }
    last_x = effects.emitter_x();
  }
}

TEST_F(Bubbles, BurstsRiseFromTheSourceAndLeaveAtTheSurface) {
  effects.Update(1.0f / 60.0f, 1.0f);
  ASSERT_GE(rising(), 5) << "the first burst comes at once: one bubble of each group at least";
  // Group i emits up to i + 1 bubbles a burst, one for the largest and five for the smallest, so a
  // single burst adds at most 15.
  ASSERT_LE(rising(), 1 + 2 + 3 + 4 + 5);
  for (int i = 0; i < WaterEffects::kGroupCount; ++i) {
    effects.group(i).for_each_rising(BubbleGroup::kStraight, [&](const fish::Bubble& b) {
      EXPECT_FLOAT_EQ(b.position.y, effects.source().y);
      EXPECT_NEAR(b.position.x, effects.emitter_x(), 0.5f);
      EXPECT_NEAR(b.position.z, effects.source().z, 0.5f);
      EXPECT_GE(b.velocity.y, 1.5f);
      EXPECT_LE(b.velocity.y, 2.5f);
    });
  }
  // Bursts stop; every bubble rises out within a bounded time.
  effects.SetBurstRate(0);
  effects.SetBigBubbleRate(0);
  const int after_stop = rising();
  run(0.5f);
  EXPECT_GT(rising(), 0) << "bubbles already rising finish their way";
  EXPECT_LE(rising(), after_stop);
  run(30.0f);
  EXPECT_EQ(rising(), 0);
  EXPECT_EQ(effects.big_bubbles().rising(), 0);
  EXPECT_EQ(settings.i32(UserSettings::kSmallBubbleRate), 0);
}

}  // namespace

namespace {

TEST(BubblePaths, AJettedBubbleShootsDownAndComesBackUpToTheSurface) {
  // Started 0.1 below a surface at 50 at the two ends of the jet's speed:
  // it sinks 5.3 to 7.5 units and is gone 1.6 to 1.95 s later.
  struct Case {
    float speed;
    float depth;
    float seconds;
  };
  // The expectations fit a steady upward pull of 16 units/s². The jet sinks v²/32, so 13²/32 ≈
  // 5.28; it takes 13/16 ≈ 0.81 s to go down and about 0.82 s to climb the 5.38 units back to the
  // surface, 1.63 s in all.
  const Case cases[] = {{-13.0f, 13.0f * 13.0f / 32.0f, 1.6327f}, {-15.5f, 15.5f * 15.5f / 32.0f, 1.9439f}};
  for (const Case& c : cases) {
    BubbleGroup group(0.04f);
    const int node = group.take();
    ASSERT_GE(node, 0);
    group.bubble(node) = fish::Bubble{{0.0f, 49.9f, 0.0f}, {1.0f, c.speed, 1.0f}, 0.0f, 0.0f};
    group.set_off(node, BubbleGroup::kStraight);
    const float dt = 1.0f / 1000.0f;
    float lowest = 49.9f;
    float side = 0.0f;
    float t = 0.0f;
    while (group.rising(BubbleGroup::kStraight) > 0 && t < 5.0f) {
      t += dt;
      group.move(dt, 50.0f, 0xFFFFFFFF);
      if (group.drawn() == 0) break;
      // The vertex is offset by the group's half size of 0.04, so 0.04 is taken off y and added to
      // x to recover the bubble's centre.
      const fish::ParticleVertex& corner = group.vertices()[0];  // the top-left corner
      lowest = std::min(lowest, corner.y - 0.04f);
      side = corner.x + 0.04f;
    }
    EXPECT_NEAR(49.9f - lowest, c.depth, 0.01f) << c.speed;
    EXPECT_NEAR(t, c.seconds, 0.002f) << c.speed;
    EXPECT_NEAR(side, 0.8f, 1e-3f) << "the sideways drift stops after 0.8 s";
  }
}

TEST(BubblePaths, AZigzagBubbleSwingsEveryPeriod) {
  BubbleGroup group(0.04f);
  const int node = group.take();
  group.bubble(node) = fish::Bubble{{0.0f, 0.0f, 0.0f}, {1.0f, 4.0f, -1.0f}, 0.25f, 0.25f};
  group.set_off(node, BubbleGroup::kZigzag);
  // Steps of 0.0125 s put exactly 20 frames in one 0.25 s period. At 1 unit/s the swing reaches
  // 0.25 by frame 20 and comes back to 0 by frame 40, while the 4 units/s climb reaches 2.0 after
  // 0.5 s.
  const float dt = 0.0125f;
  float x = 0.0f;
  for (int frame = 1; frame <= 40; ++frame) {
    group.move(dt, 100.0f, 0xFFFFFFFF);
    x = group.vertices()[0].x + 0.04f;
    if (frame == 20) {
      EXPECT_NEAR(x, 0.25f, 1e-5f) << "out for one period";
    }
  }
  EXPECT_NEAR(x, 0.0f, 1e-5f) << "and back in the next";
  EXPECT_NEAR(group.vertices()[0].y - 0.04f, 2.0f, 1e-4f) << "rising all the while";
}

TEST(BubblePaths, ABigBubbleDoublesByTheSurfaceAndAFlatBoxGivesNoNaN) {
  fish::BigBubblePool pool;
  fish::BigBubble* b = pool.take();
  ASSERT_NE(b, nullptr);
  *b = fish::BigBubble{{0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.05f, 0.05f / 10.0f, 0.0f};
  float half = 0.0f;
  for (int frame = 0; frame < 10000 && pool.rising() > 0; ++frame) {
    pool.move(0.001f, 10.0f, 0xFFFFFFFF);
    if (pool.drawn() > 0) half = (pool.vertices()[1].x - pool.vertices()[0].x) * 0.5f;
  }
  EXPECT_NEAR(half, 0.1f, 1e-3f);

  // A box without height: the big bubbles have no way up to grow on.
  UserSettings settings;
  settings.set_i32(UserSettings::kBigBubbleRate, 100);
  settings.set_i32(UserSettings::kSpeckCount, 100);
  WaterEffects effects{settings};
  effects.ApplySettings();
  // Bottom and top both at y 5 and no camera, so the box alone sets a surface level with the
  // source: there is no height to rise through.
  effects.SetTank({{-10, 5, -10}, {10, 5, 10}}, {0, 5, 0}, nullptr);
  for (int frame = 0; frame < 100; ++frame) effects.Update(1.0f / 30.0f, 0.5f);
  effects.big_bubbles().for_each_rising([](const fish::BigBubble& big) {
    EXPECT_TRUE(std::isfinite(big.growth));
    EXPECT_TRUE(std::isfinite(big.half_size));
  });
  for (int i = 0; i < WaterEffects::kGroupCount; ++i) {
    for (const fish::ParticleVertex& v : effects.group(i).vertices()) EXPECT_TRUE(std::isfinite(v.y));
  }
  for (const fish::ParticleVertex& v : effects.specks().vertices()) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
}

// With the rise-from-source flag cleared, straight bubbles are jetted down from just below the
// surface instead. The tank is set again after the new settings are applied.
TEST_F(Bubbles, JettedStreamsStartBelowTheSurface) {
  settings.set_u32(UserSettings::kBubbleFlags, 0);
  effects.ApplySettings();
  effects.SetTank(kBox, fish_kit::kShippedBubbleSource, &view.camera);
  int straight = 0;
  for (int burst = 0; burst < 20; ++burst) effects.Update(0.03f, 1.0f);
  for (int i = 0; i < WaterEffects::kGroupCount; ++i) {
    effects.group(i).for_each_rising(BubbleGroup::kStraight, [&](const fish::Bubble& b) {
      ++straight;
      EXPECT_FLOAT_EQ(b.position.y, effects.surface_level() - 0.1f);
      EXPECT_LE(b.velocity.y, -13.0f);
      EXPECT_GE(b.velocity.y, -15.5f);
      EXPECT_EQ(b.velocity.x, b.velocity.z);
    });
  }
  EXPECT_GT(straight, 20) << "three bubbles in four take the straight path";
}

TEST_F(Bubbles, AFullGroupEmitsNothingWhileTheOthersStillDo) {
  // A surface out of reach: no bubble ever leaves.
  effects.SetTank({{-50, 0, -20}, {50, 1e6f, 20}}, {0, 1, 0}, nullptr);
  const auto count = [&](int i) {
    return effects.group(i).rising(BubbleGroup::kStraight) + effects.group(i).rising(BubbleGroup::kZigzag);
  };
  for (int frame = 0; frame < 150; ++frame) effects.Update(0.03f, 1.0f);
  // At rate 100 the burst interval, 0.8/60 ≈ 0.013 s, is shorter than each 0.03 s update, yet only
  // one burst fires per update.
  ASSERT_EQ(effects.bursts(), 150u) << "one burst an update at this rate";
  EXPECT_EQ(count(4), BubbleGroup::kCapacity) << "the smallest bubbles come up to five at a time";
  EXPECT_EQ(count(0), 150) << "the largest one at a time";
  effects.Update(0.03f, 1.0f);
  EXPECT_EQ(count(4), BubbleGroup::kCapacity);
  EXPECT_EQ(count(0), 151) << "a full group does not keep the others from emitting";
  effects.Update(0.03f, 1.0f);
  // This update adds another bubble to group 0, yet 151 are drawn: drawing covers only the bubbles
  // that were rising before the update's own burst.
  EXPECT_EQ(effects.group(0).drawn(), 151) << "every bubble rising before the burst is drawn";
  EXPECT_EQ(effects.group(4).drawn(), BubbleGroup::kCapacity);
}

TEST_F(Bubbles, ASlowerRateTakesEffectAtOnceAfterFastBursts) {
  // Bursts shorter than a frame: one an update, no debt piling up.
  for (int frame = 0; frame < 600; ++frame) {
    effects.Update(1.0f / 30.0f, 1.0f);
    ASSERT_GE(effects.burst_timer(), 0.0f);
  }
  effects.SetBurstRate(1);
  const std::uint64_t before = effects.bursts();
  // At rate 1 the interval is about 0.93 s, so 2 s holds two or three bursts, depending on where
  // the timer stands.
  run(2.0f, 1.0f / 30.0f);
  EXPECT_LE(effects.bursts() - before, 3u) << "one every 0.93 s from now on";
  EXPECT_GE(effects.bursts() - before, 2u);
  effects.SetBurstRate(0);
  const std::uint64_t stopped = effects.bursts();
  run(2.0f, 1.0f / 30.0f);
  EXPECT_EQ(effects.bursts(), stopped);
}

TEST_F(Bubbles, SpeckCountFollowsThePercentageAndKeepsTheFirstSpecks) {
  struct Case {
    int percentage;
    int count;
  };
  // The count is 64 times the percentage, rounded down after clamping to 0..100. So 1 gives 0
  // (0.64), 2 gives 1 (1.28), 150 gives 64 and stores 100, and -10 gives 0 and stores 0. Rows run
  // in order, and the specks both counts share must keep their positions.
  const Case cases[] = {{20, 12}, {100, 64}, {50, 32}, {0, 0}, {-10, 0}, {150, 64}, {1, 0}, {2, 1}};
  for (const Case& c : cases) {
    const int before = effects.specks().count();
    std::vector<base::Vec3> kept;
    for (int k = 0; k < std::min(before, c.count); ++k) kept.push_back(effects.specks().speck(k).position);
    effects.SetSpeckCount(c.percentage);
    EXPECT_EQ(effects.specks().count(), c.count) << c.percentage;
    EXPECT_EQ(settings.i32(UserSettings::kSpeckCount), std::clamp(c.percentage, 0, 100));
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(effects.specks().speck(static_cast<int>(k)).position, kept[k]);
  }
}

TEST(SpeckField, SpecksLeavingTheBoxTurnBackFromTheTopAndStopAtTheOtherFaces) {
  base::CrtRandom random(4);
  fish::SpeckField field(random);
  // A box too small to move in: every speck leaves it in its first step.
  const scene::AlignedBox box{{0, 0, 0}, {0.001f, 0.001f, 0.001f}};
  field.set_box(box);
  field.set_count(64, 100);
  std::vector<float> lives;
  for (int k = 0; k < field.count(); ++k) lives.push_back(field.speck(k).life);
  field.update(0.5f, 1.0f);
  int top = 0;
  int other = 0;
  for (int k = 0; k < field.count(); ++k) {
    const fish::Speck& s = field.speck(k);
    if (s.position.y == box.max.y && s.velocity.y <= 0.0f && s.life >= 4.0f) {
      ++top;  // put back on the top face, heading down, with a new life
      continue;
    }
    ++other;  // clamped onto the face it ran into, its life shortened
    // A clamped speck loses the 0.5 s step from its life, and then a further 5 percent.
    EXPECT_FLOAT_EQ(s.life, (lives[static_cast<std::size_t>(k)] - 0.5f) * 0.95f) << k;
    EXPECT_GE(s.position.y, box.min.y);
    EXPECT_GE(s.position.x, box.min.x);
    EXPECT_LE(s.position.x, box.max.x);
    EXPECT_GE(s.position.z, box.min.z);
    EXPECT_LE(s.position.z, box.max.z);
  }
  EXPECT_GT(top, 10);
  EXPECT_GT(other, 10);
}

TEST_F(Bubbles, ParticlesTakeTheLightLevelAndStayFiniteWhateverTheFrameTime) {
  for (float dt : {1.0f / 60.0f, 1.0f, 0.0f, -1.0f, std::nanf(""), 1e9f}) effects.Update(dt, 0.4f);
  EXPECT_EQ(effects.colour(), 0x8C8C8C8Cu) << "floor(0.55 x 255) in every byte";
  for (int i = 0; i < WaterEffects::kGroupCount; ++i) {
    for (const fish::ParticleVertex& v : effects.group(i).vertices()) {
      ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
      EXPECT_EQ(v.colour, 0x8C8C8C8Cu);
    }
  }
  for (const fish::ParticleVertex& v : effects.specks().vertices()) {
    ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
    EXPECT_EQ(v.colour, 0x7F7F7F7Fu) << "specks fade with an offset of their own";
  }
  for (int k = 0; k < effects.specks().count(); ++k) EXPECT_TRUE(finite(effects.specks().speck(k).position));
}

}  // namespace
