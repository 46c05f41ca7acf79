#pragma once

// What the long soak tests share: the frame times of a real run and how much
// of the simulated time they cover under the sanitizers.

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_SANITIZER 1
#endif
#endif

namespace fish_kit {

// Sanitizers make every frame several times slower: a soak then covers
// this share of its simulated time (the school soak, now feeding and
// moving its fishes' parts, took over two minutes at a half).
#ifdef SOAK_UNDER_SANITIZER
inline constexpr double kSoakSanitizerShare = 0.2;
#else
inline constexpr double kSoakSanitizerShare = 1.0;
#endif

// The frame times of a real run: mostly steady, some jitter, now and then
// a stall of up to a second.
inline float soak_frame_time(std::uint64_t frame) {
  if (frame % 5003 == 0) return 1.0f;
  if (frame % 997 == 0) return 0.3f;
  if (frame % 211 == 0) return 0.1f;
  return (frame % 3 == 0) ? 0.04f : 0.025f;
}

}  // namespace fish_kit
