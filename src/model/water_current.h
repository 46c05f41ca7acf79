#pragma once

#include <array>
#include <optional>

#include "base/crt_random.h"
#include "base/vector.h"

namespace model {

// The slow current of the tank's water that sways every anemone's
// tentacles: it eases from one direction and strength to the next, each
// target leaning along a base direction, with strengths taken in turn from
// six magnitudes (the first only once). One instance serves the process.
class WaterCurrent {
 public:
  static constexpr float kSpeed = 0.008f;
  static constexpr base::Vec3 kBaseDirection{-0.7f, -0.6f, -0.5f};
  static constexpr std::array<float, 6> kMagnitudes{0.01f, 0.05f, 0.05f, 0.05f, 0.04f, 0.13f};

  explicit WaterCurrent(base::CrtRandom& random = base::crt_rand()) : random_(random) {}

  // Starts again: the base direction (normalised) and magnitudes given or
  // the defaults, a random start of up to 0.2 and a random target of up to
  // 0.2 the other way, phase 0, magnitude 0 next.
  void setup(std::optional<base::Vec3> direction = std::nullopt,
             std::optional<std::array<float, 6>> magnitudes = std::nullopt);

  // One frame with time factor t: past the end of an ease the next target
  // is drawn; the phase advances by t x speed.
  void update(float time_factor);

  // The current as the last update left it, and scaled for the tentacles.
  const base::Vec3& vector() const { return current_; }
  base::Vec3 scaled(float factor) const { return current_ * factor; }
  // The time factor of the last update (0 before the first).
  float time_factor() const { return time_factor_; }

  float phase() const { return phase_; }
  int magnitude_index() const { return index_; }
  const base::Vec3& target() const { return target_; }

 private:
  base::CrtRandom& random_;
  base::Vec3 direction_ = kBaseDirection;
  std::array<float, 6> magnitudes_ = kMagnitudes;
  base::Vec3 start_;
  base::Vec3 target_;
  base::Vec3 delta_;
  float phase_ = 0.0f;
  int index_ = 0;
  base::Vec3 current_;
  float time_factor_ = 0.0f;
};

// The process-wide current.
WaterCurrent& water_current();

}  // namespace model
