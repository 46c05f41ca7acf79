#pragma once

#include <cstdint>
#include <span>

#include "base/matrix.h"
#include "render/effect_set.h"

namespace render {

// Writes a bone palette into a device's shared parameters for a skinned
// draw: the palette (at most kSkinPaletteSize matrices; slots past its end
// repeat its last matrix, so a vertex naming a bone the mesh lacks stays on
// this mesh instead of taking a matrix left by whatever drew before), the
// blend weights each vertex stores, and an identity model inverse (the
// palette lands in world space). An empty palette writes nothing.
void write_skin_palette(EffectPool& pool, std::span<const base::Matrix> palette, std::int32_t weights_per_vertex);

}  // namespace render
