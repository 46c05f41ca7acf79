#pragma once

#include "base/crt_random.h"

namespace base {

// The process-wide generator of what only changes how things look: the
// glances, mouth holds and morph paces of part deformers and the pace of
// animated scenery. Kept apart from the simulation's crt_rand(), so the
// fish swim the same whether or not the tank's meshes animate, and however
// many do.
CrtRandom& appearance_rand();

}  // namespace base
