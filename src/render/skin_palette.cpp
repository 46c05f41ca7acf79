/*
 * Pads the skinning palette to its fixed size and writes it, with the vertex weight count, into
 * the pool's shared slots in one call.
 */
#include "render/skin_palette.h"

#include <algorithm>
#include <array>

#include "render/shared_params.h"

namespace render {

void write_skin_palette(EffectPool& pool, std::span<const base::Matrix> palette, std::int32_t weights_per_vertex) {
  if (palette.empty()) return;
  const base::Matrix identity = base::identity();
  pool.write(kSlotModelInvert, std::span<const float>(&identity.m[0][0], 16));
  std::array<base::Matrix, kSkinPaletteSize> full;
  const std::size_t count = std::min(palette.size(), full.size());
  std::copy_n(palette.begin(), count, full.begin());
  // count is at least 1 here because the empty palette returned early, so palette[count - 1] is
  // the last matrix copied; when the palette fills the array this fill is empty.
  std::fill(full.begin() + static_cast<std::ptrdiff_t>(count), full.end(), palette[count - 1]);
  pool.write(kSlotSkinPalettes, std::span<const float>(&full[0].m[0][0], full.size() * 16));
  pool.write_int(kSlotSkinBones, weights_per_vertex);
}

}  // namespace render
