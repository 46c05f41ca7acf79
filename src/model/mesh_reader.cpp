/*
 * Parses a mesh package into a MeshNode tree and prepares it for use. TreeReader reads node
 * records back to back. Each record starts with a flags word whose bits say which optional
 * sections follow and whether a first child and a next sibling come after it. read_tree links the
 * records using a stack of nodes still waiting for their sibling. Each section checks its counts
 * against the bytes left before allocating, and checks stored indices against what they name. The
 * first failure's reason is kept. read_mesh_tree then fills missing draw orders, binds skins,
 * makes players, spreads playback blocks, names an unnamed root and resolves textures.
 */
#include "model/mesh_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/byte_reader.h"
#include "model/mesh_texture.h"
#include "model/node_flags.h"
#include "platform/vertex_format.h"
#include "render/deflate.h"

namespace model {

namespace {

// The smallest possible sizes of repeated records, used to refuse counts
// that the bytes left cannot hold before anything is allocated.
constexpr std::uint64_t kMinBoneRecord = 4 + 1 + 64 + 64 + 4;
// kMinBoneRecord is a name length, one name byte, two 64-byte matrices and an influence count, 137
// bytes in all. An animation set needs a name length, one name byte, 8 skipped bytes, an 8-byte
// tick rate and two counts, 26 bytes in all.
constexpr std::uint64_t kMinAnimationSet = 1 + 1 + 8 + 8 + 4 + 4;
// This is a name length plus three 16-bit counts; a group's name may be empty.
constexpr std::uint64_t kMinMorphGroup = 1 + 2 + 2 + 2;
// This is five 32-bit fields plus a 4-byte slot that is skipped.
constexpr std::uint64_t kBoneCombinationRecord = 24;

class TreeReader {
 public:
  explicit TreeReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  std::unique_ptr<MeshNode> read_tree();
  const std::string& error() const { return error_; }

 private:
  struct Pending {
    MeshNode* node;  // its next sibling's subtree is still to come
    int depth;
  };

  bool fail(const char* why) {
    // Only the first reason is kept.
    if (error_.empty()) error_ = why;
    in_.fail();
    return false;
  }
  bool short_read() { return fail("the data ends inside a node record"); }

  std::unique_ptr<MeshNode> read_record(std::uint16_t& flags);
  bool read_geometry(MeshNode& node);
  bool read_subsets(MeshNode& node);
  bool read_materials(MeshNode& node);
  bool read_skin(MeshNode& node);
  bool read_playback(MeshNode& node);
  bool read_tracks(MeshNode& node);
  bool read_animation(MeshNode& node);
  bool read_params(MeshNode& node);
  bool read_morph(MeshNode& node, std::vector<MorphGroup>& groups);
  bool read_tag(MeshNode& node);

  base::Vec3 vec3() {
    base::Vec3 v;
    v.x = in_.f32();
    v.y = in_.f32();
    v.z = in_.f32();
    return v;
  }
  base::Matrix matrix() {
    base::Matrix m;
    for (auto& row : m.m)
      for (float& value : row) value = in_.f32();
    return m;
  }
  base::Vec4 vec4() {
    base::Vec4 v;
    v.x = in_.f32();
    v.y = in_.f32();
    v.z = in_.f32();
    v.w = in_.f32();
    return v;
  }
  // A count of records of at least `record_size` bytes each, refused when
  // the bytes left cannot hold that many.
  bool count_fits(std::uint64_t count, std::uint64_t record_size) {
    return in_.ok() && in_.fits(count, record_size) ? true : fail("a count exceeds the bytes that are left");
  }

