#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/rect.h"
#include "platform/gfx_device.h"
#include "render/image.h"
#include "render/pixel_format.h"
#include "render/texture_plan.h"

namespace gui {

// Pixels in memory to load or upload from: rows top to bottom, `pitch`
// bytes apart, in R8G8B8 (bytes B, G, R), X8R8G8B8 or A8R8G8B8 (bytes B, G,
// R, A). A pitch of 0 means the rows of a device-independent bitmap:
// (width x bits + 31) / 8 rounded down to a multiple of 4.
struct PixelSource {
  std::span<const std::uint8_t> bits;
  std::int32_t width = 0;
  std::int32_t height = 0;
  render::PixelFormat format = render::PixelFormat::Unknown;
  std::uint32_t pitch = 0;
};

// An image larger than one texture, or one whose contents change, cut into
// a grid of tiles with one texture each. Tiles are numbered column-major
// (index = column x rows + row). Parts of tiles are marked dirty and only
// those parts are uploaded. Tile textures are read texel for pixel (point
// sampling, clamped at the edges).
//
// A colour key is a 0xAARRGGBB value (0: none): source pixels of exactly
// that colour, opaque when the source has no alpha, become transparent
// black.
class TiledImage {
 public:
  explicit TiledImage(gfx::Device& device);
  virtual ~TiledImage();
  TiledImage(const TiledImage&) = delete;
  TiledImage& operator=(const TiledImage&) = delete;

  // What the device allows for textures (size limits, powers of two,
  // squares); the default is the device's own limit without other rules.
  void set_texture_caps(const render::TextureCaps& caps) { caps_ = caps; }

  // Computes the grid for an image of the area's size: tiles of
  // tile_size x tile_size, or (0) as large as the device allows. The last
  // column and row use what is left and have textures of that size rounded
  // up to a power of two. With a format other than Unknown the tile
  // textures are made (a tile whose texture cannot be made stays empty).
  // False for an empty area.
  bool setup(const base::Rect& area, std::int32_t tile_size, render::PixelFormat format);

  // An image file in memory (any format the image readers take): the grid
  // for the source rectangle (the whole image when null), everything
  // uploaded. False, leaving the image empty, when the file does not read.
  bool load_from_file_in_memory(std::span<const std::uint8_t> file, const base::Rect* source,
                                std::uint32_t colour_key, std::int32_t tile_size);
  // Pixels in memory: the grid for the source rectangle (the whole picture
  // when null); with a known format everything is uploaded.
  bool load_from_memory(const PixelSource& pixels, const base::Rect* source, std::uint32_t colour_key,
                        std::int32_t tile_size);
  // An image file on disk; false when it cannot be read.
  bool load_from_path(const std::string& path, const base::Rect* source, std::uint32_t colour_key,
                      std::int32_t tile_size);
  // One column of tiles, one per frame, each a whole picture of the first
  // frame's size (frames of another size are cut or left short).
  bool load_frames(std::span<const render::Image> frames, std::uint32_t colour_key);

  // Marks the tiles a rectangle (in image coordinates) touches as dirty and
  // adds its part in each to the tile's dirty rectangle; null marks all of
  // every tile.
  void mark_dirty(const base::Rect* rect);
  // Uploads the dirty parts of the dirty tiles from a whole image of the
  // grid's area (in the same coordinates), then clears every dirty mark.
  bool upload_from_memory(const PixelSource& pixels, std::uint32_t colour_key);
  bool upload_from_file_in_memory(std::span<const std::uint8_t> file, std::uint32_t colour_key);

  // Drops the tile textures (and what a sprite adds).
  virtual void release();

  bool empty() const { return tiles_.empty(); }
  std::int32_t columns() const { return columns_; }
  std::int32_t rows() const { return rows_; }
  std::int32_t tile_width() const { return tile_width_; }
  std::int32_t tile_height() const { return tile_height_; }
  // The used part and the texture size of the last column and row.
  std::int32_t last_width() const { return last_width_; }
  std::int32_t last_height() const { return last_height_; }
  std::int32_t last_texture_width() const { return last_texture_width_; }
  std::int32_t last_texture_height() const { return last_texture_height_; }
  const base::Rect& area() const { return area_; }
  std::int32_t tile_count() const { return columns_ * rows_; }
  gfx::TextureHandle texture(std::int32_t column, std::int32_t row) const { return tile(column, row).texture; }
  const base::Rect& source_rect(std::int32_t column, std::int32_t row) const { return tile(column, row).source; }
  bool dirty(std::int32_t column, std::int32_t row) const { return tile(column, row).dirty; }
  const base::Rect& dirty_rect(std::int32_t column, std::int32_t row) const { return tile(column, row).dirty_rect; }
  // A tile's texture size.
  std::int32_t texture_width(std::int32_t column) const;
  std::int32_t texture_height(std::int32_t row) const;

 protected:
  struct Tile {
    gfx::TextureHandle texture;
    bool dirty = false;
    base::Rect dirty_rect;
    base::Rect source;
  };
  const Tile& tile(std::int32_t column, std::int32_t row) const {
    return tiles_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row)];
  }
  Tile& tile(std::int32_t column, std::int32_t row) {
    return tiles_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(row)];
  }
  // After a load: a sprite places its quads again.
  virtual void rebuild_quads() {}

  gfx::Device& device_;

 private:
  void release_textures();
  bool upload_tile(Tile& tile, const PixelSource& pixels, std::uint32_t colour_key);

  render::TextureCaps caps_;
  base::Rect area_;
  std::int32_t tile_width_ = 0;
  std::int32_t tile_height_ = 0;
  std::int32_t last_width_ = 0;
  std::int32_t last_height_ = 0;
  std::int32_t last_texture_width_ = 0;
  std::int32_t last_texture_height_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::vector<Tile> tiles_;
  render::PixelFormat format_ = render::PixelFormat::Unknown;
  std::uint32_t colour_key_ = 0;
  std::vector<std::uint8_t> scratch_;  // texels of one upload, kept between uploads
};

}  // namespace gui
