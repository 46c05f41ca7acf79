#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/quaternion.h"
#include "base/vector.h"
#include "model/animation_data.h"

namespace model {

// Scale, rotation and translation of one animated node at one moment.
struct NodePose {
  base::Vec3 scale{1.0f, 1.0f, 1.0f};
  base::Quaternion rotation;
  base::Vec3 translation;
  friend bool operator==(const NodePose&, const NodePose&) = default;
};

// Which parts of a pose an animation keys; the others keep the node's own.
struct PoseParts {
  bool scale = false;
  bool rotation = false;
  bool translation = false;
};

// A named set of keyframed node animations, ready to be sampled: key times
// in ticks, `ticks_per_second` of them to a second, played looped, once or
// back and forth. Shared by every controller that plays it; never changes
// after it is made.
class KeyframedSet {
 public:
  explicit KeyframedSet(const AnimationSet& data);

  const std::string& name() const { return name_; }
  double ticks_per_second() const { return ticks_per_second_; }
  PlaybackType playback() const { return playback_; }
  // One pass in ticks: the latest key time of any animation (at least 0).
  double period_ticks() const { return period_ticks_; }
  // One pass in seconds; 0 when the set has no keys after 0 or its ticks per
  // second are not a positive number (such a set stands still).
  double period() const { return period_; }

  // The set's time in ticks at a track position in seconds: looped sets
  // wrap, sets played once stop at their end, ping-pong sets run back after
  // each pass. Always 0 for a set that stands still.
  double ticks_at(double position) const;

  std::size_t animation_count() const { return animations_.size(); }
  // The node an animation drives; empty for an empty slot.
  const std::string& node_name(std::size_t animation) const { return animations_[animation].node_name; }
  PoseParts parts(std::size_t animation) const;
  // The pose at a time in ticks: each keyed part interpolated between the
  // keys around the time (linearly; rotations spherically, with a
  // normalised linear blend for nearly equal ones), held at the first and
  // last key outside them. Parts without keys keep `pose`'s values.
  void sample(std::size_t animation, double ticks, NodePose& pose) const;

 private:
  std::string name_;
  double ticks_per_second_ = 0.0;
  PlaybackType playback_ = PlaybackType::Loop;
  double period_ticks_ = 0.0;
  double period_ = 0.0;
  std::vector<NodeAnimation> animations_;  // keys in time order
};

}  // namespace model
