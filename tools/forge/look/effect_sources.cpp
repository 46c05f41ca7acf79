// The aquarium's shaders. Every object effect lights with the scene's
// directional light, modulates its diffuse light by the moving water light
// pattern projected from above (world x and z), and fades into the water
// colour with distance. Matrices multiply row vectors (v * M), as the
// program stores them.
#include "forge/look/effect_sources.h"

#include "platform/gfx_device.h"
#include "render/shared_params.h"

namespace forge {
namespace {

using render::EffectFile;
using render::EffectParam;
using render::EffectParamType;
using render::EffectPass;
using render::EffectTechnique;

// Where a vertex comes from: the object's placement, a blend of two
// placements by the first blend weight, or the skinning palette (in world
// space for fish; in model space for the anemone's tentacle ribbons, which
// are also turned across the line of sight).
enum class Placement { Model, Blend, SkinWorld, Ribbon };

// How a fragment is shaded.
struct Shading {
  bool per_pixel = true;  // else the light is computed per vertex
  bool water = true;      // the light pattern
  bool bump = false;      // the normal map of stage 1
  bool specular = false;
  bool anemone = false;  // base and glow colours of the tentacles
  bool line = false;     // flat line colour
  // Lit and fogged per vertex, only the textures and the light pattern per
  // pixel: for scenery, whose meshes are fine enough for the light and the
  // haze to change little across a triangle, and whose pixels fill most of
  // the screen.
  bool vertex_light = false;
  // Lit and fogged per vertex down to two colours, only the texture and the
  // light pattern per pixel: for the far backdrop, a painted wall deep in
  // the haze that covers half the screen. The pattern stays: on the upright
  // wall it falls as moving shafts of light.
  bool backdrop = false;
  // Light that wraps past the terminator, as a fish's shiny flank catches
  // light from above: 0 is plain Lambert.
  float wrap = 0.0f;
};

constexpr const char* kVertexInputs = R"(
layout(location = 0) in vec3 in_position;
layout(location = 1) in vec4 in_weights;
layout(location = 2) in vec4 in_indices;
layout(location = 3) in vec3 in_normal;
layout(location = 7) in vec2 in_uv;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_water;
out vec3 v_light;

// The palette holds 20 matrices; indices and the bone count are kept in it.
mat4 skin_matrix() {
  int bones = clamp(g_iSkinBones, 0, 3);
  mat4 m = mat4(0.0);
  float last = 1.0;
  for (int i = 0; i < bones; ++i) {
    m += g_mSkinPalettes[clamp(int(in_indices[i] + 0.5), 0, 19)] * in_weights[i];
    last -= in_weights[i];
  }
  m += g_mSkinPalettes[clamp(int(in_indices[bones] + 0.5), 0, 19)] * last;
  return m;
}

vec3 lighting(vec3 normal, vec2 water_uv, float wrap) {
  float diffuse = clamp((dot(normal, g_vLightDir.xyz) + wrap) / (1.0 + wrap), 0.0, 1.0);
  float caustic = texture(WaterShadowTexture, water_uv).r;
  return g_cAmbientColor.rgb + g_cDiffuseColor.rgb * diffuse * (0.55 + 0.9 * caustic);
}
)";

std::string placement_code(Placement placement) {
  switch (placement) {
    case Placement::Model:
      return "  mat4 world_matrix = g_mModel;\n";
    case Placement::Blend:
      return "  mat4 world_matrix = g_mModel * (1.0 - in_weights.x) + g_mModelBlend * in_weights.x;\n";
    case Placement::SkinWorld:
      return "  mat4 world_matrix = skin_matrix();\n";
    case Placement::Ribbon:
      return "  mat4 world_matrix = skin_matrix() * g_mModel;\n";
  }
  return {};
}

// A tentacle's ribbon stands along the template's y with its middle at
// x = z = 0 and each ring's pair of vertices at x = -r and +r; the normal's
// y is how far the round tentacle's surface there turns towards its tip.
// The pair is turned across the line of sight, so the ribbon covers what
// the round tentacle would, and brought forward to the tentacle's near
// side, where the round one meets what it crosses; `front` is the
// tentacle's side that faces the eye, `across` the way the ribbon runs from
// the left vertex to the right one.
constexpr const char* kRibbonPlacement =
    R"(  vec3 camera = vec3(g_mViewInvert[0][3], g_mViewInvert[1][3], g_mViewInvert[2][3]);
  vec4 centre = vec4(0.0, in_position.y, 0.0, 1.0) * world_matrix;
  vec3 axis = normalize((vec4(0.0, 1.0, 0.0, 0.0) * world_matrix).xyz);
  float half_width = length((vec4(in_position.x, 0.0, 0.0, 0.0) * world_matrix).xyz);
  vec3 to_eye = normalize(camera - centre.xyz);
  vec3 across = cross(axis, to_eye);
  float across_length = length(across);
  // Seen straight along its axis the ribbon keeps the template's own x.
  across = across_length > 1e-4 ? across / across_length
                                : normalize((vec4(1.0, 0.0, 0.0, 0.0) * world_matrix).xyz);
  vec3 front = cross(across, axis);
  float side = sign(in_position.x);
  vec4 world = vec4(centre.xyz + (across * side + front) * half_width, 1.0);
  float tilt = clamp(in_normal.y, -1.0, 1.0);
  float level = sqrt(1.0 - tilt * tilt);
  vec3 world_normal = normalize(front + across * side) * level + axis * tilt;
)";

