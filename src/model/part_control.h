#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "base/vector.h"
#include "model/animation_data.h"
#include "model/deformer_list.h"

namespace model {

class MeshNode;

// A parameter record: little-endian 32-bit words, read as floats or as
// integers by word number.
struct ControlRecord {
  static constexpr std::size_t kMaxWords = 17;
  std::array<std::uint32_t, kMaxWords> words{};

  float f(std::size_t word) const { return std::bit_cast<float>(words[word]); }
  std::uint32_t u(std::size_t word) const { return words[word]; }
  void set_f(std::size_t word, float value) { words[word] = std::bit_cast<std::uint32_t>(value); }
  void set_vec3(std::size_t word, const base::Vec3& v) {
    set_f(word, v.x);
    set_f(word + 1, v.y);
    set_f(word + 2, v.z);
  }
  base::Vec3 vec3(std::size_t word) const { return {f(word), f(word + 1), f(word + 2)}; }
};

// Record sizes in bytes (0, 60, 68, 24 and 44 for the types in order).
std::size_t record_size(ControlType type);
// The record a control starts from before its stored bytes are copied in.
ControlRecord default_record(ControlType type);

// Words of the records.
namespace box_wave {
enum : std::size_t { kSecondRatio, kFalloffRatio, kMainLength, kWaveSize, kSpeed, kFreq, kMainAxis, kFalloffAxis,
                     kWaveAxis, kMin, kMax = 12 };
}
namespace hinge {
enum : std::size_t { kFlags, kFrequency, kAxis, kWaveNumber, kUpRest, kDownRest, kUpFull, kDownFull, kBoxMin,
                     kBoxMax = 11, kPoint = 14 };
inline constexpr std::uint32_t kComputed = 0x1;
}
namespace morph {
enum : std::size_t { kFlags, kDuration, kSpeedMin, kSpeedMax, kHoldMin, kHoldMax };
inline constexpr std::uint32_t kEase = 0x2;
inline constexpr std::uint32_t kLoop = 0x4;
inline constexpr std::uint32_t kRunThrough = 0x10000;
inline constexpr std::uint32_t kRandomTarget = 0x20000;
}
namespace eyes {
enum : std::size_t { kFlags, kMaxTurn, kMaxTilt, kPauseMin, kPauseMax, kLeftCentre, kRightCentre = 8 };
inline constexpr std::uint32_t kComputed = 0x1;
}

// One entry of a model's deformer list bound to its frame: what every fish
// (or scenery object) of the model shares. It keeps the frame's base
// positions (and normals) and whatever the type precomputes from them;
// instances read it and write into their own copy of the frame's vertices.
class PartControl {
 public:
  // Binds an entry to the frame of its name in the model's tree (the root,
  // its siblings and all their subtrees). False when there is no such
  // frame with vertices; then the entry is left out.
  bool bind(const DeformerEntry& entry, MeshNode& root);

  ControlType type() const { return type_; }
  std::uint8_t part() const { return part_; }
  const ControlRecord& record() const { return record_; }
  std::uint32_t frame() const { return frame_; }  // the frame's node handle
  // Whether the control moves anything: a static control, or one whose
  // axes lie outside 0..2, or a morph without a group, never writes.
  bool active() const { return active_; }

  std::uint32_t stride() const { return stride_; }
  int normal_offset() const { return normal_offset_; }  // -1: no normals
  std::span<const base::Vec3> base_positions() const { return base_positions_; }
  std::span<const base::Vec3> base_normals() const { return base_normals_; }

  // Box wave: per base vertex, its phase along the main axis (with the
  // phase's sine and cosine, so a frame needs one sine of its own time
  // only) and its falloff weight; the extent of the box across the falloff
  // axis.
  std::span<const float> phases() const { return phases_; }
  std::span<const float> phase_sines() const { return phase_sines_; }
  std::span<const float> phase_cosines() const { return phase_cosines_; }
  std::span<const float> falloffs() const { return falloffs_; }
  float falloff_extent() const { return falloff_extent_; }
  int main_axis() const { return main_axis_; }
  int falloff_axis() const { return falloff_axis_; }
  int wave_axis() const { return wave_axis_; }

  // Hinge: per base vertex its share s of the way along the hinge axis
  // (phases() holds k x pi x s); the hinge point, the side (+1 when the
  // box lies on the +x side of the hinge point, else -1) and the period of
  // one beat (0 for a hinge that does not beat).
  std::span<const float> shares() const { return shares_; }
  // k x pi x s taken into one beat, [0, period).
  std::span<const float> beat_phases() const { return beat_phases_; }
  const base::Vec3& hinge_point() const { return hinge_point_; }
  float side() const { return side_; }
  float period() const { return period_; }
  int hinge_axis() const { return main_axis_; }

  // Morph: the frame's group (the frame's own, else the group of its name).
  const MorphGroup* group() const { return group_; }

  // Eyes: the centres the two eyes turn about.
  base::Vec3 left_centre() const { return record_.vec3(eyes::kLeftCentre); }
  base::Vec3 right_centre() const { return record_.vec3(eyes::kRightCentre); }

 private:
  void set_up_box_wave();
  void set_up_hinge(const MeshNode& frame);
  void set_up_eyes();

  ControlType type_ = ControlType::Static;
  std::uint8_t part_ = 0;
  ControlRecord record_;
  std::uint32_t frame_ = 0;
  bool active_ = false;
  std::uint32_t stride_ = 0;
  int normal_offset_ = -1;
  std::vector<base::Vec3> base_positions_;
  std::vector<base::Vec3> base_normals_;
  std::vector<float> phases_;
  std::vector<float> phase_sines_;
  std::vector<float> phase_cosines_;
  std::vector<float> falloffs_;
  std::vector<float> shares_;
  std::vector<float> beat_phases_;
  float falloff_extent_ = 0.0f;
  int main_axis_ = 0;
  int falloff_axis_ = 0;
  int wave_axis_ = 0;
  base::Vec3 hinge_point_;
  float side_ = 1.0f;
  float period_ = 0.0f;
  const MorphGroup* group_ = nullptr;
};

// The coordinate of a vector on an axis 0..2.
inline float& axis_of(base::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
inline float axis_of(const base::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace model
