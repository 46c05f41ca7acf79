/*
 * Mixes keyframed sets on a small, fixed number of tracks and writes each registered output matrix
 * as the weighted blend of the poses the playing tracks give its node. Registering a set extends a
 * table of lower-cased names that records, for each set, which animation drives each node.
 * Registering an output copies that name's row into a flat binding array, so playback needs no
 * look-ups. advance_time runs due keyed changes, moves enabled tracks on, turns their positions
 * into ticks and blends.
 */
#include "model/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"

namespace model {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = platform::ascii_lower(c);
  return out;
}

}  // namespace

// The row lengths are the axis scales, and the rows divided by them form the rotation: rows of
// length 2, 2, 2 give scale (2, 2, 2). A zero or NaN length leaves the pose's rotation at its
// default.
NodePose decompose(const base::Matrix& matrix) {
  NodePose pose;
  pose.translation = base::translation_of(matrix);
  base::Matrix rotation = base::identity();
  bool flat = false;
  float lengths[3] = {};
  for (int row = 0; row < 3; ++row) {
    const float length = base::length(base::row3(matrix, row));
    lengths[row] = length;
    if (!(length > 0.0f)) {
      flat = true;
      continue;
    }
    for (int column = 0; column < 3; ++column) rotation.m[row][column] = matrix.m[row][column] / length;
  }
  pose.scale = {lengths[0], lengths[1], lengths[2]};
  if (!flat) pose.rotation = base::quaternion_rotation_matrix(rotation);
  return pose;
}

// A limit of 0 tracks still makes 2, and a limit of 1000 events is capped at 256. Set storage is
// only reserved up to 1024.
AnimationController::AnimationController(const Limits& limits) : limits_(limits) {
  const std::uint32_t tracks = std::clamp<std::uint32_t>(limits.max_tracks, 2, kMaxTracks);
  tracks_.resize(tracks);
  track_ticks_.resize(tracks);
  event_capacity_ = std::clamp<std::uint32_t>(limits.max_events, 8, kMaxEvents);
  events_.reserve(event_capacity_);
  sets_.reserve(std::min<std::uint32_t>(limits.max_sets, 1024));
}

bool AnimationController::register_set(std::shared_ptr<const KeyframedSet> set) {
  if (!set || sets_.size() >= limits_.max_sets) return false;
  const std::size_t index = sets_.size();
  // Every name's row grows by one -1 for the new set, and the resize pads the rows of names first
  // seen here from the front. Each row's length therefore stays equal to the set count.
  for (auto& [name, animations] : animated_) animations.push_back(-1);
  for (std::size_t a = 0; a < set->animation_count(); ++a) {
    if (set->node_name(a).empty()) continue;
    std::vector<std::int32_t>& animations = animated_[lower(set->node_name(a))];
    animations.resize(index + 1, -1);
    // The first animation of a name in a set drives it.
    if (animations[index] < 0) animations[index] = static_cast<std::int32_t>(a);
  }
  sets_.push_back(std::move(set));
  rebuild_bindings();
  return true;
}

int AnimationController::index_of(const KeyframedSet* set) const {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (sets_[i].get() == set) return static_cast<int>(i);
  }
  return -1;
}

const KeyframedSet* AnimationController::find_set(std::string_view name) const {
  for (const auto& set : sets_) {
    if (platform::equals_ignore_ascii_case(set->name(), name)) return set.get();
  }
  return nullptr;
}

bool AnimationController::register_output(std::string_view name, base::Matrix* target) {
  if (target == nullptr || name.empty() || outputs_.size() >= limits_.max_outputs) return false;
  std::string key = lower(name);
  const auto animated = animated_.find(key);
  // Only names that some set animates are accepted, and a name already taken, in any case, is
  // refused.
  if (animated == animated_.end() || output_names_.count(key) != 0) return false;
  // The row is appended at the same moment as the output, which keeps the o x sets + s layout of
  // bindings_.
  bindings_.insert(bindings_.end(), animated->second.begin(), animated->second.end());
  outputs_.push_back(Output{std::string(name), target, decompose(*target)});
  output_names_.insert(std::move(key));
  return true;
}

void AnimationController::clear_outputs() {
  outputs_.clear();
  output_names_.clear();
  bindings_.clear();
}

void AnimationController::rebuild_bindings() {
  bindings_.clear();
  for (const Output& output : outputs_) {
    // Each row has just grown by one entry, so the whole table is laid out again. at() finds every
    // key because an output was only kept when its name was in the table, and names are never
    // removed.
    const std::vector<std::int32_t>& animations = animated_.at(lower(output.name));
    bindings_.insert(bindings_.end(), animations.begin(), animations.end());
  }
}

void AnimationController::set_track_set(std::size_t track, const KeyframedSet* set) {
  if (track < tracks_.size()) tracks_[track].set = index_of(set);
}

void AnimationController::set_track_enable(std::size_t track, bool enabled) {
  if (track < tracks_.size()) tracks_[track].enabled = enabled;
}

void AnimationController::set_track_speed(std::size_t track, float speed) {
  if (track < tracks_.size()) tracks_[track].speed = speed;
}

