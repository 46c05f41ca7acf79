/*
 * Serializes a tree of mesh nodes into one byte buffer and can wrap that buffer, together with PNG
 * copies of the material textures, into a package. encode_mesh_tree walks the tree twice with
 * for_each_node. The first pass learns whether any node is animated. The second pass emits one
 * record per node through TreeWriter, numbering nodes in visit order so that morph groups stored
 * on the root can be matched to their owner. Each record is a flags word, then fixed fields, then
 * only the optional sections whose bits are set, in a fixed order. A record that fails a
 * consistency check makes the whole encode return nullopt.
 */
#include "model/mesh_writer.h"

#include "base/byte_writer.h"
#include "base/png.h"
#include "model/mesh_texture.h"
#include "model/node_flags.h"
#include "render/byte_stream.h"
#include "render/package_builder.h"

namespace model {

namespace {

// Appends records to a single ByteWriter in the order write_record is called. animated_ is fixed
// for the whole tree, so every record takes its matrix from the same source. take() hands over the
// buffer.
class TreeWriter {
 public:
  // In an animated tree the local matrices hold the pose animation gave
  // them: the stored transform is the rest matrix.
  explicit TreeWriter(bool animated) : animated_(animated) {}
  // On false the buffer may already hold part of a record, so the caller must discard the output,
  // as encode_mesh_tree does.
  bool write_record(const MeshNode& node, std::uint32_t handle, const MeshNode& root);
  std::vector<std::uint8_t> take() { return out_.take(); }

 private:
  void vec3(const base::Vec3& v) {
    out_.f32(v.x);
    out_.f32(v.y);
    out_.f32(v.z);
  }
  void vec4(const base::Vec4& v) {
    out_.f32(v.x);
    out_.f32(v.y);
    out_.f32(v.z);
    out_.f32(v.w);
  }
  void matrix(const base::Matrix& m) {
    for (const auto& row : m.m)
      for (float value : row) out_.f32(value);
  }
  // Writes a one-byte length and then the raw bytes, with no terminator. A name of 256 or more
  // bytes returns false before anything is written.
  bool short_name(const std::string& name) {
    if (name.size() > 255) return false;
    out_.u8(static_cast<std::uint8_t>(name.size()));
    out_.bytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return true;
  }
  bool write_skin(const SkinData& skin);
  void write_tracks(const KeyframeTracks& tracks);
  bool write_animation(const AnimationData& animation);
  bool write_morph(const std::vector<const MorphGroup*>& groups);