std::string vertex_source(Placement placement, const Shading& shading) {
  std::string source = "#version 330 core\n";
  source += render::kSharedBlockGlsl;
  source += kVertexInputs;
  // The tentacles glow by the height of the template vertex, before skinning.
  if (shading.anemone) source += "out float v_height;\n";
  // Across the ribbon: -1 at its left edge, +1 at its right; the light
  // along `across` and along `front`, and how squarely `front` faces the
  // eye, each by the share of the normal across the axis; the same two
  // along the axis, by its share.
  if (placement == Placement::Ribbon) source += "out float v_across;\nout vec3 v_ribbon;\nout vec2 v_tilt;\n";
  if (shading.vertex_light) source += "out float v_fog;\n";
  if (shading.backdrop) source += "out vec3 v_caustic;\nout vec3 v_haze;\n";
  source += "void main() {\n";
  source += placement_code(placement);
  if (shading.anemone) source += "  v_height = in_position.y;\n";
  if (placement == Placement::Ribbon) {
    source += kRibbonPlacement;
    source += R"(  v_across = side;
  v_ribbon = level * vec3(dot(across, g_vLightDir.xyz), dot(front, g_vLightDir.xyz), dot(front, to_eye));
  v_tilt = tilt * vec2(dot(axis, g_vLightDir.xyz), dot(axis, to_eye));
)";
  } else {
    source += R"(  vec4 world = vec4(in_position, 1.0) * world_matrix;
  vec3 world_normal = (vec4(in_normal, 0.0) * world_matrix).xyz;
)";
  }
  source += R"(  vec4 clip = world * g_mViewProj;
  clip.z = 2.0 * clip.z - clip.w;  // depth 0..1 to GL's -1..1
  gl_Position = clip;
  v_world = world.xyz;
  v_normal = normalize(world_normal + vec3(0.0, 1e-6, 0.0));
  v_uv = in_uv;
  v_water = world.xz * g_fWaterSMapUV * g_vWaterSParam.xy + g_vWaterSParam.zw;
)";
  if (shading.backdrop) {
    // The fogged colour is texel * (v_light + v_caustic * pattern) + v_haze:
    // the lit share of the mix and the water's, per vertex.
    source += R"(  float diffuse = clamp(dot(v_normal, g_vLightDir.xyz), 0.0, 1.0);
  vec3 eye = vec3(g_mViewInvert[0][3], g_mViewInvert[1][3], g_mViewInvert[2][3]);
  float range = max(g_vFogDist.y - g_vFogDist.x, 1e-3);
  float fog = clamp((length(world.xyz - eye) - g_vFogDist.x) / range, 0.0, 1.0) * g_vFogParam.w;
  vec3 lit = g_cDiffuseColor.rgb * diffuse * (1.0 - fog);
  v_light = g_cAmbientColor.rgb * (1.0 - fog) + lit * 0.55;
  v_caustic = lit * 0.9;
  v_haze = g_vFogParam.rgb * (0.4 + 0.6 * g_cDiffuseColor.rgb) * fog;
)";
  } else if (shading.vertex_light) {
    // A ribbon's light and rim are worked out per pixel from v_ribbon.
    source += placement == Placement::Ribbon
                  ? "  v_light = g_cDiffuseColor.rgb;\n"
                  : R"(  float diffuse = clamp(dot(v_normal, g_vLightDir.xyz), 0.0, 1.0);
  v_light = g_cDiffuseColor.rgb * diffuse;
)";
    source += R"(  vec3 eye = vec3(g_mViewInvert[0][3], g_mViewInvert[1][3], g_mViewInvert[2][3]);
  float range = max(g_vFogDist.y - g_vFogDist.x, 1e-3);
  v_fog = clamp((length(world.xyz - eye) - g_vFogDist.x) / range, 0.0, 1.0) * g_vFogParam.w;
)";
  } else {
    source += shading.per_pixel
                  ? "  v_light = vec3(1.0);\n"
                  : "  v_light = lighting(v_normal, v_water, " + std::to_string(shading.wrap) + ");\n";
  }
  source += "}\n";
  return source;
}

