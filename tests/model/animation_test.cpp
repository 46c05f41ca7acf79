// The keyframe controller and the animation player: key interpolation,
// playback modes, crossfades between sets, per-object copies, and the
// content generator's animated test model.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "base/maths_expect.h"
#include "base/quaternion.h"
#include "model/animation_player.h"
#include "model/hand_mesh.h"
#include "model/keyframed_set.h"
#include "model/mesh_library.h"
#include "model/mesh_reader.h"
#include "model/mesh_writer.h"

namespace {

using base::Quaternion;
using base::Vec3;
using base_test::near;
using model::AnimationPlayer;
using model::KeyframedSet;

// A float quarter turn in radians, used to build the rotation keys and the expected rotations
// below.
constexpr float kHalfPi = 1.5707964f;

// A set moving node "Arm" along x from 0 to `reach` over `seconds`, keyed at
// 10 ticks per second.
model::AnimationSet slide(const char* name, float seconds, float reach,
                          model::PlaybackType playback = model::PlaybackType::Loop) {
  model::AnimationSet set;
  set.name = name;
  set.ticks_per_second = 10.0;
  set.playback = playback;
  model::NodeAnimation arm;
  arm.node_name = "Arm";
  // There are two keys, the origin at tick 0 and `reach` at tick seconds × 10, so the Arm moves
  // linearly. For example, slide("Right", 2, 10) puts x at 5 after 1 s, which several tests below
  // rely on.
  arm.translation = {{0.0f, {0, 0, 0}}, {seconds * 10.0f, {reach, 0, 0}}};
  set.animations.push_back(arm);
  return set;
}

model::AnimationData two_sets() {
  model::AnimationData data;
  // These are capacity limits handed to the player's controller. The crossfade tests need two
  // tracks, one for the old set and one for the new.
  data.max_outputs = 4;
  data.max_tracks = 2;
  data.max_events = 8;
  // Set 0 moves the Arm to +10 and set 1 moves it to -10, each over 2 s. The player starts on set
  // 0.
  data.sets = {slide("Right", 2.0f, 10.0f), slide("Left", 2.0f, -10.0f)};
  return data;
}

// A player of `data` whose outputs are two loose matrices named as the
// tree "Root" > "Arm" names them.
struct Rig {
  // Once the Root > Arm tree is complete and indexed, the player binds its outputs to the nodes by
  // name. Advancing the player then writes the Arm node's local matrix.
  explicit Rig(const model::AnimationData& data, model::AnimationSetSettings& settings)
      : player(AnimationPlayer::create(data, settings)) {
    root.name = "Root";
    root.first_child = std::make_unique<model::MeshNode>();
    root.first_child->name = "Arm";
    root.index_tree();
    player->register_outputs(root);
  }
  // Reads the x translation, which these matrices keep in row 3.
  float arm_x() const { return root.first_child->local_matrix.m[3][0]; }

