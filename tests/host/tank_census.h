#pragma once

// A census of the fish as a viewer sees them: the application with the
// generated content on a full screen of a given size runs for a stretch of
// simulated time with the tank cycle off, and every frame each fish's
// centre and length are taken to the screen. It tells how the fish use the
// height of the water between the sand and the top of the view, how long
// they look, whether the dwellers keep to the anemone and whether anything
// sinks into the sand. The tank measurement in bench/ prints it and a host
// test holds the default tank to it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app_harness.h"
#include "base/interval_scale.h"
#include "base/matrix.h"
#include "fish/behaviour.h"
#include "host/accelerators.h"
#include "model/pick.h"

namespace host_test {

struct TankCensus {
  // Fish-frames whose centre is on screen, by the height of the centre
  // between the sand under it and the top of the view: bottom, middle and
  // top third.
  std::array<std::uint64_t, 3> thirds{};
  std::uint64_t on_screen = 0;
  std::uint64_t fish_frames = 0;
  // On-screen lengths in pixels, nose to tail as drawn (turned fish look
  // shorter), one per fish-frame on screen.
  std::vector<float> school_lengths;
  std::vector<float> dweller_lengths;
  // The same fish seen side on at their depth.
  std::vector<float> school_side_lengths;
  std::vector<float> dweller_side_lengths;
  std::uint64_t dweller_frames = 0;
  std::uint64_t dwellers_by_anemone = 0;  // centre within reach of the zone named "anemone"
  std::uint64_t under_sand = 0;           // centre below the sand under it
  float deepest_under_sand = 0.0f;        // how far, at most
  int deepest_state = -1;                 // the behaviour state of that fish then
  bool deepest_dweller = false;
  double school_alignment = 0.0;          // mean cosine between the headings of school mates

  double share(int third) const {
    return on_screen == 0 ? 0.0 : static_cast<double>(thirds[static_cast<std::size_t>(third)]) / static_cast<double>(on_screen);
  }
  double dweller_share() const {
    return dweller_frames == 0 ? 0.0 : static_cast<double>(dwellers_by_anemone) / static_cast<double>(dweller_frames);
  }
  static float median(std::vector<float> values) {
    if (values.empty()) return 0.0f;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  }
};

// The sand's height over the swim box, found once by dropping rays on the
// sea set's objects and read back by bilinear interpolation.
class SandHeights {
 public:
  SandHeights(const scene::Scene& scene, const scene::AlignedBox& box, float step) : min_(box.min), step_(step) {
    columns_ = static_cast<int>(std::ceil((box.max.x - box.min.x) / step)) + 1;
    rows_ = static_cast<int>(std::ceil((box.max.z - box.min.z) / step)) + 1;
    heights_.assign(static_cast<std::size_t>(columns_ * rows_), box.min.y);
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const base::Vec3 top{min_.x + static_cast<float>(column) * step, box.max.y + 100.0f,
                             min_.z + static_cast<float>(row) * step};
        model::PickResult nearest;
        for (std::size_t i = 0; i < scene.sea_set_object_count() && i < scene.objects().size(); ++i) {
          const scene::SceneNode& object = *scene.objects()[i];
          if (object.mesh()) model::pick(*object.mesh(), {top, {0, -1, 0}}, &object.placement(), false, &nearest);
        }
        if (nearest.hit()) heights_[static_cast<std::size_t>(row * columns_ + column)] = nearest.position.y;
      }
    }
  }

  float at(float x, float z) const {
    const float fx = std::clamp((x - min_.x) / step_, 0.0f, static_cast<float>(columns_ - 1));
    const float fz = std::clamp((z - min_.z) / step_, 0.0f, static_cast<float>(rows_ - 1));
    const int x0 = std::min(static_cast<int>(fx), columns_ - 2 < 0 ? 0 : columns_ - 2);
    const int z0 = std::min(static_cast<int>(fz), rows_ - 2 < 0 ? 0 : rows_ - 2);
    const int x1 = std::min(x0 + 1, columns_ - 1);
    const int z1 = std::min(z0 + 1, rows_ - 1);
    const float tx = fx - static_cast<float>(x0);
    const float tz = fz - static_cast<float>(z0);
    const auto h = [&](int c, int r) { return heights_[static_cast<std::size_t>(r * columns_ + c)]; };
    return (h(x0, z0) * (1 - tx) + h(x1, z0) * tx) * (1 - tz) + (h(x0, z1) * (1 - tx) + h(x1, z1) * tx) * tz;
  }

 private:
  base::Vec3 min_;
  float step_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<float> heights_;
};

struct CensusOptions {
  int width = 1280;
  int height = 720;
  double seconds = 600.0;
  double frame_seconds = 1.0 / 30.0;
  // Empty: the default tank; else the tank is changed to this one (by the
  // tank change command, through its fade) before the census starts.
  std::string tank;
  // The automatic feeding drops food near the top of the view every minute
  // or so and draws every hungry fish up to it: the census counts how the
  // fish use the water on their own unless it is asked to feed them.
  bool feeding = false;
};

