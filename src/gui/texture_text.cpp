/*
 * Draws a string from glyphs packed into page textures. build collects a glyph entry for each
 * distinct code in the text and the extra glyphs, rasterises them onto pages through one shared
 * GDI surface, then lays out. set_text reuses the pages when they already hold every glyph and
 * rebuilds otherwise. layout writes one vertex array: six box vertices, then, for each page, its
 * shadow quads followed by its text quads. apply_colours colours that array, upload copies it to
 * one vertex buffer when dirty, and draw issues one call for the box and up to two per page.
 */
#include "gui/texture_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/code_page.h"
#include "render/gdi_bitmap.h"

namespace gui {
namespace {

// Marks a glyph with no cell on any page: it has no ink, or it is larger than a page.
constexpr std::uint16_t kSkippedPage = 0xFFFF;
// Every box, shadow and text vertex uses this depth.
constexpr float kTextDepth = 0.9f;

// One surface on which every TextureText draws its glyphs before they go
// into a page texture: made by the first object, dropped with the last.
struct GlyphSurface {
  render::GdiBitmap bitmap;
  int users = 0;
};
GlyphSurface& glyph_surface() {
  static GlyphSurface surface;
  return surface;
}

// The texels of one page being filled, kept for the next build.
std::vector<std::uint8_t>& page_texels() {
  static std::vector<std::uint8_t> texels;
  return texels;
}

std::uint32_t with_alpha(std::uint32_t argb, std::uint32_t alpha) { return (argb & 0x00FFFFFFu) | alpha << 24; }

}  // namespace

TextureText::TextureText(ScreenProgram& program, std::int32_t texture_size)
    : program_(program), texture_size_(std::clamp(texture_size, 1, 4096)) {
  ++glyph_surface().users;
}

TextureText::~TextureText() {
  release();
  if (--glyph_surface().users == 0) glyph_surface().bitmap = render::GdiBitmap{};
}

void TextureText::set_box(bool on, std::uint32_t argb, std::int32_t padding_x, std::int32_t padding_y) {
  box_on_ = on;
  box_colour_ = argb;
  box_padding_x_ = padding_x;
  box_padding_y_ = padding_y;
}

void TextureText::set_shadow(bool on, std::uint32_t argb, std::int32_t offset_x, std::int32_t offset_y) {
  shadow_on_ = on;
  shadow_colour_ = argb;
  shadow_x_ = offset_x;
  shadow_y_ = offset_y;
}

void TextureText::set_style(const TextBoxStyle& style) {
  colour_ = style.text_colour;
  set_box(style.box, style.box_colour, style.padding_x, style.padding_y);
  set_shadow(style.shadow, style.shadow_colour, style.shadow_x, style.shadow_y);
  line_spacing_ = style.line_spacing;
}

void TextureText::release() {
  for (Page& page : pages_) {
    // Textures and the buffer go back to the device. With built_ false, draw does nothing and the
    // next set_text rebuilds.
    if (page.texture) program_.device().release_texture(page.texture);
  }
  pages_.clear();
  if (buffer_) program_.device().release_vertex_buffer(buffer_);
  buffer_ = {};
  buffer_vertices_ = 0;
  glyphs_.clear();
  byte_glyph_.fill(0);
  vertices_.clear();
  extent_ = {};
  built_ = false;
}

template <class Visit>
void TextureText::walk(std::string_view text, Visit visit) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // With a double-byte font, a byte of 0x80 or more pairs with the next byte: 0x82 then 0xA0
    // give the code 0xA082.
    if (dbcs_font_ != nullptr && byte >= 0x80) {
      // A lead byte needs its second byte; one at the very end is dropped.
      if (i + 1 >= text.size()) break;
      const auto second = static_cast<std::uint8_t>(text[i + 1]);
      ++i;
      visit(static_cast<std::uint32_t>(byte | second << 8), true);
      continue;
    }
    // Single bytes count as glyphs only from 33 up and when they are not skip_, so spaces, '\n'
    // and NUL reach the visitor as non-glyphs.
    visit(byte, is_glyph_code(byte));
  }
}

bool TextureText::is_glyph_code(std::uint32_t code) const { return code >= 33 && code != skip_; }

