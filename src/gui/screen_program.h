#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx_device.h"

namespace gui {

// A vertex already on the screen: x and y in pixels from the top-left
// corner of the back buffer (pixel edges: a quad from 0 to 256 covers
// pixels 0 to 255), depth, reciprocal w (kept, unused), the colour
// 0xAARRGGBB and texture coordinates.
struct ScreenVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rhw = 1.0f;
  std::uint32_t colour = 0xFFFFFFFF;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(ScreenVertex) == 28);

// The vertex format word of ScreenVertex: position with rhw, diffuse colour,
// one set of two texture coordinates.
inline constexpr std::uint32_t kScreenVertexFvf = 0x144;

// What every overlay draws with on one device: a program that multiplies the
// texture of stage 0 by the vertex colour (or takes the vertex colour alone
// when no texture is given), and the render state of the overlay step.
class ScreenProgram {
 public:
  explicit ScreenProgram(gfx::Device& device);
  ~ScreenProgram();
  ScreenProgram(const ScreenProgram&) = delete;
  ScreenProgram& operator=(const ScreenProgram&) = delete;

  bool ok() const { return static_cast<bool>(program_); }
  gfx::Device& device() const { return device_; }

  // The overlay state: source-alpha blending over what is drawn, no depth
  // test or writes, no culling, solid fill, no alpha test, the viewport the
  // whole back buffer. restore_state puts back what was there before.
  void apply_overlay_state();
  void restore_state();

  // Makes the next draws of ScreenVertex vertices use the program with the
  // texture on stage 0 (none: the vertex colour alone). The caller sets the
  // vertex buffer.
  void use(gfx::TextureHandle texture);

 private:
  static constexpr std::array<gfx::RenderState, 8> kStates = {
      gfx::RenderState::ZEnable,         gfx::RenderState::ZWriteEnable, gfx::RenderState::AlphaBlendEnable,
      gfx::RenderState::SrcBlend,        gfx::RenderState::DestBlend,    gfx::RenderState::CullMode,
      gfx::RenderState::AlphaTestEnable, gfx::RenderState::FillMode};

  gfx::Device& device_;
  gfx::ProgramHandle program_;
  gfx::UniformHandle target_size_;
  gfx::UniformHandle textured_;
  std::array<std::uint32_t, kStates.size()> saved_{};
  gfx::Viewport saved_viewport_;
  bool state_saved_ = false;
};

}  // namespace gui