  bool animated_;
  base::ByteWriter out_;
};

bool TreeWriter::write_record(const MeshNode& node, std::uint32_t handle, const MeshNode& root) {
  // Morph groups live on the root and are tied to a node only by owner == handle, so the handle
  // must follow the same visit order that encode_mesh_tree uses.
  std::vector<const MorphGroup*> morph;
  for (const MorphGroup& group : root.morph_groups) {
    if (group.owner == handle) morph.push_back(&group);
  }
  // The subset section is written whenever boxes or a draw order exist, because both of those are
  // checked against the subset count.
  const bool subsets = node.has_subsets || node.subset_boxes || node.draw_order_stored;
  std::uint16_t flags = 0;
  if (node.has_geometry) flags |= kNodeGeometry;
  if (subsets) flags |= kNodeSubsets;
  if (node.subset_boxes) flags |= kNodeSubsetBoxes;
  if (node.has_materials) flags |= kNodeMaterials;
  if (node.draw_order_stored) flags |= kNodeDrawOrder;
  if (node.skin) flags |= kNodeSkin;
  if (node.playback_block) flags |= kNodePlayback;
  if (node.tracks) flags |= kNodeTracks;
  if (node.animation) flags |= kNodeAnimation;
  if (!morph.empty()) flags |= kNodeMorph;
  if (node.first_child) flags |= kNodeFirstChild;
  if (node.next_sibling) flags |= kNodeNextSibling;
  if (node.tag) flags |= kNodeTag;
  if (node.params) flags |= kNodeParams;

  // The flags come first, and the optional sections below follow in the same fixed order. A
  // section moved or added without its bit would desynchronize everything after it.
  out_.u16(flags);
  if (!short_name(node.name)) return false;
  matrix(animated_ ? node.rest_matrix : node.local_matrix);
  vec3(node.box.min);
  vec3(node.box.max);
  vec3(node.center);
  out_.f32(node.radius);

  if (node.has_geometry) {
    // Indices are 16-bit. For example, 3 vertices of 32 bytes need 96 vertex bytes, and 6 indices
    // need 12 index bytes.
    if (node.vertices.size() != std::size_t{node.vertex_count} * node.vertex_size ||
        node.indices.size() != std::size_t{node.index_count} * 2)
      return false;
    out_.u32(node.fvf);
    out_.u32(node.vertex_count);
    out_.u32(node.index_count);
    out_.bytes(node.vertices.bytes());
    out_.bytes(node.indices.bytes());
  }
  if (subsets) {
    out_.u32(static_cast<std::uint32_t>(node.subsets.size()));
    for (const Subset& subset : node.subsets) {
      out_.u32(subset.material);
      out_.u32(subset.first_index);
      out_.u32(subset.triangle_count);
      out_.u32(subset.first_vertex);
      out_.u32(subset.vertex_count);
      // Each subset entry is five u32 values plus 8 zero bytes, 28 bytes in all.
      out_.zeros(8);
    }
    // Face attributes go through encode_packed_block as 32-bit values. When there are none, a
    // single zero byte stands in their place.
    if (node.face_attributes) {
      base::ByteWriter raw;
      for (std::uint32_t attribute : *node.face_attributes) raw.u32(attribute);
      out_.bytes(render::encode_packed_block(raw.data()));
    } else {
      out_.u8(0);
    }
  }
  if (node.subset_boxes) {
    // There must be one box per subset, in subset order.
    if (node.subset_boxes->size() != node.subsets.size()) return false;
    for (const Box& box : *node.subset_boxes) {
      vec3(box.min);
      vec3(box.max);
    }
  }
  if (node.draw_order_stored) {
    // The draw order needs one entry per subset and is followed by the transparent count.
    if (node.draw_order.size() != node.subsets.size()) return false;
    for (std::uint32_t entry : node.draw_order) out_.u32(entry);
    out_.u32(node.transparent_count);
  }
  if (node.has_materials) {
    out_.u32(static_cast<std::uint32_t>(node.materials.size()));
    for (const Material& material : node.materials) {
      vec4(material.diffuse);
      vec4(material.ambient);
      vec4(material.specular);
      vec4(material.emissive);
      out_.f32(material.power);
      out_.u8(material.cull);
      out_.u8(material.blend);
      out_.u8(material.src_blend);
      out_.u8(material.dest_blend);
      out_.u32(material.texture_alpha);
      // Each material block is 64 bytes of colours, 4 of power, 4 one-byte states, 4 of
      // texture_alpha and 16 zero bytes, 92 bytes in all.
      out_.zeros(16);
    }
    // All texture names follow after all material blocks, in the same order, rather than being
    // interleaved with them.
    for (const Material& material : node.materials) {
      if (!short_name(material.texture_name)) return false;
    }
  }
  if (node.skin && !write_skin(*node.skin)) return false;
  if (node.playback_block) {
    const PlaybackParameters& playback = *node.playback_block;
    out_.i32(playback.loops);
    out_.u8(playback.loops_variation);
    out_.u32(playback.pause);
    out_.u8(playback.pause_variation);
    out_.f32(playback.rate);
    out_.u8(playback.rate_variation);
    out_.f32(playback.duration);
  }
  if (node.tracks) write_tracks(*node.tracks);
  if (node.animation && !write_animation(*node.animation)) return false;
  if (node.params) {
    // The length prefix is the constant 64, whatever the size of params.
    out_.u32(64);
    out_.bytes(*node.params);
  }
  // Morph data comes after params and before the tag, matching the section order.
  if (!morph.empty() && !write_morph(morph)) return false;
  if (node.tag) {
    out_.u32(node.tag->code);
    out_.u32(static_cast<std::uint32_t>(node.tag->data.size()));
    out_.bytes(node.tag->data);
  }
  return true;
}

// Every combination is checked against palette_size before any skin bytes are written.
bool TreeWriter::write_skin(const SkinData& skin) {
  for (const BoneCombination& combination : skin.combinations) {
    if (combination.bone_ids.size() != skin.palette_size) return false;
  }
  out_.u32(static_cast<std::uint32_t>(skin.bones.size()));
  out_.u32(skin.fvf);
  out_.u32(skin.vertex_count);
  out_.u32(skin.palette_size);
  out_.u32(skin.max_face_influences);
  out_.u32(static_cast<std::uint32_t>(skin.combinations.size()));
  // Each combination header is six u32 values (24 bytes) plus one u32 per palette slot. For
  // example, 2 combinations with a palette of 4 give 2 × (24 + 16) = 80.
  const std::uint64_t bytes = skin.combinations.size() * (24 + std::uint64_t{skin.palette_size} * 4);
  // The size is computed in 64 bits so that a total too large for the u32 field fails instead of
  // wrapping.
  if (bytes > 0xFFFFFFFFu) return false;
  out_.u32(static_cast<std::uint32_t>(bytes));
  for (const BoneCombination& combination : skin.combinations) {
    out_.u32(combination.attribute_id);
    out_.u32(combination.first_face);
    out_.u32(combination.face_count);
    out_.u32(combination.first_vertex);
    out_.u32(combination.vertex_count);
    out_.u32(0);
  }
  // The bone-id tables of all combinations follow after all the headers.
  for (const BoneCombination& combination : skin.combinations) {
    for (std::uint32_t bone : combination.bone_ids) out_.u32(bone);
  }
  for (const Bone& bone : skin.bones) {
    // Unlike short_name, a bone name carries a 32-bit length and may not be empty. Each vertex
    // needs exactly one weight.
    if (bone.name.empty() || bone.vertices.size() != bone.weights.size()) return false;
    out_.u32(static_cast<std::uint32_t>(bone.name.size()));
    out_.bytes(std::span(reinterpret_cast<const std::uint8_t*>(bone.name.data()), bone.name.size()));
    matrix(bone.bind_matrix);
    matrix(bone.offset_matrix);
    out_.u32(static_cast<std::uint32_t>(bone.vertices.size()));
    for (std::uint32_t vertex : bone.vertices) out_.u32(vertex);
    for (float weight : bone.weights) out_.f32(weight);
  }
  return true;
}

// Writes four count-prefixed key lists: rotations (time plus four floats), the first and second
// vector tracks (time plus three floats) and matrix keys (time plus a matrix).
void TreeWriter::write_tracks(const KeyframeTracks& tracks) {
  out_.u32(static_cast<std::uint32_t>(tracks.rotation.size()));
  for (const RotationKey& key : tracks.rotation) {
    out_.f32(key.time);
    out_.f32(key.value.x);
    out_.f32(key.value.y);
    out_.f32(key.value.z);
    out_.f32(key.value.w);
  }
  for (const std::vector<VectorKey>* track : {&tracks.first, &tracks.second}) {
    out_.u32(static_cast<std::uint32_t>(track->size()));
    for (const VectorKey& key : *track) {
      out_.f32(key.time);
      vec3(key.value);
    }
  }
  out_.u32(static_cast<std::uint32_t>(tracks.matrices.size()));
  for (const MatrixKey& key : tracks.matrices) {
    out_.f32(key.time);
    matrix(key.value);
  }
}

bool TreeWriter::write_animation(const AnimationData& animation) {
  out_.u32(animation.max_outputs);
  out_.u32(static_cast<std::uint32_t>(animation.sets.size()));
  out_.u32(animation.max_tracks);
  out_.u32(animation.max_events);
  out_.u32(animation.priority_blend);
  for (const AnimationSet& set : animation.sets) {
    // An animation set needs a non-empty name, unlike the node names below.
    if (set.name.empty() || !short_name(set.name)) return false;
    out_.zeros(8);
    out_.f64(set.ticks_per_second);
    out_.u32(static_cast<std::uint32_t>(set.playback));
    out_.u32(static_cast<std::uint32_t>(set.animations.size()));
    for (const NodeAnimation& animated : set.animations) {
      if (!short_name(animated.node_name)) return false;
      // An entry with an empty node name is written as its zero length byte only, with no counts
      // or keys.
      if (animated.node_name.empty()) continue;
      out_.u32(static_cast<std::uint32_t>(animated.rotation.size()));
      out_.u32(static_cast<std::uint32_t>(animated.scale.size()));
      out_.u32(static_cast<std::uint32_t>(animated.translation.size()));
      for (const RotationKey& key : animated.rotation) {
        out_.f32(key.time);
        out_.f32(key.value.x);
        out_.f32(key.value.y);
        out_.f32(key.value.z);
        out_.f32(key.value.w);
      }
      // Scale keys and then translation keys follow the rotations, matching the order of the three
      // counts above.
      for (const std::vector<VectorKey>* keys : {&animated.scale, &animated.translation}) {
        for (const VectorKey& key : *keys) {
          out_.f32(key.time);
          vec3(key.value);
        }
      }
    }
  }
  return true;
}

bool TreeWriter::write_morph(const std::vector<const MorphGroup*>& groups) {
  out_.u32(static_cast<std::uint32_t>(groups.size()));
  for (const MorphGroup* group : groups) {
    if (!short_name(group->name)) return false;
    // These counts are written as u16, so more than 65535 entries cannot be stored.
    if (group->vertex_indices.size() > 0xFFFF || group->point_sizes.size() > 0xFFFF || group->frames.size() > 0xFFFF)
      return false;
    out_.u16(static_cast<std::uint16_t>(group->vertex_indices.size()));
    for (std::uint16_t index : group->vertex_indices) out_.u16(index);
    out_.u16(static_cast<std::uint16_t>(group->point_sizes.size()));
    for (std::uint8_t size : group->point_sizes) out_.u8(size);
    out_.u16(static_cast<std::uint16_t>(group->frames.size()));
    for (const std::vector<base::Vec3>& frame : group->frames) {
      // Each frame must hold one position per point.
      if (frame.size() != group->point_sizes.size()) return false;
      for (const base::Vec3& position : frame) vec3(position);
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_mesh_tree(const MeshNode& root) {
  bool animated = false;
  // The first pass is needed because animated_ has to be known before the first record chooses its
  // matrix.
  for_each_node(root, [&](const MeshNode& node) { animated = animated || node.animation.has_value(); });
  TreeWriter writer(animated);
  bool ok = true;
  std::uint32_t handle = 0;  // file order, as the reader numbers the nodes
  for_each_node(root, [&](const MeshNode& node) {
    // After a failure the traversal still visits the remaining nodes but writes nothing more.
    if (ok) ok = writer.write_record(node, handle++, root);
  });
  if (!ok) return std::nullopt;
  return writer.take();
}

bool add_mesh_tree(render::PackageBuilder& builder, const MeshNode& root) {
  std::optional<std::vector<std::uint8_t>> bytes = encode_mesh_tree(root);
  // A negative result from add means the entry was not added.
  return bytes && builder.add(*bytes, "m8", true) >= 0;
}

std::optional<std::vector<std::uint8_t>> encode_mesh_package(const MeshNode& root, std::string_view package_name) {
  render::PackageBuilder builder;
  builder.set_fixed_time(kFixedEntryTime);  // the same tree gives the same bytes
  if (!add_mesh_tree(builder, root)) return std::nullopt;
  bool ok = true;
  for_each_node(root, [&](const MeshNode& node) {
    for (const Material& material : node.materials) {
      // Materials without a picture or without a texture name have nothing to store under a name,
      // so they are skipped.
      if (!material.texture || !material.texture->has_picture() || material.texture_name.empty()) continue;
      const MeshTexture& texture = *material.texture;
      const std::vector<std::uint8_t> png =
          base::encode_png(texture.width(), texture.height(), 4, texture.rgba(), std::size_t{texture.width()} * 4);
      // A failure is only recorded here, because the for_each_node callback cannot stop the
      // traversal.
      if (png.empty() || builder.add(png, material.texture_name, false) < 0) ok = false;
    }
  });
  if (!ok) return std::nullopt;
  return builder.encode(package_name);
}

}  // namespace model