  model::MeshNode root;
  std::unique_ptr<AnimationPlayer> player;
};

TEST(KeyframedSet, InterpolatesKeysLinearlyAndRotationsAlongTheShorterArc) {
  model::AnimationSet data;
  data.name = "Keys";
  data.ticks_per_second = 1.0;
  model::NodeAnimation node;
  node.node_name = "N";
  // The last two translation keys share tick 20. The cases below expect the later of them to win
  // at that time.
  node.translation = {{10.0f, {0, 0, 0}}, {20.0f, {10, -20, 4}}, {20.0f, {99, 99, 99}}};
  const Quaternion quarter = base::quaternion_rotation_axis({0, 1, 0}, kHalfPi);
  const Quaternion nearly = base::quaternion_rotation_axis({0, 1, 0}, 1e-4f);
  // Three rotation keys: identity at tick 0, a quarter turn at tick 10, and a quarter turn plus
  // 1e-4 rad at tick 20.
  node.rotation = {{0.0f, {}}, {10.0f, quarter}, {20.0f, base::quaternion_rotation_axis({0, 1, 0}, kHalfPi + 1e-4f)}};
  data.animations.push_back(node);
  const KeyframedSet set(data);

  struct Case {
    const char* what;
    double ticks;
    Vec3 translation;
    Quaternion rotation;
  };
  // At tick 0 the translation is before its first key (tick 10) and holds that key. At tick 15 it
  // is half of (10, -20, 4), which is (5, -10, 2). At tick 5 the rotation is half way from
  // identity to a quarter turn, an eighth of a turn. At tick 35, past every key, both hold the
  // last key.
  const Case cases[] = {
      {"before the first key", 0.0, {0, 0, 0}, {}},
      {"on a key", 10.0, {0, 0, 0}, quarter},
      {"half way", 15.0, {5, -10, 2}, base::quaternion_rotation_axis({0, 1, 0}, kHalfPi + 0.5e-4f)},
      {"half way between identity and a quarter turn", 5.0, {0, 0, 0},
       base::quaternion_rotation_axis({0, 1, 0}, kHalfPi * 0.5f)},
      {"two keys at one time: the later", 20.0, {99, 99, 99}, base::quaternion_rotation_axis({0, 1, 0}, kHalfPi + 1e-4f)},
      {"after the last key", 35.0, {99, 99, 99}, base::quaternion_rotation_axis({0, 1, 0}, kHalfPi + 1e-4f)},
  };
  for (const Case& c : cases) {
    model::NodePose pose;
    // Node animation index 0 is the only one in the set, the node "N".
    set.sample(0, c.ticks, pose);
    EXPECT_TRUE(near(pose.translation, c.translation, 1e-4f)) << c.what;
    EXPECT_TRUE(near(pose.rotation, c.rotation, 1e-4f)) << c.what;
  }

  // Nearly equal rotations blend without dividing by a vanishing sine.
  const Quaternion between = base::slerp({}, nearly, 0.5f);
  // Half way from identity to 1e-4 rad must give 0.5e-4 rad, finite and of unit length.
  EXPECT_TRUE(std::isfinite(between.x) && std::isfinite(between.w));
  EXPECT_NEAR(base::length(between), 1.0f, 1e-5f);
  EXPECT_TRUE(near(between, base::quaternion_rotation_axis({0, 1, 0}, 0.5e-4f), 1e-6f));
}

TEST(KeyframedSet, LoopsPlaysOnceOrRunsBackAroundItsEnds) {
  struct Case {
    model::PlaybackType playback;
    double position;  // seconds; the set lasts 2 s = 20 ticks
    double ticks;
  };
  using P = model::PlaybackType;
  // Loop wraps by the 2 s period: 2.5 s becomes 0.5 s (5 ticks) and -0.5 s becomes 1.5 s (15
  // ticks). Once clamps to 0 to 20 ticks. PingPong runs back after 2 s, so 2.5 s gives 20 - 5 = 15
  // ticks and repeats every 4 s, so 4.5 s gives 5 ticks.
  const Case cases[] = {
      {P::Loop, 0.0, 0.0},      {P::Loop, 1.99, 19.9},   {P::Loop, 2.0, 0.0},      {P::Loop, 2.5, 5.0},
      {P::Loop, -0.5, 15.0},    {P::Once, 1.99, 19.9},   {P::Once, 2.0, 20.0},     {P::Once, 7.0, 20.0},
      {P::Once, -1.0, 0.0},     {P::PingPong, 1.0, 10.0}, {P::PingPong, 2.0, 20.0}, {P::PingPong, 2.5, 15.0},
      {P::PingPong, 3.99, 0.1}, {P::PingPong, 4.0, 0.0},  {P::PingPong, 4.5, 5.0},
  };
  for (const Case& c : cases) {
    const KeyframedSet set(slide("S", 2.0f, 1.0f, c.playback));
    EXPECT_NEAR(set.ticks_at(c.position), c.ticks, 1e-6)
        << "playback " << static_cast<int>(c.playback) << " at " << c.position << " s";
  }
}

TEST(KeyframedSet, ASetWithoutTimeStandsStillInsteadOfDividingByIt) {
  struct Case {
    const char* what;
    double ticks_per_second;
    float last_key;
  };
  // The first three cases give the set no usable rate. The last gives it zero length because both
  // keys sit at tick 0. Either way period() and every ticks_at() are expected to be 0, even at 1e9
  // s.
  const Case cases[] = {
      {"no ticks per second", 0.0, 20.0f},
      {"negative ticks per second", -30.0, 20.0f},
      {"ticks per second not a number", std::nan(""), 20.0f},
      {"all keys at time 0", 10.0, 0.0f},
  };
  for (const Case& c : cases) {
    model::AnimationSet data = slide("S", 2.0f, 1.0f);
    data.ticks_per_second = c.ticks_per_second;
    // This moves only the last translation key's time, leaving the rate from the case.
    data.animations[0].translation.back().time = c.last_key;
    const KeyframedSet set(data);
    EXPECT_EQ(set.period(), 0.0) << c.what;
    for (double position : {0.0, 1.0, 1e9}) EXPECT_EQ(set.ticks_at(position), 0.0) << c.what;
  }
}

TEST(AnimationController, BlendsTheEnabledTracksByWeightIntoTheNamedOutputs) {
  model::AnimationController controller({2, 2, 2, 8});
  const auto right = std::make_shared<const KeyframedSet>(slide("Right", 2.0f, 10.0f));
  const auto left = std::make_shared<const KeyframedSet>(slide("Left", 2.0f, -10.0f));
  ASSERT_TRUE(controller.register_set(right));
  ASSERT_TRUE(controller.register_set(left));
  // The third registration fails on the set count, not because the set is already registered.
  EXPECT_FALSE(controller.register_set(right)) << "two sets at most";

  base::Matrix arm = base::translation(0, 5, 0);  // a rest pose the sets do not key in y
  base::Matrix other = base::identity();
  EXPECT_TRUE(controller.register_output("ARM", &arm)) << "names compare without regard to case";
  EXPECT_FALSE(controller.register_output("Other", &other)) << "no set animates it";
  EXPECT_FALSE(controller.register_output("arm", &other)) << "the first registration wins";

  // Track 0 plays Right and track 1 plays Left. Only track 1's weight is changed, and the blend
  // below counts track 0 at weight 1.
  controller.set_track_set(0, right.get());
  controller.set_track_set(1, left.get());
  controller.set_track_enable(0, true);
  controller.set_track_enable(1, true);
  controller.set_track_weight(1, 3.0f);
  controller.advance_time(1.0);
  // (5 x 1 + (-5) x 3) / 4; untouched outputs and y keep their values.
  EXPECT_NEAR(arm.m[3][0], -2.5f, 1e-4f);
  EXPECT_NEAR(arm.m[3][1], 0.0f, 1e-6f) << "translation is keyed: y comes from the keys";
  EXPECT_EQ(other, base::identity());

  controller.set_track_enable(0, false);
  controller.set_track_enable(1, false);
  // With both tracks disabled, this overwritten matrix shows the controller leaves its outputs
  // alone.
  arm = base::translation(7, 7, 7);
  controller.advance_time(0.5);
  EXPECT_EQ(arm, base::translation(7, 7, 7)) << "no track plays it: the output keeps its matrix";
}

TEST(AnimationController, KeyedChangesRunLinearlyAndOnesWithoutDurationHappenAtOnce) {
  model::AnimationController controller({1, 1, 2, 8});
  ASSERT_TRUE(controller.register_set(std::make_shared<const KeyframedSet>(slide("Right", 2.0f, 10.0f))));
  controller.set_track_speed(0, 2.0f);
  // Speed runs linearly from the current 2 to 0 over 4 s, starting now. After 1 s it is 2 - 0.5 =
  // 1.5, and after 4 s it is 0.
  ASSERT_TRUE(controller.key_track_speed(0, 0.0f, 0.0, 4.0));
  ASSERT_TRUE(controller.key_track_weight(0, 0.5f, 0.0, 0.0));
  EXPECT_EQ(controller.track(0).weight, 0.5f) << "due now without duration: at once";
  // The enable change is due at 1 s, so the track stays disabled until the advance reaches that
  // time.
  ASSERT_TRUE(controller.key_track_enable(0, true, 1.0));
  EXPECT_FALSE(controller.track(0).enabled);
  controller.advance_time(1.0);
  EXPECT_FLOAT_EQ(controller.track(0).speed, 1.5f);
  EXPECT_TRUE(controller.track(0).enabled);
  controller.advance_time(3.0);
  EXPECT_FLOAT_EQ(controller.track(0).speed, 0.0f);
  // Every keyed change has been applied and consumed by now.
  EXPECT_EQ(controller.pending_events(), 0u);
  EXPECT_FALSE(controller.key_track_speed(5, 1.0f, 0.0, 1.0)) << "no such track";
}

class AnimationPlayerTest : public ::testing::Test {
 protected:
  // Shared by the Rigs of a test. It holds one record per registered set, and the tests below
  // count those records.
  model::AnimationSetSettings settings_;
};

TEST_F(AnimationPlayerTest, StartsWithSetZeroEvaluatedAtTimeZero) {
  Rig rig(two_sets(), settings_);
  ASSERT_NE(rig.player->current_set, nullptr);
  EXPECT_EQ(rig.player->current_set->name(), "Right");
  // Half of Right's 2 s slide after 1 s puts the Arm at 5.
  rig.player->loop = true;
  rig.player->advance(1.0f);
  EXPECT_NEAR(rig.arm_x(), 5.0f, 1e-4f);
  EXPECT_EQ(settings_.size(), 2u) << "a record per set";
}

TEST_F(AnimationPlayerTest, PlayingTheCurrentSetDoesNothing) {
  Rig rig(two_sets(), settings_);
  rig.player->advance(0.5f);
  // The name matches the current set "Right" without regard to case. So no track switch is made,
  // no event is queued, and playback carries on to 1 s in total.
  rig.player->play("right");
  EXPECT_EQ(rig.player->active_track, 0);
  EXPECT_EQ(rig.player->controller()->pending_events(), 0u);
  rig.player->advance(0.5f);
  EXPECT_NEAR(rig.arm_x(), 5.0f, 1e-4f);
}

TEST_F(AnimationPlayerTest, ATransitionOfZeroSwitchesAtOnce) {
  Rig rig(two_sets(), settings_);
  // Left gets looping, speed 2 and a transition of 0. Playing it therefore moves straight to track
  // 1 at full weight and disables track 0.
  settings_.set(rig.player->controller()->set(1), {model::SetSettings::kLoop, 2.0f, 0.0f});
  rig.player->advance(0.5f);
  rig.player->play("Left");
  const model::AnimationController& c = *rig.player->controller();
  EXPECT_EQ(rig.player->active_track, 1);
  EXPECT_TRUE(rig.player->loop);
  EXPECT_EQ(c.track(1).speed, 2.0f) << "full speed now";
  EXPECT_EQ(c.track(1).weight, 1.0f) << "full weight now";
  EXPECT_FALSE(c.track(0).enabled);
  EXPECT_EQ(c.track(0).weight, 0.0f);
  rig.player->advance(0.5f);
  // Half a second at speed 2 is 1 s into Left, so the Arm is at -5.
  EXPECT_NEAR(rig.arm_x(), -5.0f, 1e-4f) << "half a second at double speed, the old set gone";
}

TEST_F(AnimationPlayerTest, ACrossfadeBlendsAndAPlayDuringItWaitsForItsEnd) {
  Rig rig(two_sets(), settings_);
  // Left now has speed 1 and a transition of 1 s. Played at time 1, its crossfade ends at 1 + 1 =
  // 2.0.
  settings_.set(rig.player->controller()->set(1), {model::SetSettings::kLoop, 1.0f, 1.0f});
  rig.player->loop = true;
  rig.player->advance(1.0f);  // Right: arm at 5
  rig.player->play("Left");
  EXPECT_DOUBLE_EQ(rig.player->transition_end, 2.0);
  rig.player->advance(0.5f);
  const model::AnimationController& c = *rig.player->controller();
  EXPECT_FLOAT_EQ(c.track(0).weight, 0.5f);
  EXPECT_FLOAT_EQ(c.track(1).weight, 0.5f);
  EXPECT_TRUE(c.track(0).enabled) << "the old track plays until the crossfade ends";
  // Both tracks moved on at speed 0.5: the old one to 1.25 s (arm at
  // 6.25), the new one to 0.25 s (arm at -1.25); half of each.
  EXPECT_NEAR(rig.arm_x(), (6.25f - 1.25f) * 0.5f, 1e-3f);

  // A play during a crossfade is only recorded as pending. It takes effect on the first advance
  // after transition_end.
  rig.player->play("Right");
  EXPECT_EQ(rig.player->pending_set, rig.player->controller()->find_set("Right"));
  EXPECT_EQ(rig.player->current_set->name(), "Left") << "waits for the crossfade";
  // Time 1.9 is still inside the crossfade, so Left stays current.
  rig.player->advance(0.4f);
  EXPECT_EQ(rig.player->current_set->name(), "Left");
  rig.player->advance(0.2f);  // time 2.1: past the crossfade's end
  EXPECT_EQ(rig.player->current_set->name(), "Right");
  EXPECT_EQ(rig.player->pending_set, nullptr);
  // Right has no transition, so it replaces Left at once on track 0 at full weight.
  EXPECT_FALSE(c.track(1).enabled) << "Right has no transition: Left stops at once";
  EXPECT_EQ(c.track(0).weight, 1.0f);
}

TEST_F(AnimationPlayerTest, ASetThatDoesNotLoopReportsFinishedExactlyOnce) {
  model::AnimationData data = two_sets();
  data.sets[0] = slide("Right", 2.0f, 10.0f, model::PlaybackType::Once);
  Rig rig(data, settings_);
  int false_results = 0;
  int frames_until_stop = 0;
  // Each advance moves 0.25 s. The 8th frame lands exactly on the 2 s end, and the 9th is the
  // first past it and the only one expected to return false.
  for (int frame = 0; frame < 100; ++frame) {
    if (!rig.player->advance(0.25f)) {
      ++false_results;
      if (false_results == 1) frames_until_stop = frame + 1;
    }
  }
  EXPECT_EQ(false_results, 1);
  EXPECT_EQ(frames_until_stop, 9) << "the first advance past the 2 s period";
  EXPECT_TRUE(rig.player->finished());
  EXPECT_EQ(rig.player->speed, 0.0f);
  EXPECT_NEAR(rig.arm_x(), 10.0f, 1e-4f) << "held at its end";

  Rig looping(two_sets(), settings_);
  looping.player->loop = true;
  // A looping set never finishes, so every advance returns true.
  for (int frame = 0; frame < 100; ++frame) EXPECT_TRUE(looping.player->advance(0.1f));
  EXPECT_FALSE(looping.player->finished());
}

TEST_F(AnimationPlayerTest, ObjectCopiesPlayOnTheirOwnMatrices) {
  Rig rig(two_sets(), settings_);
  // Each copy shares the settings but is given its own outputs: vectors of two matrices, indexed
  // by node with the Arm at 1.
  std::unique_ptr<AnimationPlayer> first = rig.player->clone_for_object();
  std::unique_ptr<AnimationPlayer> second = rig.player->clone_for_object();
  std::vector<base::Matrix> a(2);
  std::vector<base::Matrix> b(2);
  first->register_outputs(rig.root, a);
  second->register_outputs(rig.root, b);
  first->advance(0.5f);
  second->advance(1.5f);
  // After 0.5 s the Arm is at 2.5, and after 1.5 s it is at 7.5. Each copy advances alone.
  EXPECT_NEAR(a[1].m[3][0], 2.5f, 1e-4f);
  EXPECT_NEAR(b[1].m[3][0], 7.5f, 1e-4f);
  EXPECT_NEAR(rig.arm_x(), 0.0f, 1e-6f) << "the shared tree stays at time 0";
  EXPECT_EQ(&first->settings(), &settings_);
}

TEST_F(AnimationPlayerTest, SettingsRecordsGoWithTheirSets) {
  {
    Rig rig(two_sets(), settings_);
    std::unique_ptr<AnimationPlayer> copy = rig.player->clone_for_object();
    // The copy adds no records, so there are still two, one per set.
    EXPECT_EQ(settings_.size(), 2u);
  }
  // Destroying the Rig and its copy removes their sets' records.
  EXPECT_EQ(settings_.size(), 0u);
  Rig again(two_sets(), settings_);
  EXPECT_EQ(settings_.size(), 2u) << "sets of a mesh loaded again get records of their own";
}

TEST(PlaybackParameters, RandomisedCountsNearTheirLimitsSaturateInsteadOfWrapping) {
  struct Case {
    std::int32_t loops;
    std::uint32_t pause;
  };
  // Loops start at INT_MAX and INT_MAX - 1. Pause starts at values of INT_MAX or above, yet is
  // capped at INT_MAX all the same. With a variation of 255, the factors reach about ±3.55.
  for (const Case c : {Case{INT_MAX, 0xFFFFFFFFu}, Case{INT_MAX - 1, 0x80000000u}}) {
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
      model::PlaybackParameters p;
      p.loops = c.loops;
      p.loops_variation = 255;
      p.pause = c.pause;
      p.pause_variation = 255;
      base::CrtRandom random(seed);
      p.randomise(random);
      // The factors the draws gave: a count scaled up past the limit stays
      // at the limit, one scaled below zero goes negative, never the other
      // way round.
      base::CrtRandom draws(seed);
      // Two draws make one factor, 1 + (a - b) / 32767 × 2.55. For example, a - b = 32767 gives
      // 3.55, and any a - b below about -12850 makes the factor negative.
      const auto factor = [&draws] {
        const int a = draws.next();
        const int b = draws.next();
        return 1.0 + static_cast<double>(a - b) / 32767.0 * 2.55;
      };
      // Loops first, then pause. A generator seeded alike reproduces the draws only if randomise
      // uses them in this same order.
      const double loops_factor = factor();
      const double pause_factor = factor();
      EXPECT_EQ(p.loops_actual > 0, loops_factor > 0.0) << "seed " << seed;
      EXPECT_EQ(p.pause_actual > 0, pause_factor > 0.0) << "seed " << seed;
      if (loops_factor >= 1.0) {
        EXPECT_EQ(p.loops_actual, INT_MAX) << "seed " << seed;
      }
      if (pause_factor >= 1.0) {
        EXPECT_EQ(p.pause_actual, INT_MAX) << "seed " << seed;
      }
    }
  }
}

