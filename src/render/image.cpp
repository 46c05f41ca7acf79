/*
 * Converts images between pixel formats by way of 32-bit ARGB, resamples pixel arrays and builds
 * mip chains. Uncompressed formats become a Codec from their ChannelLayout masks. Each pixel is
 * read as a little-endian word of layout bits / 8 bytes, and each channel is scaled to or from 8
 * bits. DXT formats are only decoded, through decode_dxt; encoding needs a Codec, so a DXT target
 * yields nullopt. convert_image and build_mip_chain pass every level through level_to_argb and
 * then level_from_argb.
 */
#include "render/image.h"

#include <bit>
#include <cstring>
#include <utility>

#include "base/mip_level.h"
#include "render/dxt_decoder.h"

namespace render {

namespace {

// One channel of a layout: where it sits and its largest value.
struct Channel {
  // shift is the mask's lowest set bit and max is the mask shifted down; mask 0x0F00 gives shift 8
  // and max 15.
  int shift = 0;
  std::uint32_t max = 0;
};

Channel channel_of(std::uint32_t mask) {
  // An empty mask gives max 0, meaning the channel is absent; callers test max before scaling,
  // since to_8_bits divides by max.
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  return {shift, mask >> shift};
}

std::uint32_t to_8_bits(std::uint32_t word, const Channel& c) {
  const std::uint32_t v = (word >> c.shift) & c.max;
  // Scales to 0..255 with rounding: a 4-bit value of 8 gives (2040 + 7) / 15 = 136.
  return static_cast<std::uint32_t>((std::uint64_t{v} * 255 + c.max / 2) / c.max);
}

std::uint32_t from_8_bits(std::uint32_t v8, const Channel& c) {
  // The inverse of to_8_bits with rounding: 136 gives (2040 + 127) / 255 = 8 for max 15, so that
  // value makes the round trip unchanged.
  return static_cast<std::uint32_t>((std::uint64_t{v8} * c.max + 127) / 255) << c.shift;
}

struct Codec {
  int bytes = 0;
  Channel a, r, g, b;
};

std::optional<Codec> codec_of(PixelFormat format) {
  const ChannelLayout* layout = channel_layout(format);
  if (layout == nullptr) return std::nullopt;
  return Codec{layout->bits / 8, channel_of(layout->alpha), channel_of(layout->red),
               channel_of(layout->green), channel_of(layout->blue)};
}

std::uint32_t load_word(const std::uint8_t* p, int bytes) {
  std::uint32_t word = 0;
  // Byte 0 is the lowest byte of the word (little-endian), whatever the host's byte order.
  for (int i = 0; i < bytes; ++i) word |= std::uint32_t{p[i]} << (8 * i);
  return word;
}

void store_word(std::uint8_t* p, int bytes, std::uint32_t word) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t decode_pixel(const Codec& codec, std::uint32_t word) {
  // A format without alpha decodes as opaque, and a missing colour channel decodes as 0.
  const std::uint32_t a = codec.a.max != 0 ? to_8_bits(word, codec.a) : 0xFF;
  const std::uint32_t r = codec.r.max != 0 ? to_8_bits(word, codec.r) : 0;
  const std::uint32_t g = codec.g.max != 0 ? to_8_bits(word, codec.g) : 0;
  const std::uint32_t b = codec.b.max != 0 ? to_8_bits(word, codec.b) : 0;
  return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t encode_pixel(const Codec& codec, std::uint32_t argb) {
  std::uint32_t word = 0;
  if (codec.a.max != 0) word |= from_8_bits(argb >> 24, codec.a);
  if (codec.r.max != 0) word |= from_8_bits((argb >> 16) & 0xFF, codec.r);
  if (codec.g.max != 0) word |= from_8_bits((argb >> 8) & 0xFF, codec.g);
  if (codec.b.max != 0) word |= from_8_bits(argb & 0xFF, codec.b);
  return word;
}

bool valid_extent(std::uint32_t width, std::uint32_t height) {
  // Both sides must be at least 1 and at most kMaxImageExtent, which keeps the 64-bit size
  // products in range.
  return width > 0 && height > 0 && width <= kMaxImageExtent && height <= kMaxImageExtent;
}

// Sums of channels for the box filters.
struct ChannelSums {
  std::uint64_t a = 0, r = 0, g = 0, b = 0;

  void add(std::uint32_t p) {
    a += p >> 24;
    r += (p >> 16) & 0xFF;
    g += (p >> 8) & 0xFF;
    b += p & 0xFF;
  }
  std::uint32_t mean(std::uint64_t n) const {
    // Rounds the mean half up; n must be non-zero, and box_resample always passes at least 1.
    const auto round = [n](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + n / 2) / n); };
    return round(a) << 24 | round(r) << 16 | round(g) << 8 | round(b);
  }
};

}  // namespace

