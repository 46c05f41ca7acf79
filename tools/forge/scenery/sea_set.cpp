#include "forge/scenery/sea_set.h"

#include "base/matrix.h"
#include "forge/scenery/scenery_meshes.h"

namespace forge::scenery {

scene::GroupBox aligned_group_box(std::string name, const base::Vec3& centre, const base::Vec3& size) {
  scene::GroupBox box;
  box.name = std::move(name);
  box.transform = base::scaling(size) * base::translation(centre);
  return box;
}

SeaSetPlan sea_set_plan() {
  SeaSetPlan plan;
  plan.objects.push_back({kFloorMesh, kKindFromMesh, base::identity()});
  plan.objects.push_back({kBackWallMesh, kKindFromMesh, base::identity()});
  // The camera looks at the tank through the front glass, close enough for
  // the fish to read at a glance and nearly level, so the top of the view
  // that keeps fish in sight is where the picture ends. Its eye is at the
  // middle of the water in front, where fish visiting the glass come to.
  plan.record.set_camera(0.75f, 1.0f, 400.0f, {0.0f, 17.0f, -62.0f}, {0.04f, 0.0f, 0.0f});
  // Light from above, a little from the front left.
  plan.record.set_light_direction(base::normalize(base::Vec3{0.25f, -1.0f, 0.35f}));
  // One pattern tile covers 40 units; 64 frames at 20 per second.
  plan.record.set_pattern({3.2f, 3.2f}, 20.0f, {0.012f, 0.008f});
  // The swim box: the water the view shows, as wide as the view at its
  // middle, from just above the highest sand at the back to a little below
  // the top of the view at the middle of the tank. Seen in perspective the
  // top third of the picture holds more water than the bottom third, so a
  // box reaching higher would leave the water by the sand nearly empty.
  plan.zones.boxes().push_back(aligned_group_box("ocean", {0.0f, 20.25f, 0.0f}, {88.0f, 31.5f, 40.0f}));
  // Only the centre of "bubble" counts (where the bubbles set off): a short
  // column standing on the sand at the left.
  plan.zones.boxes().push_back(aligned_group_box("bubble", {-34.0f, 3.0f, 12.0f}, {3.0f, 6.0f, 3.0f}));
  return plan;
}

}  // namespace forge::scenery
