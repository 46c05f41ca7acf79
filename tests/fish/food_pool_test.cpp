// The food pool: the drift tables, dropping food through the view, how
// flakes drift, sink and leave the water, the handles fish hold on to, and
// which flake a fish sees.

#include "fish/food_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "base/crt_random.h"
#include "fish/food_drift.h"
#include "fish/view_section.h"
#include "tank_view.h"

namespace {

using fish::FoodHandle;
using fish::FoodItem;
using fish::FoodPool;

const scene::AlignedBox& kBox = fish_kit::kShippedSwimBox;

std::vector<const FoodItem*> in_water(const FoodPool& pool) {
  std::vector<const FoodItem*> flakes;
  pool.for_each_in_water([&](const FoodItem& flake) { flakes.push_back(&flake); });
  return flakes;
}

// A frame facing `forward` with its origin at `at`.
base::Matrix facing(const base::Vec3& at, const base::Vec3& forward) {
  const base::Vec3 f = base::normalize(forward);
  const base::Vec3 right = base::normalize(base::cross({0, 1, 0}, f));
  const base::Vec3 up = base::cross(f, right);
  base::Matrix m = base::identity();
  const base::Vec3 rows[4] = {right, up, f, at};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
  }
  return m;
}

TEST(FoodDrift, NoiseIsTheReferenceImprovedNoise) {
  struct Case {
    double x, y, z, value;
  };
  const Case cases[] = {
      {3.14, 42.0, 7.0, 0.13691995878400012},  // the reference implementation's own example
      {0.0, 0.0, 0.0, 0.0},                    // zero on every lattice point
      {17.0, -3.0, 250.0, 0.0},
      {-256.0, 512.0, 1e6, 0.0},               // far away the lattice still repeats
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fish::improved_noise(c.x, c.y, c.z), c.value, 1e-12) << c.x << " " << c.y << " " << c.z;
  }
  // The lattice repeats every 256 cells.
  EXPECT_NEAR(fish::improved_noise(3.14, 42.0, 7.0), fish::improved_noise(3.14 + 256.0, 42.0 - 512.0, 7.0), 1e-9);
}

TEST(FoodDrift, TablesNeverLiftFlakesOnAverageWhateverTheStartAngle) {
  // Every start angle the random draw can give, in small steps: the mean of
  // each table (which a flake averages over 256 seconds) sinks, and no entry
  // is wild.
  for (int step = 0; step <= 64; ++step) {
    const float angle = 6.2831855f * static_cast<float>(step) / 64.0f;
    const fish::DriftTables::Table table = fish::DriftTables::table(angle);
    const double mean = std::accumulate(table.begin(), table.end(), 0.0) / table.size();
    EXPECT_LT(mean, -0.03) << "start angle " << angle;
    for (float v : table) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GT(v, -0.5f) << "turbulence is -0.5 plus a sum of magnitudes";
      ASSERT_LT(v, 1.0f);
    }
  }
}

TEST(FoodDrift, DriftInterpolatesBetweenEntriesAndWraps) {
  base::CrtRandom random(7);
  const fish::DriftTables drift(random);
  struct Case {
    double t;
    std::size_t i0, i1;
    float w;
  };
  const Case cases[] = {{0.0, 0, 1, 0.0f}, {10.25, 10, 11, 0.25f}, {255.5, 255, 0, 0.5f}, {256.0 + 3.75, 3, 4, 0.75f},
                        {1e7 + 0.5, static_cast<std::size_t>(static_cast<long long>(1e7) % 256),
                         static_cast<std::size_t>(static_cast<long long>(1e7 + 1) % 256), 0.5f}};
  for (const Case& c : cases) {
    const base::Vec3 v = drift.at(c.t);
    EXPECT_NEAR(v.y, drift.y()[c.i0] + (drift.y()[c.i1] - drift.y()[c.i0]) * c.w, 1e-5f) << c.t;
    EXPECT_NEAR(v.x, drift.x()[c.i0] + (drift.x()[c.i1] - drift.x()[c.i0]) * c.w, 1e-5f) << c.t;
  }
  EXPECT_TRUE(std::isfinite(drift.at(std::nan("")).y));
  EXPECT_NE(drift.x(), drift.y()) << "each table has its own start angle";
}