std::int32_t TextureText::find_glyph(std::uint32_t code) const {
  // byte_glyph_ holds index plus one, so its zero fill means no glyph; wider codes are found by a
  // linear search.
  if (code < 256) return byte_glyph_[code] - 1;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    if (glyphs_[i].code == code) return static_cast<std::int32_t>(i);
  }
  return kNoGlyph;
}

bool TextureText::covers(std::string_view text) const {
  bool all = true;
  walk(text, [&](std::uint32_t code, bool glyph) {
    if (glyph && find_glyph(code) == kNoGlyph) all = false;
  });
  return all;
}

void TextureText::add_glyphs(std::string_view text) {
  walk(text, [&](std::uint32_t code, bool glyph) {
    if (!glyph || find_glyph(code) != kNoGlyph) return;
    // Codes above 0xFF come from the double-byte font as they are; single bytes are first mapped
    // from code page 1252 to Unicode.
    platform::Font& font = code > 0xFF ? *dbcs_font_ : *font_;
    const platform::Glyph& shape =
        font.glyph(code > 0xFF ? static_cast<char32_t>(code) : render::unicode_of_cp1252(static_cast<std::uint8_t>(code)));
    GlyphEntry entry;
    entry.code = static_cast<std::uint16_t>(code);
    entry.advance = shape.advance;
    // The cell on the page, and the quad on the screen, hold the ink and
    // nothing else: no pixels are drawn where a glyph has no ink, nothing is
    // cut where its ink passes its advance or the line (an accent above a
    // capital), and no glyph reaches into its neighbour on the page.
    entry.line_height = std::max(font.metrics().height(), 1);
    if (!shape.coverage.empty()) {
      entry.ink_offset = shape.left;
      entry.ink_top = shape.top;
      entry.width = shape.width;
      entry.height = shape.height;
    }
    glyphs_.push_back(entry);
    // Stored as the new size, which is the new index plus one.
    if (code < 256) byte_glyph_[code] = static_cast<std::int32_t>(glyphs_.size());
  });
}

bool TextureText::rasterise_pages() {
  // Pages fill left to right in rows; a glyph larger than a page has no
  // place on any and is left out.
  const std::int32_t size = texture_size_;
  std::int32_t x = 0, y = 0, row_height = 0;
  std::size_t page = 0;
  bool any = false;
  for (GlyphEntry& entry : glyphs_) {
    // Glyphs without ink are left out here too; layout still advances the pen for them.
    if (entry.width == 0 || entry.height == 0 || entry.width > size || entry.height > size) {
      entry.page = kSkippedPage;
      continue;
    }
    // Cells sit one pixel apart across and down. On a 64-texel page, 30-wide glyphs sit at x 0 and
    // 31, and a third starts a new row at the row's tallest height plus one.
    if (x + entry.width > size) {
      y += row_height + 1;
      x = 0;
      row_height = 0;
    }
    // A row that does not fit in height starts a new page at its top-left corner.
    if (y + entry.height > size) {
      ++page;
      x = y = row_height = 0;
    }
    entry.page = static_cast<std::uint16_t>(page);
    entry.left = x;
    entry.top = y;
    // Texture coordinates are the cell edges as fractions of the page.
    const float scale = 1.0f / static_cast<float>(size);
    entry.u0 = static_cast<float>(x) * scale;
    entry.v0 = static_cast<float>(y) * scale;
    entry.u1 = static_cast<float>(x + entry.width) * scale;
    entry.v1 = static_cast<float>(y + entry.height) * scale;
    x += entry.width + 1;
    row_height = std::max(row_height, entry.height);
    any = true;
  }
  // With no inked glyph there are no pages, and that still counts as success.
  if (!any) return true;
  pages_.resize(page + 1);

  render::GdiBitmap& surface = glyph_surface().bitmap;
  // The shared surface only grows, and is at least 256 square.
  if (surface.width() < size || surface.height() < size) {
    if (!surface.dib_section(std::max(size, 256), std::max(size, 256), 32)) return false;
  }
  std::vector<std::uint8_t>& texels = page_texels();
  texels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    // Each page starts black. Each of its glyphs is drawn white, shifted by its ink offset so the
    // ink starts at the cell's corner, and clipped to the cell.
    surface.fill(base::Rect{0, 0, size, size}, 0x000000);
    for (const GlyphEntry& entry : glyphs_) {
      if (entry.page != p) continue;
      platform::Font& font = entry.code > 0xFF ? *dbcs_font_ : *font_;
      const platform::Glyph& shape = font.glyph(
          entry.code > 0xFF ? static_cast<char32_t>(entry.code)
                            : render::unicode_of_cp1252(static_cast<std::uint8_t>(entry.code)));
      const base::Rect cell{entry.left, entry.top, entry.left + entry.width, entry.top + entry.height};
      render::draw_glyph(surface, shape, entry.left - entry.ink_offset, entry.top - entry.ink_top, 0xFFFFFF, cell);
    }
    // White texels whose alpha is the coverage in sixteen steps; faint
    // coverage (below 16) is none.
    for (std::int32_t ty = 0; ty < size; ++ty) {
      for (std::int32_t tx = 0; tx < size; ++tx) {
        // Coverage is the low byte of a white-on-black pixel: 200 gives (200 / 16) × 17 = 204, 255
        // gives 255, and 15 gives 0.
        const std::uint32_t coverage = surface.pixel(tx, ty) & 0xFF;
        const std::uint32_t alpha = coverage < 16 ? 0 : (coverage / 16) * 17;
        const std::uint32_t texel = alpha == 0 ? 0 : (alpha << 24 | 0xFFFFFF);
        std::memcpy(texels.data() + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(size) + static_cast<std::size_t>(tx)) * 4,
                    &texel, 4);
      }
    }
    // A page whose texture cannot be made stays blank.
    pages_[p].texture = program_.device().create_texture(
        gfx::TextureDesc{size, size, 1, gfx::TextureSampling::PointClamp}, gfx::PixelOrder::Bgra, texels);
  }
  return true;
}

