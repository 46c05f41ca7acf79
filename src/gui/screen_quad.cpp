/*
 * Holds one screen-space rectangle as four ScreenVertex corners in memory and copies them into a
 * device vertex buffer on update. The setters change the copy in memory and upload it only when
 * update_now is true. draw uploads only when no buffer exists yet; after that, changes reach the
 * buffer only through update or a setter with update_now true. Moving a quad hands its buffer over
 * and leaves the source empty, so only one of them ever releases it.
 */
#include "gui/screen_quad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

namespace gui {

ScreenQuad::ScreenQuad(ScreenProgram& program) : program_(&program) {
  for (ScreenVertex& vertex : vertices_) {
    vertex.z = 0.0f;
    // 0.1 is the rhw that set_depth gives for z = 0: 1 / (0 * 990 + 10).
    vertex.rhw = 0.1f;
    vertex.colour = 0xFFFFFFFF;
  }
  // The whole texture, 0..1 in both directions.
  set_texture_rect(0.0f, 0.0f, 1.0f, 1.0f, false);
}

ScreenQuad::~ScreenQuad() { release(); }

ScreenQuad::ScreenQuad(ScreenQuad&& other) noexcept
    : program_(other.program_), vertices_(other.vertices_), rect_(other.rect_),
      buffer_(std::exchange(other.buffer_, {})) {}

ScreenQuad& ScreenQuad::operator=(ScreenQuad&& other) noexcept {
  if (this != &other) {
    // The quad's own buffer is released before it takes over the other's.
    release();
    program_ = other.program_;
    vertices_ = other.vertices_;
    rect_ = other.rect_;
    buffer_ = std::exchange(other.buffer_, {});
  }
  return *this;
}

void ScreenQuad::set_rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update_now) {
  // Corners run top-left, top-right, bottom-right, bottom-left, the order the triangle fan in draw
  // needs; x 10 with width 20 gives a right edge of 30.
  rect_ = base::Rect{x, y, x + width, y + height};
  const float left = static_cast<float>(rect_.left), top = static_cast<float>(rect_.top);
  const float right = static_cast<float>(rect_.right), bottom = static_cast<float>(rect_.bottom);
  vertices_[0].x = left;
  vertices_[0].y = top;
  vertices_[1].x = right;
  vertices_[1].y = top;
  vertices_[2].x = right;
  vertices_[2].y = bottom;
  vertices_[3].x = left;
  vertices_[3].y = bottom;
  if (update_now) update();
}

void ScreenQuad::set_texture_rect(float left_u, float top_v, float right_u, float bottom_v, bool update_now) {
  vertices_[0].u = left_u;
  vertices_[0].v = top_v;
  vertices_[1].u = right_u;
  vertices_[1].v = top_v;
  vertices_[2].u = right_u;
  vertices_[2].v = bottom_v;
  vertices_[3].u = left_u;
  vertices_[3].v = bottom_v;
  if (update_now) update();
}

void ScreenQuad::set_horizontal_texture_range(float left_u, float right_u, bool update_now) {
  vertices_[0].u = left_u;
  vertices_[1].u = right_u;
  vertices_[2].u = right_u;
  vertices_[3].u = left_u;
  if (update_now) update();
}

void ScreenQuad::set_depth(float z, bool update_now) {
  for (ScreenVertex& vertex : vertices_) {
    vertex.z = z;
    // z = 0 gives rhw 0.1 and z = 1 gives 1/1000.
    vertex.rhw = 1.0f / (z * 990.0f + 10.0f);
  }
  if (update_now) update();
}

void ScreenQuad::set_colour(std::uint32_t argb, bool update_now) {
  for (ScreenVertex& vertex : vertices_) vertex.colour = argb;
  if (update_now) update();
}

void ScreenQuad::set_alpha(float alpha, bool update_now) {
  // NaN counts as 0 and anything outside 0..1 is clamped; 0.5 becomes byte 128 (127.5 + 0.5).
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  const std::uint32_t byte = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
  set_colour((colour() & 0x00FFFFFFu) | byte << 24, update_now);
}

bool ScreenQuad::update() {
  gfx::Device& device = program_->device();
  // The buffer is created once, sized for all four vertices (4 x 28 bytes).
  if (!buffer_) buffer_ = device.create_vertex_buffer(sizeof vertices_);
  if (!buffer_) return false;
  std::array<std::uint8_t, sizeof vertices_> bytes{};
  std::memcpy(bytes.data(), vertices_.data(), bytes.size());
  return device.update_vertex_buffer(buffer_, 0, bytes);
}

void ScreenQuad::release() {
  if (buffer_) program_->device().release_vertex_buffer(buffer_);
  // The handle is cleared, so a second release does nothing.
  buffer_ = {};
}

void ScreenQuad::draw(gfx::TextureHandle texture) {
  // If no buffer exists and one cannot be created, nothing is drawn.
  if (!buffer_ && !update()) return;
  program_->use(texture);
  program_->device().set_vertex_buffer(buffer_);
  // Two triangles fanned from corner 0 cover the rectangle.
  program_->device().draw(gfx::PrimitiveType::TriangleFan, 0, 2);
}

}  // namespace gui