  base::ByteReader in_;
  std::string error_;
  // Morph groups by the node record that held them, in file order.
  std::vector<std::pair<MeshNode*, std::vector<MorphGroup>>> morph_;
};

std::unique_ptr<MeshNode> TreeReader::read_tree() {
  std::uint16_t flags = 0;
  std::unique_ptr<MeshNode> root = read_record(flags);
  if (!root) return nullptr;
  // Children nest (bounded by kMaxTreeDepth); siblings are read in a loop.
  std::vector<Pending> pending;
  MeshNode* current = root.get();
  int depth = 0;
  for (;;) {
    // The sibling is pushed before the child is read, so a node's child subtree is read first and
    // then the sibling of the innermost waiting node. For example, a root with child A, where A
    // has child B and sibling C: A is pushed at depth 1, B is read at depth 2, then A is popped
    // and C is read at depth 1. Depth counts only first-child steps.
    if (flags & kNodeNextSibling) pending.push_back(Pending{current, depth});
    if (flags & kNodeFirstChild) {
      if (depth + 1 > kMaxTreeDepth) {
        fail("the tree is nested too deeply");
        return nullptr;
      }
      current->first_child = read_record(flags);
      if (!current->first_child) return nullptr;
      current = current->first_child.get();
      ++depth;
      continue;
    }
    if (pending.empty()) break;
    const Pending next = pending.back();
    pending.pop_back();
    next.node->next_sibling = read_record(flags);
    if (!next.node->next_sibling) return nullptr;
    current = next.node->next_sibling.get();
    depth = next.depth;
  }
  root->is_root = true;
  // Indexing must come before the morph groups move, because each group's owner is the handle of
  // the node whose record held it.
  root->index_tree();
  for (auto& [node, groups] : morph_) {
    for (MorphGroup& group : groups) {
      group.owner = node->handle();
      root->morph_groups.push_back(std::move(group));
    }
  }
  return root;
}

std::unique_ptr<MeshNode> TreeReader::read_record(std::uint16_t& flags) {
  auto node = std::make_unique<MeshNode>();
  // The fixed header is flags, a name of up to 255 bytes, the local matrix, the box, the center
  // and the radius. The flagged sections follow in this fixed order, read back to back.
  flags = in_.u16();
  const std::uint8_t name_length = in_.u8();
  node->name = in_.text(name_length);
  node->local_matrix = matrix();
  node->rest_matrix = node->local_matrix;
  node->box.min = vec3();
  node->box.max = vec3();
  node->center = vec3();
  node->radius = in_.f32();
  if (!in_.ok()) {
    short_read();
    return nullptr;
  }
  if ((flags & kNodeGeometry) && !read_geometry(*node)) return nullptr;
  if ((flags & kNodeSubsets) && !read_subsets(*node)) return nullptr;
  // Subset boxes and a stored draw order are sized by the subsets just read. Without a subsets
  // section, zero entries are read.
  const std::uint64_t subset_count = node->subsets.size();
  if (flags & kNodeSubsetBoxes) {
    if (!count_fits(subset_count, 24)) return nullptr;
    std::vector<Box> boxes(subset_count);
    for (Box& box : boxes) {
      box.min = vec3();
      box.max = vec3();
    }
    node->subset_boxes = std::move(boxes);
  }
  if (flags & kNodeDrawOrder) {
    if (!count_fits(subset_count, 4)) return nullptr;
    node->draw_order.resize(subset_count);
    for (std::uint32_t& entry : node->draw_order) {
      entry = in_.u32();
      if (entry >= subset_count) {
        fail("a draw order entry names no subset");
        return nullptr;
      }
    }
    node->transparent_count = in_.u32();
    if (node->transparent_count > subset_count) {
      fail("more transparent subsets than subsets");
      return nullptr;
    }
    node->draw_order_stored = true;
  }
  if ((flags & kNodeMaterials) && !read_materials(*node)) return nullptr;
  // This check runs after the materials section. Subsets need materials covering every index they
  // name, so any subset without a materials section fails.
  for (const Subset& subset : node->subsets) {
    if (subset.material >= node->materials.size()) {
      fail("a subset names no material");
      return nullptr;
    }
  }
  if ((flags & kNodeSkin) && !read_skin(*node)) return nullptr;
  if ((flags & kNodePlayback) && !read_playback(*node)) return nullptr;
  if ((flags & kNodeTracks) && !read_tracks(*node)) return nullptr;
  if ((flags & kNodeAnimation) && !read_animation(*node)) return nullptr;
  if ((flags & kNodeParams) && !read_params(*node)) return nullptr;
  if (flags & kNodeMorph) {
    std::vector<MorphGroup> groups;
    if (!read_morph(*node, groups)) return nullptr;
    // The raw pointer stays valid when the node moves into the tree, because only the owning
    // pointer moves.
    morph_.emplace_back(node.get(), std::move(groups));
  }
  if ((flags & kNodeTag) && !read_tag(*node)) return nullptr;
  if (!in_.ok()) {
    short_read();
    return nullptr;
  }
  return node;
}

bool TreeReader::read_geometry(MeshNode& node) {
  node.has_geometry = true;
  node.fvf = in_.u32();
  node.vertex_count = in_.u32();
  node.index_count = in_.u32();
  if (!in_.ok()) return short_read();
  const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(node.fvf);
  if (!layout) return fail("unknown vertex format");
  // A node may hold zero vertices even if its format has no position.
  if (node.vertex_count > 0 && layout->position_floats < 3) return fail("vertices without a position");
  if (node.index_count % 3 != 0) return fail("the index count is no multiple of 3");
  node.vertex_size = layout->stride;
  if (!count_fits(node.vertex_count, node.vertex_size)) return false;
  const std::span<const std::uint8_t> vertex_bytes =
      in_.bytes(static_cast<std::uint64_t>(node.vertex_count) * node.vertex_size);
  if (!count_fits(node.index_count, 2)) return false;
  const std::span<const std::uint8_t> index_bytes = in_.bytes(static_cast<std::uint64_t>(node.index_count) * 2);
  if (!in_.ok()) return short_read();
  // Each 16-bit index, low byte first, must name an existing vertex. With vertex_count 0, this
  // forces an empty index list.
  for (std::size_t i = 0; i < index_bytes.size(); i += 2) {
    const std::uint32_t index = index_bytes[i] | (index_bytes[i + 1] << 8);
    if (index >= node.vertex_count) return fail("an index names no vertex");
  }
  // The spans point into the caller's bytes, so owned copies are taken.
  node.vertices.assign(std::vector<std::uint8_t>(vertex_bytes.begin(), vertex_bytes.end()));
  node.indices.assign(std::vector<std::uint8_t>(index_bytes.begin(), index_bytes.end()));
  return true;
}

bool TreeReader::read_subsets(MeshNode& node) {
  node.has_subsets = true;
  const std::uint32_t count = in_.u32();
  if (!count_fits(count, Subset::kRecordSize)) return false;
  node.subsets.resize(count);
  for (Subset& subset : node.subsets) {
    subset.material = in_.u32();
    subset.first_index = in_.u32();
    subset.triangle_count = in_.u32();
    subset.first_vertex = in_.u32();
    subset.vertex_count = in_.u32();
    // Each record is 28 bytes: five 32-bit fields followed by 8 skipped bytes.
    in_.skip(8);
    // The sums are taken in 64 bits so they cannot wrap. For example, with 36 indices, first_index
    // 30 and 2 triangles ends at 36 and passes. With 3 triangles it would end at 39 and fail.
    if (static_cast<std::uint64_t>(subset.first_index) + std::uint64_t{subset.triangle_count} * 3 > node.index_count)
      return fail("a subset's triangles lie outside the index list");
    if (std::uint64_t{subset.first_vertex} + subset.vertex_count > node.vertex_count)
      return fail("a subset's vertices lie outside the vertex list");
  }
  // The face attributes: a packed block, marker 0 when there are none.
  const std::uint8_t marker = in_.u8();
  if (marker == 0) return in_.ok() ? true : short_read();
  // After a nonzero marker come the unpacked size, the stored size and the stored bytes.
  const std::uint32_t raw_size = in_.u32();
  const std::uint32_t stored_size = in_.u32();
  const std::span<const std::uint8_t> stored = in_.bytes(stored_size);
  if (!in_.ok()) return short_read();
  const std::uint64_t triangles = node.index_count / 3;
  // Each triangle takes 4 bytes, so 12 triangles need exactly 48 raw bytes.
  if (raw_size != triangles * 4) return fail("the face attributes do not match the triangles");
  std::vector<std::uint8_t> raw(raw_size);
  // Equal sizes mean the bytes are stored unpacked. Otherwise they are inflated as raw deflate,
  // after refusing a raw size larger than the stored size could inflate to.
  if (stored_size == raw_size) {
    std::copy(stored.begin(), stored.end(), raw.begin());
  } else if (raw_size > render::max_inflated_size(stored_size) || !render::inflate_raw(stored, raw)) {
    return fail("damaged face attributes");
  }
  std::vector<std::uint32_t> attributes(triangles);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    std::uint32_t value = 0;
    // Bytes are combined from the fourth down to the first, so each value is little-endian.
    for (int b = 3; b >= 0; --b) value = (value << 8) | raw[i * 4 + static_cast<std::size_t>(b)];
    if (value >= count) return fail("a face attribute names no subset");
    attributes[i] = value;
  }
  node.face_attributes = std::move(attributes);
  return true;
}

bool TreeReader::read_materials(MeshNode& node) {
  node.has_materials = true;
  const std::uint32_t count = in_.u32();
  if (!count_fits(count, Material::kRecordSize)) return false;
  node.materials.resize(count);
  // Each fixed record holds four colours, the power, four one-byte render values, texture_alpha
  // and 16 skipped bytes.
  for (Material& material : node.materials) {
    material.diffuse = vec4();
    material.ambient = vec4();
    material.specular = vec4();
    material.emissive = vec4();
    material.power = in_.f32();
    material.cull = in_.u8();
    material.blend = in_.u8();
    material.src_blend = in_.u8();
    material.dest_blend = in_.u8();
    material.texture_alpha = in_.u32();
    in_.skip(16);
    if (material.texture_alpha != 0) {
      material.blend = 1;
      material.src_blend = 5;   // source alpha
      material.dest_blend = 6;  // inverse source alpha
    }
  }
  // The texture names follow all the fixed records, in the same order.
  for (Material& material : node.materials) {
    const std::uint8_t length = in_.u8();
    material.texture_name = in_.text(length);
  }
  return in_.ok() ? true : short_read();
}

bool TreeReader::read_skin(MeshNode& node) {
  auto skin = std::make_unique<SkinData>();
  const std::uint32_t bone_count = in_.u32();
  skin->fvf = in_.u32();
  skin->vertex_count = in_.u32();
  skin->palette_size = in_.u32();
  skin->max_face_influences = in_.u32();
  const std::uint32_t combination_count = in_.u32();
  const std::uint32_t combination_bytes = in_.u32();
  if (!in_.ok()) return short_read();
  // Combinations are read through this sub-reader of combination_bytes, and the bones are read
  // from in_ afterwards.
  base::ByteReader combinations = in_.sub_reader(combination_bytes);
  if (!in_.ok()) return short_read();
  const std::uint64_t needed =
      std::uint64_t{combination_count} * kBoneCombinationRecord +
      std::uint64_t{combination_count} * skin->palette_size * 4;
  // The first condition caps combination_count at combination_bytes / 24, which keeps needed below
  // 2^64 whenever the second condition is evaluated. For example, 10 combinations with a palette
  // of 4 need 10 * 24 + 10 * 4 * 4 = 400 bytes.
  if (combination_count > combination_bytes / kBoneCombinationRecord || needed > combination_bytes)
    return fail("the bone combinations do not fit their bytes");
  skin->combinations.resize(combination_count);
  for (BoneCombination& combination : skin->combinations) {
    combination.attribute_id = combinations.u32();
    combination.first_face = combinations.u32();
    combination.face_count = combinations.u32();
    combination.first_vertex = combinations.u32();
    combination.vertex_count = combinations.u32();
    combinations.skip(4);  // a slot for the reader's own use; nothing is kept in it
  }
  // All fixed records come first, then one list of palette_size bone ids per combination. Each id
  // is kUnusedBone or a valid bone index.
  for (BoneCombination& combination : skin->combinations) {
    combination.bone_ids.resize(skin->palette_size);
    for (std::uint32_t& bone : combination.bone_ids) {
      bone = combinations.u32();
      if (bone != kUnusedBone && bone >= bone_count) return fail("a bone combination names no bone");
    }
  }
  if (!count_fits(bone_count, kMinBoneRecord)) return false;
  skin->bones.resize(bone_count);
  for (Bone& bone : skin->bones) {
    // Each bone has a nonzero name length, the name, the bind and offset matrices and an influence
    // count. Then come all influenced vertices followed by all weights, 8 bytes per influence in
    // total.
    const std::uint32_t name_length = in_.u32();
    if (!in_.ok()) return short_read();
    if (name_length == 0) return fail("a bone without a name");
    if (!count_fits(name_length, 1)) return false;
    bone.name = in_.text(name_length);
    bone.bind_matrix = matrix();
    bone.offset_matrix = matrix();
    const std::uint32_t influences = in_.u32();
    if (!count_fits(influences, 8)) return false;
    bone.vertices.resize(influences);
    bone.weights.resize(influences);
    for (std::uint32_t& vertex : bone.vertices) {
      vertex = in_.u32();
      if (vertex >= skin->vertex_count) return fail("a bone influences a vertex that does not exist");
    }
    for (float& weight : bone.weights) weight = in_.f32();
  }
  if (!in_.ok()) return short_read();
  // Bones are bound to nodes only after the whole tree is read, because they may name any node in
  // it.
  skin->bone_nodes.assign(bone_count, kNoNode);
  skin->compute_bone_box();
  node.skin = std::move(skin);
  return true;
}

bool TreeReader::read_playback(MeshNode& node) {
  PlaybackParameters playback;
  playback.loops = in_.i32();
  playback.loops_variation = in_.u8();
  playback.pause = in_.u32();
  playback.pause_variation = in_.u8();
  playback.rate = in_.f32();
  playback.rate_variation = in_.u8();
  playback.duration = in_.f32();
  if (!in_.ok()) return short_read();
  // Only the stored block is kept here. share_playback later turns it into parameters shared by
  // the nodes it covers.
  node.playback_block = playback;
  return true;
}

template <class Key, class ReadKey>
bool read_keys(base::ByteReader& in, std::vector<Key>& keys, std::uint64_t key_size, ReadKey read_key) {
  const std::uint32_t count = in.u32();
  // This fails without recording a reason; read_tracks records one.
  if (!in.ok() || !in.fits(count, key_size)) return false;
  keys.resize(count);
  for (Key& key : keys) read_key(key);
  // A track stored newest key first is put in time order.
  if (keys.size() > 1 && keys.front().time > keys.back().time) std::reverse(keys.begin(), keys.end());
  return in.ok();
}

bool TreeReader::read_tracks(MeshNode& node) {
  KeyframeTracks tracks;
  auto vector_key = [&](VectorKey& key) {
    key.time = in_.f32();
    key.value = vec3();
  };
  // The tracks come in this order: rotations (time and four floats, 20 bytes), two vector tracks
  // (time and three floats, 16 bytes each), then matrices (time and 64 bytes, 68 in all). The
  // first failing track stops the rest.
  const bool ok = read_keys(in_, tracks.rotation, 20,
                            [&](RotationKey& key) {
                              key.time = in_.f32();
                              key.value.x = in_.f32();
                              key.value.y = in_.f32();
                              key.value.z = in_.f32();
                              key.value.w = in_.f32();
                            }) &&
                  read_keys(in_, tracks.first, 16, vector_key) && read_keys(in_, tracks.second, 16, vector_key) &&
                  read_keys(in_, tracks.matrices, 68, [&](MatrixKey& key) {
                    key.time = in_.f32();
                    key.value = matrix();
                  });
  if (!ok) return fail("a keyframe track exceeds the bytes that are left");
  node.tracks = std::move(tracks);
  return true;
}

bool TreeReader::read_animation(MeshNode& node) {
  AnimationData animation;
  // The header is five 32-bit values, with the set count second.
  animation.max_outputs = in_.u32();
  const std::uint32_t set_count = in_.u32();
  animation.max_tracks = in_.u32();
  animation.max_events = in_.u32();
  animation.priority_blend = in_.u32();
  if (!count_fits(set_count, kMinAnimationSet)) return false;
  animation.sets.resize(set_count);
  for (AnimationSet& set : animation.sets) {
    const std::uint8_t name_length = in_.u8();
    if (!in_.ok()) return short_read();
    if (name_length == 0) return fail("an animation set without a name");
    // Each set holds a nonzero name length, the name, 8 skipped bytes, the tick rate, a playback
    // type and a slot count.
    set.name = in_.text(name_length);
    in_.skip(8);
    set.ticks_per_second = in_.f64();
    const std::uint32_t playback = in_.u32();
    const std::uint32_t animation_count = in_.u32();
    if (!in_.ok()) return short_read();
    // A set without a usable number of ticks per second still loads; it
    // stands still when played.
    if (playback > static_cast<std::uint32_t>(PlaybackType::PingPong))
      return fail("an animation set with an unknown playback type");
    set.playback = static_cast<PlaybackType>(playback);
    // Each slot takes at least its one-byte name length.
    if (!count_fits(animation_count, 1)) return false;
    set.animations.resize(animation_count);
    for (NodeAnimation& animated : set.animations) {
      const std::uint8_t length = in_.u8();
      // An empty slot keeps a default NodeAnimation with no name and no keys.
      if (length == 0) continue;  // an empty slot
      animated.node_name = in_.text(length);
      const std::uint32_t rotations = in_.u32();
      const std::uint32_t scales = in_.u32();
      const std::uint32_t translations = in_.u32();
      if (!in_.ok()) return short_read();
      // For example, 2 rotations, 1 scale and 0 translations need 2 * 20 + 16 = 56 bytes. This is
      // checked before any key list is sized.
      const std::uint64_t key_bytes =
          std::uint64_t{rotations} * 20 + std::uint64_t{scales} * 16 + std::uint64_t{translations} * 16;
      if (!count_fits(key_bytes, 1)) return false;
      animated.rotation.resize(rotations);
      for (RotationKey& key : animated.rotation) {
        key.time = in_.f32();
        key.value.x = in_.f32();
        key.value.y = in_.f32();
        key.value.z = in_.f32();
        key.value.w = in_.f32();
      }
      animated.scale.resize(scales);
      for (VectorKey& key : animated.scale) {
        key.time = in_.f32();
        key.value = vec3();
      }
      animated.translation.resize(translations);
      for (VectorKey& key : animated.translation) {
        key.time = in_.f32();
        key.value = vec3();
      }
    }
  }
  if (!in_.ok()) return short_read();
  node.animation = std::move(animation);
  return true;
}

bool TreeReader::read_params(MeshNode& node) {
  const std::uint32_t size = in_.u32();
  const std::span<const std::uint8_t> bytes = in_.bytes(size);
  if (!in_.ok()) return short_read();
  std::array<std::uint8_t, 64> params{};
  // Any size is accepted. The first 64 bytes are kept and the rest is skipped. A shorter block is
  // zero-padded, so a 10-byte block leaves bytes 10 to 63 at zero.
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), params.size()), params.begin());
  node.params = params;
  return true;
}

