/*
 * Runs the bubbles and specks of a tank. Settings changes reach it through ApplySettings and the
 * setters, which clamp each value, write it back to the settings record and recompute the derived
 * intervals or emitter place. SetTank fixes the box, source, surface level and emitter range that
 * Update and set_off then read. Update moves every particle, fires bursts and big bubbles on their
 * timers, and passes the frame's full time to the specks. Draw hands the vertex lists to the
 * renderer with the textures from Create, which Release must later return to the same manager.
 */
#include "fish/water_effects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "fish/bubble_rates.h"
#include "fish/system_texture.h"
#include "fish/view_section.h"
#include "scene/camera.h"

namespace fish {
namespace {

using Settings = base::UserSettings;

constexpr std::array<const char*, 3> kTextureNames = {"PB.dds", "SB.dds", "NT.dds"};
constexpr std::size_t kSmallTexture = 0;
constexpr std::size_t kBigTexture = 1;
constexpr std::size_t kSpeckTexture = 2;

// The bubble source lies this much nearer the front than the tank says.
constexpr float kSourceForward = 0.5f;
// Streams jetted from above start this far below the surface level.
constexpr float kJetDepth = 0.1f;

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float sanitised(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }

}  // namespace

// specks_ is given random_, so random_ must stay declared before specks_. Without a generator,
// random_ refers to own_random_.
WaterEffects::WaterEffects(Settings& settings, base::CrtRandom* random)
    : settings_(settings),
      random_(random != nullptr ? *random : own_random_),
      groups_{BubbleGroup(kHalfSizes[0]), BubbleGroup(kHalfSizes[1]), BubbleGroup(kHalfSizes[2]),
              BubbleGroup(kHalfSizes[3]), BubbleGroup(kHalfSizes[4])},
      specks_(random_) {
  // The colour starts at full light. ApplySettings then sets light_level_ to -1 so the first
  // Update recomputes it for the real light level.
  colour_ = particle_colour(1.0f, kAlphaOffset);
}

bool WaterEffects::Create(render::TextureManager& textures, std::string_view program_folder) {
  // Releasing first lets Create be called again without holding on to the old textures.
  Release(textures);
  bool all = true;
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    textures_[i] = load_system_texture(textures, program_folder, kTextureNames[i]);
    // The loop still tries the remaining textures after one fails, so the ones that load can still
    // be drawn.
    all = all && textures_[i] != nullptr;
  }
  return all;
}

void WaterEffects::Release(render::TextureManager& textures) {
  for (render::Texture*& texture : textures_) {
    if (texture != nullptr) textures.release(texture);
    // Every slot is set to null, so a second Release does nothing.
    texture = nullptr;
  }
}

std::uint32_t WaterEffects::flags() const { return settings_.u32(Settings::kBubbleFlags); }
int WaterEffects::emitter_position() const { return settings_.i32(Settings::kBubbleEmitter); }
int WaterEffects::burst_rate() const { return settings_.i32(Settings::kSmallBubbleRate); }
int WaterEffects::big_bubble_rate() const { return settings_.i32(Settings::kBigBubbleRate); }

int WaterEffects::clamped_setting(std::size_t offset) {
  // The clamped value is written back, so settings that were out of range are corrected in the
  // record.
  const int value = std::clamp(settings_.i32(offset), 0, 100);
  settings_.set_i32(offset, value);
  return value;
}

void WaterEffects::place_emitter() {
  // While streams are spread, set_off ignores emitter_x_, so it keeps its old value.
  if ((flags() & kSpread) != 0) return;
  emitter_x_ = range_min_ + (range_max_ - range_min_) * static_cast<float>(emitter_position()) * 0.01f;
}

void WaterEffects::ApplySettings() {
  // Zero timers make the first Update with a nonzero rate go below zero at once, so it fires a
  // burst or a big bubble.
  burst_timer_ = 0.0f;
  big_timer_ = 0.0f;
  light_level_ = -1.0f;
  big_interval_ = fish::big_bubble_interval(clamped_setting(Settings::kBigBubbleRate));
  clamped_setting(Settings::kBubbleEmitter);
  place_emitter();
  burst_interval_ = fish::burst_interval(clamped_setting(Settings::kSmallBubbleRate));
  specks_.forget_light();
  SetSpeckCount(settings_.i32(Settings::kSpeckCount));
  specks_.resize(clamped_setting(Settings::kSpeckSize));
}

void WaterEffects::SetEmitterPosition(int position) {
  settings_.set_i32(Settings::kBubbleEmitter, std::clamp(position, 0, 100));
  place_emitter();
}

void WaterEffects::MoveEmitterPosition(int delta) {
  // The sum is widened to 64 bits so a large delta cannot overflow before the clamp.
  const std::int64_t moved = std::int64_t{emitter_position()} + delta;
  SetEmitterPosition(static_cast<int>(std::clamp<std::int64_t>(moved, 0, 100)));
}

