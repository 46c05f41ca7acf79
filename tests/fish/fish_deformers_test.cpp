// A fish's part deformers on the shipped fish: what AttachDeformers makes,
// the morphs that follow the speed, the mouth and the fins, and the
// behaviours that work them.
#include "fish/fish_deformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "fake_food.h"
#include "fish/behaviour_states.h"
#include "fish/fish_manager.h"
#include "fish/fish_model.h"
#include "model/deformer_list.h"
#include "model/mesh_library.h"
#include "platform/vertex_format.h"
#include "shipped_tank.h"

namespace {

using model::ControlType;

// Fixture that loads the shipped kind 10008 model and attaches a FishDeformers to it. Both randoms
// are seeded with 7 so the results repeat.
class FishDeformersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::crt_rand().seed(7);
    base::appearance_rand().seed(7);
    ASSERT_TRUE(package_.opened);
    model_ = fish::load_fish_model(10008, package_.reader, library_);
    ASSERT_TRUE(model_);
    // Attaching needs the loaded model; every part test below reads instances made here.
    deformers_.AttachDeformers(model_);
  }
  // Returns null for a part the model lacks, which is why the first test asserts before using an
  // instance.
  model::PartInstance* part(std::uint8_t number) { return deformers_.parts().find_part(number); }
  // Frames as a fish runs them: the deformers, then the speed.
  void swim(float speed, float seconds, float dt = 0.05f) {
    // The 1e-4 margin stops float drift in t from adding an extra frame. For example, 0.3 s at
    // 0.05 s a frame runs 6 frames, not 7.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
      deformers_.UpdateDeformers(dt);
      deformers_.FollowSpeed(speed);
    }
  }

  fish_kit::ShippedKind package_{10008};
  model::MeshLibrary library_;
  std::shared_ptr<model::MeshNode> model_;
  // Declared before deformers_, which is built from it, so it exists first.
  base::CrtRandom random_{7};
  fish::FishDeformers deformers_{random_};
};

TEST_F(FishDeformersTest, AttachingGivesEveryMovingPartAnInstanceAndTheDorsalFinFollowsTheSpeed) {
  struct Case {
    std::uint8_t part;
    ControlType type;
  };
  // Each part of the shipped fish is paired with the control type it must get. The mouth and
  // dorsal are morphs, the tail a box wave, and the fins hinges.
  const Case cases[] = {{model::kPartMouth, ControlType::Morph},      {model::kPartEyes, ControlType::Eyes},
                        {model::kPartDorsal, ControlType::Morph},     {model::kPartTail, ControlType::BoxWave},
                        {model::kPartLeftFin, ControlType::Hinge},    {model::kPartRightFin, ControlType::Hinge}};
  for (const Case& c : cases) {
    const model::PartInstance* instance = part(c.part);
    ASSERT_NE(instance, nullptr) << int{c.part};
    EXPECT_EQ(instance->type(), c.type) << int{c.part};
  }
  // The dorsal is the only morph the speed drives directly; the mouth is a morph played on demand.
  ASSERT_EQ(deformers_.active_morphs().size(), 1u);
  EXPECT_EQ(deformers_.active_morphs()[0], part(model::kPartDorsal));
  EXPECT_TRUE(part(model::kPartDorsal)->direct());
  EXPECT_FALSE(part(model::kPartMouth)->direct());
}

TEST_F(FishDeformersTest, SpeedDrivenMorphsFollowTheSpeedAndAStartleDropsThemAtOnce) {
  model::PartInstance& dorsal = *part(model::kPartDorsal);
  // The dorsal's segment serves as the morph's play duration in the expected weights.
  const float duration = dorsal.segment;
  ASSERT_GT(duration, 0.0f);
  struct Case {
    float start;
    float speed;
    float seconds;
    float weight;
  };
  // The speed sets the target after each frame's update: the weight moves
  // from the second frame on, one frame (0.05 s) less than the run.
  const Case cases[] = {
      {1.0f, 0.2f, 1.05f, 1.0f - 0.3f / duration},  // slow: back to 0 at 0.3 per play duration
      {1.0f, 0.1f, 100.0f, 0.0f},
      {0.0f, 0.7f, 100.0f, 0.5f},  // at 0.7 towards 0.5
      {0.0f, 0.7f, 0.55f, 0.5f * 0.7f / duration},
      {0.0f, 3.0f, 100.0f, 1.0f},  // limited to 1
  };
  // Here is a trace of the first case. 1.05 s is 21 frames, and the weight moves on 20 of them,
  // 1.0 s in all. At 0.3 per duration per second it falls to 1 − 0.3/duration. The fourth case
  // runs 11 frames, moves for 0.5 s and rises at 0.7/duration, giving 0.5 × 0.7/duration.
  for (const Case& c : cases) {
    // Sets the weight at once, as the check below shows, before any frame moves it.
    deformers_.SetMorphWeights(c.start, 0.0f);
    EXPECT_EQ(dorsal.morph_weight, c.start);
    swim(c.speed, c.seconds);
    EXPECT_NEAR(dorsal.morph_weight, c.weight, 1e-3f) << "speed " << c.speed << " for " << c.seconds << " s";
  }
  deformers_.SetMorphWeights(0.0f, 0.0f);
  EXPECT_EQ(dorsal.morph_weight, 0.0f);
  EXPECT_EQ(dorsal.morph_target, 0.0f);
}

