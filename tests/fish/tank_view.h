#pragma once

// The default tank's camera over the shipped swim box, in a 1280 x 720 view:
// what food is dropped through and bubbles rise in front of.

#include "base/user_settings.h"
#include "base/vector.h"
#include "fish/water_effects.h"
#include "scene/camera.h"
#include "scene/sea_set_record.h"
#include "shipped_tank.h"

namespace fish_kit {

struct TankView {
  TankView() {
    camera.resize({0, 0, 1280, 720}, false);
    scene::SeaSetRecord record;
    record.set_camera(0.75f, 1.0f, 400.0f, {0.0f, 17.0f, -62.0f}, {0.04f, 0.0f, 0.0f});
    camera.apply_tank(kShippedSwimBox, record);
  }
  // The point of the view (pixels from its top-left corner) where a world
  // point shows.
  base::Vec2 screen_point(const base::Vec3& world) const {
    const base::Vec4 clip = base::transform(world, camera.view_projection());
    return {(clip.x / clip.w + 1.0f) * 0.5f * 1280.0f, (1.0f - clip.y / clip.w) * 0.5f * 720.0f};
  }
  scene::Camera camera;
};

// Where the default tank's bubbles set off.
inline const base::Vec3 kShippedBubbleSource{-34.0f, 3.0f, 12.0f};

// A settings record with the bubble and speck settings: streams rising from
// the source at the emitter's middle, at the given rates and speck count
// percentage, specks of full size.
inline base::UserSettings bubble_settings(int burst_rate, int big_rate, int specks) {
  base::UserSettings settings;
  settings.set_u32(base::UserSettings::kBubbleFlags, fish::WaterEffects::kRiseFromSource);
  settings.set_i32(base::UserSettings::kBubbleEmitter, 50);
  settings.set_i32(base::UserSettings::kSmallBubbleRate, burst_rate);
  settings.set_i32(base::UserSettings::kBubbleSpare, 25);
  settings.set_i32(base::UserSettings::kBigBubbleRate, big_rate);
  settings.set_i32(base::UserSettings::kSpeckCount, specks);
  settings.set_i32(base::UserSettings::kSpeckSize, 100);
  return settings;
}

}  // namespace fish_kit