std::optional<ImageLevel> make_level(PixelFormat format, std::uint32_t width, std::uint32_t height) {
  if (!valid_extent(width, height)) return std::nullopt;
  const std::uint64_t size = level_size(format, width, height);
  // A level_size of 0 means the format has no usable size, and no level is made.
  if (size == 0) return std::nullopt;
  ImageLevel level;
  level.width = width;
  level.height = height;
  level.pitch = surface_pitch(format, width);
  level.bytes.assign(static_cast<std::size_t>(size), 0);
  return level;
}

std::vector<std::uint32_t> level_to_argb(PixelFormat format, const ImageLevel& level) {
  if (!valid_extent(level.width, level.height)) return {};
  // A byte buffer shorter than the format's level size is rejected before any pixel is read.
  if (level.bytes.size() < level_size(format, level.width, level.height)) return {};
  std::vector<std::uint32_t> argb(std::size_t{level.width} * level.height);
  if (is_dxt(format)) {
    if (!decode_dxt(format, level.bytes, level.width, level.height, argb)) return {};
    return argb;
  }
  const std::optional<Codec> codec = codec_of(format);
  if (!codec) return {};
  const std::uint64_t pitch = surface_pitch(format, level.width);
  for (std::uint32_t y = 0; y < level.height; ++y) {
    // Rows start pitch bytes apart, so any bytes past width times bytes-per-pixel in a row are
    // ignored.
    const std::uint8_t* row = level.bytes.data() + y * pitch;
    for (std::uint32_t x = 0; x < level.width; ++x) {
      argb[std::size_t{y} * level.width + x] =
          decode_pixel(*codec, load_word(row + x * codec->bytes, codec->bytes));
    }
  }
  return argb;
}

std::optional<ImageLevel> level_from_argb(PixelFormat format, std::uint32_t width, std::uint32_t height,
                                          std::span<const std::uint32_t> argb) {
  const std::optional<Codec> codec = codec_of(format);
  // The ARGB input must hold at least width times height pixels; the extents are checked by
  // make_level.
  if (!codec || argb.size() < std::uint64_t{width} * height) return std::nullopt;
  std::optional<ImageLevel> level = make_level(format, width, height);
  if (!level) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    // make_level zero-fills the level, so any row padding past the pixels stays 0.
    std::uint8_t* row = level->bytes.data() + y * level->pitch;
    for (std::uint32_t x = 0; x < width; ++x) {
      store_word(row + x * codec->bytes, codec->bytes,
                 encode_pixel(*codec, argb[std::size_t{y} * width + x]));
    }
  }
  return level;
}

std::optional<Image> image_from_argb(PixelFormat format, std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint32_t> argb) {
  std::optional<ImageLevel> level = level_from_argb(format, width, height, argb);
  if (!level) return std::nullopt;
  Image image;
  image.format = format;
  image.levels.push_back(std::move(*level));
  return image;
}