TEST_F(FishDeformersTest, AMouthPlayedForABiteOpensHoldsAndCanBeCut) {
  model::PartInstance& mouth = *deformers_.mouth();
  // Plays the mouth over 0.2 s with no hold and at normal speed.
  deformers_.PlayMouth(0.2f);
  EXPECT_EQ(mouth.segment, 0.2f);
  EXPECT_EQ(mouth.hold, 0.0f);
  EXPECT_EQ(mouth.speed, 1.0f);
  // Runs at most 10 frames, 0.5 s, for the mouth to open and reach the held middle.
  for (int frame = 0; frame < 10 && !mouth.holding_middle(); ++frame) deformers_.UpdateDeformers(0.05f);
  ASSERT_TRUE(mouth.holding_middle()) << "open after the play's first segment";
  // Cutting a held mouth zeroes its hold and sets the given speed. It returns false once nothing
  // is held, or for a null part.
  EXPECT_TRUE(fish::FishDeformers::cut_mouth_hold(&mouth, 2.5f));
  EXPECT_EQ(mouth.hold, 0.0f);
  EXPECT_EQ(mouth.speed, 2.5f);
  EXPECT_FALSE(fish::FishDeformers::cut_mouth_hold(&mouth, 2.5f)) << "no longer holding";
  EXPECT_FALSE(fish::FishDeformers::cut_mouth_hold(nullptr, 2.5f));
  for (int frame = 0; frame < 20; ++frame) deformers_.UpdateDeformers(0.05f);
  EXPECT_EQ(mouth.segment, 0.0f) << "closed and still";

  // A zero, negative or NaN duration must leave the mouth closed.
  for (float bad : {0.0f, -1.0f, std::nanf("")}) {
    deformers_.PlayMouth(bad);
    EXPECT_EQ(mouth.segment, 0.0f) << bad;
    deformers_.UpdateDeformers(0.05f);
  }
}

TEST_F(FishDeformersTest, HeldFinsBeatAtTheirOwnPaceAndReleaseBlendsBack) {
  model::PartInstance& left = *part(model::kPartLeftFin);
  model::PartInstance& right = *part(model::kPartRightFin);
  const float mouth_speed = deformers_.mouth()->speed;
  // Holding sets the fins to mode −0.5 at the given pace and blends over one beat; the mouth's
  // speed must not change.
  deformers_.HoldFins(0.8f);
  for (const model::PartInstance* fin : {&left, &right}) {
    EXPECT_EQ(fin->mode, -0.5f);
    EXPECT_EQ(fin->speed, 0.8f);
    EXPECT_EQ(fin->transition, fin->control().period()) << "a new hold blends over one beat";
  }
  EXPECT_EQ(deformers_.mouth()->speed, mouth_speed) << "only the fins";
  swim(0.0f, 0.3f);
  const float left_in = left.transition;
  // A second hold on fins already held changes only the pace, and a negative pace becomes 0.
  deformers_.HoldFins(-2.0f);
  EXPECT_EQ(left.speed, 0.0f) << "a negative pace holds the beat still";
  EXPECT_EQ(left.transition, left_in) << "already held: no new blend";
  // Release puts the fins back to mode 1 at speed 1 with a one-beat blend. Releasing fins already
  // free starts no blend.
  deformers_.ReleaseFins();
  EXPECT_EQ(left.mode, 1.0f);
  EXPECT_EQ(left.speed, 1.0f);
  EXPECT_EQ(left.transition, left.control().period());
  swim(0.0f, 0.3f);
  const float released = left.transition;
  deformers_.ReleaseFins();
  EXPECT_EQ(left.transition, released) << "already free: no new blend";
}