bool TreeReader::read_morph(MeshNode& node, std::vector<MorphGroup>& groups) {
  const std::uint32_t count = in_.u32();
  if (!count_fits(count, kMinMorphGroup)) return false;
  groups.resize(count);
  for (MorphGroup& group : groups) {
    const std::uint8_t name_length = in_.u8();
    group.name = in_.text(name_length);
    // Only ASCII letters are lowercased.
    for (char& c : group.name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::uint16_t index_count = in_.u16();
    if (!count_fits(index_count, 2)) return false;
    group.vertex_indices.resize(index_count);
    for (std::uint16_t& index : group.vertex_indices) {
      index = in_.u16();
      // Indices are checked only when the node has geometry.
      if (node.has_geometry && index >= node.vertex_count) return fail("a morph group names no vertex");
    }
    const std::uint16_t point_count = in_.u16();
    if (!count_fits(point_count, 1)) return false;
    group.point_sizes.resize(point_count);
    std::uint64_t covered = 0;
    for (std::uint8_t& size : group.point_sizes) {
      size = in_.u8();
      covered += size;
    }
    // For example, 6 listed indices with point sizes 2 and 3 cover 5 and pass. Sizes 4 and 3 would
    // cover 7 and fail.
    if (covered > index_count) return fail("morph points cover more vertices than the group lists");
    const std::uint16_t frame_count = in_.u16();
    // Each frame holds one 12-byte position per point, so 3 points and 2 frames read 72 bytes.
    if (!count_fits(frame_count, std::uint64_t{point_count} * 12)) return false;
    group.frames.resize(frame_count);
    for (std::vector<base::Vec3>& frame : group.frames) {
      frame.resize(point_count);
      for (base::Vec3& position : frame) position = vec3();
    }
  }
  return in_.ok() ? true : short_read();
}

bool TreeReader::read_tag(MeshNode& node) {
  NodeTag tag;
  tag.code = in_.u32();
  const std::uint32_t size = in_.u32();
  const std::span<const std::uint8_t> bytes = in_.bytes(size);
  if (!in_.ok()) return short_read();
  tag.data.assign(bytes.begin(), bytes.end());
  node.tag = std::move(tag);
  return true;
}

// Playback blocks: a block covers its node, the node's later siblings and
// all their subtrees; a block higher up (or earlier in a sibling chain)
// overrides those it covers.
void share_playback(MeshNode& root) {
  struct Step {
    MeshNode* node;
    std::shared_ptr<PlaybackParameters> inherited;
  };
  std::vector<Step> stack{{&root, nullptr}};
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    MeshNode& node = *step.node;
    // A block inherited from above wins over the node's own block. Siblings and children inherit
    // whatever is in effect on this node, so one block spreads to its node's later siblings and
    // all their subtrees.
    if (step.inherited) {
      node.playback = step.inherited;
    } else if (node.playback_block) {
      node.playback = std::make_shared<PlaybackParameters>(*node.playback_block);
    } else {
      node.playback = nullptr;
    }
    if (node.next_sibling) stack.push_back({node.next_sibling.get(), node.playback});
    if (node.first_child) stack.push_back({node.first_child.get(), node.playback});
  }
  // Only the root's own block is adjusted. A duration of 0 becomes the tree's longest keyframe
  // track, and since every node inherits the root's parameters, the whole tree sees the new
  // duration.
  if (root.playback_block && root.playback_block->duration == 0.0f && root.playback)
    root.playback->duration = longest_track_duration(root);
}