void WaterEffects::SetBurstRate(int rate) {
  rate = std::clamp(rate, 0, 100);
  settings_.set_i32(Settings::kSmallBubbleRate, rate);
  burst_interval_ = fish::burst_interval(rate);
}

void WaterEffects::SetBigBubbleRate(int rate) {
  rate = std::clamp(rate, 0, 100);
  settings_.set_i32(Settings::kBigBubbleRate, rate);
  big_interval_ = fish::big_bubble_interval(rate);
}

void WaterEffects::SetSpeckCount(int percentage) {
  percentage = std::clamp(percentage, 0, 100);
  settings_.set_i32(Settings::kSpeckCount, percentage);
  // Integer division rounds down. For example, a capacity of 64 at 33 percent gives 2112 / 100 =
  // 21 specks.
  specks_.set_count(SpeckField::kCapacity * percentage / 100, settings_.i32(Settings::kSpeckSize));
}

void WaterEffects::SetTank(const scene::AlignedBox& swim_box, const base::Vec3& source, const scene::Camera* camera) {
  for (BubbleGroup& group : groups_) group.clear();
  big_.clear();
  box_ = swim_box;
  // A tank without a usable source sends its bubbles up from the middle of
  // the floor.
  const base::Vec3 from = finite(source) ? source : base::Vec3{(box_.min.x + box_.max.x) * 0.5f, box_.min.y,
                                                               (box_.min.z + box_.max.z) * 0.5f + kSourceForward};
  // source_ is where bubbles start. The fallback point adds kSourceForward first, so after this
  // subtraction it sits exactly in the middle of the floor.
  source_ = {from.x, from.y, from.z - kSourceForward};
  surface_level_ = box_.max.y;
  range_min_ = box_.min.x;
  range_max_ = box_.max.x;
  if (camera == nullptr) camera = scene::Camera::current();
  if (camera != nullptr) {
    // The bubbles rise to at least the top of the view, and the emitter
    // ranges over the whole visible width, at the source's depth. A source
    // behind the eye widens nothing.
    const std::optional<std::array<base::Vec3, 4>> section =
        view_section_ahead(*camera, source_.z - camera->eye().z);
    if (section) {
      const base::Vec3& left_bottom = (*section)[2];
      const base::Vec3& right_top = (*section)[1];
      // These only widen. The top edge sets the surface, and the corners set the x range, which
      // never narrows below the box.
      surface_level_ = std::max(box_.max.y, right_top.y);
      range_max_ = std::max(box_.max.x, right_top.x);
      range_min_ = std::min(box_.min.x, left_bottom.x);
    }
  }
  // The source's x is the default emitter place. place_emitter then moves it to the setting's
  // position unless the streams are spread.
  emitter_x_ = source_.x;
  place_emitter();
  specks_.set_box(box_);
  SetSpeckCount(settings_.i32(Settings::kSpeckCount));
}

void WaterEffects::Update(float dt, float light_level) {
  const float speck_dt = sanitised(dt);
  // Particles move by at most kLongestStep per update, so a long frame slows them down instead of
  // making them jump. The specks get the full time.
  const float step = std::min(speck_dt, kLongestStep);
  // The colour is recomputed only when the light changes.
  if (light_level != light_level_) {
    light_level_ = light_level;
    colour_ = particle_colour(light_level, kAlphaOffset);
  }
  big_.move(step, surface_level_, colour_);
  for (BubbleGroup& group : groups_) group.move(step, surface_level_, colour_);
  // One burst at most per update; a timer that ran out by more than an
  // interval starts the next interval from now instead of carrying a debt
  // that a lower rate would have to pay off first.
  if (burst_rate() != 0) {
    burst_timer_ -= step;
    if (burst_timer_ <= 0.0f) {
      burst();
      burst_timer_ = std::max(burst_timer_ + burst_interval_, 0.0f);
    }
  }
  if (big_bubble_rate() != 0) {
    big_timer_ -= step;
    if (big_timer_ <= 0.0f) {
      big_bubble();
      big_timer_ = std::max(big_timer_ + big_interval_, 0.0f);
    }
  }
  specks_.update(speck_dt, light_level);
}

void WaterEffects::burst() {
  // The count goes up even when every group is full and no bubble starts.
  ++bursts_;
  const std::uint32_t bits = flags();
  for (int i = 0; i < kGroupCount; ++i) {
    BubbleGroup& group = groups_[static_cast<std::size_t>(i)];
    // One of the largest, up to five of the smallest.
    const int count = 1 + static_cast<int>(random_.unit() * static_cast<float>(i));
    for (int n = 0; n < count; ++n) {
      const int node = group.take();
      // A negative node means the group has no free bubble left, so this group takes no more for
      // this burst.
      if (node < 0) break;
      set_off(group, node, bits);
    }
  }
}

