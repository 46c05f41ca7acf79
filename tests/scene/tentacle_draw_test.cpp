// Drawing the anemone on a recording device with the program's own
// effects: the body as a part, the tentacles in batches of three copies of
// the hand, each batch with its palette and the shade of its last tentacle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "anemone_fixture.h"
#include "effects_fixture.h"
#include "render/shared_params.h"
#include "scene/anemone.h"

namespace {

using scene::Anemone;

class TentacleDraw : public scene_test::SceneEffects {
 protected:
  // A matrix of the skinning palette as the shaders see it.
  base::Matrix palette(std::size_t index) {
    base::Matrix m;
    std::memcpy(&m, pools_.pool_for(&device_)->bytes().data() +
                        render::shared_param(render::kSlotSkinPalettes)->offset + index * 64,
                64);
    return m;
  }

  std::int32_t skin_bones() {
    std::int32_t value = 0;
    std::memcpy(&value,
                pools_.pool_for(&device_)->bytes().data() + render::shared_param(render::kSlotSkinBones)->offset, 4);
    return value;
  }
};

TEST_F(TentacleDraw, SevenTentaclesDrawAsBatchesOfThreeThreeAndOne) {
  scene::AnemoneParams params;
  params.bones_per_vertex = 3;
  params.base_colour = 0x00FFFFFF;
  base::CrtRandom random(12);
  Anemone anemone(scene_test::anemone_mesh({scene_test::ring_data(7, params), 2.0f}), base::identity(),
                  model::kKindActinia, random);
  ASSERT_EQ(anemone.hand_triangle_count(), 8u);
  std::vector<scene::SceneNode*> objects{&anemone};

  device_.clear_calls();
  renderer_.draw_first_pass(constants_, objects, 0, {});
  // The body's box, then the tentacles: 3 + 3 + 1 copies of 8 triangles.
  EXPECT_EQ(draws(), (std::vector<std::uint32_t>{12, 24, 24, 8}));

  // The last batch: tentacle 7 in draw order, in slot 0 of the palette,
  // and its shade over the hand's height.
  const std::uint32_t last = anemone.draw_order()[6];
  std::array<base::Matrix, model::kTentacleBones> bones;
  model::tentacle_bones(anemone.tentacles(), last, bones);
  for (std::size_t b = 0; b < bones.size(); ++b) EXPECT_EQ(palette(b), bones[b]) << "bone " << b;
  const float shade = anemone.tentacles().tentacles()[last].scale.shade;
  EXPECT_EQ(device_.uniforms["s_vTentParam"], (std::vector<float>{shade * 0.5f, 0, 0, 0}));
  EXPECT_EQ(skin_bones(), 2);
  // The colours follow the light level (luminance 0.5 here).
  const std::vector<float>& base = device_.uniforms["s_cBaseColor"];
  ASSERT_EQ(base.size(), 4u);
  for (float value : base) EXPECT_NEAR(value, 0.5f, 1e-6f);
}

TEST_F(TentacleDraw, WireframeDrawsTheTentaclesWithTheLineTechnique) {
  Anemone anemone(scene_test::anemone_mesh({scene_test::ring_data(4), 1.0f}), base::identity(),
                  model::kKindActinia);
  std::vector<scene::SceneNode*> objects{&anemone};
  const std::string technique(renderer_.actinia().technique_name());
  device_.clear_calls();
  renderer_.draw_plain(constants_, objects);
  EXPECT_EQ(draws(), (std::vector<std::uint32_t>{12, 24, 8}));
  EXPECT_EQ(renderer_.actinia().technique_name(), technique) << "the previous technique again";
}

TEST_F(TentacleDraw, AnAnemoneWithoutHandDrawsOnlyItsBody) {
  Anemone anemone(scene_test::anemone_mesh({scene_test::ring_data(4), 1.0f, false}), base::identity(),
                  model::kKindActinia);
  std::vector<scene::SceneNode*> objects{&anemone};
  device_.clear_calls();
  renderer_.draw_first_pass(constants_, objects, 0, {});
  EXPECT_EQ(draws(), (std::vector<std::uint32_t>{12}));
}

}  // namespace