TEST(FoodDrift, APoolDrawsItsTablesWithTheFirstFoodOnly) {
  // A tank nobody feeds draws the same random numbers as one without food.
  base::CrtRandom random(11);
  base::CrtRandom same(11);
  FoodPool pool(random);
  pool.update(0.5f, 1.0f);
  EXPECT_EQ(random.next(), same.next()) << "nothing drawn before food is dropped";
  pool.drop(1, {0, 40, 0}, 0.0f, 0.02f);
  const fish::DriftTables::Table& y = pool.drift().y();
  EXPECT_TRUE(std::any_of(y.begin(), y.end(), [](float v) { return v != 0.0f; })) << "drawn with the first flake";
  const fish::DriftTables::Table first = y;
  pool.drop(1, {0, 40, 0}, 0.0f, 0.02f);
  EXPECT_EQ(pool.drift().y(), first) << "and never again";
}

class Food : public ::testing::Test {
 protected:
  void SetUp() override {
    base::crt_rand().seed(3);
    pool.set_camera(&view.camera);
    pool.set_swim_box(kBox);
  }
  fish_kit::TankView view;
  FoodPool pool;
};

TEST_F(Food, PoolHoldsSixtyFourFlakesAndThenDropsNone) {
  EXPECT_EQ(pool.drop(40, {0, 40, 0}, 0.02f, 0.02f), 40);
  EXPECT_EQ(pool.drop(40, {0, 40, 0}, 0.02f, 0.02f), 24);
  EXPECT_EQ(pool.count(), 64);
  EXPECT_EQ(pool.drop(1, {0, 40, 0}, 0.02f, 0.02f), 0);
  EXPECT_EQ(pool.DropAtScreenPoint(640, 200), 0);
  pool.AutoFeed(100);  // stops at the first drop that brings nothing
  EXPECT_EQ(pool.count(), 64);
  for (const FoodItem* flake : in_water(pool)) {
    EXPECT_GE(flake->size, FoodPool::kMinSize);
    EXPECT_LE(flake->size, FoodPool::kMaxSize);
    EXPECT_LE(base::length(flake->position - base::Vec3{0, 40, 0}), 0.02f * std::sqrt(3.0f) + 1e-5f);
    EXPECT_FLOAT_EQ(flake->sink_speed, 0.02f);
  }
}

TEST_F(Food, DropsFallUnderTheClickedPointAboveTheMidLevelOnly) {
  struct Case {
    float x, y;
    bool drops;
  };
  const Case cases[] = {
      {640, 120, true},    // high in the middle of the view
      {200, 180, true},    // high on the left
      {640, 700, false},   // near the bottom: below the mid level
      {-30, 120, false},   // outside the view
      {640, 760, false},
  };
  for (const Case& c : cases) {
    pool.update(2.0f, 1.0f);  // every click a fresh drop
    const int before = pool.count();
    const int dropped = pool.DropAtScreenPoint(c.x, c.y);
    EXPECT_EQ(dropped > 0, c.drops) << c.x << ", " << c.y;
    EXPECT_EQ(pool.count() - before, dropped);
    if (!c.drops) continue;
    EXPECT_LE(dropped, 8);
    EXPECT_GE(pool.depth_fraction(), 0.2f);
    EXPECT_LE(pool.depth_fraction(), 0.4f);
    // The flakes lie where the point shows, at the depth of the fraction.
    const FoodItem& newest = *in_water(pool).front();
    EXPECT_GE(newest.position.y, pool.mid_level() - 0.05f);
    const base::Vec2 seen = view.screen_point(newest.position);
    EXPECT_NEAR(seen.x, c.x, 1.0f);
    EXPECT_NEAR(seen.y, c.y, 1.0f);
  }
}

TEST_F(Food, DraggingPushesTheDepthBackWhileMovingDownTheView) {
  pool.DropAtScreenPoint(640, 100);
  const float first = pool.depth_fraction();
  struct Step {
    float dt;  // time before the click
    float y;
    float factor;  // of the depth fraction; 0: a fresh drop
  };
  const Step steps[] = {{0.3f, 110, 1.1f}, {0.3f, 120, 1.1f}, {0.3f, 120, 1.0f}, {0.3f, 90, 0.9f}, {1.5f, 100, 0.0f}};
  float expected = first;
  for (const Step& s : steps) {
    pool.update(s.dt, 1.0f);
    pool.DropAtScreenPoint(640, s.y);
    if (s.factor == 0.0f) {
      EXPECT_GE(pool.depth_fraction(), 0.2f);
      EXPECT_LE(pool.depth_fraction(), 0.4f);
    } else {
      expected = std::min(expected * s.factor, 1.0f);
      EXPECT_FLOAT_EQ(pool.depth_fraction(), expected) << s.y;
    }
  }
  // Dragged far down, the depth stops at the back of the box.
  for (int i = 0; i < 40; ++i) pool.DropAtScreenPoint(640, 101.0f + static_cast<float>(i));
  EXPECT_FLOAT_EQ(pool.depth_fraction(), 1.0f);
}

