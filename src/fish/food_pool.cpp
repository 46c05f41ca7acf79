/*
 * Keeps up to 64 food flakes in fixed slots that move between a free chain and an active chain.
 * drop pops free slots, fills them and pushes them onto the active chain. update walks the active
 * chain: it moves each flake by the drift tables, sends flakes that leave back to the free chain,
 * and packs one square for each survivor into vertices_, which DrawFood then draws. Each slot
 * carries a generation that vacate bumps, so a FoodHandle kept by a fish stops matching once its
 * flake is gone or its slot is reused.
 */
#include "fish/food_pool.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "fish/random_vector.h"
#include "fish/system_texture.h"
#include "fish/view_section.h"
#include "scene/camera.h"

namespace fish {
namespace {

// Update uses this to clear a flake whose position has become NaN or infinite.
bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The view cones a fish looks for food in, tried in this order: half-angle
// (radians) and how far ahead of the head, in fish lengths, the apex lies.
struct ViewCone {
  float half_angle;
  float apex;
};
// Ordered from the narrowest cone, nearest the head, to the widest, furthest ahead. find_in_view
// returns a flake from the first cone that holds one, so a narrow-cone flake wins over any flake
// that only a wider cone sees.
constexpr std::array<ViewCone, 4> kViewCones = {
    ViewCone{0.34906586f, 0.2f}, ViewCone{0.5235988f, 0.33f}, ViewCone{1.0471976f, 0.66f},
    ViewCone{2.0943952f, 1.2f}};

}  // namespace

FoodPool::FoodPool(base::CrtRandom& random) : random_(random) {
  // Derives the levels from the default box: y from 5 to 55 gives a floor level of 7.5 and a mid
  // level of 30.
  set_swim_box(box_);
  colour_ = particle_colour(1.0f, kAlphaOffset);
}

// The camera from set_camera wins; the fallback may still be null, which callers check.
const scene::Camera* FoodPool::camera() const { return camera_ != nullptr ? camera_ : scene::Camera::current(); }

void FoodPool::set_swim_box(const scene::AlignedBox& box) {
  box_ = box;
  floor_level_ = box.min.y + (box.max.y - box.min.y) * 0.05f;
  mid_level_ = box.min.y + (box.max.y - box.min.y) * 0.5f;
}

// Callers must also take the node off the active chain; every caller here does so by returning
// false from a chain filter.
void FoodPool::vacate(int node) {
  const auto i = static_cast<std::size_t>(node);
  in_use_[i] = false;
  flakes_[i].claimed = false;
  flakes_[i].being_eaten = false;
  ++flakes_[i].generation;
  --in_water_;
}

int FoodPool::drop(int n, const base::Vec3& p, float spread, float sink) {
  if (!drift_drawn_ && n > 0) {
    drift_ = DriftTables(random_);
    drift_drawn_ = true;
  }
  int dropped = 0;
  for (; dropped < n; ++dropped) {
    // kEnd means all slots are in water, so fewer than n flakes may drop.
    const int node = chains_.pop(Chains::kFree);
    if (node == Chains::kEnd) break;
    FoodItem& flake = flakes_[static_cast<std::size_t>(node)];
    flake.position = p + random_spread_vector(random_, {spread, spread, spread});
    flake.size = kMinSize + random_.unit() * (kMaxSize - kMinSize);
    // The phase offsets this flake's time into the drift tables, so flakes dropped together read
    // different entries.
    flake.phase = static_cast<std::uint8_t>(random_.unit() * 255.0f);
    flake.sink_speed = sink;
    flake.base_sink_speed = sink;
    flake.claimed = false;
    flake.being_eaten = false;
    in_use_[static_cast<std::size_t>(node)] = true;
    chains_.push(kActive, node);
    ++in_water_;
  }
  tally_.dropped += static_cast<std::uint64_t>(dropped);
  return dropped;
}

int FoodPool::DropAtScreenPoint(float x, float y) {
  // During a drag, moving down the view (larger y) deepens by 10% (0.3 to 0.33 to 0.363, capped at
  // 1) and moving up makes the drop shallower by 10%.
  if (time_ - last_drop_time_ > kDragTime) {
    depth_fraction_ = (random_.unit() + 1.0f) * 0.2f;
  } else if (y > last_drop_y_) {
    depth_fraction_ = std::min(depth_fraction_ * 1.1f, 1.0f);
  } else if (y < last_drop_y_) {
    depth_fraction_ = std::min(depth_fraction_ * 0.9f, 1.0f);
  }
  // Recorded before the camera and level checks, so a drop that fails still continues the drag.
  last_drop_y_ = y;
  last_drop_time_ = time_;

  const scene::Camera* view = camera();
  if (view == nullptr) return 0;
  // Default box z runs from -25 to 25, so a fraction of 0.3 gives z = -10; the ray distance is
  // taken relative to the eye's z.
  const float z = box_.min.z + (box_.max.z - box_.min.z) * depth_fraction_;
  const std::optional<base::Vec3> hit = ray_through_view_section(*view, x, y, z - view->eye().z);
  // The negated test also rejects a NaN y.
  if (!hit || !(hit->y >= mid_level_)) return 0;
  // Truncates the count: unit() = 0.5 gives 4 flakes.
  const int n = static_cast<int>(1.0f + random_.unit() * 7.0f);
  const float spread = 0.01f + random_.unit() * 0.015f;
  const float sink = 0.01f + random_.unit() * 0.015f;
  return drop(n, *hit, spread, sink);
}

void FoodPool::auto_feed(int fish_count) {
  const scene::Camera* view = camera();
  if (view == nullptr) return;
  // Example: 10 fish with 3 flakes in water want 7 more.
  int wanted = fish_count - in_water_;
  // time_ does not advance inside this loop, so every drop after the first continues the same drag
  // and adjusts the depth by its y.
  while (wanted > 0) {
    const gfx::Viewport viewport = view->viewport();
    const float x = (0.15f + random_.unit() * 0.8f) * static_cast<float>(viewport.width);
    const float y = (0.05f + random_.unit() * 0.15f) * static_cast<float>(viewport.height);
    const int dropped = DropAtScreenPoint(x, y);
    // A drop of none means the pool is full or the point missed the water; stopping here keeps the
    // loop from running for ever.
    if (dropped == 0) break;
    wanted -= dropped;
  }
}

void FoodPool::update(float dt, float light_level) {
  // Negative or non-finite steps count as 0, so time_ never goes back.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  time_ += dt;
  // light_level_ starts at -1, so the first update recomputes the colour for any real level.
  if (light_level != light_level_) {
    light_level_ = light_level;
    colour_ = particle_colour(light_level, kAlphaOffset);
  }
  int written = 0;
  chains_.filter(kActive, Chains::kFree, [&](int node) {
    FoodItem& flake = flakes_[static_cast<std::size_t>(node)];
    // Flakes being eaten or with zero sink speed stay in place but are still drawn.
    if (!flake.being_eaten && flake.sink_speed != 0.0f) {
      const base::Vec3 v = drift_.at(static_cast<double>(flake.phase) + time_);
      // Scales the table value per 1/60 second: at dt = 1/60 a flake moves by exactly the drift
      // value times its sink speed.
      const float m = dt * 60.0f * flake.sink_speed;
      // Only y moves before the floor and top checks, so a flake that leaves never has its x and z
      // moved.
      flake.position.y += v.y * m;
      if (flake.position.y < floor_level_) {
        vacate(node);
        ++tally_.floored;
        return false;
      }
      // A flake carried up out of the water is gone as well: it must not
      // hang above the tank for ever.
      if (v.y * m > 0.0f && flake.position.y > box_.max.y) {
        vacate(node);
        ++tally_.risen;
        return false;
      }
      flake.position.x += v.x * m;
      flake.position.z += v.z * m;
    }
    if (!finite(flake.position) || !std::isfinite(flake.size)) {
      vacate(node);
      ++tally_.cleared;
      return false;
    }
    // written counts only survivors, so the squares pack from index 0 and never exceed 64 squares.
    const auto first = static_cast<std::size_t>(written) * kVerticesPerSquare;
    write_square(std::span<ParticleVertex, kVerticesPerSquare>(vertices_.data() + first, kVerticesPerSquare),
                 flake.position, flake.size, colour_, SquareUv{});
    ++written;
    return true;
  });
  drawn_ = written;
}

FoodHandle FoodPool::find_in_view(const base::Matrix& body_frame, float length) {
  // Row 2 of the body frame is taken as forward and its translation as the head position.
  const base::Vec3 forward = base::row3(body_frame, 2);
  const base::Vec3 origin = base::translation_of(body_frame);
  for (const ViewCone& cone : kViewCones) {
    const base::Vec3 apex = origin + forward * (cone.apex * length);
    const float cosine = std::cos(cone.half_angle);
    // Walks the chain newest first and returns the first unclaimed flake in the cone, not the
    // nearest one.
    for (int node = chains_.head(kActive); node != Chains::kEnd; node = chains_.next(node)) {
      FoodItem& flake = flakes_[static_cast<std::size_t>(node)];
      if (flake.claimed) continue;
      const base::Vec3 d = flake.position - apex;
      const float ahead = base::dot(forward, d);
      // The flake must lie in front of the apex, with the cosine of its angle off forward at least
      // the cone's cosine.
      if (ahead > 0.0f && ahead >= cosine * base::length(d)) return FoodHandle::of(&flake);
    }
  }
  return {};
}

bool FoodPool::present(const FoodHandle& food) const {
  if (!food) return false;
  // The offset must fall inside this pool's array, and the generation must match, so a handle to a
  // vacated or refilled slot is rejected.
  const std::ptrdiff_t i = food.item - flakes_.data();
  if (i < 0 || i >= kCapacity) return false;
  const auto index = static_cast<std::size_t>(i);
  return in_use_[index] && flakes_[index].generation == food.generation;
}

void FoodPool::remove(const FoodHandle& food) {
  if (!present(food)) return;
  const int target = static_cast<int>(food.item - flakes_.data());
  // Walks the active chain to unlink only the target; the eaten tally counts only flakes that were
  // present.
  chains_.filter(kActive, Chains::kFree, [&](int node) {
    if (node != target) return true;
    vacate(node);
    return false;
  });
  ++tally_.eaten;
}

void FoodPool::reset() {
  chains_.filter(kActive, Chains::kFree, [&](int node) {
    vacate(node);
    ++tally_.cleared;
    return false;
  });
  // The old vertices remain, but DrawFood draws nothing until the next update.
  drawn_ = 0;
}

bool FoodPool::load_texture(render::TextureManager& textures, std::string_view program_folder) {
  // Releases any earlier texture first, so loading again does not hold two.
  release_texture(textures);
  texture_ = load_system_texture(textures, program_folder, "Food.dds");
  return texture_ != nullptr;
}

void FoodPool::release_texture(render::TextureManager& textures) {
  if (texture_ != nullptr) textures.release(texture_);
  texture_ = nullptr;
}

void FoodPool::DrawFood(ParticleRenderer& renderer, std::size_t device, bool untextured) const {
  if (drawn_ == 0) return;
  // An empty handle draws plain squares of the flakes' colour.
  const gfx::TextureHandle texture = untextured || texture_ == nullptr ? gfx::TextureHandle{} : texture_->main(device);
  renderer.draw(vertices(), texture, ParticleBlend::Alpha);
}

}  // namespace fish
