#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/matrix.h"
#include "fish/particle_vertex.h"
#include "platform/gfx_device.h"

namespace fish {

// How a batch of particles blends into the picture.
enum class ParticleBlend {
  Alpha,        // source alpha, inverse source alpha: food
  Premultiplied // one, inverse source alpha: bubbles and specks, whose
                // bright parts add light
};

// The one program every particle draws with, and a vertex buffer the
// batches of a frame are written into one after another, on one device.
// Particles are squares of ParticleVertex in the world; the texture is
// modulated by the vertex colour, or the vertex colour alone shows when no
// texture is given. Depth is tested but not written.
class ParticleRenderer {
 public:
  // Vertices one frame can draw: the food, five bubble groups, the big
  // bubbles and the specks, each full.
  static constexpr std::uint32_t kFrameVertices = (64 + 5 * 256 + 256 + 64) * kVerticesPerSquare;

  explicit ParticleRenderer(gfx::Device& device);
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  bool ok() const { return program_ && buffer_; }
  const std::string& error() const { return error_; }
  gfx::Device& device() { return device_; }

  // Starts the frame's particles with the camera's view x projection: the
  // render states the particles need are set (and the old ones kept) and
  // the buffer is written from its start again.
  void begin(const base::Matrix& view_projection);
  // Draws whole squares; the vertices beyond the frame's room are left out.
  // An empty texture draws the vertex colours alone.
  void draw(std::span<const ParticleVertex> vertices, gfx::TextureHandle texture, ParticleBlend blend);
  // Puts back the render states begin changed.
  void end();

 private:
  gfx::Device& device_;
  std::string error_;
  gfx::ProgramHandle program_;
  gfx::UniformHandle view_projection_;
  gfx::UniformHandle textured_;
  gfx::VertexBufferHandle buffer_;
  std::uint32_t used_ = 0;  // vertices written this frame
  bool drawing_ = false;
  std::uint32_t saved_z_write_ = 1;
  std::uint32_t saved_cull_ = gfx::kCullCounterClockwise;
  std::uint32_t saved_blend_ = 0;
  std::uint32_t saved_src_ = gfx::kBlendOne;
  std::uint32_t saved_dest_ = gfx::kBlendZero;
  std::uint32_t saved_mip_filter_ = gfx::kMipLinear;
};

}  // namespace fish
