#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/vector.h"

namespace scene {

// The anemone's parameter block: the first 128 bytes of its "ACTI" data,
// 32 little-endian words. Words 6 and 12 to 23 are carried but not used.
struct AnemoneParams {
  static constexpr std::size_t kBytes = 128;

  std::uint32_t bones_per_vertex = 4;  // word 0: bones a template vertex follows
  float bone_reach = 1.0f;             // word 1: farther bones get no weight
  float root_height = 0.0f;            // word 2: vertices below it follow bone 0
  float jitter_length = 0.2f;          // word 3
  float mass = 1.0f;                   // word 4
  float slack = 0.1f;                  // word 5
  float word6 = 0.1f;
  float stiffness = 1.0f;              // word 7
  float damping = 0.0003f;             // word 8
  float time_step = 0.04f;             // word 9: integration step per unit of time factor
  float current_factor = 1.0f;         // word 10
  float side_spread = 0.0f;            // word 11, radians
  std::array<std::uint32_t, 12> words12_23{};
  std::array<float, 2> height_scale{1.0f, 0.5f};  // words 24, 25: maximum, minimum
  std::array<float, 2> width_scale{1.0f, 0.5f};   // words 26, 27
  std::array<float, 2> shade_scale{1.0f, 0.5f};   // words 28, 29
  std::uint32_t base_colour = 0x00000000;         // word 30, 0x00BBGGRR
  std::uint32_t glow_colour = 0x00FFFFFF;         // word 31

  // The block over the defaults: as many bytes as there are, up to 128 (a
  // short block keeps the defaults of the words it lacks, and a float word
  // that is no number keeps its default). When word 25 is then 0, words 24
  // to 31 all take their defaults.
  static AnemoneParams read(std::span<const std::uint8_t> bytes);
  std::array<std::uint8_t, kBytes> encode() const;
};

// A tentacle root of the "ACTI" data: where it sits and where it grows, in
// the anemone's model space.
struct AnemoneRoot {
  base::Vec3 position;
  base::Vec3 direction;
};

// The whole "ACTI" data: the parameters, the heights of a tentacle's six
// nodes as fractions of the template's height (tip to root) and the roots.
// Layout: 128 bytes of parameters, six floats at 128, the root count at
// 152, the positions from 156 and the directions after them.
struct AnemoneData {
  static constexpr std::array<float, 6> kDefaultHeights{0.93f, 0.81f, 0.63f, 0.41f, 0.24f, 0.001f};

  AnemoneParams params;
  std::array<float, 6> node_heights = kDefaultHeights;
  std::vector<AnemoneRoot> roots;

  // Whatever the bytes hold over the defaults. A root count whose roots
  // and directions do not fit in the data gives no roots; a root with a
  // coordinate that is no number is left out.
  static AnemoneData read(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> encode() const;
};

// A COLORREF (0x00BBGGRR) as r, g, b from 0 to 1 with alpha 1.
base::Vec4 colour_of(std::uint32_t colorref);

}  // namespace scene