// Snapshots each node's vertex bytes, then zeroes the 8 blend bytes of every vertex. Creating a
// fish from the same loaded model must write the same blends back.
TEST_F(FishDeformersTest, BuildingABodyWritesEveryVertexsBoneBlendIntoTheModel) {
  // The generator wrote the blends; a model without them gets the same from
  // the first fish of its kind.
  std::vector<std::vector<std::uint8_t>> written;
  model::for_each_node(*model_, [&](model::MeshNode& node) {
    written.push_back(node.vertices.bytes());
    const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(node.fvf);
    // Nodes without geometry, without a decodable format, or without blend data have nothing to
    // clear or compare.
    if (!node.has_geometry || !layout || layout->blend_offset < 0) return;
    for (std::uint32_t v = 0; v < node.vertex_count; ++v) {
      std::uint8_t* vertex = node.vertices.data() + std::size_t{v} * layout->stride;
      std::memset(vertex + layout->blend_offset, 0, 8);  // the weight and the four bone bytes
    }
  });
  fish_kit::FakeFood food;
  fish::FishManager manager(fish::FishManager::kDefaultCapacity, base::crt_rand(), library_);
  manager.set_food_source(&food);
  ASSERT_TRUE(manager.create_fish(0, 10008, package_.reader));
  // The fish must use the very model loaded here, shared through the library, or the rewritten
  // blends would land elsewhere.
  ASSERT_EQ(manager.fish_in_slot(0)->model, model_) << "the fish shares the loaded model";
  // The same bones and weights (the body measures its length from the
  // box, so a weight may differ in its last bit).
  std::size_t i = 0;
  model::for_each_node(*model_, [&](model::MeshNode& node) {
    // Both traversals visit the nodes in the same order, so the running index matches each node to
    // its snapshot.
    const std::vector<std::uint8_t>& expected = written[i++];
    const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(node.fvf);
    if (!node.has_geometry || !layout || layout->blend_offset < 0) return;
    for (std::uint32_t v = 0; v < node.vertex_count; ++v) {
      const std::size_t at = std::size_t{v} * layout->stride;
      float weight = 0.0f;
      float wanted = 0.0f;
      std::memcpy(&weight, node.vertices.bytes().data() + at + layout->blend_offset, 4);
      std::memcpy(&wanted, expected.data() + at + layout->blend_offset, 4);
      ASSERT_NEAR(weight, wanted, 1e-5f) << node.name << " vertex " << v;
      ASSERT_EQ(std::memcmp(node.vertices.bytes().data() + at + layout->indices_offset,
                            expected.data() + at + layout->indices_offset, 4),
                0)
          << node.name << " vertex " << v;
    }
  });
}

// An empty mesh node, and then null, leave nothing to attach. Every call must then do nothing and
// leave no mouth, no morphs and no frames.
TEST(FishDeformers, AModelWithoutDeformersIgnoresEveryCall) {
  const std::shared_ptr<model::MeshNode> plain = std::make_shared<model::MeshNode>();
  plain->index_tree();
  fish::FishDeformers deformers;
  deformers.AttachDeformers(plain);
  deformers.AttachDeformers(nullptr);
  deformers.PlayMouth(0.3f);
  deformers.HoldFins(1.0f);
  deformers.ReleaseFins();
  deformers.SetMorphWeights(1.0f, 1.0f);
  deformers.FollowSpeed(1.0f);
  deformers.UpdateDeformers(0.1f);
  EXPECT_EQ(deformers.mouth(), nullptr);
  EXPECT_TRUE(deformers.active_morphs().empty());
  EXPECT_EQ(deformers.parts().frame_count(), 0u);
}

// The behaviours that work the mouth and the fins, on a shipped fish.
class DeformerBehaviours : public ::testing::Test {
 protected:
  // Two shipped fish in the shipped swim box, fed from a fake food source, for the behaviours that
  // drive the mouth and fins.
  void SetUp() override {
    base::crt_rand().seed(21);
    base::appearance_rand().seed(21);
    manager_.set_food_source(&food_);
    fish_kit::set_shipped_swim_box(manager_);
    ASSERT_TRUE(package_.opened);
    ASSERT_TRUE(manager_.create_fish(0, 10008, package_.reader));
    ASSERT_TRUE(manager_.create_fish(1, 10008, package_.reader));
  }
  fish::Fish& fish(int slot) { return *manager_.fish_in_slot(slot); }

  fish_kit::ShippedKind package_{10008};
  model::MeshLibrary library_;
  fish_kit::FakeFood food_;
  fish::FishManager manager_{fish::FishManager::kDefaultCapacity, base::crt_rand(), library_};
};