bool TextureText::build(std::string_view text, platform::Font* dbcs_font, platform::Font& font,
                        std::string_view extra_glyphs) {
  // The views may point into this object's own strings.
  const std::string new_text(text);
  const std::string new_extra(extra_glyphs);
  release();
  font_ = &font;
  dbcs_font_ = dbcs_font;
  text_ = new_text;
  // Room for texts that grow a little (a rate gaining a digit) without a
  // new allocation.
  text_.reserve(text_.size() + 64);
  extra_ = new_extra;
  // Spaces and unknown codes advance by this width; "Wg" gives a line height spanning capitals and
  // descenders.
  space_width_ = render::text_extent(font, " ").cx;
  line_height_ = render::text_extent(font, "Wg").cy;
  add_glyphs(text_);
  add_glyphs(extra_);
  // On failure built_ stays false, so draw shows nothing.
  if (!rasterise_pages()) return false;
  built_ = true;
  layout();
  return true;
}

bool TextureText::set_text(std::string_view text) {
  if (font_ == nullptr) return false;
  // The same text needs nothing, and text whose glyphs are all held needs only a new layout.
  // Anything else rebuilds with the same fonts and extra glyphs.
  if (built_ && text == text_) return true;
  if (built_ && covers(text)) {
    text_.assign(text.data(), text.size());
    layout();
    return true;
  }
  return build(text, dbcs_font_, *font_, extra_);
}

