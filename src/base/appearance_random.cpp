#include "base/appearance_random.h"

namespace base {

// One generator for the whole process, made on first call.
CrtRandom& appearance_rand() {
  static CrtRandom generator;
  return generator;
}

}  // namespace base
