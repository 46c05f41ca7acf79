#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/vector.h"
#include "model/animation_data.h"
#include "model/mesh_node.h"

namespace model {

// The group of that name (without regard to case), or nullptr.
MorphGroup* find_morph_group(std::vector<MorphGroup>& groups, std::string_view name);
const MorphGroup* find_morph_group(const std::vector<MorphGroup>& groups, std::string_view name);
// The group a node's record held, or nullptr.
const MorphGroup* morph_group_of(const std::vector<MorphGroup>& groups, std::uint32_t node_handle);

// set_stride on every group.
void set_morph_stride(std::vector<MorphGroup>& groups, std::uint32_t stride);

// The normal of each vertex index of the group, read from the node's
// vertices; (0, 0, 0) for an index past the vertices or a format without
// normals.
std::vector<base::Vec3> read_normals(const MeshNode& node, const MorphGroup& group);

// Of one frame's positions: their mean ((0, 0, 0) for no positions), their
// bounds (an empty box for none), and the position whose coordinate on
// `axis` (0 x, 1 y, 2 z) lies nearest 0 ((0, 0, 0) for none or an axis
// outside 0..2).
base::Vec3 mean_position(std::span<const base::Vec3> frame);
Box frame_box(std::span<const base::Vec3> frame);
base::Vec3 extreme_on_axis(std::span<const base::Vec3> frame, int axis);

// Writes every point's position of `frame` to each vertex of that point
// through the group's writes (built for the stride the bytes have), leaving
// out writes that would run past the bytes. The lowest and highest byte
// written widen [*first, *end) when given.
void write_morph_frame(const MorphGroup& group, std::span<const base::Vec3> frame, std::span<std::uint8_t> vertices,
                       std::size_t* first = nullptr, std::size_t* end = nullptr);

}  // namespace model
