// The default tank at 1280 x 720 on a real OpenGL device while things move:
// a fish opening its mouth for a bite, and plants swaying. The pictures are
// left in the build folder, or in the folder $PT_PICTURES names, for a
// person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app_harness.h"
#include "base/png.h"
#include "fish/behaviour.h"
#include "fish/fake_food.h"
#include "scene/animated_node.h"
#include "support/gl_window.h"

namespace {

using base::Vec3;
using host_test::AppHarness;

// Frames of a slow device: each one is a whole software render at 1280 x
// 720, so the tests take few of them.
constexpr double kFrame = 1.0 / 15.0;

std::filesystem::path picture_folder() {
  if (const char* chosen = std::getenv("PT_PICTURES"); chosen != nullptr && *chosen != '\0') return chosen;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}

void save(const gfx::Image& picture, const std::string& name) {
  base::write_png_file(picture_folder() / name, static_cast<std::uint32_t>(picture.width),
                       static_cast<std::uint32_t>(picture.height), 4, picture.rgba,
                       static_cast<std::size_t>(picture.width) * 4);
}

class LivingTankGl : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.services.create_device = [this](platform::Window& window, const gfx::PresentParams& params,
                                             std::string* why) -> std::unique_ptr<gfx::Device> {
      (void)window;
      (void)params;
      if (!gl_.open(1280, 720, why, "living tank")) return nullptr;
      return std::move(gl_.device);
    };
    ASSERT_TRUE(app_.create_application());
    harness_.drain();
    ASSERT_NE(app_.device(), nullptr);
    ASSERT_TRUE(app_.aquarium().scene().loaded());
    run(0.4);
  }
  void TearDown() override { app_.aquarium().fish().set_food_source(nullptr); }

  void run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-6; t += kFrame) frame();
  }
  void frame() {
    harness_.now += kFrame;
    app_.render_frame();
  }
  // The screen pixel of a world point.
  std::pair<int, int> pixel_of(const Vec3& point) const {
    const scene::Camera& camera = app_.aquarium().camera();
    const gfx::Viewport view = camera.viewport();
    const base::Vec4 clip = base::transform(point, camera.view_projection());
    return {view.x + static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(view.width)),
            view.y + static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(view.height))};
  }

  test_support::GlWindow gl_;
  AppHarness harness_{"Brinewick.scr /r"};
  host::AquariumApplication& app_ = harness_.make();
};

TEST_F(LivingTankGl, AFishBitingAtFoodShowsItsOpenMouth) {
  // A fish of the schooling kind brought close in front of the camera,
  // swimming across the view, with a flake ahead of its mouth.
  fish::FishManager& manager = app_.aquarium().fish();
  fish::Fish* chosen = nullptr;
  for (fish::Fish* f : manager.fish()) {
    if (f->kind == 10008 && chosen == nullptr) chosen = f;
  }
  ASSERT_NE(chosen, nullptr);
  fish::Fish& f = *chosen;
  const scene::Camera& camera = app_.aquarium().camera();
  const Vec3 across = base::normalize(base::row3(camera.view_inverse(), 0));
  const Vec3 up{0, 1, 0};
  const Vec3 right = base::normalize(base::cross(up, across));
  const Vec3 place = camera.eye() + camera.forward() * 22.0f - across * (0.3f * f.length);
  base::Matrix transform = base::identity();
  const Vec3 rows[4] = {right, up, across, place};
  for (int r = 0; r < 4; ++r) {
    transform.m[r][0] = rows[r].x;
    transform.m[r][1] = rows[r].y;
    transform.m[r][2] = rows[r].z;
  }
  f.place(transform);
  fish_kit::FakeFood food;
  manager.set_food_source(&food);
  fish::BehaviourArgument argument;
  argument.food = food.add(f.mouth() + across * (0.25f * f.length));
  f.set_state(fish::kBite, argument);
  model::PartInstance* mouth = f.deformers.mouth();
  ASSERT_NE(mouth, nullptr);

  // The bite: the mouth opens as the fish closes in; pictures as it goes.
  const auto [mouth_x, mouth_y] = pixel_of(f.mouth());
  ASSERT_GT(mouth_x, 100);
  ASSERT_LT(mouth_x, 1180);
  const gfx::Image closed = app_.device()->read_back();
  int step = 0;
  bool open = false;
  while (!open && step < 45) {
    frame();
    open = mouth->holding_middle();
    if (++step % 3 == 0) save(app_.device()->read_back(), "bite_" + std::to_string(step / 3) + ".png");
  }
  ASSERT_TRUE(open) << "the mouth opened within three seconds";
  const gfx::Image wide_open = app_.device()->read_back();
  save(wide_open, "bite_open.png");

  // Around the mouth the picture changed: lips apart, the dark throat.
  const auto [x, y] = pixel_of(f.mouth());
  int changed = 0;
  for (int dy = -12; dy <= 12; ++dy) {
    for (int dx = -12; dx <= 12; ++dx) {
      const int px = std::clamp(x + dx, 0, wide_open.width - 1);
      const int py = std::clamp(y + dy, 0, wide_open.height - 1);
      const std::uint32_t a = wide_open.pixel(px, py);
      const std::uint32_t b = closed.pixel(px, py);
      const int d = std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF)) +
                    std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
                    std::abs(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF));
      if (d > 60) ++changed;
    }
  }
  EXPECT_GT(changed, 30) << "the open mouth is plain to see at " << x << ", " << y;
}

TEST_F(LivingTankGl, PlantsSwayFromFrameToFrame) {
  // Four pictures half a second apart, with the fish gone so that only the
  // scenery and the water move.
  app_.aquarium().clear_fish(false);
  std::vector<std::pair<const scene::AnimatedNode*, base::Matrix>> tips;
  for (const scene::SceneNode* object : app_.aquarium().scene().objects()) {
    const auto* plant = dynamic_cast<const scene::AnimatedNode*>(object);
    if (plant != nullptr && !plant->parts().empty() && plant->parts()[0].palette != nullptr) {
      tips.emplace_back(plant, plant->parts()[0].palette->back());
    }
  }
  EXPECT_GE(tips.size(), 6u) << "the default tank's plants are skinned and animated";
  for (int i = 0; i < 4; ++i) {
    run(0.5);
    save(app_.device()->read_back(), "sway_" + std::to_string(i) + ".png");
  }
  for (const auto& [plant, before] : tips) {
    EXPECT_NE(plant->parts()[0].palette->back(), before) << "a plant's top bone has not moved";
  }
}

}  // namespace
