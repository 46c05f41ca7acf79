#pragma once

#include <string_view>
#include <vector>

#include "base/vector.h"
#include "render/effect_set.h"
#include "render/shared_constants.h"
#include "scene/scene_node.h"
#include "scene/tentacle_renderer.h"

namespace scene {

// Draws the scene's objects through their object effects: "BWModel" for
// most nodes, "BWModelBlend" for nodes of kind 1, "BWModelSkin" for the
// skinned nodes of animated objects (each with its bone palette), and
// "Actinia" for the anemone's tentacles, which draw with the opaque subsets,
// and "BWBackdrop" for the transparent subsets of the sea set's far objects.
// Opaque subsets go first, near to far so that the depth test spares the
// pixels hidden behind nearer objects; objects with transparent subsets then
// draw far to near. A part an object deforms draws from the object's own
// vertices.
class SceneRenderer {
 public:
  SceneRenderer(render::RenderDevices& devices, render::EffectPools& pools);

  // Loads the effects for the device's shader level; false when "BWModel"
  // is missing (then nothing draws).
  bool load(std::string_view program_folder, int shader_level);
  void release();
  bool ready() const { return model_.has_instance(); }

  // The order of the opaque pass, in a list kept between frames: the
  // objects after the first backdrop_count near to far from the eye, then
  // the backdrop objects (the sea floor) in their order, which lie behind
  // them.
  const std::vector<const SceneNode*>& opaque_order(const std::vector<SceneNode*>& objects,
                                                    std::size_t backdrop_count, const base::Vec3& eye);
  // Every object's opaque subsets, in that order, and after an anemone's
  // body its tentacles.
  void draw_first_pass(render::SharedConstants& constants, const std::vector<SceneNode*>& objects,
                       std::size_t backdrop_count, const base::Vec3& eye);
  // The objects that have transparent subsets, in a list kept between
  // frames: the first backdrop_count objects (the sea floor and the far
  // wall, behind everything) in their order, then the others far to near
  // from the eye.
  const std::vector<const SceneNode*>& draw_order(const std::vector<SceneNode*>& objects,
                                                  std::size_t backdrop_count, const base::Vec3& eye);
  // An object's transparent subsets; `backdrop` for the sea set's objects
  // at the front of draw_order, which draw through "BWBackdrop" when it is
  // loaded.
  void draw_transparent(render::SharedConstants& constants, const SceneNode& object, bool backdrop = false);
  // How many objects at the front of the last draw_order are backdrop ones.
  std::size_t backdrop_in_order() const { return backdrop_in_order_; }
  // Every subset of every object without materials, and the anemones'
  // tentacles through their effect's line technique: the wireframe view.
  void draw_plain(render::SharedConstants& constants, const std::vector<SceneNode*>& objects);

  render::EffectSet& actinia() { return actinia_; }

 private:
  render::EffectSet& effect_for(const SceneNode& object);
  template <class DrawPart>
  void draw_parts(render::SharedConstants& constants, const SceneNode& object, DrawPart draw,
                  render::EffectSet* rigid = nullptr);
  // sort_keys_ filled with the objects past backdrop_count that pass, sorted
  // far to near (or near to far).
  template <class Keep>
  void sort_by_distance(const std::vector<SceneNode*>& objects, std::size_t backdrop_count,
                        const base::Vec3& eye, bool far_first, Keep keep);

  render::RenderDevices& devices_;
  TentacleRenderer tentacles_;
  render::EffectPools& pools_;
  render::EffectSet model_;
  render::EffectSet model_blend_;
  render::EffectSet actinia_;
  render::EffectSet skin_;
  render::EffectSet backdrop_;
  std::vector<const SceneNode*> order_;
  std::size_t backdrop_in_order_ = 0;
  std::vector<const SceneNode*> opaque_order_;
  struct SortKey {
    float distance;     // squared, from the eye
    std::size_t index;  // in the object list: equal distances keep list order
    const SceneNode* object;
  };
  std::vector<SortKey> sort_keys_;
};

}  // namespace scene