void WaterEffects::set_off(BubbleGroup& group, int node, std::uint32_t bits) {
  const bool from_source = (bits & kRiseFromSource) != 0;
  const bool spread = (bits & kSpread) != 0;
  Bubble& b = group.bubble(node);
  base::Vec3 start;
  // From the source, bubbles start at the source height. Jetted ones start just under the surface.
  start.y = from_source ? source_.y : surface_level_ - kJetDepth;
  if (spread) {
    start.x = range_min_ + random_.unit() * (range_max_ - range_min_);
  } else {
    // The draws are named so their order is fixed: the operand order inside one expression is
    // unspecified. The difference of two draws is a peaked offset of at most 0.5 either side.
    const float r1 = random_.unit();
    const float r2 = random_.unit();
    start.x = emitter_x_ + (r1 - r2) * 0.5f;
  }
  const float r3 = random_.unit();
  const float r4 = random_.unit();
  start.z = source_.z + (r3 - r4) * 0.5f;
  b.position = start;

  // Only a draw above kStraightShare gives a zigzag path. Spread streams zigzag faster (period
  // 0.05 to 0.15 against 0.2 to 0.4) and climb faster (4.5 to 6.5 against 3.5 to 5.5).
  if (random_.unit() > kStraightShare) {
    b.period = spread ? 0.05f + 0.1f * random_.unit() : 0.2f + 0.2f * random_.unit();
    // The clock starts a full period away from the next turn.
    b.clock = b.period;
    const float a = spread ? 0.5f : 1.0f;
    const float least = spread ? 0.5f : 1.0f;
    const float climb = spread ? 4.5f : 3.5f;
    // Each sideways speed: its sign first, from a raw draw, then its size.
    const auto sideways = [&] {
      const bool negative = random_.next() < 16384;
      const float speed = least + a * random_.unit();
      return negative ? -speed : speed;
    };
    b.velocity.x = sideways();
    b.velocity.z = sideways();
    b.velocity.y = climb + 2.0f * random_.unit();
    group.set_off(node, BubbleGroup::kZigzag);
    return;
  }
  b.clock = 0.0f;
  if (from_source) {
    // Straight bubbles from the source rise at 1.5 to 2.5. They drift up to 0.4 either way in x
    // and up to 1.5 in z.
    b.velocity.x = random_.unit() * 0.8f - 0.4f;
    b.velocity.y = random_.unit() + 1.5f;
    b.velocity.z = random_.unit() * 3.0f - 1.5f;
  } else {
    // Jetted bubbles head down at 13 to 15.5 and share one sideways drift in x and z.
    const float w = random_.unit() * 3.0f - 1.5f;
    b.velocity.x = w;
    b.velocity.z = w;
    b.velocity.y = -(13.0f + 2.5f * random_.unit());
  }
  group.set_off(node, BubbleGroup::kStraight);
}

void WaterEffects::big_bubble() {
  BigBubble* b = big_.take();
  // A null return means the pool is full, so no big bubble starts this time.
  if (b == nullptr) return;
  const float r1 = random_.unit();
  const float r2 = random_.unit();
  const float r3 = random_.unit();
  // Anywhere across the bottom tenth of the box, not in its front tenth.
  b->origin = {box_.min.x + r1 * (box_.max.x - box_.min.x), box_.min.y + 0.1f * r2 * (box_.max.y - box_.min.y),
               box_.min.z + (0.1f + 0.9f * r3) * (box_.max.z - box_.min.z)};
  b->half_size = (0.01f + 0.07f * random_.unit()) * kParticleScale;
  b->rise_speed = 1.0f + random_.unit();
  b->time = 0.0f;
  // The start clock is 0, 0.25 or 0.5.
  b->clock = std::floor(3.0f * random_.unit()) * 0.25f;
  // It has doubled its size when it reaches the surface; in a box without
  // height it has nowhere to grow.
  const float way_up = surface_level_ - b->origin.y;
  // Growth is per unit of rise. For example, a half-size of 0.04 and 40 units to the surface give
  // 0.001, which adds 0.04 by the top.
  b->growth = way_up > 0.0f && std::isfinite(way_up) ? b->half_size / way_up : 0.0f;
}

void WaterEffects::Draw(ParticleRenderer& renderer, std::size_t device, bool untextured) const {
  const auto texture = [&](std::size_t i) {
    // A missing or unwanted texture becomes an empty handle, so the particles still draw without
    // it.
    return untextured || textures_[i] == nullptr ? gfx::TextureHandle{} : textures_[i]->main(device);
  };
  for (const BubbleGroup& group : groups_) {
    // Every group shares the small-bubble texture. Groups with no drawn bubbles are skipped.
    if (group.drawn() > 0) renderer.draw(group.vertices(), texture(kSmallTexture), ParticleBlend::Premultiplied);
  }
  if (big_.drawn() > 0) renderer.draw(big_.vertices(), texture(kBigTexture), ParticleBlend::Premultiplied);
  if (!specks_.vertices().empty()) {
    renderer.draw(specks_.vertices(), texture(kSpeckTexture), ParticleBlend::Premultiplied);
  }
}

}  // namespace fish
