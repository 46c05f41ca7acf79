#pragma once

#include <array>
#include <cstdint>

#include "base/rect.h"
#include "gui/screen_program.h"

namespace gui {

// A textured rectangle on the screen: four vertices in fan order (top-left,
// top-right, bottom-right, bottom-left) in a small vertex buffer of its own,
// made on the first update. Defaults: depth 0, rhw 0.1, colour opaque white,
// texture coordinates (0, 0) to (1, 1). Each setter writes the buffer when
// `update` is set, so that several changes cost one write.
class ScreenQuad {
 public:
  explicit ScreenQuad(ScreenProgram& program);
  ~ScreenQuad();
  ScreenQuad(ScreenQuad&& other) noexcept;
  ScreenQuad& operator=(ScreenQuad&& other) noexcept;
  ScreenQuad(const ScreenQuad&) = delete;
  ScreenQuad& operator=(const ScreenQuad&) = delete;

  void set_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update = true);
  void set_texture_rect(float left_u, float top_v, float right_u, float bottom_v, bool update = true);
  void set_horizontal_texture_range(float left_u, float right_u, bool update = true);
  // rhw becomes 1 / (z x 990 + 10).
  void set_depth(float z, bool update = true);
  void set_colour(std::uint32_t argb, bool update = true);
  // Replaces the alpha byte of the colour; alpha is clamped to [0, 1].
  void set_alpha(float alpha, bool update = true);
  // Writes the vertices into the buffer, making it when there is none;
  // false when the device cannot.
  bool update();
  // Drops the buffer (the next update makes it again).
  void release();
  // Draws the quad with the texture on stage 0 (none: its colour alone).
  void draw(gfx::TextureHandle texture = {});

  const base::Rect& rect() const { return rect_; }
  const std::array<ScreenVertex, 4>& vertices() const { return vertices_; }
  std::uint32_t colour() const { return vertices_[0].colour; }

 private:
  ScreenProgram* program_;
  std::array<ScreenVertex, 4> vertices_;
  base::Rect rect_;
  gfx::VertexBufferHandle buffer_;
};

}  // namespace gui
