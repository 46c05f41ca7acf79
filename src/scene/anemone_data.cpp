/*
 * Reads and writes the ACTI byte layout: a 128-byte parameter block in fixed word order, six node
 * heights, a root count, then all root positions followed by all directions. Reading lays the
 * given bytes over an encoded copy of the defaults, so short data keeps the defaults of what it
 * lacks, and non-finite floats are replaced by defaults. write_params and read_params must keep
 * the same word order, since encoding and reading both rely on it.
 */
#include "scene/anemone_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace scene {
namespace {

constexpr std::size_t kHeightsOffset = AnemoneParams::kBytes;
constexpr std::size_t kCountOffset = kHeightsOffset + 6 * 4;
constexpr std::size_t kRootsOffset = kCountOffset + 4;
// Two three-float vectors, though positions and directions are stored in separate runs, not
// interleaved.
constexpr std::size_t kRootBytes = 24;  // a position and a direction

// 1 + 11 + 12 + 6 + 2 = 32 words, exactly the 128 bytes of kBytes.
void write_params(base::ByteWriter& out, const AnemoneParams& p) {
  out.u32(p.bones_per_vertex);
  // word6 is written only to keep the later words at their offsets.
  for (float word : {p.bone_reach, p.root_height, p.jitter_length, p.mass, p.slack, p.word6, p.stiffness,
                     p.damping, p.time_step, p.current_factor, p.side_spread}) {
    out.f32(word);
  }
  // The twelve unused words pass through unchanged.
  for (std::uint32_t word : p.words12_23) out.u32(word);
  for (const auto& range : {p.height_scale, p.width_scale, p.shade_scale}) {
    out.f32(range[0]);
    out.f32(range[1]);
  }
  out.u32(p.base_colour);
  out.u32(p.glow_colour);
}

AnemoneParams read_params(base::ByteReader& in) {
  AnemoneParams p;
  p.bones_per_vertex = in.u32();
  for (float* word : {&p.bone_reach, &p.root_height, &p.jitter_length, &p.mass, &p.slack, &p.word6,
                      &p.stiffness, &p.damping, &p.time_step, &p.current_factor, &p.side_spread}) {
    *word = in.f32();
  }
  for (std::uint32_t& word : p.words12_23) word = in.u32();
  for (std::array<float, 2>* range : {&p.height_scale, &p.width_scale, &p.shade_scale}) {
    (*range)[0] = in.f32();
    (*range)[1] = in.f32();
  }
  p.base_colour = in.u32();
  p.glow_colour = in.u32();
  return p;
}

}  // namespace

AnemoneParams AnemoneParams::read(std::span<const std::uint8_t> bytes) {
  // Starting from the encoded defaults means bytes past the input keep them: 40 bytes set words 0
  // to 9 and words 10 to 31 stay default.
  std::array<std::uint8_t, kBytes> block = AnemoneParams{}.encode();
  std::copy_n(bytes.begin(), std::min(bytes.size(), kBytes), block.begin());
  base::ByteReader in(block);
  AnemoneParams params = read_params(in);
  // A word that is no number would spread through the whole simulation:
  // it keeps its default.
  const AnemoneParams defaults;
  const auto keep_finite = [](float& word, float fallback) {
    if (!std::isfinite(word)) word = fallback;
  };
  keep_finite(params.bone_reach, defaults.bone_reach);
  keep_finite(params.root_height, defaults.root_height);
  keep_finite(params.jitter_length, defaults.jitter_length);
  keep_finite(params.mass, defaults.mass);
  keep_finite(params.slack, defaults.slack);
  keep_finite(params.stiffness, defaults.stiffness);
  keep_finite(params.damping, defaults.damping);
  keep_finite(params.time_step, defaults.time_step);
  keep_finite(params.current_factor, defaults.current_factor);
  keep_finite(params.side_spread, defaults.side_spread);
  for (std::size_t i = 0; i < 2; ++i) {
    keep_finite(params.height_scale[i], defaults.height_scale[i]);
    keep_finite(params.width_scale[i], defaults.width_scale[i]);
    keep_finite(params.shade_scale[i], defaults.shade_scale[i]);
  }
  // A zero minimum height marks the tail as absent: words 24 to 31 all return to their defaults
  // together.
  if (params.height_scale[1] == 0.0f) {
    params.height_scale = defaults.height_scale;
    params.width_scale = defaults.width_scale;
    params.shade_scale = defaults.shade_scale;
    params.base_colour = defaults.base_colour;
    params.glow_colour = defaults.glow_colour;
  }
  return params;
}

