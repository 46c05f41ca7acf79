#pragma once

#include "base/crt_random.h"
#include "base/vector.h"

namespace fish {

// A vector of three differences of fresh draws, ((r1 - r2) sx, (r3 - r4) sy,
// (r5 - r6) sz), drawn in that order: a random offset or velocity up to the
// scale on each axis, most often near zero.
inline base::Vec3 random_spread_vector(base::CrtRandom& random, const base::Vec3& scale) {
  const float r1 = random.unit();
  const float r2 = random.unit();
  const float r3 = random.unit();
  const float r4 = random.unit();
  const float r5 = random.unit();
  const float r6 = random.unit();
  return {(r1 - r2) * scale.x, (r3 - r4) * scale.y, (r5 - r6) * scale.z};
}

}  // namespace fish
