#pragma once

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "gui/screen_quad.h"
#include "gui/tiled_image.h"

namespace gui {

// A tiled image placed on the screen: one quad per tile, laid out as the
// grid, scaled, with the point given by the anchor fractions (0.5, 0.5 the
// centre, 0, 0 the top-left corner) at the position. Depth, colour and
// opacity apply to every tile.
class SpriteImage : public TiledImage {
 public:
  explicit SpriteImage(ScreenProgram& program);
  ~SpriteImage() override;

  void set_position(std::int32_t x, std::int32_t y);
  void set_anchor(float fx, float fy);
  void set_scale(float scale);
  void set_depth(float z);
  void set_colour(std::uint32_t argb);
  // Replaces the alpha byte of the colour (alpha clamped to [0, 1]).
  void set_opacity(float alpha);
  // One quad per tile with its texture coordinates, depth and colour, then
  // placed.
  void rebuild_quads() override;
  // Drops the quads' buffers and the tile textures.
  void release() override;
  // Draws every tile that has a texture (nothing while the quads are not
  // rebuilt after a new setup).
  void draw();

  // The screen rectangle the tiles cover.
  const base::Rect& covered() const { return covered_; }
  std::int32_t x() const { return x_; }
  std::int32_t y() const { return y_; }
  std::uint32_t colour() const { return colour_; }
  const std::vector<ScreenQuad>& quads() const { return quads_; }

 private:
  void place();

  ScreenProgram& program_;
  std::vector<ScreenQuad> quads_;
  float anchor_x_ = 0.5f;
  float anchor_y_ = 0.5f;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  float scale_ = 1.0f;
  float depth_ = 0.0f;
  std::uint32_t colour_ = 0xFFFFFFFF;
  base::Rect covered_;
};

}  // namespace gui