TEST(AnimatedMesh, TheReaderPlaysSetZeroAtTimeZero) {
  using namespace model_test;
  // Root "R" with a child "Arm" whose local matrix is moved by set "Up".
  Put put;
  put.node_head(kChild | kAnimation, "R").u32(1).u32(1).u32(2).u32(8).u32(0);
  put.short_name("Up").zeros(8).f64(10.0).u32(0).u32(1);
  put.short_name("Arm").u32(0).u32(0).u32(2).floats({0, 0, 3, 0}).floats({10, 0, 6, 0});
  put.node_head(0, "Arm", 1, 1, 1);
  std::string error;
  // Reading the bytes already evaluates set "Up" at time 0. The Arm's local translation becomes
  // (0, 3, 0), while its rest matrix keeps the stored (1, 1, 1).
  std::unique_ptr<model::MeshNode> root = model::read_mesh_tree(put.bytes, nullptr, &error);
  ASSERT_TRUE(root) << error;
  ASSERT_TRUE(root->player);
  EXPECT_EQ(base::translation_of(root->first_child->local_matrix), (Vec3{0, 3, 0}));
  EXPECT_EQ(base::translation_of(root->first_child->rest_matrix), (Vec3{1, 1, 1})) << "the rest stays as read";
  EXPECT_EQ(model::encode_mesh_tree(*root), put.bytes) << "written back, the tree keeps its stored matrices";
  // The copy gets a player of its own. Half a second moves its Arm to y = 4.5 while the original
  // stays at 3.
  std::unique_ptr<model::MeshNode> copy = root->clone_tree();
  ASSERT_TRUE(copy->player) << "a copied tree plays its own matrices";
  copy->player->advance(0.5f);
  EXPECT_NEAR(copy->first_child->local_matrix.m[3][1], 4.5f, 1e-4f);
  EXPECT_EQ(base::translation_of(root->first_child->local_matrix), (Vec3{0, 3, 0}));
}

