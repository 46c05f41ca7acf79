/*
 * Gives scene tests a SceneRenderer that draws with the program's own effects onto a recording
 * device. SetUp writes every effect from forge::effect_files() as an encoded .fxo file under a
 * temporary Shader folder. It then points the device list at the recording device and loads the
 * shared effect set and the renderer from that folder. Last, it sets a camera and a light in the
 * shared constants. A test clears the device's calls, draws, and reads back what was sent through
 * draws().
 */
#pragma once
// The scene renderer with the program's own effects on a recording device,
// for tests that check what a draw would send.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forge/look/effect_sources.h"
#include "platform/recording_device.h"
#include "render/effect_file.h"
#include "render/shared_constants.h"
#include "render/shared_params.h"
#include "scene/scene_renderer.h"
#include "support/temp_folder.h"

namespace scene_test {

class SceneEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.path() / "Shader");
    for (const forge::NamedEffect& file : forge::effect_files()) {
      const auto bytes = render::encode_effect_file(file.effect);
      // A failed encoding stops SetUp here, with the effect's name in the message, before any
      // half-written folder is loaded.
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
      // Only calls that fill all four fields count, so render states and other calls are skipped;
      // the fourth field is the triangle count, so a box drawn as 12 triangles adds 12.
      if (std::sscanf(call.c_str(), "draw_indexed %u %d %u %u", &type, &base, &first, &count) == 4) {
        counts.push_back(count);
      }
    }
    return counts;
  }

  test_support::TempFolder folder_;
  gfx::RecordingDevice device_;
  render::RenderDevices devices_;
  render::EffectPools pools_;
  // These three are built from devices_ and pools_, and members are constructed in declaration
  // order, so they must stay below those two.
  render::EffectSet shared_{devices_, pools_};
  scene::SceneRenderer renderer_{devices_, pools_};
  render::SharedConstants constants_{shared_, devices_};
};

}  // namespace scene_test