// Runs the census on a harness that has not made its application yet.
// Empty when the application does not start or the tank does not load.
inline std::optional<TankCensus> take_census(AppHarness& harness, const CensusOptions& options) {
  harness.set_screen(options.width, options.height);
  host::AquariumApplication& app = harness.make();
  if (!app.create_application()) return std::nullopt;
  harness.drain();
  host::AquariumScene& aquarium = app.aquarium();
  if (!aquarium.scene().loaded()) return std::nullopt;
  base::UserSettings& settings = base::user_settings();
  settings.set_flag(base::UserSettings::kCycleInOrder, false);
  settings.set_flag(base::UserSettings::kCycleRandom, false);
  if (!options.feeding) {
    settings.set_i32(base::UserSettings::kFeedingInterval, static_cast<std::int32_t>(base::kLastDurationPosition));
    aquarium.population().ReadIntervals();
  }
  if (!options.tank.empty()) {
    for (int step = 0; step < 4 && settings.text(base::UserSettings::kTankName, 64) != options.tank; ++step) {
      app.on_command(host::command::kNextTank);
      for (int frame = 0; frame < 200 && app.tank_fade().running(); ++frame) {
        harness.now += 0.1;
        app.render_frame();
      }
    }
    if (settings.text(base::UserSettings::kTankName, 64) != options.tank) return std::nullopt;
  }

  const scene::Camera& camera = aquarium.camera();
  const fish::FishManager& fish = aquarium.fish();
  const SandHeights sand(aquarium.scene(), fish.swim_box(), 2.0f);
  std::optional<base::Matrix> anemone;
  if (const scene::GroupBox* zone = aquarium.scene().tank_boxes().find("anemone")) {
    anemone = base::inverse(zone->transform);
  }

  TankCensus census;
  double alignment_sum = 0.0;
  std::uint64_t alignment_count = 0;
  for (double time = 0.0; time < options.seconds; time += options.frame_seconds) {
    harness.now += options.frame_seconds;
    app.render_frame();
    const gfx::Viewport view = camera.viewport();
    const base::Matrix view_projection = camera.view_projection();
    const auto to_screen = [&](const base::Vec3& p) -> std::optional<base::Vec3> {
      const base::Vec4 clip = base::transform(p, view_projection);
      if (!(clip.w > 0.0f)) return std::nullopt;
      return base::Vec3{(clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(view.width),
                        (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(view.height), clip.w};
    };
    const std::span<fish::Fish* const> all = fish.fish();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const fish::Fish& f = *all[i];
      ++census.fish_frames;
      const base::Vec3 centre = f.centre();
      const float floor = sand.at(centre.x, centre.z);
      if (centre.y < floor) {
        ++census.under_sand;
        if (floor - centre.y > census.deepest_under_sand) {
          census.deepest_under_sand = floor - centre.y;
          census.deepest_state = f.state();
          census.deepest_dweller = f.is_dweller;
        }
      }
      if (f.is_dweller) {
        ++census.dweller_frames;
        if (anemone) {
          const base::Vec3 local = base::transform_coord(centre, *anemone);
          if (std::abs(local.x) <= 1.0f && std::abs(local.y) <= 1.0f && std::abs(local.z) <= 1.0f) {
            ++census.dwellers_by_anemone;
          }
        }
      }
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (f.school != nullptr && f.school == all[j]->school) {
          alignment_sum += base::dot(f.forward(), all[j]->forward());
          ++alignment_count;
        }
      }
      const std::optional<base::Vec3> on = to_screen(centre);
      const std::optional<base::Vec3> sand_line = to_screen({centre.x, floor, centre.z});
      if (!on || !sand_line || on->x < 0.0f || on->x >= static_cast<float>(view.width)) continue;
      ++census.on_screen;
      const float height = sand_line->y > 0.0f ? (sand_line->y - on->y) / sand_line->y : 1.0f;
      ++census.thirds[static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(height * 3.0f)), 0, 2))];
      const base::Vec3 half = f.forward() * (f.length * 0.5f);
      const std::optional<base::Vec3> nose = to_screen(centre + half);
      const std::optional<base::Vec3> tail = to_screen(centre - half);
      const float drawn = nose && tail ? std::hypot(nose->x - tail->x, nose->y - tail->y) : 0.0f;
      const float side_on = f.length * camera.projection().m[1][1] * 0.5f * static_cast<float>(view.height) / on->z;
      (f.is_dweller ? census.dweller_lengths : census.school_lengths).push_back(drawn);
      (f.is_dweller ? census.dweller_side_lengths : census.school_side_lengths).push_back(side_on);
    }
  }
  census.school_alignment = alignment_count == 0 ? 0.0 : alignment_sum / static_cast<double>(alignment_count);
  return census;
}

}  // namespace host_test
