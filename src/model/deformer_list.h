#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The controls that move one mesh frame's vertices.
enum class ControlType : std::uint8_t { Static = 0, BoxWave = 1, Hinge = 2, Morph = 3, Eyes = 4 };

// Part numbers the fish's calls look controls up by.
enum FishPart : std::uint8_t {
  kPartNone = 0,
  kPartEyes = 1,
  kPartMouth = 2,
  kPartLeftFin = 3,
  kPartRightFin = 4,
  kPartDorsal = 5,
  kPartTail = 6,
  kPartBelly = 7,
  kPartSpeedMorph = 8,
  kPartCe = 9,
};

// One entry of a deformer list: the frame it moves, its type, its part
// number (0: derive it from the frame's name) and its parameter record.
struct DeformerEntry {
  std::string frame;
  ControlType type = ControlType::Static;
  std::uint8_t part = 0;
  std::vector<std::uint8_t> record;
};

// Reads the deformer list of a model's root frame ("DEFO" tag data): u32
// count, then per entry u8 name length, the name, u8 type, u8 part and the
// record as a plain block (u32 size, bytes). Entries of an unknown type are
// left out; reading stops at an entry that runs past the data, keeping the
// entries before it.
std::vector<DeformerEntry> read_deformer_list(std::span<const std::uint8_t> data);

// The part a frame name stands for: the first of "mo" (2), "py" (8), "do"
// (5), "ta" (6), "ab" (7), "pel" (3), "per" (4), "ce" (9), "ey" (1) that
// the name holds (case matters), else 0.
std::uint8_t part_from_name(std::string_view name);

}  // namespace model