std::optional<Image> convert_image(const Image& image, PixelFormat format) {
  // The same format returns a copy as it is, without decoding or checking its levels.
  if (image.format == format) return image;
  Image out;
  out.format = format;
  for (const ImageLevel& level : image.levels) {
    const std::vector<std::uint32_t> argb = level_to_argb(image.format, level);
    // One level that fails to decode or encode fails the whole conversion.
    if (argb.empty()) return std::nullopt;
    std::optional<ImageLevel> converted = level_from_argb(format, level.width, level.height, argb);
    if (!converted) return std::nullopt;
    out.levels.push_back(std::move(*converted));
  }
  return out;
}

std::vector<std::uint32_t> box_resample(std::span<const std::uint32_t> argb, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t new_width,
                                        std::uint32_t new_height) {
  if (!valid_extent(width, height) || !valid_extent(new_width, new_height) ||
      argb.size() < std::uint64_t{width} * height) {
    return {};
  }
  std::vector<std::uint32_t> out(std::size_t{new_width} * new_height);
  for (std::uint32_t y = 0; y < new_height; ++y) {
    // Each output pixel averages the source span [y0, y1) by [x0, x1). Halving 4 wide to 2 gives
    // spans 0..2 and 2..4; enlarging 2 to 4 gives spans 0..0, 0..1, 1..1 and 1..2, and the empty
    // ones are widened to one pixel.
    const std::uint64_t y0 = std::uint64_t{y} * height / new_height;
    std::uint64_t y1 = (std::uint64_t{y} + 1) * height / new_height;
    if (y1 <= y0) y1 = y0 + 1;
    for (std::uint32_t x = 0; x < new_width; ++x) {
      const std::uint64_t x0 = std::uint64_t{x} * width / new_width;
      std::uint64_t x1 = (std::uint64_t{x} + 1) * width / new_width;
      if (x1 <= x0) x1 = x0 + 1;
      ChannelSums sums;
      for (std::uint64_t sy = y0; sy < y1; ++sy) {
        for (std::uint64_t sx = x0; sx < x1; ++sx) sums.add(argb[sy * width + sx]);
      }
      out[std::size_t{y} * new_width + x] = sums.mean((y1 - y0) * (x1 - x0));
    }
  }
  return out;
}

std::vector<std::uint32_t> half_level(std::span<const std::uint32_t> argb, std::uint32_t width,
                                      std::uint32_t height) {
  if (!valid_extent(width, height) || argb.size() < std::uint64_t{width} * height) return {};
  // The halving works on four bytes a pixel, channel by channel, so the
  // words' bytes go through it as they lie in memory.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(argb.data()),
                                            std::size_t{width} * height * 4);
  std::vector<std::uint8_t> halved;
  base::next_mip_level(bytes, static_cast<int>(width), static_cast<int>(height), halved);
  // The result holds four bytes for each pixel of the smaller level.
  std::vector<std::uint32_t> out(halved.size() / 4);
  std::memcpy(out.data(), halved.data(), halved.size());
  return out;
}

bool build_mip_chain(Image& image, std::uint32_t levels) {
  // Only formats with a Codec can be re-encoded, so DXT images are refused.
  if (image.levels.empty() || !codec_of(image.format)) return false;
  const std::uint32_t full = full_chain_levels(image.width(), image.height());
  // A count of 0, or one larger than the full chain, asks for the full chain.
  if (levels == 0 || levels > full) levels = full;
  std::vector<ImageLevel> chain;
  chain.push_back(image.levels[0]);
  std::vector<std::uint32_t> argb = level_to_argb(image.format, chain[0]);
  if (argb.empty()) return false;
  std::uint32_t width = chain[0].width;
  std::uint32_t height = chain[0].height;
  while (chain.size() < levels) {
    // Each level is halved from the previous level's 8-bit ARGB rather than from its encoded
    // bytes, so rounding in the encoding does not build up down the chain.
    argb = half_level(argb, width, height);
    width = next_level_extent(width);
    height = next_level_extent(height);
    std::optional<ImageLevel> level = level_from_argb(image.format, width, height, argb);
    // On failure the image keeps its old levels, since the new chain is only moved in at the end.
    if (!level) return false;
    chain.push_back(std::move(*level));
  }
  image.levels = std::move(chain);
  return true;
}

}  // namespace render
