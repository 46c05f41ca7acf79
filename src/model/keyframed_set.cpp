/*
 * Turns stored animation sets into sets that can be sampled. Keys are sorted once at construction,
 * and the period is derived from the last key times. ticks_at() maps a track position to a tick
 * time for each playback mode, and sample() interpolates each keyed part between the keys around
 * it.
 */
#include "model/keyframed_set.h"

#include <algorithm>
#include <cmath>

namespace model {
namespace {

// Keys in time order; a key time that is not a number counts as 0, so the
// order is well defined.
template <class Key>
void sort_keys(std::vector<Key>& keys) {
  for (Key& key : keys) {
    if (std::isnan(key.time)) key.time = 0.0f;
  }
  // The sort is stable, so keys with equal times keep their stored order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

template <class Key>
double last_time(const std::vector<Key>& keys) {
  return keys.empty() ? 0.0 : static_cast<double>(keys.back().time);
}

// The keys around `ticks` and how far between them it lies: both the same
// key (fraction 0) before the first key, after the last, and where two keys
// share one time.
template <class Key>
void bracket(const std::vector<Key>& keys, double ticks, std::size_t& a, std::size_t& b, float& fraction) {
  // This finds the first key strictly later than ticks. Example: keys at 0, 10 and 20 with ticks
  // 15 give b = 2, a = 1 and fraction 0.5, while ticks 25 gives a = b = 2.
  const auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                      [](double t, const Key& key) { return t < static_cast<double>(key.time); });
  fraction = 0.0f;
  if (after == keys.begin()) {
    a = b = 0;
    return;
  }
  if (after == keys.end()) {
    a = b = keys.size() - 1;
    return;
  }
  b = static_cast<std::size_t>(after - keys.begin());
  a = b - 1;
  const double span = static_cast<double>(keys[b].time) - static_cast<double>(keys[a].time);
  if (span > 0.0) fraction = static_cast<float>((ticks - static_cast<double>(keys[a].time)) / span);
}

base::Vec3 interpolate(const std::vector<VectorKey>& keys, double ticks) {
  std::size_t a = 0;
  std::size_t b = 0;
  float f = 0.0f;
  bracket(keys, ticks, a, b, f);
  return keys[a].value + (keys[b].value - keys[a].value) * f;
}

base::Quaternion interpolate(const std::vector<RotationKey>& keys, double ticks) {
  std::size_t a = 0;
  std::size_t b = 0;
  float f = 0.0f;
  bracket(keys, ticks, a, b, f);
  if (a == b) return base::normalize(keys[a].value);
  return base::normalize(base::slerp(keys[a].value, keys[b].value, f));
}

}  // namespace

KeyframedSet::KeyframedSet(const AnimationSet& data)
    : name_(data.name), ticks_per_second_(data.ticks_per_second), playback_(data.playback), animations_(data.animations) {
  for (NodeAnimation& animation : animations_) {
    sort_keys(animation.rotation);
    sort_keys(animation.scale);
    sort_keys(animation.translation);
    // Keys are sorted, so each back() holds that list's latest time. The max starts from 0, so a
    // set without keys has a period of 0.
    period_ticks_ = std::max({period_ticks_, last_time(animation.rotation), last_time(animation.scale),
                              last_time(animation.translation)});
  }
  // Infinite key times would make the period infinite; the set then stands still.
  if (!std::isfinite(period_ticks_)) period_ticks_ = 0.0;
  // Ticks per second of 0, negative or not a number leave the set still
  // instead of dividing by them.
  const bool rate_ok = std::isfinite(ticks_per_second_) && ticks_per_second_ > 0.0;
  // Example: a last key at 48 ticks, played at 24 ticks per second, gives a period of 2 seconds.
  period_ = rate_ok ? period_ticks_ / ticks_per_second_ : 0.0;
  if (!std::isfinite(period_)) period_ = 0.0;
  if (!rate_ok || period_ == 0.0) period_ticks_ = 0.0;
}

double KeyframedSet::ticks_at(double position) const {
  if (period_ticks_ <= 0.0 || !std::isfinite(position)) return 0.0;
  const double ticks = position * ticks_per_second_;
  const double p = period_ticks_;
  switch (playback_) {
    case PlaybackType::Once:
      return std::clamp(ticks, 0.0, p);
    case PlaybackType::PingPong: {
      // Example with a period of 48 ticks at 24 per second and a position of 2.5 s (60 ticks):
      // ping-pong takes fmod of 60 by 96, which is 60, past 48, so it returns 96 - 60 = 36. Once
      // clamps to 48, and loop wraps to 12.
      double m = std::fmod(ticks, 2.0 * p);
      if (m < 0.0) m += 2.0 * p;
      return m <= p ? m : 2.0 * p - m;
    }
    case PlaybackType::Loop:
      break;
  }
  // Loop, and any other playback value, wraps here. fmod keeps the sign, so -12 ticks becomes 36.
  double m = std::fmod(ticks, p);
  if (m < 0.0) m += p;
  return m;
}

PoseParts KeyframedSet::parts(std::size_t animation) const {
  // The index is not checked and must be below animation_count().
  const NodeAnimation& a = animations_[animation];
  return {!a.scale.empty(), !a.rotation.empty(), !a.translation.empty()};
}

void KeyframedSet::sample(std::size_t animation, double ticks, NodePose& pose) const {
  const NodeAnimation& a = animations_[animation];
  if (!a.scale.empty()) pose.scale = interpolate(a.scale, ticks);
  if (!a.rotation.empty()) pose.rotation = interpolate(a.rotation, ticks);
  if (!a.translation.empty()) pose.translation = interpolate(a.translation, ticks);
}

}  // namespace model