std::string fragment_source(Placement placement, const Shading& shading) {
  const bool ribbon = placement == Placement::Ribbon;
  std::string source = "#version 330 core\n";
  if (shading.anemone) source += "in float v_height;\n";
  if (ribbon) source += "in float v_across;\nin vec3 v_ribbon;\nin vec2 v_tilt;\n";
  source += gfx::kAlphaTestGlsl;
  source += render::kSharedBlockGlsl;
  if (shading.vertex_light) source += "in float v_fog;\n";
  if (shading.backdrop) source += "in vec3 v_caustic;\nin vec3 v_haze;\n";
  source += R"(
uniform sampler2D gfx_stage0;  // DiffuseTexture
uniform sampler2D gfx_stage1;  // BumpmapTexture
uniform vec4 s_cGlowColor;
uniform vec4 s_cBaseColor;
uniform vec4 s_vTentParam;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_water;
in vec3 v_light;
out vec4 frag_colour;

vec3 camera_position() { return vec3(g_mViewInvert[0][3], g_mViewInvert[1][3], g_mViewInvert[2][3]); }

// The water thickens with distance into its own colour, tinted by the light
// of the colour cycle so that far things sink into the same mood.
vec3 fogged(vec3 colour) {
  float distance = length(v_world - camera_position());
  float range = max(g_vFogDist.y - g_vFogDist.x, 1e-3);
  float amount = clamp((distance - g_vFogDist.x) / range, 0.0, 1.0) * g_vFogParam.w;
  vec3 water = g_vFogParam.rgb * (0.4 + 0.6 * g_cDiffuseColor.rgb);
  return mix(colour, water, amount);
}

// The texel at uv from the mip level the sampler would choose itself (the
// larger of the screen-space steps of uv, in texels). For the small, tiled
// water light pattern, sampling at a given level costs a software renderer
// less than letting it choose.
vec4 at_level(sampler2D map, vec2 uv) {
  vec2 texels = uv * vec2(textureSize(map, 0));
  vec2 dx = dFdx(texels);
  vec2 dy = dFdy(texels);
  return textureLod(map, uv, 0.5 * log2(max(max(dot(dx, dx), dot(dy, dy)), 1e-8)));
}

void main() {
)";
  if (shading.line) {
    source += "  gfx_alpha_test(g_cLineColor.a);\n  frag_colour = g_cLineColor;\n}\n";
    return source;
  }
  if (shading.backdrop) {
    source += R"(  vec4 texel = texture(gfx_stage0, v_uv);
  gfx_alpha_test(texel.a);
  float caustic = at_level(WaterShadowTexture, v_water).r;
  frag_colour = vec4(texel.rgb * (v_light + v_caustic * caustic) + v_haze, texel.a);
}
)";
    return source;
  }
  if (shading.vertex_light && shading.anemone) {
    // The round tentacle's normal turns from `across` at the ribbon's edges
    // to `front` in its middle: its light and the glow of the edges the eye
    // grazes follow it.
    source += R"(  vec4 texel = texture(gfx_stage0, v_uv);
  float caustic = at_level(WaterShadowTexture, v_water).r;
  float u = clamp(v_across, -1.0, 1.0);
  float w = sqrt(1.0 - u * u);
  float diffuse = clamp(u * v_ribbon.x + w * v_ribbon.y + v_tilt.x, 0.0, 1.0);
  float facing = 1.0 - abs(w * v_ribbon.z + v_tilt.y);
  float rim = facing * facing;
  vec4 colour = vec4(texel.rgb * (g_cAmbientColor.rgb + v_light * diffuse * (0.55 + 0.9 * caustic)), texel.a);
  float tip = clamp(v_height * s_vTentParam.x, 0.0, 1.0);
  float glow = tip * tip * texel.a + rim * (0.1 + 0.4 * tip);
  colour = colour * s_cBaseColor + s_cGlowColor * glow;
  gfx_alpha_test(colour.a);
  vec3 water = g_vFogParam.rgb * (0.4 + 0.6 * g_cDiffuseColor.rgb);
  frag_colour = vec4(mix(colour.rgb, water, v_fog), colour.a);
}
)";
    return source;
  }
  if (shading.vertex_light) {
    source += R"(  vec4 texel = texture(gfx_stage0, v_uv);
  gfx_alpha_test(texel.a);
  float caustic = at_level(WaterShadowTexture, v_water).r;
  vec3 light = g_cAmbientColor.rgb + v_light * (0.55 + 0.9 * caustic);
  vec3 water = g_vFogParam.rgb * (0.4 + 0.6 * g_cDiffuseColor.rgb);
  frag_colour = vec4(mix(texel.rgb * light, water, v_fog), texel.a);
}
)";
    return source;
  }
  source += "  vec4 texel = texture(gfx_stage0, v_uv);\n";
  source += "  vec3 normal = normalize(v_normal);\n";
  if (shading.bump) {
    source += "  vec3 bump = texture(gfx_stage1, v_uv).rgb * 2.0 - 1.0;\n";
    source += "  normal = normalize(normal + vec3(bump.x, bump.y, 0.0) * 0.4);\n";
  }
  if (shading.per_pixel) {
    const std::string wrap = std::to_string(shading.wrap);
    source += "  float diffuse = clamp((dot(normal, g_vLightDir.xyz) + " + wrap + ") / (1.0 + " + wrap +
              "), 0.0, 1.0);\n  float caustic = ";
    source += shading.water ? "texture(WaterShadowTexture, v_water).r;\n" : "0.5;\n";
    source +=
        "  vec3 light = g_cAmbientColor.rgb + g_cDiffuseColor.rgb * diffuse * (0.55 + 0.9 * caustic);\n";
  } else {
    source += "  vec3 light = v_light;\n";
  }
  source += "  vec4 colour = vec4(texel.rgb * light, texel.a);\n";
  if (shading.specular) {
    source += R"(  vec3 to_eye = normalize(camera_position() - v_world);
  vec3 halfway = normalize(to_eye + g_vLightDir.xyz);
  colour.rgb += g_cDiffuseColor.rgb * pow(max(dot(normal, halfway), 0.0), 24.0) * 0.35;
)";
  }
  if (shading.anemone) {
    // The glow grows towards the tips and lights the tentacles' edges, as
    // if light came through them.
    source += R"(  float tip = clamp(v_height * s_vTentParam.x, 0.0, 1.0);
  float rim = 1.0 - abs(dot(normal, normalize(camera_position() - v_world)));
  float glow = tip * tip * texel.a + rim * rim * (0.1 + 0.4 * tip);
  colour = colour * s_cBaseColor + s_cGlowColor * glow;
)";
  }
  source += "  gfx_alpha_test(colour.a);\n  frag_colour = vec4(fogged(colour.rgb), colour.a);\n}\n";
  return source;
}

