/*
 * Eases a current vector from a start to a target and, once each ease ends, draws the next target.
 * setup seeds start_, target_ and phase 0; each update either eases current_ or begins a new leg
 * from the old target.
 */
#include "model/water_current.h"

#include "base/vector.h"
#include "model/tentacle_maths.h"

namespace model {

void WaterCurrent::setup(std::optional<base::Vec3> direction, std::optional<std::array<float, 6>> magnitudes) {
  direction_ = base::normalize(direction.value_or(kBaseDirection));
  // A zero direction leans nowhere; the default one stands in.
  if (base::length_sq(direction_) == 0.0f) direction_ = base::normalize(kBaseDirection);
  magnitudes_ = magnitudes.value_or(kMagnitudes);
  const base::Vec3 start_direction = random_direction(random_);
  start_ = start_direction * (random_.unit() * 0.2f);
  const base::Vec3 target_direction = random_direction(random_);
  target_ = target_direction * (-random_.unit() * 0.2f);
  delta_ = target_ - start_;
  phase_ = 0.0f;
  index_ = 0;
  current_ = start_;
}

void WaterCurrent::update(float time_factor) {
  time_factor_ = time_factor;
  if (phase_ > 1.0f) {
    phase_ = 0.0f;
    start_ = target_;
    const float x = -random_.unit() * 0.1f;
    const float y = random_.unit() * 0.05f;
    const float z = -random_.unit() * 0.1f;
    base::Vec3 target = fast_normalize({x, y, z});
    // Three zero draws give no direction: the current follows the base one.
    if (base::length_sq(target) == 0.0f) target = direction_;
    // A target pointing against the base direction is turned round, so every new leg leans with
    // it.
    if (base::dot(target, direction_) < 0.0f) target = -target;
    target_ = target * magnitudes_[static_cast<std::size_t>(index_)];
    // The index runs 0, 1, 2, 3, 4, 5, 1, 2 and so on, so magnitude 0 serves only the first leg
    // drawn here.
    index_ = index_ >= 5 ? 1 : index_ + 1;
    delta_ = target_ - start_;
    current_ = start_;
  } else {
    // Smoothstep 3p² − 2p³ of the phase: phase 0.5 gives half of delta_, phase 1 the whole of it.
    current_ = start_ + delta_ * ((3.0f - 2.0f * phase_) * phase_ * phase_);
  }
  phase_ += time_factor * kSpeed;
}

WaterCurrent& water_current() {
  static WaterCurrent current;
  return current;
}

}  // namespace model
