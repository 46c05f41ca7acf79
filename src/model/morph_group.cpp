/*
 * Manages morph groups, which map per-point positions onto byte offsets in a vertex buffer, and
 * provides helpers over morph frames. set_stride expands point_sizes and vertex_indices into a
 * flat list of (point, offset) writes. write_morph_frame later copies each frame position to those
 * offsets, so the stride must be set for the target buffer before frames are written. The
 * remaining functions look groups up by name or owner, read normals from a node's vertices, and
 * compute a frame's mean, box or point nearest an axis plane.
 */
#include "model/morph_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ascii.h"
#include "platform/vertex_format.h"

namespace model {

// For example, with point_sizes {2,1}, vertex_indices {4,7,9} and stride 32, the writes are
// (0,128), (0,224) and (1,288).
void MorphGroup::set_stride(std::uint32_t new_stride) {
  // An unchanged stride keeps the existing writes.
  if (new_stride == stride) return;
  stride = new_stride;
  writes.clear();
  std::size_t next = 0;
  for (std::size_t point = 0; point < point_sizes.size(); ++point) {
    // Expansion stops once vertex_indices runs out, even if point_sizes asks for more.
    for (std::uint8_t k = 0; k < point_sizes[point] && next < vertex_indices.size(); ++k, ++next) {
      const std::uint64_t offset = std::uint64_t{vertex_indices[next]} * stride;
      // An offset that does not fit in 32 bits is dropped, not truncated.
      if (offset > std::numeric_limits<std::uint32_t>::max()) continue;
      writes.push_back({static_cast<std::uint32_t>(point), static_cast<std::uint32_t>(offset)});
    }
  }
}

// Matching ignores ASCII case and returns the first match.
MorphGroup* find_morph_group(std::vector<MorphGroup>& groups, std::string_view name) {
  for (MorphGroup& group : groups) {
    if (platform::equals_ignore_ascii_case(group.name, name)) return &group;
  }
  return nullptr;
}

const MorphGroup* find_morph_group(const std::vector<MorphGroup>& groups, std::string_view name) {
  for (const MorphGroup& group : groups) {
    if (platform::equals_ignore_ascii_case(group.name, name)) return &group;
  }
  return nullptr;
}

// Returns only the first group owned by the handle.
const MorphGroup* morph_group_of(const std::vector<MorphGroup>& groups, std::uint32_t node_handle) {
  for (const MorphGroup& group : groups) {
    if (group.owner == node_handle) return &group;
  }
  return nullptr;
}

void set_morph_stride(std::vector<MorphGroup>& groups, std::uint32_t stride) {
  for (MorphGroup& group : groups) group.set_stride(stride);
}

// Entries stay default-constructed when the layout has no normal, when its stride disagrees with
// vertex_size, or when a vertex lies out of range.
std::vector<base::Vec3> read_normals(const MeshNode& node, const MorphGroup& group) {
  std::vector<base::Vec3> normals(group.vertex_indices.size());
  const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(node.fvf);
  if (!layout || layout->normal_offset < 0 || layout->stride != node.vertex_size) return normals;
  const std::vector<std::uint8_t>& bytes = node.vertices.bytes();
  for (std::size_t i = 0; i < normals.size(); ++i) {
    const std::uint32_t vertex = group.vertex_indices[i];
    if (vertex >= node.vertex_count) continue;
    const std::size_t at = std::size_t{vertex} * layout->stride + static_cast<std::size_t>(layout->normal_offset);
    if (at + sizeof(base::Vec3) > bytes.size()) continue;
    std::memcpy(&normals[i], bytes.data() + at, sizeof(base::Vec3));
  }
  return normals;
}

base::Vec3 mean_position(std::span<const base::Vec3> frame) {
  base::Vec3 sum;
  // An empty frame returns a default Vec3 rather than dividing by zero.
  if (frame.empty()) return sum;
  for (const base::Vec3& p : frame) sum += p;
  return sum * (1.0f / static_cast<float>(frame.size()));
}

// An empty frame yields a default Box. Otherwise the first point seeds both corners.
Box frame_box(std::span<const base::Vec3> frame) {
  Box box;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    box.min = i == 0 ? frame[i] : base::minimize(box.min, frame[i]);
    box.max = i == 0 ? frame[i] : base::maximize(box.max, frame[i]);
  }
  return box;
}

// Returns the point whose coordinate on the axis has the smallest magnitude. Because the
// comparison is strict, the earliest such point wins a tie.
base::Vec3 extreme_on_axis(std::span<const base::Vec3> frame, int axis) {
  if (frame.empty() || axis < 0 || axis > 2) return {};
  const auto coordinate = [axis](const base::Vec3& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  const base::Vec3* best = &frame[0];
  for (const base::Vec3& p : frame) {
    if (std::fabs(coordinate(p)) < std::fabs(coordinate(*best))) best = &p;
  }
  return *best;
}

// first and end widen to cover the bytes written, so callers must seed them, for example with
// SIZE_MAX and 0. Writes that fall outside the frame or the buffer are skipped.
void write_morph_frame(const MorphGroup& group, std::span<const base::Vec3> frame, std::span<std::uint8_t> vertices,
                       std::size_t* first, std::size_t* end) {
  for (const MorphGroup::Write& write : group.writes) {
    if (write.point >= frame.size()) continue;
    const std::size_t at = write.offset;
    if (at + sizeof(base::Vec3) > vertices.size()) continue;
    std::memcpy(vertices.data() + at, &frame[write.point], sizeof(base::Vec3));
    if (first != nullptr) *first = std::min(*first, at);
    if (end != nullptr) *end = std::max(*end, at + sizeof(base::Vec3));
  }
}

}  // namespace model
