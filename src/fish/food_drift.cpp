/*
 * Fills the drift tables that food flakes read. A 3D gradient noise over a lattice that repeats
 * every 256 cells is summed as absolute octaves into turbulence. That turbulence is sampled at 256
 * points around a small circle in the xz plane to fill each table. DriftTables draws three start
 * angles so that x, y and z each walk a different part of the field, and at() blends neighbouring
 * entries by the fraction of the time.
 */
#include "fish/food_drift.h"

#include <cmath>
#include <cstdint>

namespace fish {
namespace {

// The reference permutation of 0..255 of improved noise.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

// Masking with 255 lets sums up to 511 (such as AA + 1) index the 256-entry table: perm(257) reads
// entry 1.
int perm(int i) { return kPermutation[static_cast<std::size_t>(i & 255)]; }

// Quintic 6t^5 - 15t^4 + 10t^3: 0 at t = 0 and 1 at t = 1, with flat slope at both ends so
// neighbouring cells join smoothly; fade(0.5) = 0.5.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Linear blend: t = 0 gives a and t = 1 gives b.
double mix(double t, double a, double b) { return a + t * (b - a); }

// The dot product of the offset with one of twelve cube-edge gradients.
double gradient(int hash, double x, double y, double z) {
  // Only the low four bits pick the direction. Example: h = 5 gives u = x and v = z, bit 0 negates
  // u and bit 1 is clear, so the result is -x + z.
  const int h = hash & 15;
  const double u = h < 8 ? x : y;
  const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

// Scales random.unit() into a start angle in radians.
constexpr double kStartAngleScale = 6.2831855;
constexpr double kAngleStep = 0.2617994;  // 15 degrees
// Every sample lies this far from the origin in the xz plane, with y = 0.
constexpr double kRadius = 0.2;
// The octave loop doubles s from 1 while it stays below this, so s runs 1, 2, ..., 64 and 128 ends
// it.
constexpr double kOctaveLimit = 85.33;

}  // namespace

double improved_noise(double x, double y, double z) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const double fz = std::floor(z);
  // The lattice repeats every 256 cells; the cast of a huge coordinate is
  // kept in range by the modulo of the double first.
  const int X = static_cast<int>(std::fmod(fx, 256.0) + 256.0) & 255;
  const int Y = static_cast<int>(std::fmod(fy, 256.0) + 256.0) & 255;
  const int Z = static_cast<int>(std::fmod(fz, 256.0) + 256.0) & 255;
  // The offsets inside the cell are now in [0, 1).
  x -= fx;
  y -= fy;
  z -= fz;
  const double u = fade(x);
  const double v = fade(y);
  const double w = fade(z);
  // Hashes the eight cell corners: A and B for X and X + 1 with Y added, then the four pairs with
  // Z; adding 1 to each of those selects the z + 1 corners.
  const int A = perm(X) + Y;
  const int AA = perm(A) + Z;
  const int AB = perm(A + 1) + Z;
  const int B = perm(X + 1) + Y;
  const int BA = perm(B) + Z;
  const int BB = perm(B + 1) + Z;
  // Trilinear blend of the eight corner dot products, each taken from its own corner's offset, so
  // the result is 0 wherever all offsets are 0.
  return mix(w,
             mix(v, mix(u, gradient(perm(AA), x, y, z), gradient(perm(BA), x - 1, y, z)),
                 mix(u, gradient(perm(AB), x, y - 1, z), gradient(perm(BB), x - 1, y - 1, z))),
             mix(v, mix(u, gradient(perm(AA + 1), x, y, z - 1), gradient(perm(BA + 1), x - 1, y, z - 1)),
                 mix(u, gradient(perm(AB + 1), x, y - 1, z - 1), gradient(perm(BB + 1), x - 1, y - 1, z - 1))));
}

double drift_turbulence(double x, double y, double z) {
  // Every octave adds a non-negative |noise| / s, so the result is never below -0.5.
  double sum = -0.5;
  for (double s = 1.0; s < kOctaveLimit; s *= 2.0) sum += std::fabs(improved_noise(s * x, s * y, s * z)) / s;
  return sum;
}

DriftTables::Table DriftTables::table(float start_angle) {
  Table table{};
  for (int i = 0; i < kSize; ++i) {
    // Entry i lies i steps of 15 degrees past the start: entry 6 is a quarter turn on.
    const double a = static_cast<double>(start_angle) + i * kAngleStep;
    table[static_cast<std::size_t>(i)] =
        static_cast<float>(drift_turbulence(std::cos(a) * kRadius, 0.0, std::sin(a) * kRadius));
  }
  return table;
}

DriftTables::DriftTables(base::CrtRandom& random) {
  // The order of these three draws decides which start angle each axis gets from a given random
  // sequence.
  x_ = table(static_cast<float>(random.unit() * kStartAngleScale));
  y_ = table(static_cast<float>(random.unit() * kStartAngleScale));
  z_ = table(static_cast<float>(random.unit() * kStartAngleScale));
}

base::Vec3 DriftTables::at(double t) const {
  // NaN or infinite t reads as 0, so the integer casts below stay defined.
  if (!std::isfinite(t)) t = 0.0;
  const double whole = std::floor(t);
  // The modulo keeps huge or negative floors in range before the cast. Example: t = -0.25 gives
  // whole = -1, i0 = 255, i1 = 0 and w = 0.75.
  const auto i0 = static_cast<std::size_t>(static_cast<std::int64_t>(std::fmod(whole, 256.0) + 256.0) & 255);
  const std::size_t i1 = (i0 + 1) & 255;
  const auto w = static_cast<float>(t - whole);
  return {x_[i0] + (x_[i1] - x_[i0]) * w, y_[i0] + (y_[i1] - y_[i0]) * w, z_[i0] + (z_[i1] - z_[i0]) * w};
}

}  // namespace fish