void TextureText::layout() {
  // The first pass counts each page's glyphs so every page gets fixed slots. With uses 3 and 1,
  // page 0 starts at 6 and page 1 at 6 + 36 = 42, for 54 vertices in all.
  for (Page& page : pages_) page.uses = page.filled = 0;
  walk(text_, [&](std::uint32_t code, bool glyph) {
    if (!glyph) return;
    const std::int32_t index = find_glyph(code);
    if (index != kNoGlyph && glyphs_[static_cast<std::size_t>(index)].page != kSkippedPage)
      ++pages_[glyphs_[static_cast<std::size_t>(index)].page].uses;
  });
  std::uint32_t count = 6;
  for (Page& page : pages_) {
    page.first = count;
    count += page.uses * 12;
  }
  // Growth is reserved with half again plus 36, and upload sizes the buffer by capacity, so small
  // growth reuses both.
  if (count > vertices_.capacity()) vertices_.reserve(count + count / 2 + 36);
  vertices_.resize(count);

  std::int32_t pen_x = x_, pen_y = y_;
  std::int32_t column_left = x_;
  std::int32_t line_tallest = 0;
  bool line_used = false;
  std::int32_t right = x_, bottom = y_;
  // Lines with nothing on them do not push the bottom down.
  auto end_line = [&] {
    if (line_used) bottom = std::max(bottom, pen_y + std::max(line_tallest, line_height_));
    right = std::max(right, pen_x);
  };
  // Two triangles, corners 0-1-2 and 0-2-3, written as six vertices; colour 0 is filled in later
  // by apply_colours.
  auto quad = [&](ScreenVertex* out, float x0, float y0, float x1, float y1, const GlyphEntry& entry) {
    const ScreenVertex corner{x0, y0, kTextDepth, 1.0f, 0, entry.u0, entry.v0};
    out[0] = corner;
    out[1] = ScreenVertex{x1, y0, kTextDepth, 1.0f, 0, entry.u1, entry.v0};
    out[2] = ScreenVertex{x1, y1, kTextDepth, 1.0f, 0, entry.u1, entry.v1};
    out[3] = corner;
    out[4] = out[2];
    out[5] = ScreenVertex{x0, y1, kTextDepth, 1.0f, 0, entry.u0, entry.v1};
  };
  walk(text_, [&](std::uint32_t code, bool glyph) {
    if (code == 0 || code == '\n') {
      end_line();
      const std::int32_t next = pen_y + (line_tallest > 0 ? line_tallest : line_height_) + line_spacing_;
      // A line that would pass y_ plus the limit starts a new column at the top, one space right
      // of the widest line so far. With limit 40, line height 16 and spacing 2, lines sit at 0 and
      // 18, and the third moves over since 36 + 16 > 40.
      if (column_limit_ > 0 && next + line_height_ > y_ + column_limit_) {
        column_left = right + space_width_;
        pen_y = y_;
      } else {
        pen_y = next;
      }
      pen_x = column_left;
      line_tallest = 0;
      line_used = false;
      return;
    }
    line_used = true;
    const std::int32_t index = glyph ? find_glyph(code) : kNoGlyph;
    // Spaces, control bytes and codes with no entry advance by a space width.
    if (index == kNoGlyph) {
      pen_x += space_width_;
      return;
    }
    const GlyphEntry& entry = glyphs_[static_cast<std::size_t>(index)];
    line_tallest = std::max(line_tallest, entry.line_height);
    if (entry.page != kSkippedPage) {
      Page& page = pages_[entry.page];
      const float x0 = static_cast<float>(pen_x + entry.ink_offset);
      const float y0 = static_cast<float>(pen_y + entry.ink_top);
      const float x1 = x0 + static_cast<float>(entry.width);
      const float y1 = y0 + static_cast<float>(entry.height);
      // Shadow quads fill the first half of the page's slots and text quads the second half, so
      // one call draws every shadow before any text.
      ScreenVertex* shadow = vertices_.data() + page.first + page.filled * 6;
      ScreenVertex* text = shadow + page.uses * 6;
      quad(text, x0, y0, x1, y1, entry);
      // The shadow quad is written even when the shadow is off; draw just skips it.
      quad(shadow, x0 + static_cast<float>(shadow_x_), y0 + static_cast<float>(shadow_y_),
           x1 + static_cast<float>(shadow_x_), y1 + static_cast<float>(shadow_y_), entry);
      ++page.filled;
    }
    // Glyphs left off the pages still advance the pen.
    pen_x += entry.advance;
  });
  end_line();
  extent_ = render::TextSize{right - x_, bottom - y_};
  write_box();
  apply_colours();
}

base::Rect TextureText::box_rect() const {
  // An empty rect when the box is off. The vertices are written either way, and only draw checks
  // box_on_.
  if (!box_on_) return {};
  return base::Rect{x_ - box_padding_x_, y_ - box_padding_y_, x_ + extent_.cx + box_padding_x_,
                    y_ + extent_.cy + box_padding_y_};
}

