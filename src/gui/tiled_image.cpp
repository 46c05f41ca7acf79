/*
 * Splits a rectangular area of an image into a grid of tiles, each with its own texture sized
 * within the device's limits, so that pictures larger than one texture can still be drawn. setup
 * lays out the grid (full-size tiles, with a possibly narrower last column and shorter last row)
 * and creates the textures. mark_dirty records which tiles and which parts of them need new
 * pixels, and upload_from_memory copies those parts into the textures and then clears the marks.
 * The load_* entry points read or decode a picture, run setup, mark everything, upload and rebuild
 * the quads; upload_* reuse the existing grid, so a load must come first.
 */
#include "gui/tiled_image.h"

#include <algorithm>
#include <cstring>

#include "base/file_io.h"
#include "render/image_loader.h"

namespace gui {
namespace {

// Tile cap used when the device reports a maximum texture size of 0.
constexpr std::int32_t kDefaultTileLimit = 256;

// Doubles from 1 until value is reached, stopping at 2^30; values of 1 or less give 1. For
// example, 300 gives 512.
std::int32_t next_power_of_two(std::int32_t value) {
  std::int32_t power = 1;
  while (power < value && power < (1 << 30)) power <<= 1;
  return power;
}

// A result of 0 marks a format that upload_tile cannot read, and callers treat such pixels as
// unusable.
int source_bytes_per_pixel(render::PixelFormat format) {
  switch (format) {
    case render::PixelFormat::R8G8B8: return 3;
    case render::PixelFormat::X8R8G8B8:
    case render::PixelFormat::A8R8G8B8: return 4;
    default: return 0;
  }
}

// A decoded file as 0xAARRGGBB pixels, with the alpha made opaque for
// formats without it.
struct ArgbPicture {
  std::vector<std::uint32_t> argb;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool alpha = false;

  // Views argb as bytes with no padding between rows; the format tells upload_tile whether to read
  // the fourth byte as alpha or to force it opaque.
  PixelSource source() const {
    return PixelSource{std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(argb.data()),
                                                     argb.size() * 4),
                       width, height, alpha ? render::PixelFormat::A8R8G8B8 : render::PixelFormat::X8R8G8B8,
                       static_cast<std::uint32_t>(width) * 4};
  }
};

// Only the first level is used; an empty level list or a failed conversion gives nullopt.
std::optional<ArgbPicture> picture_of(const render::Image& image) {
  if (image.levels.empty()) return std::nullopt;
  ArgbPicture picture;
  picture.argb = render::level_to_argb(image.format, image.levels[0]);
  if (picture.argb.empty()) return std::nullopt;
  picture.width = static_cast<std::int32_t>(image.width());
  picture.height = static_cast<std::int32_t>(image.height());
  picture.alpha = render::alpha_bits(image.format) > 0;
  return picture;
}

std::optional<ArgbPicture> decode_file(std::span<const std::uint8_t> file) {
  std::optional<render::Image> image = render::decode_image(file);
  if (!image) return std::nullopt;
  return picture_of(*image);
}

}  // namespace

TiledImage::TiledImage(gfx::Device& device) : device_(device) {
  // A negative limit is clamped to 0, which setup reads as "unknown" and replaces with
  // kDefaultTileLimit.
  const int limit = device.info().max_texture_size;
  caps_.max_width = caps_.max_height = static_cast<std::uint32_t>(std::max(limit, 0));
}

TiledImage::~TiledImage() { release_textures(); }

void TiledImage::release() { release_textures(); }

// Keeps the grid and each tile's source rectangle but resets the handles, so a second call
// releases nothing twice.
void TiledImage::release_textures() {
  for (Tile& tile : tiles_) {
    if (tile.texture) device_.release_texture(tile.texture);
    tile.texture = {};
  }
}

std::int32_t TiledImage::texture_width(std::int32_t column) const {
  return column == columns_ - 1 ? last_texture_width_ : tile_width_;
}

std::int32_t TiledImage::texture_height(std::int32_t row) const {
  return row == rows_ - 1 ? last_texture_height_ : tile_height_;
}

