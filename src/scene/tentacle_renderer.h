#pragma once

#include <array>
#include <cstddef>

#include "base/matrix.h"
#include "model/tentacle_skin.h"
#include "render/effect_set.h"
#include "render/shared_constants.h"
#include "render/shared_params.h"

namespace scene {

class Anemone;

// The slots the tentacle effect binds after the seven object-effect ones.
enum TentacleEffectSlot : std::size_t {
  kTentParamSlot = 7,   // "s_vTentParam": x = shade / template height
  kGlowColourSlot = 8,  // "s_cGlowColor"
  kBaseColourSlot = 9,  // "s_cBaseColor"
};

// Binds slots 7 to 9 of a loaded object effect; an effect whose table does
// not hold the seven object slots gets none, and setting them does nothing.
void bind_tentacle_slots(render::EffectSet& effect);

// Draws an anemone's tentacles through the tentacle effect: copies of the
// template mesh in batches of three per draw call, each copy skinned by six
// matrices of the palette, front to back by root.
class TentacleRenderer {
 public:
  TentacleRenderer(render::RenderDevices& devices, render::EffectPools& pools) : devices_(devices), pools_(pools) {}

  // On the current device; with `lines`, through the effect's line
  // technique (the previous technique is selected again afterwards).
  void draw(render::EffectSet& effect, render::SharedConstants& constants, const Anemone& anemone, bool lines);

 private:
  void draw_batch(render::EffectSet& effect, const Anemone& anemone, std::size_t slots, float shade);

  render::RenderDevices& devices_;
  render::EffectPools& pools_;
  std::array<base::Matrix, render::kSkinPaletteSize> palette_{};
  std::array<base::Matrix, model::kTentacleBones> bones_{};
};

}  // namespace scene
