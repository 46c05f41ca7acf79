#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/crt_random.h"
#include "base/user_settings.h"
#include "base/vector.h"
#include "fish/big_bubbles.h"
#include "fish/bubble_group.h"
#include "fish/particle_renderer.h"
#include "fish/particle_scale.h"
#include "fish/speck_field.h"
#include "render/texture_manager.h"
#include "scene/group_box.h"

namespace scene {
class Camera;
}

namespace fish {

// The small things that move in the water: streams of small bubbles from
// the tank's bubble source (or jetted down from the surface), single big
// bubbles rising from the floor, and floating specks. The bubble and speck
// settings live in the settings record, which this object reads and writes
// in place. Nothing in the tank reacts to bubbles and specks, so they draw
// their random numbers from a generator of their own: how many bubbles rise
// (which follows the rate and the frame rate) never changes how the fish
// swim.
class WaterEffects {
 public:
  static constexpr int kGroupCount = 5;
  // Half-sizes of the small bubbles of each group, largest first.
  static constexpr std::array<float, kGroupCount> kHalfSizes = {
      0.08f * kParticleScale, 0.06f * kParticleScale, 0.04f * kParticleScale, 0.025f * kParticleScale,
      0.015f * kParticleScale};
  static constexpr float kAlphaOffset = 0.15f;
  static constexpr float kStraightShare = 0.75f;
  // Bubbles move by at most this much time in one update.
  static constexpr float kLongestStep = 0.03f;

  // Bits of the bubble flags.
  enum : std::uint32_t {
    kRiseFromSource = 1u << 0,  // else jetted down from the surface
    kSpread = 1u << 1,          // streams start across the emitter range
  };

  // Without a generator, one of its own, started as the C library's is.
  explicit WaterEffects(base::UserSettings& settings = base::user_settings(), base::CrtRandom* random = nullptr);
  WaterEffects(const WaterEffects&) = delete;
  WaterEffects& operator=(const WaterEffects&) = delete;

  // Loads "PB.dds", "SB.dds" and "NT.dds" of the program's "System"
  // resources; false when any is missing (what loaded still draws).
  bool Create(render::TextureManager& textures, std::string_view program_folder);
  void Release(render::TextureManager& textures);

  // The bubble and speck settings of the record (at start, and after it
  // was loaded, reset or imported): the timers restart so a burst follows
  // at once, the emitter moves to its position, the specks take their count
  // and size.
  void ApplySettings();
  // The emitter position, 0 to 100 across the emitter range; the emitter
  // moves there unless the streams are spread.
  void SetEmitterPosition(int position);
  void MoveEmitterPosition(int delta);
  // Rates 0 to 100; the running timers are left alone.
  void SetBurstRate(int rate);
  void SetBigBubbleRate(int rate);
  // Percentage 0 to 100 of the 64 specks.
  void SetSpeckCount(int percentage);
  // A new tank: every bubble gone, the swim box and the bubble source taken,
  // the surface level and emitter range widened to what the camera (or the
  // process-wide one) sees at the source's depth, the specks spread anew.
  void SetTank(const scene::AlignedBox& swim_box, const base::Vec3& source, const scene::Camera* camera = nullptr);

  // One frame: bubbles move (at most kLongestStep), bursts and big bubbles
  // set off on their timers, specks drift.
  void Update(float dt, float light_level);
  // The groups, then the big bubbles, then the specks.
  void Draw(ParticleRenderer& renderer, std::size_t device, bool untextured) const;

  std::uint32_t flags() const;
  int emitter_position() const;
  int burst_rate() const;
  int big_bubble_rate() const;
  const BubbleGroup& group(int i) const { return groups_[static_cast<std::size_t>(i)]; }
  const BigBubblePool& big_bubbles() const { return big_; }
  const SpeckField& specks() const { return specks_; }
  const scene::AlignedBox& bubble_box() const { return box_; }
  const base::Vec3& source() const { return source_; }
  float surface_level() const { return surface_level_; }
  float range_min() const { return range_min_; }
  float range_max() const { return range_max_; }
  float emitter_x() const { return emitter_x_; }
  float burst_timer() const { return burst_timer_; }
  float burst_interval() const { return burst_interval_; }
  float big_timer() const { return big_timer_; }
  float big_interval() const { return big_interval_; }
  std::uint32_t colour() const { return colour_; }
  // Bursts of small bubbles so far.
  std::uint64_t bursts() const { return bursts_; }

 private:
  // The settings word at an offset, clamped to 0..100 and stored back.
  int clamped_setting(std::size_t offset);
  void place_emitter();
  void burst();
  // Fills in a bubble taken from the group and puts it on its path.
  void set_off(BubbleGroup& group, int node, std::uint32_t flags);
  void big_bubble();

  base::UserSettings& settings_;
  base::CrtRandom own_random_;
  base::CrtRandom& random_;
  std::array<BubbleGroup, kGroupCount> groups_;
  BigBubblePool big_;
  SpeckField specks_;
  std::array<render::Texture*, 3> textures_{};

  scene::AlignedBox box_{{-50, 5, -25}, {50, 55, 25}};
  base::Vec3 source_{};
  float surface_level_ = 55.0f;
  float range_min_ = -50.0f;
  float range_max_ = 50.0f;
  float emitter_x_ = 0.0f;
  float burst_timer_ = 0.0f;
  float burst_interval_ = 1.0f;
  float big_timer_ = 0.0f;
  float big_interval_ = 1.0f;
  float light_level_ = -1.0f;
  std::uint32_t colour_ = 0;
  std::uint64_t bursts_ = 0;
};

}  // namespace fish