// Example with tile_size 0, no power-of-two or square requirement and a 256 limit: a width of 600
// gives tile_width_ 256 and 600/256 = 2 columns, and the remainder of 88 adds a third column with
// last_width_ 88 and last_texture_width_ next_power_of_two(88) = 128. Returns false with an empty
// grid for an empty area.
bool TiledImage::setup(const base::Rect& area, std::int32_t tile_size, render::PixelFormat format) {
  release_textures();
  tiles_.clear();
  columns_ = rows_ = 0;
  area_ = area;
  format_ = format;
  if (area.empty()) return false;
  const std::int32_t width = area.width();
  const std::int32_t height = area.height();
  if (tile_size > 0) {
    tile_width_ = tile_height_ = tile_size;
  } else {
    tile_width_ = caps_.pow2_required ? next_power_of_two(width) : width;
    tile_height_ = caps_.pow2_required ? next_power_of_two(height) : height;
    tile_width_ = std::min<std::int32_t>(
        tile_width_, caps_.max_width != 0 ? static_cast<std::int32_t>(caps_.max_width) : kDefaultTileLimit);
    tile_height_ = std::min<std::int32_t>(
        tile_height_, caps_.max_height != 0 ? static_cast<std::int32_t>(caps_.max_height) : kDefaultTileLimit);
    // Square textures take the larger side, so one side can exceed what the area needs.
    if (caps_.square_required) tile_width_ = tile_height_ = std::max(tile_width_, tile_height_);
  }
  columns_ = width / tile_width_;
  rows_ = height / tile_height_;
  last_width_ = last_texture_width_ = tile_width_;
  last_height_ = last_texture_height_ = tile_height_;
  // The last column holds the remainder; its texture is rounded up to a power of two even when the
  // device does not require it, except with square tiles, which keep the full tile size.
  if (width % tile_width_ != 0) {
    ++columns_;
    last_width_ = width - (columns_ - 1) * tile_width_;
    last_texture_width_ = caps_.square_required ? tile_width_ : next_power_of_two(last_width_);
  }
  if (height % tile_height_ != 0) {
    ++rows_;
    last_height_ = height - (rows_ - 1) * tile_height_;
    last_texture_height_ = caps_.square_required ? tile_height_ : next_power_of_two(last_height_);
  }
  tiles_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
  std::int32_t x = area.left;
  for (std::int32_t c = 0; c < columns_; ++c) {
    const std::int32_t used_width = c == columns_ - 1 ? last_width_ : tile_width_;
    std::int32_t y = area.top;
    for (std::int32_t r = 0; r < rows_; ++r) {
      const std::int32_t used_height = r == rows_ - 1 ? last_height_ : tile_height_;
      Tile& cell = tile(c, r);
      cell.source = base::Rect{x, y, x + used_width, y + used_height};
      // With an Unknown format the tiles get source rectangles but no textures, so upload_tile
      // later refuses them.
      if (format != render::PixelFormat::Unknown) {
        cell.texture = device_.create_texture(
            gfx::TextureDesc{texture_width(c), texture_height(r), 1, gfx::TextureSampling::PointClamp},
            gfx::PixelOrder::Bgra, {});
      }
      y += used_height;
    }
    x += used_width;
  }
  return true;
}

// A null rect marks every tile over its whole source rectangle. Otherwise it marks the tiles that
// the rectangle's corners fall in and merges the overlapping part into each tile's dirty_rect.
void TiledImage::mark_dirty(const base::Rect* rect) {
  if (rect == nullptr) {
    for (Tile& cell : tiles_) {
      cell.dirty = true;
      cell.dirty_rect = cell.source;
    }
    return;
  }
  if (tiles_.empty() || rect->empty()) return;
  // Tiles are counted from the area's corner, whatever its position in the
  // image.
  auto index = [](std::int64_t at, std::int64_t origin, std::int64_t size, std::int64_t count) {
    // Clamping keeps coordinates outside the area on the edge tiles. Because right and bottom are
    // exclusive, a rect ending exactly on a tile boundary (right 256 with 256-wide tiles) also
    // flags the next tile; its overlap is empty, so its dirty_rect stays empty and
    // upload_from_memory skips it.
    return std::clamp<std::int64_t>((at - origin) / size, 0, count - 1);
  };
  const std::int64_t first_column = index(rect->left, area_.left, tile_width_, columns_);
  const std::int64_t last_column = index(rect->right, area_.left, tile_width_, columns_);
  const std::int64_t first_row = index(rect->top, area_.top, tile_height_, rows_);
  const std::int64_t last_row = index(rect->bottom, area_.top, tile_height_, rows_);
  for (auto c = static_cast<std::int32_t>(first_column); c <= last_column; ++c) {
    for (auto r = static_cast<std::int32_t>(first_row); r <= last_row; ++r) {
      Tile& cell = tile(c, r);
      cell.dirty = true;
      const base::Rect part = base::intersect(*rect, cell.source);
      if (!part.empty()) cell.dirty_rect = base::unite(cell.dirty_rect, part);
    }
  }
}