EffectTechnique technique(const char* name, Placement placement, const Shading& shading,
                          std::vector<std::pair<std::uint32_t, std::uint32_t>> states = {}) {
  EffectPass pass{"P0", std::move(states), vertex_source(placement, shading),
                  fragment_source(placement, shading)};
  return EffectTechnique{name, {std::move(pass)}};
}

EffectParam texture_param(const char* name, std::uint8_t stage) {
  return EffectParam{name, EffectParamType::Texture, false, 1, stage, {}};
}

EffectParam float4_param(const char* name, float x, float y, float z, float w) {
  return EffectParam{name, EffectParamType::Float4, false, 1, 0, {x, y, z, w}};
}

constexpr Shading kLit{.per_pixel = false, .vertex_light = true};
constexpr Shading kBackdropLit{.per_pixel = false, .backdrop = true};
constexpr Shading kVertexLit{.per_pixel = false, .water = false};
constexpr float kFishWrap = 0.6f;
constexpr Shading kFishLit{.wrap = kFishWrap};
constexpr Shading kFishVertexLit{.per_pixel = false, .water = false, .wrap = kFishWrap};
constexpr Shading kLine{.line = true};

// How the textures pass between mip levels. The scenery stands still (it
// sways at most), so the level a pixel reads never changes while one looks
// and reading the nearer level alone shows no seam that moves, for half the
// texture work; fish swim towards and away from the eye and blend two
// levels, so that their textures never change sharpness in a step. The far
// wall's picture is seen magnified wherever the tank is seen at a size worth
// the name: it reads its first level without working out one.
enum class Mips { Nearer, Blended, First };

