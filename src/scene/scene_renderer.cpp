/*
 * Draws scene objects pass by pass. opaque_order and draw_order build their orders from each
 * object's squared distance to the eye, reusing member vectors between frames. draw_parts binds
 * each part's geometry and picks its effect: the skin effect for a part with a palette, otherwise
 * the object's rigid effect. draw_first_pass, draw_transparent and draw_plain differ mainly in the
 * callback that draws a bound node and in the states or techniques set around it.
 */
#include "scene/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/matrix.h"
#include "render/skin_palette.h"
#include "scene/anemone.h"

namespace scene {

SceneRenderer::SceneRenderer(render::RenderDevices& devices, render::EffectPools& pools)
    : devices_(devices),
      tentacles_(devices, pools),
      pools_(pools),
      model_(devices, pools),
      model_blend_(devices, pools),
      actinia_(devices, pools),
      skin_(devices, pools),
      backdrop_(devices, pools) {}

// Only the "BWModel" result is returned. A missing blend, skin or backdrop effect leaves
// has_instance false, and the draw code then falls back to the rigid "BWModel" path.
bool SceneRenderer::load(std::string_view program_folder, int shader_level) {
  const bool model = render::load_object_effect(model_, program_folder, "BWModel", false, shader_level);
  render::load_object_effect(model_blend_, program_folder, "BWModelBlend", false, shader_level);
  if (render::load_object_effect(actinia_, program_folder, "Actinia", false, shader_level)) {
    bind_tentacle_slots(actinia_);
  }
  render::load_object_effect(skin_, program_folder, "BWModelSkin", false, shader_level);
  render::load_object_effect(backdrop_, program_folder, "BWBackdrop", false, shader_level);
  return model;
}

void SceneRenderer::release() {
  model_.release();
  model_blend_.release();
  actinia_.release();
  skin_.release();
  backdrop_.release();
}

render::EffectSet& SceneRenderer::effect_for(const SceneNode& object) {
  // The blend effect is used only when it loaded; otherwise kind-1 objects draw through "BWModel".
  if (object.effect() == NodeEffect::ModelBlend && model_blend_.has_instance()) return model_blend_;
  return model_;
}

template <class DrawPart>
void SceneRenderer::draw_parts(render::SharedConstants& constants, const SceneNode& object, DrawPart draw,
                               render::EffectSet* rigid_effect) {
  gfx::Device* device = devices_.current_device();
  if (device == nullptr) return;
  // A rigid effect passed in by the caller, as for the backdrop, overrides the kind-based choice
  // for every part of the object.
  render::EffectSet& rigid = rigid_effect != nullptr ? *rigid_effect : effect_for(object);
  for (const SceneNode::Part& part : object.parts()) {
    const bool bound = part.own_vertices != nullptr ? part.node->bind_geometry(*device, *part.own_vertices)
                                                    : part.node->bind_geometry(*device);
    // A part whose geometry does not bind on this device is skipped in every pass.
    if (!bound) continue;
    render::EffectSet* effect = &rigid;
    render::EffectPool* pool = part.palette != nullptr ? pools_.pool_for(device) : nullptr;
    // The skin path needs a pool to write the palette into, a loaded skin instance and at least
    // one bone. Otherwise a skinned part draws rigidly with its world matrix.
    if (pool != nullptr && skin_.has_instance() && !part.palette->empty()) {
      // The palette carries the vertices to the world.
      effect = &skin_;
      const base::Matrix identity = base::identity();
      // The object matrix is the identity because the palette already carries vertices to the
      // world, and the light is taken with that same matrix.
      constants.set_object(identity, constants.light_in_model(identity));
      render::write_skin_palette(*pool, *part.palette, part.blend_weights);
    } else {
      constants.set_object(part.world, part.light_in_model);
    }
    const std::size_t passes = effect->pass_count();
    for (std::size_t pass = 0; pass < passes; ++pass) {
      // A pass that fails to begin is skipped; the remaining passes still draw.
      if (!effect->begin_pass(pass)) continue;
      draw(*device, *part.node);
    }
  }
}

template <class Keep>
void SceneRenderer::sort_by_distance(const std::vector<SceneNode*>& objects, std::size_t backdrop_count,
                                     const base::Vec3& eye, bool far_first, Keep keep) {
  sort_keys_.clear();
  // Objects before backdrop_count are never sorted; each caller places them itself.
  for (std::size_t i = backdrop_count; i < objects.size(); ++i) {
    const SceneNode* object = objects[i];
    if (!keep(*object)) continue;
    const base::Vec3 offset = object->world_centre() - eye;
    // A broken placement sorts as farthest: NaN keys would break the sort.
    const float distance = base::dot(offset, offset);
    sort_keys_.push_back(
        {std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance, i, object});
  }
  // The index as a second key makes the order stable without the buffer a
  // stable sort would allocate every frame.
  std::sort(sort_keys_.begin(), sort_keys_.end(), [far_first](const SortKey& a, const SortKey& b) {
    if (a.distance != b.distance) return far_first ? a.distance > b.distance : a.distance < b.distance;
    return a.index < b.index;
  });
}

const std::vector<const SceneNode*>& SceneRenderer::opaque_order(const std::vector<SceneNode*>& objects,
                                                                 std::size_t backdrop_count,
                                                                 const base::Vec3& eye) {
  // Clamping keeps a backdrop_count larger than the list from reading past its end: 5 for 3
  // objects makes all three backdrop.
  backdrop_count = std::min(backdrop_count, objects.size());
  sort_by_distance(objects, backdrop_count, eye, false, [](const SceneNode&) { return true; });
  opaque_order_.clear();
  for (const SortKey& key : sort_keys_) opaque_order_.push_back(key.object);
  // The backdrop goes last in the opaque pass, so nearer objects fill the depth buffer first and
  // the floor's hidden pixels fail the test.
  opaque_order_.insert(opaque_order_.end(), objects.begin(),
                       objects.begin() + static_cast<std::ptrdiff_t>(backdrop_count));
  return opaque_order_;
}

void SceneRenderer::draw_first_pass(render::SharedConstants& constants,
                                    const std::vector<SceneNode*>& objects, std::size_t backdrop_count,
                                    const base::Vec3& eye) {
  for (const SceneNode* object : opaque_order(objects, backdrop_count, eye)) {
    draw_parts(constants, *object, [](gfx::Device& device, const model::MeshNode& node) {
      model::DrawContext context{device};
      node.draw_opaque_pass(context);
    });
    if (const auto* anemone = dynamic_cast<const Anemone*>(object)) {
      tentacles_.draw(actinia_, constants, *anemone, false);
    }
  }
}

const std::vector<const SceneNode*>& SceneRenderer::draw_order(const std::vector<SceneNode*>& objects,
                                                               std::size_t backdrop_count,
                                                               const base::Vec3& eye) {
  order_.clear();
  backdrop_count = std::min(backdrop_count, objects.size());
  for (std::size_t i = 0; i < backdrop_count; ++i) {
    if (objects[i]->has_transparent()) order_.push_back(objects[i]);
  }
  // Counts only the backdrop objects that have transparent subsets, so it can be smaller than
  // backdrop_count: two backdrop objects with one transparent give 1.
  backdrop_in_order_ = order_.size();
  sort_by_distance(objects, backdrop_count, eye, true,
                   [](const SceneNode& object) { return object.has_transparent(); });
  for (const SortKey& key : sort_keys_) order_.push_back(key.object);
  return order_;
}

void SceneRenderer::draw_transparent(render::SharedConstants& constants, const SceneNode& object,
                                     bool backdrop) {
  gfx::Device* device = devices_.current_device();
  if (device == nullptr) return;
  // Texels that are nearly clear write no depth, so leaves behind leaves show.
  // Nothing drawn after the backdrop lies behind it, so it draws without the
  // test: a shader that may discard costs a software renderer more.
  device->set_render_state(gfx::RenderState::AlphaTestEnable, backdrop ? 0 : 1);
  // With the test enabled, only texels whose alpha is greater than the reference 8 are written.
  device->set_render_state(gfx::RenderState::AlphaFunc, gfx::kCompareGreater);
  device->set_render_state(gfx::RenderState::AlphaRef, 8);
  draw_parts(
      constants, object,
      [](gfx::Device& d, const model::MeshNode& node) {
        model::DrawContext context{d};
        node.draw_transparent_pass(context);
      },
      backdrop && backdrop_.has_instance() ? &backdrop_ : nullptr);
  // Switched off again so that later draws start without the alpha test.
  device->set_render_state(gfx::RenderState::AlphaTestEnable, 0);
}

void SceneRenderer::draw_plain(render::SharedConstants& constants, const std::vector<SceneNode*>& objects) {
  // Every subset in the line colour, through the effects' line technique.
  const std::size_t model_technique = model_.current_technique_slot();
  const std::size_t blend_technique = model_blend_.current_technique_slot();
  const std::size_t skin_technique = skin_.current_technique_slot();
  model_.select_technique(render::kObjTechniqueLine, false);
  model_blend_.select_technique(render::kObjTechniqueLine, false);
  skin_.select_technique(render::kObjTechniqueLine, false);
  for (const SceneNode* object : objects) {
    draw_parts(constants, *object,
               [](gfx::Device& device, const model::MeshNode& node) { node.draw_raw(device, false); });
    if (const auto* anemone = dynamic_cast<const Anemone*>(object)) {
      tentacles_.draw(actinia_, constants, *anemone, true);
    }
  }
  // Restored so the normal passes after draw_plain use the techniques they had before.
  model_.select_technique(model_technique, false);
  model_blend_.select_technique(blend_technique, false);
  skin_.select_technique(skin_technique, false);
}

}  // namespace scene