// Reads the tile's dirty_rect in the source's own coordinates and writes it into the texture at
// the offset from the tile's source corner. Pixels outside the source or past the end of bits
// become transparent black.
bool TiledImage::upload_tile(Tile& cell, const PixelSource& pixels, std::uint32_t colour_key) {
  const int bytes_per_pixel = source_bytes_per_pixel(pixels.format);
  if (bytes_per_pixel == 0 || !cell.texture) return false;
  const base::Rect part = cell.dirty_rect;
  const std::int32_t width = part.width();
  const std::int32_t height = part.height();
  // Without a given pitch, rows are padded to 4 bytes: 5 RGB pixels give (5*3*8+31)/32*4 = 16
  // bytes.
  const std::uint64_t pitch =
      pixels.pitch != 0 ? pixels.pitch
                        : (static_cast<std::uint64_t>(pixels.width) * static_cast<std::uint64_t>(bytes_per_pixel) * 8 + 31) /
                              32 * 4;
  const bool opaque = pixels.format != render::PixelFormat::A8R8G8B8;
  scratch_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = scratch_.data();
  for (std::int32_t y = part.top; y < part.bottom; ++y) {
    const bool row_inside = y >= 0 && y < pixels.height;
    const std::uint64_t row_start = row_inside ? static_cast<std::uint64_t>(y) * pitch : 0;
    for (std::int32_t x = part.left; x < part.right; ++x, out += 4) {
      const std::uint64_t at = row_start + static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(bytes_per_pixel);
      if (!row_inside || x < 0 || x >= pixels.width || at + static_cast<std::uint64_t>(bytes_per_pixel) > pixels.bits.size()) {
        std::memset(out, 0, 4);
        continue;
      }
      const std::uint8_t* in = pixels.bits.data() + at;
      const std::uint32_t alpha = opaque ? 0xFFu : in[3];
      const std::uint32_t argb = alpha << 24 | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
      // The key is compared with the full ARGB value including alpha, so for formats without alpha
      // it must carry 0xFF alpha to match (for example 0xFFFF00FF). A key of 0 turns keying off.
      if (colour_key != 0 && argb == colour_key) {
        std::memset(out, 0, 4);
        continue;
      }
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return device_.update_texture(cell.texture, 0, part.left - cell.source.left, part.top - cell.source.top, width,
                                height, gfx::PixelOrder::Bgra, scratch_);
}

// Every tile's mark is cleared, even when the format is unreadable or a tile fails to upload, so
// failed parts are not retried until they are marked again. Returns false in either case.
bool TiledImage::upload_from_memory(const PixelSource& pixels, std::uint32_t colour_key) {
  const bool readable = source_bytes_per_pixel(pixels.format) != 0;
  bool all = readable;
  for (Tile& cell : tiles_) {
    // A tile that cannot take its part is skipped; the others still upload.
    if (readable && cell.dirty && !cell.dirty_rect.empty() && !upload_tile(cell, pixels, colour_key)) all = false;
    cell.dirty = false;
    cell.dirty_rect = base::Rect{};
  }
  return all;
}

// Uploads into the current grid without setup; the decoded picture must match the coordinates the
// tiles were laid out for.
bool TiledImage::upload_from_file_in_memory(std::span<const std::uint8_t> file, std::uint32_t colour_key) {
  std::optional<ArgbPicture> picture = decode_file(file);
  if (!picture) return false;
  return upload_from_memory(picture->source(), colour_key);
}

bool TiledImage::load_from_memory(const PixelSource& pixels, const base::Rect* source, std::uint32_t colour_key,
                                  std::int32_t tile_size) {
  const base::Rect whole{0, 0, pixels.width, pixels.height};
  // The requested source is clipped to the picture, and the tiles' coordinates stay in picture
  // space.
  const base::Rect area = source != nullptr ? base::intersect(*source, whole) : whole;
  const bool known = source_bytes_per_pixel(pixels.format) != 0;
  // A colour key makes keyed pixels transparent, so it needs an alpha texture even for an opaque
  // source.
  const bool alpha = pixels.format == render::PixelFormat::A8R8G8B8 || colour_key != 0;
  if (!setup(area, tile_size,
             known ? (alpha ? render::PixelFormat::A8R8G8B8 : render::PixelFormat::X8R8G8B8)
                   : render::PixelFormat::Unknown))
    return false;
  colour_key_ = colour_key;
  bool uploaded = true;
  // With an unreadable format the grid is laid out without textures and no upload is tried.
  if (known) {
    mark_dirty(nullptr);
    uploaded = upload_from_memory(pixels, colour_key);
  }
  rebuild_quads();
  return uploaded;
}

bool TiledImage::load_from_file_in_memory(std::span<const std::uint8_t> file, const base::Rect* source,
                                          std::uint32_t colour_key, std::int32_t tile_size) {
  std::optional<ArgbPicture> picture = decode_file(file);
  // A failed decode empties the grid, whereas a failed file read in load_from_path leaves the
  // previous tiles in place.
  if (!picture) {
    release_textures();
    tiles_.clear();
    columns_ = rows_ = 0;
    return false;
  }
  return load_from_memory(picture->source(), source, colour_key, tile_size);
}

bool TiledImage::load_from_path(const std::string& path, const base::Rect* source, std::uint32_t colour_key,
                                std::int32_t tile_size) {
  std::optional<std::vector<std::uint8_t>> file = base::read_file(path);
  if (!file) return false;
  return load_from_file_in_memory(*file, source, colour_key, tile_size);
}

// Stacks the frames as one column, one tile per frame, all sized like frame 0, with textures
// exactly that size. area_ is frame height times the frame count tall. A frame that cannot be
// converted keeps its blank texture and makes the result false.
bool TiledImage::load_frames(std::span<const render::Image> frames, std::uint32_t colour_key) {
  release_textures();
  tiles_.clear();
  columns_ = rows_ = 0;
  if (frames.empty() || frames[0].width() == 0 || frames[0].height() == 0) return false;
  const auto width = static_cast<std::int32_t>(frames[0].width());
  const auto height = static_cast<std::int32_t>(frames[0].height());
  area_ = base::Rect{0, 0, width, height * static_cast<std::int32_t>(frames.size())};
  tile_width_ = last_width_ = last_texture_width_ = width;
  tile_height_ = last_height_ = last_texture_height_ = height;
  columns_ = 1;
  rows_ = static_cast<std::int32_t>(frames.size());
  format_ = render::PixelFormat::A8R8G8B8;
  colour_key_ = colour_key;
  tiles_.resize(frames.size());
  bool all = true;
  for (std::int32_t r = 0; r < rows_; ++r) {
    Tile& cell = tile(0, r);
    cell.source = base::Rect{0, r * height, width, (r + 1) * height};
    cell.texture = device_.create_texture(gfx::TextureDesc{width, height, 1, gfx::TextureSampling::PointClamp},
                                          gfx::PixelOrder::Bgra, {});
    std::optional<ArgbPicture> picture = picture_of(frames[static_cast<std::size_t>(r)]);
    if (!picture) {
      all = false;
      continue;
    }
    // The frame is the whole picture of its own: its pixels sit at the
    // tile's place in the column.
    cell.dirty = true;
    // Larger frames are clipped to frame 0's size; smaller ones update only their own part of the
    // texture.
    cell.dirty_rect = base::Rect{0, 0, std::min(width, picture->width), std::min(height, picture->height)};
    const base::Rect place = cell.source;
    // upload_tile reads the picture from (0,0) and writes at dirty_rect minus source, so the
    // source is moved to the origin for the call and restored afterwards for rebuild_quads.
    cell.source = base::Rect{0, 0, width, height};
    all = upload_tile(cell, picture->source(), colour_key) && all;
    cell.source = place;
    cell.dirty = false;
    cell.dirty_rect = base::Rect{};
  }
  rebuild_quads();
  return all;
}

}  // namespace gui
