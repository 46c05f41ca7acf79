#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "base/crt_random.h"
#include "base/vector.h"
#include "model/part_control.h"

namespace model {

// The vertices an instance writes: the owner's copy of one frame's vertex
// bytes, and the range of bytes written so far.
struct VertexTarget {
  std::span<std::uint8_t> bytes;
  std::size_t first = std::numeric_limits<std::size_t>::max();
  std::size_t end = 0;

  bool written() const { return end > first; }
  void write(std::size_t offset, const base::Vec3& value) {
    if (offset + sizeof(base::Vec3) > bytes.size()) return;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    first = std::min(first, offset);
    end = std::max(end, offset + sizeof value);
  }
  // Whether `count` vertices of `stride` bytes fit; if so the whole run
  // counts as written, and each may then be stored with put.
  bool cover(std::size_t count, std::size_t stride) {
    if (count == 0 || count * stride > bytes.size()) return false;
    first = 0;
    end = std::max(end, count * stride);
    return true;
  }
  // One float at a time: a vector just built field by field is read back
  // the way it was stored, which keeps the processor from stalling.
  void put(std::size_t offset, const base::Vec3& value) {
    std::uint8_t* at = bytes.data() + offset;
    std::memcpy(at, &value.x, 4);
    std::memcpy(at + 4, &value.y, 4);
    std::memcpy(at + 8, &value.z, 4);
  }
};

// One fish's (or scenery object's) running copy of a control: its own
// clock, weight and speed and the state of its type. Made with the
// control's frame; every update writes the vertices it moves into the
// owner's copy of that frame.
class PartInstance {
 public:
  PartInstance(const PartControl& control, base::CrtRandom& random);

  const PartControl& control() const { return *control_; }
  ControlType type() const { return control_->type(); }
  std::uint8_t part() const { return control_->part(); }

  float t = 0.0f;
  float weight = 1.0f;
  float speed = 1.0f;

  // Box waves and hinges start over; a morph plays a target (a random one
  // when its record asks); the eyes pick their next glance and pause.
  void restart();
  void update(float dt, VertexTarget& target);

  // --- hinges
  // mode 1 beats freely; a negative mode holds the fin towards 1 + mode x
  // pulse. The transition timer blends between the two over one beat.
  float mode = 1.0f;
  float transition = 0.0f;

  // --- morphs
  // Plays target 0, target, target 0 (for target 1 with the run-through
  // flag and more than two targets: 0, 1, 2, ..., n - 1, ..., 2, 1, 0),
  // drawing a hold and a speed; target 0 or one past the group's targets
  // leaves the key list empty and the instance stopped.
  void play_target(std::size_t target);
  // Blending straight between targets 0 and 1 by a weight that follows a
  // target weight: false, with the instance stopped, when the group lacks
  // either target.
  bool start_direct();
  bool direct() const { return direct_; }
  std::span<const std::uint16_t> keys() const { return keys_; }
  std::size_t key_index() const { return key_index_; }
  // Seconds (time units) per key step in keyed mode; the play duration in
  // direct mode. 0: the instance stands still.
  float segment = 0.0f;
  float hold = 0.0f;
  float morph_weight = 0.0f;
  float morph_target = 0.0f;
  float morph_rate = 0.0f;
  // Holding at the middle key of a keyed play.
  bool holding_middle() const;

  // --- eyes
  base::Vec2 glance;
  base::Vec2 next_glance;
  float pause = 0.0f;

 private:
  void update_box_wave(float dt, VertexTarget& target);
  void update_hinge(float dt, VertexTarget& target);
  void update_morph(float dt, VertexTarget& target);
  void update_direct(float dt, VertexTarget& target);
  void update_eyes(float dt, VertexTarget& target);
  void restart_eyes();
  void draw_hold_and_speed();
  void write_key(std::size_t key, VertexTarget& target) const;
  void write_blend(std::size_t from, std::size_t to, float h, VertexTarget& target) const;
  void write_glance(VertexTarget& target) const;
  std::size_t target_count() const;

  const PartControl* control_;
  base::CrtRandom* random_;
  std::vector<float> stored_;  // hinges: the held pulse per vertex
  std::vector<std::uint16_t> keys_;
  std::size_t key_index_ = 0;
  bool direct_ = false;
  float written_weight_ = -1.0f;  // the weight last written; -1: none yet
};

}  // namespace model