void AnimationController::set_track_weight(std::size_t track, float weight) {
  if (track < tracks_.size()) tracks_[track].weight = weight;
}

void AnimationController::set_track_position(std::size_t track, double position) {
  if (track < tracks_.size()) tracks_[track].position = position;
}

float& AnimationController::value_of(Track& track, EventKind kind) {
  return kind == EventKind::Speed ? track.speed : track.weight;
}

bool AnimationController::run_event(Event& event) {
  if (time_ < event.start) return false;
  Track& track = tracks_[event.track];
  if (event.kind == EventKind::Enable) {
    track.enabled = event.to != 0.0f;
    return true;
  }
  float& value = value_of(track, event.kind);
  // The ramp starts from the value the track has when the change begins, not from its value when
  // the change was keyed.
  if (!event.started) {
    event.from = value;
    event.started = true;
  }
  // A change without duration (or with one too short to divide by) is
  // complete as soon as it starts.
  const double fraction = event.duration > 0.0 ? std::min((time_ - event.start) / event.duration, 1.0) : 1.0;
  // Start 2, duration 4 and time 3 give fraction 0.25; going from 1 to 0, the value becomes 0.75.
  value = event.from + (event.to - event.from) * static_cast<float>(fraction);
  return fraction >= 1.0;
}

bool AnimationController::key(std::size_t track, EventKind kind, float value, double start, double duration) {
  if (track >= tracks_.size()) return false;
  // A negative or non-finite duration becomes 0.
  Event event{track, kind, start, std::isfinite(duration) ? std::max(duration, 0.0) : 0.0, 0.0f, value, false};
  if (start <= time_) {
    // Due now: it starts from the track's present value, and one without
    // duration is over at once.
    if (run_event(event)) return true;
  }
  // Only changes still running take a slot, so a change that finished at once succeeds even when
  // the queue is full.
  if (events_.size() >= event_capacity_) return false;
  events_.push_back(event);
  return true;
}

bool AnimationController::key_track_speed(std::size_t track, float speed, double start, double duration) {
  return key(track, EventKind::Speed, speed, start, duration);
}

bool AnimationController::key_track_weight(std::size_t track, float weight, double start, double duration) {
  return key(track, EventKind::Weight, weight, start, duration);
}

bool AnimationController::key_track_enable(std::size_t track, bool enabled, double start) {
  return key(track, EventKind::Enable, enabled ? 1.0f : 0.0f, start, 0.0);
}

void AnimationController::unkey_all_track_events(std::size_t track) {
  // Removed changes leave the track's value wherever their partial progress put it.
  std::erase_if(events_, [&](const Event& event) { return event.track == track; });
}

void AnimationController::reset_time() { time_ = 0.0; }

void AnimationController::advance_time(double dt) {
  if (!std::isfinite(dt)) dt = 0.0;
  time_ += dt;
  // Due changes run before the tracks move, so a speed keyed for this time already applies to this
  // step's advance.
  std::erase_if(events_, [this](Event& event) { return run_event(event); });
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    Track& track = tracks_[t];
    if (track.enabled) track.position += dt * static_cast<double>(track.speed);
    track_ticks_[t] = track.set >= 0 ? sets_[static_cast<std::size_t>(track.set)]->ticks_at(track.position) : 0.0;
  }
  write_outputs();
}

void AnimationController::write_outputs() {
  const std::size_t outputs = outputs_.size();
  for (std::size_t o = 0; o < outputs; ++o) {
    Output& output = outputs_[o];
    NodePose blended;
    float total = 0.0f;
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
      const Track& track = tracks_[t];
      if (!track.enabled || track.set < 0 || !(track.weight > 0.0f)) continue;
      const std::int32_t animation = bindings_[o * sets_.size() + static_cast<std::size_t>(track.set)];
      if (animation < 0) continue;
      NodePose pose = output.rest;
      sets_[static_cast<std::size_t>(track.set)]->sample(static_cast<std::size_t>(animation), track_ticks_[t], pose);
      // The first contributing track is copied as it is. With weights 1 then 3 the second share is
      // 0.75, giving 0.25 of the first pose and 0.75 of the second.
      if (total == 0.0f) {
        blended = pose;
      } else {
        // The running mean: each track's share is its weight over the
        // weights so far.
        const float share = track.weight / (total + track.weight);
        blended.scale = base::lerp(blended.scale, pose.scale, share);
        blended.translation = base::lerp(blended.translation, pose.translation, share);
        blended.rotation = base::normalize(base::slerp(blended.rotation, pose.rotation, share));
      }
      total += track.weight;
    }
    if (total > 0.0f) {
      *output.target = base::scale_rotate_translate(blended.scale, blended.rotation, blended.translation);
    }
  }
}

std::unique_ptr<AnimationController> AnimationController::clone() const {
  auto copy = std::make_unique<AnimationController>(limits_);
  copy->priority_blend = priority_blend;
  // The sets are shared, not rebuilt. Outputs and bindings stay empty, and tick values stay zero
  // until the next advance_time.
  copy->sets_ = sets_;
  copy->animated_ = animated_;
  copy->tracks_ = tracks_;
  copy->events_ = events_;
  copy->time_ = time_;
  return copy;
}

}  // namespace model