void TextureText::write_box() {
  if (vertices_.size() < 6) return;
  const base::Rect box{x_ - box_padding_x_, y_ - box_padding_y_, x_ + extent_.cx + box_padding_x_,
                       y_ + extent_.cy + box_padding_y_};
  const float l = static_cast<float>(box.left), t = static_cast<float>(box.top);
  const float r = static_cast<float>(box.right), b = static_cast<float>(box.bottom);
  // Texture coordinates are 0 because the box is drawn with no texture.
  vertices_[0] = ScreenVertex{l, t, kTextDepth, 1.0f, 0, 0, 0};
  vertices_[1] = ScreenVertex{r, t, kTextDepth, 1.0f, 0, 0, 0};
  vertices_[2] = ScreenVertex{r, b, kTextDepth, 1.0f, 0, 0, 0};
  vertices_[3] = vertices_[0];
  vertices_[4] = vertices_[2];
  vertices_[5] = ScreenVertex{l, b, kTextDepth, 1.0f, 0, 0, 0};
}

void TextureText::apply_colours() {
  std::uint32_t text = colour_, shadow = shadow_colour_, box = box_colour_;
  // alpha_ below 0 leaves each colour its own alpha. Otherwise text and shadow take alpha_, and
  // the box takes the smaller of its own alpha and alpha_: a 0x80 box at alpha 1 stays 0x80.
  if (alpha_ >= 0.0f) {
    const auto a = static_cast<std::uint32_t>(alpha_ * 255.0f + 0.5f);
    text = with_alpha(text, a);
    shadow = with_alpha(shadow, a);
    box = with_alpha(box, std::min(box >> 24, a));
  }
  for (std::size_t i = 0; i < vertices_.size() && i < 6; ++i) vertices_[i].colour = box;
  for (const Page& page : pages_) {
    ScreenVertex* at = vertices_.data() + page.first;
    for (std::uint32_t i = 0; i < page.uses * 6; ++i) at[i].colour = shadow;
    for (std::uint32_t i = page.uses * 6; i < page.uses * 12; ++i) at[i].colour = text;
  }
  // The next draw uploads the vertices.
  dirty_ = true;
}

void TextureText::move_to(std::int32_t x, std::int32_t y, bool same_text) {
  const std::int32_t dx = x - x_, dy = y - y_;
  x_ = x;
  y_ = y;
  if (!built_) return;
  // With the same text, every vertex, the box included, moves by the offset; otherwise a full
  // layout runs. Before a build, only the position is stored.
  if (!same_text) {
    layout();
    return;
  }
  for (ScreenVertex& vertex : vertices_) {
    vertex.x += static_cast<float>(dx);
    vertex.y += static_cast<float>(dy);
  }
  dirty_ = true;
}

void TextureText::set_alpha(float alpha) {
  alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  apply_colours();
}

void TextureText::upload() {
  gfx::Device& device = program_.device();
  const auto needed = static_cast<std::uint32_t>(vertices_.size());
  // The buffer is made again only when it is too small, and is then sized by capacity.
  if (!buffer_ || buffer_vertices_ < needed) {
    if (buffer_) device.release_vertex_buffer(buffer_);
    buffer_vertices_ = static_cast<std::uint32_t>(std::max<std::size_t>(vertices_.capacity(), needed));
    buffer_ = device.create_vertex_buffer(buffer_vertices_ * static_cast<std::uint32_t>(sizeof(ScreenVertex)));
    if (!buffer_) {
      // On failure dirty_ stays set, so the next draw tries again.
      buffer_vertices_ = 0;
      return;
    }
  }
  device.update_vertex_buffer(
      buffer_, 0,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(vertices_.data()),
                                    vertices_.size() * sizeof(ScreenVertex)));
  dirty_ = false;
}

void TextureText::draw() {
  if (!built_ || vertices_.empty()) return;
  if (dirty_) upload();
  if (!buffer_) return;
  gfx::Device& device = program_.device();
  // The box is two triangles from vertex 0, drawn with no texture.
  if (box_on_) {
    program_.use({});
    device.set_vertex_buffer(buffer_);
    device.draw(gfx::PrimitiveType::TriangleList, 0, 2);
  }
  for (const Page& page : pages_) {
    if (!page.texture || page.uses == 0) continue;
    program_.use(page.texture);
    device.set_vertex_buffer(buffer_);
    // Counts are triangles: uses × 2 for each half, the shadow half from page.first and the text
    // half six vertices per glyph after it.
    if (shadow_on_) device.draw(gfx::PrimitiveType::TriangleList, page.first, page.uses * 2);
    device.draw(gfx::PrimitiveType::TriangleList, page.first + page.uses * 6, page.uses * 2);
  }
}

}  // namespace gui