std::array<std::uint8_t, AnemoneParams::kBytes> AnemoneParams::encode() const {
  base::ByteWriter out;
  write_params(out, *this);
  // Zero-filled; write_params produces exactly 128 bytes, so the copy fills it.
  std::array<std::uint8_t, kBytes> block{};
  const std::vector<std::uint8_t> bytes = out.take();
  std::copy_n(bytes.begin(), std::min(bytes.size(), kBytes), block.begin());
  return block;
}

AnemoneData AnemoneData::read(std::span<const std::uint8_t> bytes) {
  AnemoneData data;
  data.params = AnemoneParams::read(bytes);
  // Heights are read only when the data reaches past the parameter block.
  if (bytes.size() > kHeightsOffset) {
    // The heights there are, over the defaults.
    std::array<std::uint8_t, 24> block{};
    // Pre-filled with the defaults so a partial region changes only the heights it covers: 136
    // bytes give the first two.
    std::memcpy(block.data(), data.node_heights.data(), block.size());
    std::memcpy(block.data(), bytes.data() + kHeightsOffset, std::min(bytes.size() - kHeightsOffset, block.size()));
    base::ByteReader in(block);
    for (std::size_t i = 0; i < data.node_heights.size(); ++i) {
      const float height = in.f32();
      // A height that is no number keeps its default.
      if (std::isfinite(height)) data.node_heights[i] = height;
    }
  }
  // A fresh reader over the original bytes, since the root count sits at a fixed offset.
  base::ByteReader in(bytes);
  // Data too short for the count leaves the roots empty.
  if (!in.seek(kCountOffset)) return data;
  const std::uint32_t count = in.u32();
  // The roots are rejected unless count 24-byte roots fit in the bytes after the count.
  if (!in.ok() || !in.fits(count, kRootBytes)) return data;
  data.roots.resize(count);
  // All positions come first, then all directions, matching the encode order.
  for (AnemoneRoot& root : data.roots) root.position = {in.f32(), in.f32(), in.f32()};
  for (AnemoneRoot& root : data.roots) root.direction = {in.f32(), in.f32(), in.f32()};
  // A root that is no place grows nothing.
  std::erase_if(data.roots, [](const AnemoneRoot& root) {
    for (float v : {root.position.x, root.position.y, root.position.z, root.direction.x, root.direction.y,
                    root.direction.z}) {
      if (!std::isfinite(v)) return true;
    }
    return false;
  });
  return data;
}

std::vector<std::uint8_t> AnemoneData::encode() const {
  base::ByteWriter out;
  write_params(out, params);
  for (float height : node_heights) out.f32(height);
  // The count is written even when zero, so the output reads back to the same layout.
  out.u32(static_cast<std::uint32_t>(roots.size()));
  for (const AnemoneRoot& root : roots) {
    out.f32(root.position.x);
    out.f32(root.position.y);
    out.f32(root.position.z);
  }
  for (const AnemoneRoot& root : roots) {
    out.f32(root.direction.x);
    out.f32(root.direction.y);
    out.f32(root.direction.z);
  }
  return out.take();
}

// Example: 0x0000FF80 gives r 128/255 ≈ 0.502, g 1, b 0.
base::Vec4 colour_of(std::uint32_t colorref) {
  return {static_cast<float>(colorref & 0xFFu) / 255.0f, static_cast<float>((colorref >> 8) & 0xFFu) / 255.0f,
          static_cast<float>((colorref >> 16) & 0xFFu) / 255.0f, 1.0f};
}

}  // namespace scene
