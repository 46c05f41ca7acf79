/*
 * Lays out one ScreenQuad per tile of the TiledImage as a grid, scaled, and anchored at a
 * position. Quads are stored column by column at index c × rows + r, and rebuild_quads makes them
 * again for a new tiling. Position, anchor and scale re-place every quad, while depth and colour
 * go straight to each quad. draw pairs each quad with its tile's texture.
 */
#include "gui/sprite_image.h"

#include <algorithm>
#include <cmath>

namespace gui {

SpriteImage::SpriteImage(ScreenProgram& program) : TiledImage(program.device()), program_(program) {}

SpriteImage::~SpriteImage() = default;

void SpriteImage::release() {
  for (ScreenQuad& quad : quads_) quad.release();
  TiledImage::release();
}

void SpriteImage::set_position(std::int32_t x, std::int32_t y) {
  x_ = x;
  y_ = y;
  place();
}

void SpriteImage::set_anchor(float fx, float fy) {
  anchor_x_ = fx;
  anchor_y_ = fy;
  place();
}

void SpriteImage::set_scale(float scale) {
  scale_ = scale;
  place();
}

void SpriteImage::set_depth(float z) {
  depth_ = z;
  // Each quad's setter writes its own buffer at once.
  for (ScreenQuad& quad : quads_) quad.set_depth(z);
}

void SpriteImage::set_colour(std::uint32_t argb) {
  colour_ = argb;
  for (ScreenQuad& quad : quads_) quad.set_colour(argb);
}

void SpriteImage::set_opacity(float alpha) {
  const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  // NaN counts as 0; alpha 0.5 gives 0.5 × 255 + 0.5 = 128 in the top byte.
  set_colour((colour_ & 0x00FFFFFFu) | static_cast<std::uint32_t>(a * 255.0f + 0.5f) << 24);
}

void SpriteImage::rebuild_quads() {
  for (ScreenQuad& quad : quads_) quad.release();
  quads_.clear();
  // Reserving up front keeps emplace_back from moving the quads already made.
  quads_.reserve(static_cast<std::size_t>(tile_count()));
  for (std::int32_t c = 0; c < columns(); ++c) {
    for (std::int32_t r = 0; r < rows(); ++r) {
      ScreenQuad& quad = quads_.emplace_back(program_);
      const bool last_column = c == columns() - 1;
      const bool last_row = r == rows() - 1;
      // The last column and row use only part of their textures: a 100-pixel tile in a 128-pixel
      // texture reaches u = 0.78125. Nothing is written yet; place sets the rectangles, and that
      // writes each quad.
      quad.set_texture_rect(0.0f, 0.0f,
                            last_column ? static_cast<float>(last_width()) / static_cast<float>(last_texture_width())
                                        : 1.0f,
                            last_row ? static_cast<float>(last_height()) / static_cast<float>(last_texture_height())
                                     : 1.0f,
                            false);
      quad.set_depth(depth_, false);
      quad.set_colour(colour_, false);
    }
  }
  place();
}

void SpriteImage::place() {
  if (quads_.empty()) {
    covered_ = base::Rect{};
    return;
  }
  // Three columns of 256 with a last one of 100 span 612. At scale 0.5 that is 306, and with
  // anchor 0.5 at x 400 the left edge is 400 - 153 = 247.
  const double total_width = (static_cast<double>(columns() - 1) * tile_width() + last_width()) * scale_;
  const double total_height = (static_cast<double>(rows() - 1) * tile_height() + last_height()) * scale_;
  const auto left = static_cast<std::int32_t>(x_ - total_width * anchor_x_);
  const auto top = static_cast<std::int32_t>(y_ - total_height * anchor_y_);
  // Edges from the scaled sums, so that neighbouring tiles meet exactly.
  auto edge = [&](std::int32_t origin, std::int32_t index, std::int32_t size, std::int32_t last, std::int32_t count) {
    // With tiles of 255 at scale 0.5 the edges come out 0, 127 and 255, so the widths are 127 and
    // 128 with no gap between them.
    const double sum = index < count ? static_cast<double>(index) * size
                                     : static_cast<double>(count - 1) * size + last;
    return origin + static_cast<std::int32_t>(sum * scale_);
  };
  for (std::int32_t c = 0; c < columns(); ++c) {
    const std::int32_t x0 = edge(left, c, tile_width(), last_width(), columns());
    const std::int32_t x1 = edge(left, c + 1, tile_width(), last_width(), columns());
    for (std::int32_t r = 0; r < rows(); ++r) {
      const std::int32_t y0 = edge(top, r, tile_height(), last_height(), rows());
      const std::int32_t y1 = edge(top, r + 1, tile_height(), last_height(), rows());
      quads_[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows()) + static_cast<std::size_t>(r)].set_rect(
          x0, y0, x1 - x0, y1 - y0);
    }
  }
  // covered_ runs from the anchored corner to the far edges.
  covered_ = base::Rect{left, top, edge(left, columns(), tile_width(), last_width(), columns()),
                        edge(top, rows(), tile_height(), last_height(), rows())};
}

void SpriteImage::draw() {
  if (quads_.size() != static_cast<std::size_t>(tile_count())) return;  // set up again, not yet rebuilt
  for (std::int32_t c = 0; c < columns(); ++c) {
    for (std::int32_t r = 0; r < rows(); ++r) {
      const gfx::TextureHandle tile_texture = texture(c, r);
      if (tile_texture)
        quads_[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows()) + static_cast<std::size_t>(r)].draw(
            tile_texture);
    }
  }
}

}  // namespace gui