TEST_F(DeformerBehaviours, ABiteOpensTheMouthOverTheBiteAndChewingKeepsItWorking) {
  fish::Fish& f = fish(0);
  // Sets a speed before the bite, because the bite works out its mouth play from the fish's
  // approach.
  f.motion.speed = 0.5f;
  const fish::FoodHandle item = food_.add(f.mouth() + f.forward() * (0.05f * f.length));
  fish::BehaviourArgument argument;
  argument.food = item;
  f.set_state(fish::kBite, argument);
  model::PartInstance& mouth = *f.deformers.mouth();
  // The expected play length is the mouth-to-item distance divided by half the fish's length plus
  // 2.
  const float bite = base::length(item->position - f.mouth()) / (0.5f * f.length + 2.0f);
  EXPECT_NEAR(mouth.segment, bite, 1e-5f) << "the mouth opens as the fish closes in";
  EXPECT_EQ(mouth.hold, 0.0f);
  // Allows up to 30 frames of 0.02 s, or 0.6 s, for the bite to reach the item and pass to
  // chewing.
  for (int frame = 0; frame < 30 && f.state() == fish::kBite; ++frame) f.update(0.02f);
  ASSERT_EQ(f.state(), fish::kChew);
  bool cut = false;
  for (int frame = 0; frame < 40 && f.state() == fish::kChew; ++frame) {
    // Whether the mouth was held is sampled before the update, so a hold cut during this frame is
    // what gets checked.
    const bool holding = mouth.holding_middle();
    f.update(0.02f);
    if (holding && f.state() == fish::kChew) {
      EXPECT_EQ(mouth.hold, 0.0f) << "the hold is cut while chewing";
      EXPECT_GE(mouth.speed, 1.0f);
      EXPECT_LE(mouth.speed, 3.0f);
      cut = true;
    }
  }
  EXPECT_TRUE(cut) << "the mouth held open at some frame of the chew";
}

TEST_F(DeformerBehaviours, NibblingAndRubbingHoldTheFinsUntilTheyLeave) {
  struct Case {
    int state;
    bool zone;
  };
  scene::GroupBoxList zones;
  scene::GroupBox box;
  box.transform = base::scaling(30, 30, 30) * base::translation(0, 25, 0);
  zones.boxes().push_back(box);
  manager_.SetSwimBox(nullptr, &zones);
  // Nibbling needs no zone; rubbing is entered with the single zone laid out above.
  for (const Case c : {Case{fish::kNibble, false}, Case{fish::kRubInZone, true}}) {
    fish::Fish& f = fish(0);
    fish::BehaviourArgument argument;
    if (c.zone) argument.zone = &manager_.context().zones.zones()[0];
    f.set_state(c.state, argument);
    bool held = false;
    for (int frame = 0; frame < 200 && f.state() == c.state && !held; ++frame) {
      f.update(0.02f);
      // A negative mode means the fins are held, since HoldFins sets −0.5.
      held = f.deformers.parts().find_part(model::kPartLeftFin)->mode < 0.0f;
    }
    EXPECT_TRUE(held) << "state " << c.state;
    // Finishing the behaviour must release both fins back to mode 1.
    f.finish_behaviour();
    EXPECT_EQ(f.deformers.parts().find_part(model::kPartLeftFin)->mode, 1.0f) << "released on leaving " << c.state;
    EXPECT_EQ(f.deformers.parts().find_part(model::kPartRightFin)->mode, 1.0f);
  }
}

TEST_F(DeformerBehaviours, ChaserAndQuarryRaiseTheirFinsAtOnce) {
  fish::Fish& chaser = fish(0);
  fish::Fish& quarry = fish(1);
  // Raises the morphs first, so that dropping them to 0 shows the chase's effect.
  chaser.deformers.SetMorphWeights(0.9f, 0.0f);
  quarry.deformers.SetMorphWeights(0.9f, 0.0f);
  fish::BehaviourArgument argument;
  argument.fish = &quarry;
  // Entering the chase also puts the quarry to flight. Both fish's speed morphs must drop to 0 at
  // once, not blend down.
  chaser.set_state(fish::kChase, argument);
  for (const fish::Fish* f : {&chaser, &quarry}) {
    for (const model::PartInstance* morph : f->deformers.active_morphs()) EXPECT_EQ(morph->morph_weight, 0.0f);
  }
  quarry.deformers.SetMorphWeights(0.9f, 0.0f);
  quarry.finish_behaviour();
  for (const model::PartInstance* morph : quarry.deformers.active_morphs()) {
    EXPECT_EQ(morph->morph_weight, 0.0f) << "and again when the flight ends";
  }
}

}  // namespace
