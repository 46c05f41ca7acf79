/*
 * Draws batches of particle squares with one shader program and one vertex buffer shared by the
 * whole frame. begin saves six render states, turns depth writes and culling off, turns blending
 * on with linear mip filtering, and binds the program, the matrix, the vertex format and the
 * buffer. Each draw then writes its vertices after those of earlier batches and draws them with
 * its own blend and texture. end puts the saved states back. Calls outside begin and end draw
 * nothing, and a renderer without both a program and a buffer never starts a frame.
 */
#include "fish/particle_renderer.h"

#include <algorithm>

namespace fish {
namespace {

// The position is multiplied as a row vector on the left of the matrix, the same row layout the
// frames elsewhere use.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 5) in vec4 a_colour;
layout(location = 7) in vec2 a_texcoord;
uniform mat4 u_view_projection;
out vec4 v_colour;
out vec2 v_texcoord;
void main() {
  gl_Position = vec4(a_position, 1.0) * u_view_projection;
  v_colour = a_colour;
  v_texcoord = a_texcoord;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 v_colour;
in vec2 v_texcoord;
out vec4 o_colour;
uniform int u_textured;
uniform sampler2D gfx_stage0;
void main() {
  vec4 colour = v_colour;
  if (u_textured != 0) colour *= texture(gfx_stage0, v_texcoord);
  o_colour = colour;
}
)";

}  // namespace

ParticleRenderer::ParticleRenderer(gfx::Device& device) : device_(device) {
  // The uniforms are looked up only when a program was built; without one, ok() stays false and
  // begin does nothing.
  program_ = device_.create_program(kVertexShader, kFragmentShader, &error_);
  if (program_) {
    view_projection_ = device_.find_uniform(program_, "u_view_projection");
    textured_ = device_.find_uniform(program_, "u_textured");
  }
  // Sized for a whole frame's vertices, so each batch gets its own region of the buffer.
  buffer_ = device_.create_vertex_buffer(kFrameVertices * sizeof(ParticleVertex));
}

ParticleRenderer::~ParticleRenderer() {
  if (buffer_) device_.release_vertex_buffer(buffer_);
  if (program_) device_.release_program(program_);
}

void ParticleRenderer::begin(const base::Matrix& view_projection) {
  if (!ok()) return;
  // A second begin without an end first puts the states back, so the values saved next are the
  // scene's and not the particles' own.
  if (drawing_) end();
  used_ = 0;
  drawing_ = true;
  saved_z_write_ = device_.render_state(gfx::RenderState::ZWriteEnable);
  saved_cull_ = device_.render_state(gfx::RenderState::CullMode);
  saved_blend_ = device_.render_state(gfx::RenderState::AlphaBlendEnable);
  saved_src_ = device_.render_state(gfx::RenderState::SrcBlend);
  saved_dest_ = device_.render_state(gfx::RenderState::DestBlend);
  saved_mip_filter_ = device_.render_state(gfx::RenderState::MipFilter);
  device_.set_render_state(gfx::RenderState::ZWriteEnable, 0);
  // Bubbles, specks and flakes rise and sink: their textures blend two
  // levels, whatever the scenery drawn before them asked for.
  device_.set_render_state(gfx::RenderState::MipFilter, gfx::kMipLinear);
  device_.set_render_state(gfx::RenderState::CullMode, gfx::kCullNone);
  device_.set_render_state(gfx::RenderState::AlphaBlendEnable, 1);
  device_.set_program(program_);
  // The camera's matrix is combined with gl_depth_remap once per frame and uploaded as the one
  // matrix uniform.
  const base::Matrix matrix = view_projection * base::gl_depth_remap();
  device_.set_uniform(view_projection_, std::span<const base::Matrix>(&matrix, 1));
  device_.set_vertex_format(kParticleFvf);
  device_.set_vertex_buffer(buffer_);
}

void ParticleRenderer::draw(std::span<const ParticleVertex> vertices, gfx::TextureHandle texture,
                            ParticleBlend blend) {
  if (!drawing_) return;
  // The count is cut to the room left, then down to whole squares: with 10 vertices of room and 40
  // given, min gives 10, and 10 % 6 leaves 6, one square.
  const std::uint32_t room = kFrameVertices - used_;
  auto count = static_cast<std::uint32_t>(std::min<std::size_t>(vertices.size(), room));
  count -= count % kVerticesPerSquare;
  if (count == 0) return;
  const auto bytes = std::as_bytes(vertices.first(count));
  // When the write fails nothing is drawn and used_ stays the same, so the next batch writes into
  // the same region.
  if (!device_.update_vertex_buffer(
          buffer_, used_ * sizeof(ParticleVertex),
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
    return;
  }
  // Premultiplied takes the source at full weight; both blends weight the destination by inverse
  // source alpha.
  device_.set_render_state(gfx::RenderState::SrcBlend,
                           blend == ParticleBlend::Alpha ? gfx::kBlendSrcAlpha : gfx::kBlendOne);
  device_.set_render_state(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
  const std::int32_t textured = texture ? 1 : 0;
  device_.set_uniform(textured_, std::span<const std::int32_t>(&textured, 1));
  device_.set_texture(0, texture);
  // count / 3 triangles starting at vertex used_, two for each square.
  device_.draw(gfx::PrimitiveType::TriangleList, used_, count / 3);
  used_ += count;
}

void ParticleRenderer::end() {
  // Without a begin the saved values would be stale, so an unmatched end leaves the device alone.
  if (!drawing_) return;
  drawing_ = false;
  device_.set_render_state(gfx::RenderState::ZWriteEnable, saved_z_write_);
  device_.set_render_state(gfx::RenderState::CullMode, saved_cull_);
  device_.set_render_state(gfx::RenderState::AlphaBlendEnable, saved_blend_);
  device_.set_render_state(gfx::RenderState::SrcBlend, saved_src_);
  device_.set_render_state(gfx::RenderState::DestBlend, saved_dest_);
  device_.set_render_state(gfx::RenderState::MipFilter, saved_mip_filter_);
}

}  // namespace fish