TEST_F(Food, NothingDropsWhenTheDepthIsBehindTheEye) {
  // A swim box wholly behind the camera: no view rectangle there.
  pool.set_swim_box({{-10, 20, -200}, {10, 40, -150}});
  EXPECT_EQ(pool.DropAtScreenPoint(640, 100), 0);
  EXPECT_EQ(pool.count(), 0);
}

TEST(ViewSection, OnlyARayThatMeetsTheRectangleAheadGivesAPoint) {
  const fish_kit::TankView view;
  const float ahead = 70.0f;
  struct Case {
    const char* what;
    float x, y, distance;
    bool hit;
  };
  const Case cases[] = {
      {"the middle of the view", 640, 360, ahead, true},
      {"a corner of the view", 0, 0, ahead, true},
      {"behind the eye", 640, 360, -ahead, false},
      {"at the eye", 640, 360, 0.0f, false},
      {"no distance at all", 640, 360, std::nanf(""), false},
      {"infinitely far", 640, 360, std::numeric_limits<float>::infinity(), false},
      {"beside the view", 1400, 360, ahead, false},
      // So far off the view that the ray all but runs along the rectangle.
      {"along the rectangle", 1e10f, 360, ahead, false},
      {"a point that is no number", std::nanf(""), 360, ahead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<base::Vec3> hit = fish::ray_through_view_section(view.camera, c.x, c.y, c.distance);
    ASSERT_EQ(hit.has_value(), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(base::dot(*hit - view.camera.eye(), base::normalize(view.camera.screen_ray(640, 360).direction)),
                ahead, 1e-3f)
        << "on the rectangle";
    const base::Vec2 seen = view.screen_point(*hit);
    EXPECT_NEAR(seen.x, c.x, 0.5f);
    EXPECT_NEAR(seen.y, c.y, 0.5f);
  }
}

TEST_F(Food, FlakesSinkToTheFloorUnlessHeldOrEaten) {
  pool.drop(3, {0, 10, 0}, 0.0f, 0.025f);
  std::vector<const FoodItem*> flakes = in_water(pool);
  auto* held = const_cast<FoodItem*>(flakes[0]);
  auto* eaten = const_cast<FoodItem*>(flakes[1]);
  held->sink_speed = 0.0f;
  eaten->being_eaten = true;
  const base::Vec3 held_at = held->position;
  for (int frame = 0; frame < 60 * 60 * 20 && pool.count() == 3; ++frame) pool.update(1.0f / 60.0f, 1.0f);
  EXPECT_EQ(pool.count(), 2) << "the free flake sank to the floor";
  EXPECT_EQ(pool.tally().floored, 1u);
  EXPECT_EQ(held->position, held_at) << "a held flake stays where it is";
  EXPECT_EQ(pool.drawn(), 2) << "and is still drawn, as is one being eaten";
  for (const fish::ParticleVertex& v : pool.vertices()) EXPECT_GT(v.y, pool.floor_level() - 0.2f);
}

TEST_F(Food, ASinkingFlakeWobblesButSinksOnAverage) {
  pool.drop(1, {0, kBox.max.y - 2.0f, 0}, 0.0f, 0.025f);
  const base::Vec3 start = in_water(pool).front()->position;
  int rising_frames = 0;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    const float before = in_water(pool).front()->position.y;
    pool.update(1.0f / 60.0f, 1.0f);
    ASSERT_EQ(pool.count(), 1) << "still in the water after " << frame / 60 << " s";
    if (in_water(pool).front()->position.y > before) ++rising_frames;
  }
  const base::Vec3 end = in_water(pool).front()->position;
  EXPECT_LT(end.y, start.y - 1.0f) << "over five turns of the tables' circle the flake went down";
  EXPECT_GT(rising_frames, 0) << "now and then it rises a little";
  EXPECT_NE(end.x, start.x) << "and drifts sideways";
}

TEST_F(Food, AFlakeCarriedOutOfTheTopLeavesTheWater) {
  pool.drop(1, {0, kBox.max.y - 0.001f, 0}, 0.0f, 0.025f);
  // Keep it at the top until its curve takes it up and out.
  for (int frame = 0; frame < 60 * 256 && pool.count() == 1; ++frame) {
    auto* flake = const_cast<FoodItem*>(in_water(pool).front());
    flake->position.y = std::min(flake->position.y, kBox.max.y - 0.001f);
    pool.update(1.0f / 60.0f, 1.0f);
  }
  EXPECT_EQ(pool.count(), 0);
  EXPECT_EQ(pool.tally().risen, 1u);
}

TEST_F(Food, ColourFollowsTheLightLevel) {
  pool.drop(1, {0, 40, 0}, 0.0f, 0.02f);
  struct Case {
    float light;
    std::uint32_t colour;
  };
  const Case cases[] = {{0.0f, 0x19191919u}, {0.5f, 0x99999999u}, {0.95f, 0xFFFFFFFFu}, {2.0f, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    pool.update(0.0f, c.light);
    EXPECT_EQ(pool.colour(), c.colour) << c.light;
    for (const fish::ParticleVertex& v : pool.vertices()) EXPECT_EQ(v.colour, c.colour);
  }
}

TEST_F(Food, AHandleToAFlakeThatLeftIsNeverTakenForItsSuccessor) {
  pool.drop(1, {0, 40, 0}, 0.0f, 0.02f);
  const FoodHandle first = FoodHandle::of(const_cast<FoodItem*>(in_water(pool).front()));
  ASSERT_TRUE(pool.present(first));
  pool.remove(first);
  pool.remove(first);  // a second removal of the same flake does nothing
  EXPECT_EQ(pool.tally().eaten, 1u);
  EXPECT_EQ(pool.count(), 0);

  // The slot is used again at once: the old handle does not match it.
  pool.drop(1, {5, 45, 0}, 0.0f, 0.02f);
  const FoodHandle second = FoodHandle::of(const_cast<FoodItem*>(in_water(pool).front()));
  ASSERT_EQ(second.item, first.item);
  EXPECT_FALSE(pool.present(first));
  EXPECT_TRUE(pool.present(second));
  pool.remove(first);
  EXPECT_TRUE(pool.present(second)) << "removing through the stale handle leaves the new flake";
  pool.give_up(first);
  pool.release(first);

  pool.reset();
  EXPECT_FALSE(pool.present(second));
  EXPECT_EQ(pool.count(), 0);
  EXPECT_FALSE(pool.present(FoodHandle{}));
  FoodItem stranger;
  EXPECT_FALSE(pool.present(FoodHandle::of(&stranger)));
}

TEST_F(Food, AFishSeesTheFirstUnclaimedFlakeOfTheNarrowestCone) {
  // The fish at the origin of the box looks along +x; its length is 6.
  const base::Matrix frame = facing({0, 30, 0}, {1, 0, 0});
  struct Case {
    std::vector<base::Vec3> flakes;  // dropped in this order: the last is first in the list
    std::vector<bool> claimed;        // by list position, newest first
    int expected;                     // list position, newest first; -1 none
  };
  const Case cases[] = {
      // Straight ahead wins over one first in the list but off to the side.
      {{{10, 30, 0}, {8, 30, 6}}, {false, false}, 1},
      // Both in the narrow cone: the first in the list.
      {{{10, 30, 0}, {12, 30.5f, 0}}, {false, false}, 0},
      // The one ahead is taken: the wider cones find the other.
      {{{10, 30, 0}, {8, 30, 6}}, {false, true}, 0},
      // Only behind the fish: none.
      {{{-10, 30, 0}, {-3, 31, 2}}, {false, false}, -1},
      // Beside the head, within the widest cone but behind its apex.
      {{{2, 30, 8}}, {false}, -1},
  };
  for (const Case& c : cases) {
    pool.reset();
    for (const base::Vec3& p : c.flakes) pool.drop(1, p, 0.0f, 0.02f);
    std::vector<const FoodItem*> flakes = in_water(pool);
    for (std::size_t i = 0; i < flakes.size(); ++i) const_cast<FoodItem*>(flakes[i])->claimed = c.claimed[i];
    const FoodHandle seen = pool.find_in_view(frame, 6.0f);
    if (c.expected < 0) {
      EXPECT_FALSE(seen) << c.flakes.front().x;
    } else {
      EXPECT_EQ(seen.item, flakes[static_cast<std::size_t>(c.expected)]) << c.flakes.front().x;
    }
  }
}

TEST_F(Food, AutoFeedDropsNearTheTopUntilThereIsAFlakePerFish) {
  pool.AutoFeed(9);
  EXPECT_GE(pool.count(), 9);
  EXPECT_LT(pool.count(), 9 + 8) << "it stops once there are enough";
  for (const FoodItem* flake : in_water(pool)) {
    const base::Vec2 seen = view.screen_point(flake->position);
    EXPECT_GT(seen.x, 0.15f * 1280 - 2);
    EXPECT_LT(seen.x, 0.95f * 1280 + 2);
    EXPECT_GT(seen.y, 0.05f * 720 - 2);
    EXPECT_LT(seen.y, 0.20f * 720 + 2);
  }
  const int fed = pool.count();
  pool.AutoFeed(5);
  EXPECT_EQ(pool.count(), fed) << "enough already";
}

}  // namespace
