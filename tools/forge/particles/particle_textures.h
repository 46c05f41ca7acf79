#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forge/scenery/picture.h"
#include "forge/scenery/tank_content.h"

namespace forge::particles {

// Side of one picture of a bubble and of a flake, and of one speck.
inline constexpr std::uint32_t kBubbleSize = 64;
inline constexpr std::uint32_t kFlakeSize = 64;
inline constexpr std::uint32_t kSpeckSize = 32;
inline constexpr int kFrames = 4;

// A flake of fish food: a crinkled, irregular, mottled flake, opaque with a
// soft rim, clear around it. Straight (not premultiplied) alpha.
scenery::Picture food_flake();
// A small bubble: a clear body, a bright rim and a highlight that shows at
// the upper left when the picture is drawn with v growing upwards. Colours
// premultiplied by alpha, for drawing that adds the bright parts.
scenery::Picture small_bubble();
// Four pictures of a big bubble stacked top to bottom, each squeezed a
// little differently so the bubble wobbles as it rises; premultiplied.
scenery::Picture big_bubble_frames();
// Four soft specks of drifting matter stacked top to bottom; premultiplied.
scenery::Picture speck_frames();

// The DDS file of a picture in 32-bit ARGB with its whole mip chain.
std::vector<std::uint8_t> encode_particle_dds(const scenery::Picture& picture);

// "System/Food.dds", "System/PB.dds", "System/SB.dds" and "System/NT.dds".
std::optional<std::vector<scenery::ContentFile>> particle_content();

}  // namespace forge::particles
