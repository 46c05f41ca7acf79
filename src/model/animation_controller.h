#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/matrix.h"
#include "model/keyframed_set.h"

namespace model {

// Plays keyframed sets on mixing tracks and writes the blended node poses
// into the matrices registered as outputs, by node name.
//
// Each track holds one set, an enable flag, a speed, a weight and a
// position in seconds that advances by speed x time. Speed, weight and
// enable can be keyed to change at a later time: speed and weight move
// linearly from their value when the change starts to the keyed value over
// its duration (at once for a duration of 0), enable switches at its time.
// Every output takes the weighted mean of the poses of the enabled tracks
// whose set animates it; an output no track animates keeps its matrix.
// Parts of a pose a set does not key (scale, rotation or translation) keep
// the output's pose as it was registered.
//
// Nothing allocates once the sets and outputs are registered.
class AnimationController {
 public:
  struct Limits {
    std::uint32_t max_outputs = 0;  // animated outputs
    std::uint32_t max_sets = 0;
    std::uint32_t max_tracks = 0;  // at least 2 are made, at most kMaxTracks
    std::uint32_t max_events = 0;  // at least 8 can wait, at most kMaxEvents
  };
  static constexpr std::uint32_t kMaxTracks = 8;
  static constexpr std::uint32_t kMaxEvents = 256;

  struct Track {
    int set = -1;  // index of a registered set, -1 for none
    bool enabled = false;
    float speed = 1.0f;
    float weight = 1.0f;
    double position = 0.0;
  };

  explicit AnimationController(const Limits& limits);

  const Limits& limits() const { return limits_; }
  float priority_blend = 0.0f;  // kept; every track has the same priority

  // --- sets
  // False once max_sets are registered, or for no set.
  bool register_set(std::shared_ptr<const KeyframedSet> set);
  std::size_t set_count() const { return sets_.size(); }
  const std::shared_ptr<const KeyframedSet>& set(std::size_t index) const { return sets_[index]; }
  // The index of a registered set, -1 when it is not registered.
  int index_of(const KeyframedSet* set) const;
  // The first set of that name (without regard to case), or nullptr.
  const KeyframedSet* find_set(std::string_view name) const;

  // --- outputs
  // Registers `target` for the node `name`. Only names that a registered set
  // animates are kept (the first registration of a name wins), at most
  // max_outputs of them; the result says whether it was kept.
  bool register_output(std::string_view name, base::Matrix* target);
  void clear_outputs();
  std::size_t output_count() const { return outputs_.size(); }
  // Whether any registered set animates a node at all.
  bool animates_nodes() const { return !animated_.empty(); }

  // --- tracks
  std::size_t track_count() const { return tracks_.size(); }
  const Track& track(std::size_t index) const { return tracks_[index]; }
  // Each does nothing for a track that does not exist.
  void set_track_set(std::size_t track, const KeyframedSet* set);
  void set_track_enable(std::size_t track, bool enabled);
  void set_track_speed(std::size_t track, float speed);
  void set_track_weight(std::size_t track, float weight);
  void set_track_position(std::size_t track, double position);

  // --- keyed changes; false when the track does not exist or too many
  // changes wait. A change due now with no duration happens at once.
  bool key_track_speed(std::size_t track, float speed, double start, double duration);
  bool key_track_weight(std::size_t track, float weight, double start, double duration);
  bool key_track_enable(std::size_t track, bool enabled, double start);
  void unkey_all_track_events(std::size_t track);
  std::size_t pending_events() const { return events_.size(); }

  // --- time
  double time() const { return time_; }
  void reset_time();
  // Time moves on by dt: due changes happen, the enabled tracks advance and
  // the outputs are written.
  void advance_time(double dt);

  // A controller with the same limits, sets, tracks, waiting changes and
  // time, and no outputs.
  std::unique_ptr<AnimationController> clone() const;

 private:
  enum class EventKind : std::uint8_t { Speed, Weight, Enable };
  struct Event {
    std::size_t track = 0;
    EventKind kind = EventKind::Speed;
    double start = 0.0;
    double duration = 0.0;
    float from = 0.0f;
    float to = 0.0f;
    bool started = false;
  };
  struct Output {
    std::string name;
    base::Matrix* target = nullptr;
    NodePose rest;
  };

  bool key(std::size_t track, EventKind kind, float value, double start, double duration);
  float& value_of(Track& track, EventKind kind);
  // Moves an event on to the current time; true when it is complete.
  bool run_event(Event& event);
  void rebuild_bindings();
  void write_outputs();

  Limits limits_;
  std::vector<std::shared_ptr<const KeyframedSet>> sets_;
  // Every animated node name (lower-cased): its animation in each set, or
  // -1; so registering outputs costs one look-up each, however large the
  // tree and the sets.
  std::unordered_map<std::string, std::vector<std::int32_t>> animated_;
  std::vector<Output> outputs_;
  std::unordered_set<std::string> output_names_;  // lower-cased
  // For output o and set s (o x sets + s): the set's animation of the
  // output, or -1.
  std::vector<std::int32_t> bindings_;
  std::vector<Track> tracks_;
  std::vector<Event> events_;
  std::size_t event_capacity_ = 0;
  std::vector<double> track_ticks_;
  double time_ = 0.0;
};

// The pose a matrix of scale, rotation and translation was made of (no
// shear); a zero scale on an axis gives no rotation.
NodePose decompose(const base::Matrix& matrix);

}  // namespace model
