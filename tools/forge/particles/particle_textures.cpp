#include "forge/particles/particle_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "forge/scenery/noise.h"
#include "forge/scenery/random.h"
#include "render/dds_file.h"
#include "render/image.h"

namespace forge::particles {
namespace {

using scenery::fractal_noise;
using scenery::Picture;
using scenery::ridged_noise;
using scenery::smoothstep;

constexpr float kTwoPi = 6.2831853f;

// Noise in 0..1.
float noise01(const base::Vec3& p, int octaves, std::uint32_t seed) {
  return std::clamp(0.5f + 0.5f * fractal_noise(p, octaves, seed), 0.0f, 1.0f);
}

float gauss(float d, float width) { return std::exp(-(d / width) * (d / width)); }

base::Vec3 rgb3(float r, float g, float b) { return {r, g, b}; }
base::Vec3 mix3(const base::Vec3& a, const base::Vec3& b, float t) { return a + (b - a) * t; }

// The point of pixel (x, y) of a square picture of `size` (or of one frame of
// it) in units of the half side, x to the right, y down.
base::Vec2 unit_point(std::uint32_t x, std::uint32_t y, std::uint32_t size) {
  const float half = static_cast<float>(size) * 0.5f;
  return {(static_cast<float>(x) + 0.5f - half) / half, (static_cast<float>(y) + 0.5f - half) / half};
}

// A bubble seen in the water, premultiplied: a nearly clear body, a thin
// bright rim, a highlight at `highlight` (unit point) and a faint crescent of
// light on the opposite inside. `squeeze` stretches it across (x) and
// squashes it along (y) to make it wobble; `bulge` dents its outline.
base::Vec4 bubble_pixel(base::Vec2 p, base::Vec2 highlight, float squeeze, float bulge, float bulge_turn) {
  const float angle = std::atan2(p.y, p.x);
  const float outline = 0.92f * (1.0f + bulge * std::cos(2.0f * angle + bulge_turn));
  const base::Vec2 q{p.x / (1.0f + squeeze), p.y / (1.0f - squeeze)};
  const float d = base::length(q) / outline;
  const float inside = smoothstep(1.0f, 0.95f, d);
  const float rim = gauss(d - 0.88f, 0.07f);
  const float haze = 0.05f + 0.12f * d * d * d * d;
  const base::Vec2 from_highlight = p - highlight;
  const float glint = gauss(base::length(from_highlight), 0.15f) + 0.35f * gauss(base::length(from_highlight), 0.3f);
  const base::Vec2 away{-highlight.x, -highlight.y};
  const float facing = std::max(0.0f, (p.x * away.x + p.y * away.y) / (base::length(away) + 1e-6f));
  const float crescent = gauss(d - 0.7f, 0.09f) * facing * 0.45f;

  const float light = (0.9f * rim + haze + crescent) * inside + std::min(glint, 1.0f) * inside;
  const float alpha = std::clamp((0.07f + 0.5f * rim + 0.05f * d * d + 0.6f * glint) * inside, 0.0f, 1.0f);
  const base::Vec3 tint = rgb3(0.80f, 0.92f, 1.0f);
  const base::Vec3 colour = mix3(tint, rgb3(1.0f, 1.0f, 1.0f), std::min(glint, 1.0f)) * std::min(light, 1.2f);
  return {std::min(colour.x, 1.0f), std::min(colour.y, 1.0f), std::min(colour.z, 1.0f), alpha};
}

// One soft speck, premultiplied; `kind` picks its shape.
base::Vec4 speck_pixel(base::Vec2 p, int kind) {
  float density = 0.0f;
  switch (kind) {
    case 0:  // a soft round mote
      density = gauss(base::length(p), 0.38f);
      break;
    case 1: {  // a bent fibre
      const float c = std::cos(0.7f), s = std::sin(0.7f);
      const base::Vec2 r{p.x * c + p.y * s, -p.x * s + p.y * c};
      const float bend = r.y - 0.25f * r.x * r.x;
      density = gauss(r.x, 0.6f) * gauss(bend, 0.13f);
      break;
    }
    case 2:  // a clump of three grains
      density = std::max({gauss(base::length(p - base::Vec2{-0.25f, -0.15f}), 0.22f),
                          0.8f * gauss(base::length(p - base::Vec2{0.28f, -0.05f}), 0.18f),
                          0.7f * gauss(base::length(p - base::Vec2{0.02f, 0.3f}), 0.16f)});
      break;
    default: {  // a ragged shred
      const float angle = std::atan2(p.y, p.x);
      const float reach = 0.45f * (1.0f + 0.35f * fractal_noise({std::cos(angle) * 1.5f, std::sin(angle) * 1.5f, 2.0f},
                                                               3, 733));
      density = smoothstep(reach, reach * 0.4f, base::length(p));
      break;
    }
  }
  // Grainy inside, and nothing at the frame's border so the frames never
  // bleed into each other.
  const float grain = 0.75f + 0.25f * noise01({p.x * 4.0f, p.y * 4.0f, static_cast<float>(kind) * 3.1f}, 2, 911);
  const float border = smoothstep(0.94f, 0.75f, std::max(std::fabs(p.x), std::fabs(p.y)));
  const float alpha = std::clamp(0.75f * density * grain * border, 0.0f, 1.0f);
  const base::Vec3 colour = mix3(rgb3(0.78f, 0.80f, 0.66f), rgb3(0.92f, 0.90f, 0.80f), density) * alpha;
  return {colour.x, colour.y, colour.z, alpha};
}

}  // namespace

Picture food_flake() {
  // A torn, angular outline: nine corners around the middle at irregular
  // angles and distances, a little longer than wide.
  constexpr int kCorners = 9;
  scenery::Random random(0xF1A4E);
  std::array<base::Vec2, kCorners> corners{};
  for (int i = 0; i < kCorners; ++i) {
    const float angle = kTwoPi * (static_cast<float>(i) + random.range(-0.3f, 0.3f)) / kCorners;
    const float reach = random.range(0.62f, 0.94f);
    corners[static_cast<std::size_t>(i)] = {std::cos(angle) * reach, std::sin(angle) * reach * 0.8f};
  }
  Picture picture(kFlakeSize, kFlakeSize, {0, 0, 0, 0});
  for (std::uint32_t y = 0; y < kFlakeSize; ++y) {
    for (std::uint32_t x = 0; x < kFlakeSize; ++x) {
      const base::Vec2 p = unit_point(x, y, kFlakeSize);
      // Signed distance to the outline, positive inside, frayed by noise.
      float edge = 1e9f;
      bool inside = true;
      for (int i = 0; i < kCorners; ++i) {
        const base::Vec2 a = corners[static_cast<std::size_t>(i)];
        const base::Vec2 b = corners[static_cast<std::size_t>((i + 1) % kCorners)];
        const base::Vec2 ab = b - a;
        const base::Vec2 ap = p - a;
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
        edge = std::min(edge, base::length(ap - ab * t));
        if (ab.x * ap.y - ab.y * ap.x < 0.0f) inside = false;
      }
      const base::Vec3 at{p.x, p.y, 0.5f};
      const float signed_edge = (inside ? edge : -edge) + 0.035f * fractal_noise(at * 9.0f, 2, 100);
      const float coverage = smoothstep(-0.02f, 0.03f, signed_edge);
      if (coverage <= 0.0f) continue;

      // Patches of the flake's colours: orange-red, tan-yellow and green.
      const float mottle = noise01(at * 2.6f, 4, 103);
      base::Vec3 colour = mix3(rgb3(0.72f, 0.20f, 0.09f), rgb3(0.95f, 0.47f, 0.16f), smoothstep(0.3f, 0.65f, mottle));
      const float yellow = smoothstep(0.56f, 0.7f, noise01(at * 1.8f + base::Vec3{5, 1, 0}, 3, 104));
      colour = mix3(colour, rgb3(0.97f, 0.80f, 0.38f), 0.8f * yellow);
      const float green = smoothstep(0.62f, 0.72f, noise01(at * 2.2f + base::Vec3{2, 7, 0}, 3, 105));
      colour = mix3(colour, rgb3(0.36f, 0.50f, 0.16f), 0.85f * green);
      // Crinkles: light along the folds' ridges, shade in between.
      const float fold = ridged_noise(at * 3.0f + base::Vec3{0, 0, 4.0f}, 3, 106);
      colour = colour * (0.78f + 0.22f * fold) + rgb3(1.0f, 0.92f, 0.75f) * (0.25f * fold * fold * fold);
      // Grains of the meal it is made of, dark and light.
      const float dark = smoothstep(0.74f, 0.84f, noise01(at * 14.0f + base::Vec3{9, 3, 0}, 1, 107));
      const float light = smoothstep(0.76f, 0.86f, noise01(at * 12.0f + base::Vec3{1, 8, 0}, 1, 108));
      colour = colour * (1.0f - 0.45f * dark) + rgb3(0.25f, 0.2f, 0.1f) * light;
      // The thin torn rim is paler and lets light through.
      const float rim = smoothstep(0.12f, 0.0f, signed_edge);
      colour = mix3(colour, rgb3(1.0f, 0.85f, 0.6f), 0.35f * rim);
      const float alpha = coverage * (0.97f - 0.3f * rim);
      picture.at(x, y) = {std::min(colour.x, 1.0f), std::min(colour.y, 1.0f), std::min(colour.z, 1.0f), alpha};
    }
  }
  return picture;
}

Picture small_bubble() {
  Picture picture(kBubbleSize, kBubbleSize, {0, 0, 0, 0});
  // The square shows the picture's bottom row at its top edge: the
  // highlight is painted low so that it shows high.
  const base::Vec2 highlight{-0.36f, 0.38f};
  for (std::uint32_t y = 0; y < kBubbleSize; ++y) {
    for (std::uint32_t x = 0; x < kBubbleSize; ++x) {
      picture.at(x, y) = bubble_pixel(unit_point(x, y, kBubbleSize), highlight, 0.0f, 0.0f, 0.0f);
    }
  }
  return picture;
}

Picture big_bubble_frames() {
  Picture picture(kBubbleSize, kBubbleSize * kFrames, {0, 0, 0, 0});
  const base::Vec2 highlight{-0.34f, -0.4f};
  for (int frame = 0; frame < kFrames; ++frame) {
    const float phase = kTwoPi * static_cast<float>(frame) / kFrames;
    const float squeeze = 0.07f * std::sin(phase);
    const float bulge = 0.03f;
    for (std::uint32_t y = 0; y < kBubbleSize; ++y) {
      for (std::uint32_t x = 0; x < kBubbleSize; ++x) {
        picture.at(x, static_cast<std::uint32_t>(frame) * kBubbleSize + y) =
            bubble_pixel(unit_point(x, y, kBubbleSize), highlight, squeeze, bulge, phase);
      }
    }
  }
  return picture;
}

Picture speck_frames() {
  Picture picture(kSpeckSize, kSpeckSize * kFrames, {0, 0, 0, 0});
  for (int frame = 0; frame < kFrames; ++frame) {
    for (std::uint32_t y = 0; y < kSpeckSize; ++y) {
      for (std::uint32_t x = 0; x < kSpeckSize; ++x) {
        picture.at(x, static_cast<std::uint32_t>(frame) * kSpeckSize + y) =
            speck_pixel(unit_point(x, y, kSpeckSize), frame);
      }
    }
  }
  return picture;
}

std::vector<std::uint8_t> encode_particle_dds(const Picture& picture) {
  const std::vector<std::uint8_t> rgba = scenery::to_rgba8(picture);
  std::vector<std::uint32_t> argb(picture.pixels.size());
  for (std::size_t i = 0; i < argb.size(); ++i) {
    argb[i] = std::uint32_t{rgba[i * 4 + 3]} << 24 | std::uint32_t{rgba[i * 4]} << 16 |
              std::uint32_t{rgba[i * 4 + 1]} << 8 | rgba[i * 4 + 2];
  }
  std::optional<render::Image> image =
      render::image_from_argb(render::PixelFormat::A8R8G8B8, picture.width, picture.height, argb);
  if (!image || !render::build_mip_chain(*image, 0)) return {};
  return render::encode_dds(*image);
}

std::optional<std::vector<scenery::ContentFile>> particle_content() {
  std::vector<scenery::ContentFile> files;
  const std::pair<const char*, Picture> pictures[] = {{"System/Food.dds", food_flake()},
                                                      {"System/PB.dds", small_bubble()},
                                                      {"System/SB.dds", big_bubble_frames()},
                                                      {"System/NT.dds", speck_frames()}};
  for (const auto& [path, picture] : pictures) {
    std::vector<std::uint8_t> bytes = encode_particle_dds(picture);
    if (bytes.empty()) return std::nullopt;
    files.push_back({path, std::move(bytes)});
  }
  return files;
}

}  // namespace forge::particles
