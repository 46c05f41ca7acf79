#pragma once

namespace fish {

// How much larger than their nominal sizes the particles are drawn. The
// nominal sizes of flakes, bubbles and specks suit a tank whose fish are
// about two units long; the shipped fish are four to six times longer, and
// at the nominal sizes a flake or a bubble would be a pixel or two across at
// 1280 x 720. Every particle size (and so the size under which a fish
// always swallows a flake) is multiplied by this; paths, speeds and spreads
// are not.
inline constexpr float kParticleScale = 3.0f;

}  // namespace fish