// The generator's test model: a post with an arm, the sets "Nod" (2 s) and
// "Turn" (3.5 s), and tracks of 2 s and 3.5 s.
TEST(AnimatedMesh, TheTestSwingCrossfadesFromNoddingToTurning) {
  // The generated content lies beside the test executable, so its folder is found through
  // /proc/self/exe.
  const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  base::CrtRandom random(1);
  model::MeshLibrary library(&random);
  std::shared_ptr<model::MeshNode> swing = library.load_file(folder + "Test/Swing");
  ASSERT_TRUE(swing) << library.last_error();
  ASSERT_TRUE(swing->player);
  ASSERT_TRUE(swing->playback);
  EXPECT_FLOAT_EQ(swing->playback->duration, 3.5f) << "the longer of the 2 s and 3.5 s tracks";
  EXPECT_FLOAT_EQ(model::longest_track_duration(*swing), 3.5f);

  std::unique_ptr<AnimationPlayer> player = swing->player->clone_for_object();
  std::vector<base::Matrix> locals(swing->node_count());
  // The outputs start from the nodes' stored local matrices. A node no set animates therefore
  // keeps a sensible matrix.
  for (std::uint32_t h = 0; h < locals.size(); ++h) locals[h] = swing->node(h)->local_matrix;
  player->register_outputs(*swing, locals);
  const model::MeshNode* arm = swing->find("Arm");
  ASSERT_NE(arm, nullptr);
  const model::KeyframedSet* turn = player->controller()->find_set("Turn");
  ASSERT_NE(turn, nullptr);
  EXPECT_DOUBLE_EQ(turn->period(), 3.5);
  // Turn, set 1, loops at speed 1 and crossfades in over 0.5 s.
  player->settings().set(player->controller()->set(1), {model::SetSettings::kLoop, 1.0f, 0.5f});
  player->loop = true;

  player->advance(0.5f);  // a quarter of a nod: the arm tilted up about z
  const Vec3 nodding = base::row3(locals[arm->handle()], 0);
  EXPECT_GT(std::fabs(nodding.y), 0.4f);
  player->play(turn);
  // 20 × 0.05 s is 1 s, well past the 0.5 s crossfade, so only Turn shapes the Arm.
  for (int i = 0; i < 20; ++i) player->advance(0.05f);
  // A second into the turn, the arm points round the post: its x row has
  // left the x-y plane and no longer tilts.
  const Vec3 turning = base::row3(locals[arm->handle()], 0);
  EXPECT_GT(std::fabs(turning.z), 0.5f);
  EXPECT_NEAR(turning.y, 0.0f, 1e-3f);
  // Both sets turn the Arm without moving its origin from (0, 1, 0).
  EXPECT_TRUE(near(base::translation_of(locals[arm->handle()]), {0, 1, 0}));
}

}  // namespace
