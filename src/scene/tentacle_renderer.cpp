/*
 * Draws an anemone's tentacles as copies of its hand mesh. draw sets the object constants, the
 * light-scaled colours, the skin weight count and the hand material's cull and blend states once,
 * then copies each tentacle's bones into palette_ in draw order. It flushes with draw_batch each
 * time `batch` tentacles are gathered and once more for the remainder. draw_batch uploads the
 * filled part of the palette and issues one indexed draw per effect pass. The effect needs
 * bind_tentacle_slots first for slots 7 to 9 to hold the tentacle values.
 */
#include "scene/tentacle_renderer.h"

#include <algorithm>

#include "model/mesh_texture.h"
#include "scene/anemone.h"

namespace scene {
namespace {

// The hand's first drawn material: its texture, culling and blending.
const model::Material* hand_material(const model::MeshNode& hand) {
  // Subsets whose material index is out of range are skipped; nullptr leaves the cull mode
  // unchanged and blending off.
  for (const model::Subset& subset : hand.subsets) {
    if (subset.material < hand.materials.size() && hand.materials[subset.material].drawn()) {
      return &hand.materials[subset.material];
    }
  }
  return nullptr;
}

}  // namespace

void bind_tentacle_slots(render::EffectSet& effect) {
  // The append order must follow the slot numbers 7, 8 and 9 that draw and draw_batch set.
  if (!effect.has_instance() || !effect.slot_bound(render::kObjTechniqueLine)) return;
  effect.append_parameter("s_vTentParam");
  effect.append_parameter("s_cGlowColor");
  effect.append_parameter("s_cBaseColor");
}

void TentacleRenderer::draw(render::EffectSet& effect, render::SharedConstants& constants, const Anemone& anemone,
                            bool lines) {
  gfx::Device* device = devices_.current_device();
  const model::MeshNode* hand = anemone.hand();
  const std::uint32_t batch = anemone.batch_size();
  // Returns before any device state changes, so an early exit leaves nothing to restore.
  if (device == nullptr || hand == nullptr || batch == 0 || !effect.has_instance() ||
      anemone.draw_order().empty() || !anemone.world_inverse()) {
    return;
  }
  const gfx::VertexBufferHandle vertices = anemone.batch_vertices().vertex_buffer(*device);
  const gfx::IndexBufferHandle indices = anemone.batch_indices().index_buffer(*device);
  if (!vertices || !indices) return;

  const base::Matrix& inverse = *anemone.world_inverse();
  // Light and camera are moved into the model's space through the inverse world matrix checked
  // above.
  constants.set_object(anemone.world(), constants.light_in_model(inverse));
  // The colours dim and brighten with the scene light.
  const float light = constants.light_values().diffuse_power;
  effect.set_vector4(kGlowColourSlot, anemone.glow_colour() * light);
  effect.set_vector4(kBaseColourSlot, anemone.base_colour() * light);
  constants.set_view_position(base::transform_coord(constants.camera_position(), inverse));
  if (render::EffectPool* pool = pools_.pool_for(device)) {
    // Clamped to 1 to 4 and written less one: 0 bones per vertex gives 0 and 6 gives 3.
    const auto weights = static_cast<std::int32_t>(std::clamp<std::uint32_t>(anemone.params().bones_per_vertex, 1, 4));
    pool->write_int(render::kSlotSkinBones, weights - 1);
  }

  device->set_vertex_format(Anemone::kBatchFormat);
  device->set_vertex_buffer(vertices);
  device->set_index_buffer(indices);
  const model::Material* material = hand_material(*hand);
  if (material != nullptr) device->set_render_state(gfx::RenderState::CullMode, material->cull);
  const bool blend = material != nullptr && material->blend != 0;
  device->set_render_state(gfx::RenderState::AlphaBlendEnable, blend ? 1 : 0);
  if (blend) {
    device->set_render_state(gfx::RenderState::SrcBlend, material->src_blend);
    device->set_render_state(gfx::RenderState::DestBlend, material->dest_blend);
  }
  // Saved before switching to the line technique so it can be selected again at the end.
  const std::size_t technique = effect.current_technique_slot();
  if (lines) effect.select_technique(render::kObjTechniqueLine, false);

  std::size_t slots = 0;
  float shade = 0.0f;
  for (std::uint32_t index : anemone.draw_order()) {
    model::tentacle_bones(anemone.tentacles(), index, bones_);
    // Each tentacle fills bones_.size() matrices starting at slots * bones_.size(), so the third
    // tentacle of a batch starts at 2 * bones_.size().
    std::copy(bones_.begin(), bones_.end(), palette_.begin() + static_cast<std::ptrdiff_t>(slots * bones_.size()));
    // Only the last tentacle's shade of a batch reaches draw_batch and is used for the whole
    // batch.
    shade = anemone.tentacles().tentacles()[index].scale.shade;
    if (++slots == batch) {
      draw_batch(effect, anemone, slots, shade);
      slots = 0;
    }
  }
  // Flushes the remainder: 7 tentacles with a batch of 3 draw 3, 3 and then 1.
  if (slots > 0) draw_batch(effect, anemone, slots, shade);

  // Blending is switched off so later draws do not inherit it; the cull mode is not reset.
  device->set_render_state(gfx::RenderState::AlphaBlendEnable, 0);
  if (lines) effect.select_technique(technique, false);
}

void TentacleRenderer::draw_batch(render::EffectSet& effect, const Anemone& anemone, std::size_t slots,
                                  float shade) {
  gfx::Device& device = *devices_.current_device();
  if (render::EffectPool* pool = pools_.pool_for(&device)) {
    const std::size_t matrices = slots * model::kTentacleBones;
    // Uploads only the filled matrices, slots * kTentacleBones of them at 16 floats each.
    pool->write(render::kSlotSkinPalettes, std::span<const float>(&palette_[0].m[0][0], matrices * 16));
  }
  effect.set_vector4(kTentParamSlot, {shade * anemone.inverse_hand_height(), 0.0f, 0.0f, 0.0f});
  const model::Material* material = hand_material(*anemone.hand());
  const gfx::TextureHandle texture =
      material != nullptr && material->texture ? material->texture->handle_for(device) : gfx::TextureHandle{};
  const std::size_t passes = effect.pass_count();
  for (std::size_t pass = 0; pass < passes; ++pass) {
    // A pass that fails to begin is skipped; the texture is set again for each pass.
    if (!effect.begin_pass(pass)) continue;
    device.set_texture(0, texture);
    // The count scales with slots, so a short last batch draws only the copies it filled.
    device.draw_indexed(gfx::PrimitiveType::TriangleList, 0, 0,
                        static_cast<std::uint32_t>(slots) * anemone.hand_triangle_count());
  }
}

}  // namespace scene
