/*
 * Builds a small GLSL 3.30 program that maps pixel positions to clip space and multiplies an
 * optional texture by the vertex colour. It also saves and restores the eight listed render states
 * and the viewport around overlay drawing. The order is apply_overlay_state, then use before each
 * draw, then restore_state. If the program fails to build, use does nothing.
 */
#include "gui/screen_program.h"

#include <span>

namespace gui {
namespace {

// Pixels become normalised coordinates: with a width of 800, x 0 maps to -1, 400 to 0 and 800 to
// +1. y is flipped so that the top edge is +1, and depth is clamped to 0..1 before being mapped to
// -1..1.
constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 in_position;
layout(location = 5) in vec4 in_colour;
layout(location = 7) in vec2 in_uv;
uniform vec4 u_target_size;  // width, height of the viewport in pixels
out vec4 v_colour;
out vec2 v_uv;
void main() {
  vec2 ndc = vec2(in_position.x / u_target_size.x * 2.0 - 1.0, 1.0 - in_position.y / u_target_size.y * 2.0);
  gl_Position = vec4(ndc, clamp(in_position.z, 0.0, 1.0) * 2.0 - 1.0, 1.0);
  v_colour = in_colour;
  v_uv = in_uv;
}
)";

constexpr const char* kFragmentSource = R"(#version 330 core
uniform sampler2D gfx_stage0;
uniform int u_textured;
in vec4 v_colour;
in vec2 v_uv;
out vec4 frag_colour;
void main() {
  frag_colour = u_textured != 0 ? texture(gfx_stage0, v_uv) * v_colour : v_colour;
}
)";

}  // namespace

ScreenProgram::ScreenProgram(gfx::Device& device) : device_(device) {
  std::string error;
  program_ = device_.create_program(kVertexSource, kFragmentSource, &error);
  // When creation fails the uniform handles stay empty.
  if (program_) {
    target_size_ = device_.find_uniform(program_, "u_target_size");
    textured_ = device_.find_uniform(program_, "u_textured");
  }
}

ScreenProgram::~ScreenProgram() {
  if (program_) device_.release_program(program_);
}

void ScreenProgram::apply_overlay_state() {
  // Each value is saved at the same index as its state in kStates, so restore_state can pair them
  // back.
  for (std::size_t i = 0; i < kStates.size(); ++i) saved_[i] = device_.render_state(kStates[i]);
  saved_viewport_ = device_.viewport();
  state_saved_ = true;
  device_.set_render_state(gfx::RenderState::ZEnable, 0);
  device_.set_render_state(gfx::RenderState::ZWriteEnable, 0);
  device_.set_render_state(gfx::RenderState::AlphaBlendEnable, 1);
  device_.set_render_state(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
  device_.set_render_state(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
  device_.set_render_state(gfx::RenderState::CullMode, gfx::kCullNone);
  device_.set_render_state(gfx::RenderState::AlphaTestEnable, 0);
  device_.set_render_state(gfx::RenderState::FillMode, gfx::kFillSolid);
  const gfx::PresentParams params = device_.params();
  // The viewport covers the whole back buffer with a depth range of 0 to 1.
  device_.set_viewport(gfx::Viewport{0, 0, params.width, params.height, 0.0f, 1.0f});
}

void ScreenProgram::restore_state() {
  if (!state_saved_) return;
  // Cleared first, so a second restore without a new apply writes nothing.
  state_saved_ = false;
  for (std::size_t i = 0; i < kStates.size(); ++i) device_.set_render_state(kStates[i], saved_[i]);
  device_.set_viewport(saved_viewport_);
}

void ScreenProgram::use(gfx::TextureHandle texture) {
  if (!program_) return;
  const gfx::Viewport viewport = device_.viewport();
  // A zero-sized viewport is treated as 1 so the shader never divides by zero.
  const base::Vec4 size{static_cast<float>(viewport.width > 0 ? viewport.width : 1),
                        static_cast<float>(viewport.height > 0 ? viewport.height : 1), 0.0f, 0.0f};
  const std::int32_t textured = texture ? 1 : 0;
  device_.set_program(program_);
  device_.set_uniform(target_size_, std::span<const base::Vec4>(&size, 1));
  device_.set_uniform(textured_, std::span<const std::int32_t>(&textured, 1));
  device_.set_texture(0, texture);
  device_.set_vertex_format(kScreenVertexFvf);
}

}  // namespace gui