std::vector<std::pair<std::uint32_t, std::uint32_t>> mip_states(Mips mips) {
  const std::uint32_t filter =
      mips == Mips::Nearer ? gfx::kMipPoint : (mips == Mips::First ? gfx::kMipNone : gfx::kMipLinear);
  return {{static_cast<std::uint32_t>(gfx::RenderState::MipFilter), filter}};
}

// A plain object effect: TE_PS00, TE_PS11 and TE_LINE.
EffectFile plain_effect(Placement placement, Shading lit, Shading vertex_lit, Mips mips) {
  EffectFile effect;
  effect.parameters.push_back(texture_param("DiffuseTexture", 0));
  effect.techniques.push_back(technique("TE_PS11", placement, lit, mip_states(mips)));
  effect.techniques.push_back(technique("TE_PS00", placement, vertex_lit, mip_states(mips)));
  effect.techniques.push_back(technique("TE_LINE", placement, kLine));
  return effect;
}

// The fish's bump variant: TE_PS20 (with highlights), TE_PS14 and TE_LINE.
EffectFile fish_bump_effect(Placement placement) {
  EffectFile effect;
  effect.parameters.push_back(texture_param("DiffuseTexture", 0));
  effect.parameters.push_back(texture_param("BumpmapTexture", 1));
  effect.techniques.push_back(technique("TE_PS20", placement,
                                        Shading{.bump = true, .specular = true, .wrap = kFishWrap},
                                        mip_states(Mips::Blended)));
  effect.techniques.push_back(
      technique("TE_PS14", placement, Shading{.bump = true, .wrap = kFishWrap}, mip_states(Mips::Blended)));
  effect.techniques.push_back(technique("TE_LINE", placement, kLine));
  return effect;
}

