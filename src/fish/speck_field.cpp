/*
 * Moves the specks of a SpeckField and writes one square for each of them on every update.
 * set_count scatters new specks at random through the box, and each speck then drifts with its own
 * velocity. When a speck's life runs out, the life is renewed and the velocity bends a fifth of
 * the way toward a fresh random one. Specks that leave the box are put back on its faces. Each
 * square samples one of kFrames horizontal bands of the texture, chosen by the speck's index.
 */
#include "fish/speck_field.h"

#include <algorithm>
#include <cmath>

#include "fish/particle_scale.h"
#include "fish/random_vector.h"

namespace fish {
namespace {

constexpr float kShortestLife = 4.0f;
constexpr float kLifeRange = 6.0f;
// Half-sizes run from kSmallest up to kSmallest + kSizeRange: 0.03 to 0.24 with a scale of 3.
constexpr float kSmallest = 0.01f * kParticleScale;
constexpr float kSizeRange = 0.07f * kParticleScale;  // at a size percentage of 100
constexpr base::Vec3 kDrift{2.5f, 1.5f, 2.5f};
// A speck that runs into a side or the floor loses this share of its life.
constexpr float kLifeAtWall = 0.95f;

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool inside(const base::Vec3& p, const scene::AlignedBox& box) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

}  // namespace

float SpeckField::fresh_life() { return kShortestLife + kLifeRange * random_.unit(); }

float SpeckField::fresh_half_size(int size_percentage) {
  // At a percentage of 50 the range is halved: half-sizes run from 0.03 to 0.135.
  const float share = static_cast<float>(std::clamp(size_percentage, 0, 100)) * 0.01f;
  return kSmallest + random_.unit() * (share * kSizeRange);
}

base::Vec3 SpeckField::fresh_velocity() { return random_spread_vector(random_, kDrift); }

void SpeckField::set_box(const scene::AlignedBox& box) {
  box_ = box;
  // The old box's specks are dropped; set_count fills the new box.
  count_ = 0;
  drawn_ = 0;
}

void SpeckField::set_count(int n, int size_percentage) {
  n = std::clamp(n, 0, kCapacity);
  // Shrinking keeps the first n specks untouched and trims the drawn count, so vertices() shows no
  // square past them.
  if (count_ >= n) {
    count_ = n;
    drawn_ = std::min(drawn_, n);
    return;
  }
  for (int k = count_; k < n; ++k) {
    Speck& s = specks_[static_cast<std::size_t>(k)];
    s.life = fresh_life();
    s.half_size = fresh_half_size(size_percentage);
    s.velocity = fresh_velocity();
    // Each new speck uses its draws in a fixed order: life, size, the six velocity draws, then x,
    // y and z.
    const float rx = random_.unit();
    const float ry = random_.unit();
    const float rz = random_.unit();
    s.position = {box_.min.x + rx * (box_.max.x - box_.min.x), box_.min.y + ry * (box_.max.y - box_.min.y),
                  box_.min.z + rz * (box_.max.z - box_.min.z)};
  }
  count_ = n;
}

void SpeckField::resize(int size_percentage) {
  for (int k = 0; k < count_; ++k) specks_[static_cast<std::size_t>(k)].half_size = fresh_half_size(size_percentage);
}

void SpeckField::update(float dt, float light_level) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  // The colour is worked out only when the light changes; forget_light's -1 forces it at the next
  // update.
  if (light_level != light_level_) {
    light_level_ = light_level;
    colour_ = particle_colour(light_level, kAlphaOffset);
  }
  drawn_ = 0;
  for (int k = 0; k < count_; ++k) {
    Speck& s = specks_[static_cast<std::size_t>(k)];
    s.life -= dt;
    // An expired speck stays in place this frame; its new life lasts 4 to 10 seconds.
    if (s.life < 0.0f) {
      s.life = fresh_life();
      s.velocity = s.velocity * 0.8f + fresh_velocity() * 0.2f;
    } else {
      s.position += s.velocity * dt;
      if (!inside(s.position, box_)) {
        if (s.position.y >= box_.max.y) {
          // Out through the top: back on the top face, heading down.
          s.position.y = box_.max.y;
          s.life = fresh_life();
          s.velocity = fresh_velocity();
          if (s.velocity.y > 0.0f) s.velocity.y = -s.velocity.y;
        } else {
          // The remaining life is multiplied by 0.95, so 8 s becomes 7.6 s, and the speck is
          // clamped onto the face it crossed.
          s.life *= kLifeAtWall;
          s.position.y = std::max(s.position.y, box_.min.y);
          // The max keeps the bounds in order for std::clamp even when a box's max lies below its
          // min.
          s.position.x = std::clamp(s.position.x, box_.min.x, std::max(box_.min.x, box_.max.x));
          s.position.z = std::clamp(s.position.z, box_.min.z, std::max(box_.min.z, box_.max.z));
        }
      }
    }
    // A speck that went wrong starts again in the middle of the box.
    if (!finite(s.position) || !finite(s.velocity) || !std::isfinite(s.life)) {
      // The box centre gives a finite place to start from again.
      s.position = (box_.min + box_.max) * 0.5f;
      s.velocity = {};
      s.life = kShortestLife;
    }
    // Speck k samples band k % 4: speck 5 reads v from 0.25 to 0.5.
    const float frame = static_cast<float>(k % kFrames);
    const SquareUv uv{0.0f, 1.0f, frame / kFrames, (frame + 1.0f) / kFrames};
    // drawn_ counts the squares written so far, so squares are packed with no gaps.
    const auto first = static_cast<std::size_t>(drawn_) * kVerticesPerSquare;
    write_square(std::span<ParticleVertex, kVerticesPerSquare>(vertices_.data() + first, kVerticesPerSquare),
                 s.position, s.half_size, colour_, uv);
    ++drawn_;
  }
}

}  // namespace fish
