// Drawing the anemone on a recording device with the program's own
// effects: the body as a part, the tentacles in batches of three copies of
// the hand, each batch with its palette and the shade of its last tentacle.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "anemone_fixture.h"
#include "forge/look/effect_sources.h"
#include "platform/recording_device.h"
#include "render/effect_file.h"
#include "render/shared_constants.h"
#include "render/shared_params.h"
#include "scene/anemone.h"
#include "scene/scene_renderer.h"
#include "support/temp_folder.h"

namespace {

using scene::Anemone;

class TentacleDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path() / "Shader");
    for (const forge::NamedEffect& file : forge::effect_files()) {
      const auto bytes = render::encode_effect_file(file.effect);
      ASSERT_TRUE(bytes) << file.name;
      std::ofstream out(folder_.path() / "Shader" / (file.name + ".fxo"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
    devices_.devices = {&device_};
    const std::string program_folder = folder_.path().string() + "/";
    ASSERT_TRUE(render::load_shared_effect(shared_, pools_, devices_, program_folder));
    ASSERT_TRUE(renderer_.load(program_folder, 1));
    constants_.set_camera(base::look_at_lh({0, 2, -6}, {0, 0.5f, 0}, {0, 1, 0}), base::identity(),
                          base::perspective_fov_lh(0.8f, 1.5f, 0.1f, 100.0f));
    render::Light light;
    light.diffuse = {0.5f, 0.5f, 0.5f, 1};
    constants_.set_light(light);
  }

  // The triangle counts of the draws recorded since the last clear.
  std::vector<std::uint32_t> draws() const {
    std::vector<std::uint32_t> counts;
    for (const std::string& call : device_.calls) {
      unsigned type = 0, first = 0, count = 0;
      int base = 0;
      if (std::sscanf(call.c_str(), "draw_indexed %u %d %u %u", &type, &base, &first, &count) == 4) {
        counts.push_back(count);
      }
    }
    return counts;
  }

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

  test_support::TempFolder folder_;
  gfx::RecordingDevice device_;
  render::RenderDevices devices_;
  render::EffectPools pools_;
  render::EffectSet shared_{devices_, pools_};
  scene::SceneRenderer renderer_{devices_, pools_};
  render::SharedConstants constants_{shared_, devices_};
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