EffectFile anemone_effect() {
  // The tentacles are ribbons turned to the eye: their haze is worked out
  // per vertex, their light and rim per pixel across the ribbon.
  EffectFile effect =
      plain_effect(Placement::Ribbon, Shading{.per_pixel = false, .anemone = true, .vertex_light = true},
                   Shading{.per_pixel = false, .water = false, .anemone = true}, Mips::Nearer);
  effect.parameters.push_back(float4_param("s_cGlowColor", 0.9f, 0.45f, 0.7f, 1.0f));
  effect.parameters.push_back(float4_param("s_cBaseColor", 1.0f, 0.9f, 0.85f, 1.0f));
  effect.parameters.push_back(float4_param("s_vTentParam", 1.0f, 0.0f, 0.0f, 0.0f));
  return effect;
}

std::vector<float> identity_values(std::size_t count) {
  std::vector<float> values(count * 16, 0.0f);
  for (std::size_t m = 0; m < count; ++m) {
    for (std::size_t i = 0; i < 4; ++i) values[m * 16 + i * 5] = 1.0f;
  }
  return values;
}

// The shared parameters with their starting values (the fog ones stay as
// given here: a blue-green haze from 30 units on, thick by 170, the far
// side of the tank), and one line technique.
EffectFile shared_effect() {
  EffectFile effect;
  for (int slot = 0; slot < render::kSharedSlotCount; ++slot) {
    const render::SharedParamInfo* info = render::shared_param(slot);
    if (info == nullptr) continue;
    EffectParam param{info->name, info->type, true, info->elements, 0, {}};
    switch (slot) {
      case render::kSlotSkinBones:
        param.defaults = {0};
        break;
      case render::kSlotLineColor:
        param.defaults = {1, 1, 1, 1};
        break;
      case render::kSlotAmbientColor:
        param.defaults = {0.3f, 0.3f, 0.3f, 1};
        break;
      case render::kSlotDiffuseColor:
        param.defaults = {1, 1, 1, 1};
        break;
      case render::kSlotDiffusePower:
        param.defaults = {1};
        break;
      case render::kSlotLightDir:
        param.defaults = {0, 1, 0, 0};
        break;
      case render::kSlotFogDist:
        param.defaults = {30, 170, 0, 0};
        break;
      case render::kSlotFogParam:
        param.defaults = {0.16f, 0.42f, 0.52f, 0.8f};
        break;
      case render::kSlotWaterSParam:
        param.defaults = {1, 1, 0, 0};
        break;
      case render::kSlotWaterSMapUV:
        param.defaults = {1.0f / 128.0f};
        break;
      case render::kSlotWaterShadowTexture:
        param.stage = render::kWaterShadowStage;
        break;
      default:
        if (info->type == EffectParamType::Matrix) {
          param.defaults = identity_values(info->elements);
        } else {
          param.defaults.assign(render::effect_param_components(info->type) * info->elements, 0.0f);
        }
        break;
    }
    effect.parameters.push_back(std::move(param));
  }
  effect.techniques.push_back(technique("TE_SHARED", Placement::Model, kLine));
  return effect;
}

}  // namespace

std::vector<NamedEffect> effect_files() {
  std::vector<NamedEffect> files;
  files.push_back({"Shared", shared_effect()});
  files.push_back({"BWModel", plain_effect(Placement::Model, kLit, kVertexLit, Mips::Nearer)});
  files.push_back({"BWModelBlend", plain_effect(Placement::Blend, kLit, kVertexLit, Mips::Nearer)});
  // The far wall of the tank's own sea set.
  files.push_back({"BWBackdrop", plain_effect(Placement::Model, kBackdropLit, kVertexLit, Mips::First)});
  // The skinned nodes of animated scenery: their palettes carry them to the
  // world, as a fish's do.
  files.push_back({"BWModelSkin", plain_effect(Placement::SkinWorld, kLit, kVertexLit, Mips::Nearer)});
  files.push_back({"BWFish", plain_effect(Placement::SkinWorld, kFishLit, kFishVertexLit, Mips::Blended)});
  files.push_back({"BWFishBump", fish_bump_effect(Placement::SkinWorld)});
  files.push_back({"Actinia", anemone_effect()});
  return files;
}

}  // namespace forge