std::string_view without_extension(std::string_view name) {
  // Everything up to the last slash or backslash is dropped, then the last extension. For example,
  // "maps/a.b.dds" gives "a.b", and a name without a dot stays whole.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

void resolve_textures(MeshNode& root, TextureSource& textures) {
  for_each_node(root, [&](MeshNode& node) {
    for (Material& material : node.materials) {
      if (material.texture_name.empty()) continue;
      // Every named texture is resolved, placeholder or not.
      material.texture = textures.texture(material.texture_name, material.texture_alpha);
      if (is_placeholder_texture(material.texture_name)) {
        // The node is named after the picture it shows.
        const std::string_view base_name = without_extension(material.texture_name);
        // The first five characters of the base name are dropped, or all of them if it is shorter.
        // This runs after bind_skins, so bones were matched against the stored names.
        node.name = std::string(base_name.substr(std::min<std::size_t>(5, base_name.size())));
      }
    }
  });
}

}  // namespace

float longest_track_duration(const MeshNode& root) {
  // The result is 0 when no node has tracks.
  float longest = 0.0f;
  for_each_node(root, [&](const MeshNode& node) {
    if (node.tracks) longest = std::max(longest, node.tracks->duration());
  });
  return longest;
}

std::unique_ptr<MeshNode> read_mesh_tree(std::span<const std::uint8_t> bytes, TextureSource* textures,
                                         std::string* error) {
  TreeReader reader(bytes);
  std::unique_ptr<MeshNode> root = reader.read_tree();
  if (!root) {
    // The error is written only on failure, and only when a target is given.
    if (error != nullptr) *error = reader.error();
    return nullptr;
  }
  for_each_node(*root, [](MeshNode& node) {
    // Nodes whose record carried a draw order keep it; the others derive one from their materials.
    if (!node.draw_order_stored) node.compute_draw_order();
  });
  // The result is not checked, so a tree whose skins do not all bind still loads, with its unbound
  // skins holding kNoNode entries.
  root->bind_skins();
  root->make_players();
  share_playback(*root);
  if (root->name.empty()) root->name = "m8";
  // Without a texture source, materials keep their names but get no texture.
  if (textures != nullptr) resolve_textures(*root, *textures);
  return root;
}

}  // namespace model
