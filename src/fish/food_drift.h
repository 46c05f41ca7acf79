#pragma once

#include <array>

#include "base/crt_random.h"
#include "base/vector.h"

namespace fish {

// Improved gradient noise (Perlin 2002) with its reference permutation:
// smooth, about -1..1, 0 at every lattice point.
double improved_noise(double x, double y, double z);

// Turbulence: -0.5 plus the sum of |noise(s p)| / s over the seven octaves
// s = 1, 2, 4, ..., 64.
double drift_turbulence(double x, double y, double z);

// How food drifts: three tables of 256 values, for x, y and z, each a walk
// around a small circle through the turbulence field from its own random
// start angle. A flake reads them one entry per second from its own phase,
// so every flake wobbles on its own curve while it sinks.
class DriftTables {
 public:
  static constexpr int kSize = 256;
  using Table = std::array<float, kSize>;

  // Flat tables: no drift.
  DriftTables() = default;
  // The tables from three start angles drawn in x, y, z order.
  explicit DriftTables(base::CrtRandom& random);
  // A table from one start angle (radians).
  static Table table(float start_angle);

  // The drift at time t (seconds plus the flake's phase): the tables
  // interpolated linearly between entries floor(t) and floor(t) + 1,
  // wrapping at 256.
  base::Vec3 at(double t) const;

  const Table& x() const { return x_; }
  const Table& y() const { return y_; }
  const Table& z() const { return z_; }

 private:
  Table x_{};
  Table y_{};
  Table z_{};
};

}  // namespace fish
