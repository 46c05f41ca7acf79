#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_service.h"
#include "gui/screen_program.h"
#include "render/gdi_text.h"

namespace gui {

// The look of a text box over the scene: text colour, the box behind it
// with its padding, the shadow and extra space between lines. Colours are
// 0xAARRGGBB.
struct TextBoxStyle {
  std::uint32_t text_colour = 0xFFFFFF00;
  bool box = false;
  std::uint32_t box_colour = 0x20000000;
  std::int32_t padding_x = 1;
  std::int32_t padding_y = 1;
  bool shadow = false;
  std::uint32_t shadow_colour = 0xFF000000;
  std::int32_t shadow_x = 1;
  std::int32_t shadow_y = 1;
  std::int32_t line_spacing = 0;
};

// Text drawn straight over the 3D view. The glyphs a text needs are drawn
// once into square glyph pages (textures whose alpha is the glyph's
// coverage in sixteen steps, their colour white), and the text is two
// triangles over the ink of each visible character, coloured by the vertices; an optional
// box behind it and a shadow under it. A new text of glyphs already on the
// pages only rewrites the vertices.
//
// Texts are single bytes (Windows-1252). With a double-byte font given to
// build, a byte of 0x80 or more starts a two-byte character (code = first |
// second << 8) drawn with that font; a lead byte at the end of the text is
// dropped. A line feed or a 0 byte starts a new line; bytes from 33 on
// (except the skip character) are glyphs; every other byte moves the pen on
// by the width of a space.
class TextureText {
 public:
  static constexpr std::int32_t kDefaultTextureSize = 256;

  explicit TextureText(ScreenProgram& program, std::int32_t texture_size = kDefaultTextureSize);
  ~TextureText();
  TextureText(const TextureText&) = delete;
  TextureText& operator=(const TextureText&) = delete;

  // Makes the glyph pages for the text (and for the characters of
  // `extra_glyphs`, which later texts may use without a new build) and lays
  // the text out at the origin. The fonts must outlive the object or the
  // next build. False when nothing could be made.
  bool build(std::string_view text, platform::Font* dbcs_font, platform::Font& font,
             std::string_view extra_glyphs = {});
  // A new text: nothing when it is the same, new vertices when the pages
  // hold its glyphs, else a new build with the same fonts.
  bool set_text(std::string_view text);
  // Moves the origin (the top-left corner of the first line). With
  // same_text the vertices are shifted, else laid out again.
  void move_to(std::int32_t x, std::int32_t y, bool same_text);
  // Alpha 0..1 of everything: the text and shadow colours take it, the box
  // takes the smaller of its own and it.
  void set_alpha(float alpha);
  void draw();
  // Drops the textures and the vertex buffer (a new build makes them).
  void release();

  // Settings; they apply from the next build, set_text, move_to or
  // set_alpha. Colours are 0xAARRGGBB.
  void set_colour(std::uint32_t argb) { colour_ = argb; }
  void set_box(bool on, std::uint32_t argb, std::int32_t padding_x, std::int32_t padding_y);
  void set_shadow(bool on, std::uint32_t argb, std::int32_t offset_x, std::int32_t offset_y);
  // Lines that would end below origin + limit go into a new column right of
  // the widest line so far (0: no limit).
  void set_column_limit(std::int32_t height) { column_limit_ = height; }
  void set_line_spacing(std::int32_t pixels) { line_spacing_ = pixels; }
  // A byte that is never drawn (it moves the pen like a space); 0 for none.
  void set_skip_character(char skip) { skip_ = static_cast<std::uint8_t>(skip); }
  void set_right_margin(std::int32_t pixels) { right_margin_ = pixels; }
  // Colour, box, shadow and line spacing at once.
  void set_style(const TextBoxStyle& style);

  // Whether a build has made the pages (and nothing released them since).
  bool built() const { return built_; }
  const std::string& text() const { return text_; }
  std::int32_t x() const { return x_; }
  std::int32_t y() const { return y_; }
  // The laid-out text's width and height (the box adds its padding).
  render::TextSize extent() const { return extent_; }
  // The box's screen rectangle (empty without a box).
  base::Rect box_rect() const;
  std::int32_t texture_size() const { return texture_size_; }
  std::size_t glyph_count() const { return glyphs_.size(); }
  std::size_t page_count() const { return pages_.size(); }
  gfx::TextureHandle page_texture(std::size_t page) const { return pages_[page].texture; }
  // Vertices of the text (not the shadow) on a page.
  std::uint32_t page_vertices(std::size_t page) const { return pages_[page].uses * 6; }
  // Every vertex: the box's six, then per page the shadow's and the text's.
  const std::vector<ScreenVertex>& vertices() const { return vertices_; }
  std::int32_t right_margin() const { return right_margin_; }

 private:
  struct GlyphEntry {
    std::uint16_t code = 0;
    std::uint16_t page = 0;
    std::uint32_t uses = 0;
    std::int32_t left = 0;  // on the page
    std::int32_t top = 0;
    std::int32_t width = 0;  // of the cell: the glyph's ink (0 without ink)
    std::int32_t height = 0;
    std::int32_t ink_offset = 0;   // cell left relative to the pen
    std::int32_t ink_top = 0;      // cell top relative to the line's top
    std::int32_t line_height = 0;  // of its font
    std::int32_t advance = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  struct Page {
    gfx::TextureHandle texture;
    std::uint32_t uses = 0;
    std::uint32_t first = 0;  // of its shadow vertices in vertices_
    std::uint32_t filled = 0;  // uses laid out so far
  };
  static constexpr std::int32_t kNoGlyph = -1;

  // Calls visit(code, is_glyph) for each character; codes of double-byte
  // characters are above 0xFF.
  template <class Visit>
  void walk(std::string_view text, Visit visit) const;
  bool is_glyph_code(std::uint32_t code) const;
  std::int32_t find_glyph(std::uint32_t code) const;
  bool covers(std::string_view text) const;
  void add_glyphs(std::string_view text);
  bool rasterise_pages();
  void layout();
  void apply_colours();
  void write_box();
  void upload();

  ScreenProgram& program_;
  std::int32_t texture_size_;
  platform::Font* font_ = nullptr;
  platform::Font* dbcs_font_ = nullptr;
  std::string text_;
  std::string extra_;
  std::uint32_t colour_ = 0xFFFFFF00;
  std::vector<GlyphEntry> glyphs_;
  std::array<std::int32_t, 256> byte_glyph_{};  // glyph index + 1 of single bytes, 0 none
  std::vector<Page> pages_;
  std::vector<ScreenVertex> vertices_;
  gfx::VertexBufferHandle buffer_;
  std::uint32_t buffer_vertices_ = 0;
  bool dirty_ = false;
  bool box_on_ = false;
  std::uint32_t box_colour_ = 0x20000000;
  std::int32_t box_padding_x_ = 1;
  std::int32_t box_padding_y_ = 1;
  bool shadow_on_ = false;
  std::uint32_t shadow_colour_ = 0xFF000000;
  std::int32_t shadow_x_ = 1;
  std::int32_t shadow_y_ = 1;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  render::TextSize extent_;
  std::int32_t column_limit_ = 0;
  std::int32_t line_spacing_ = 0;
  std::uint8_t skip_ = 0;
  std::int32_t right_margin_ = 0;
  std::int32_t space_width_ = 0;
  std::int32_t line_height_ = 0;
  float alpha_ = -1.0f;  // below 0 until set_alpha: the colours as they are
  bool built_ = false;
};

}  // namespace gui
