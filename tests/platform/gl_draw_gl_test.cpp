/*
 * Draws through the gfx device on a 160 x 120 OpenGL window and reads the frame back to check how
 * device state turns into GL. It covers triangle winding and culling, row-vector matrices, texture
 * orientation, partial texture updates and mip levels, sampling and mip-filter states, blending,
 * alpha test and depth, uniforms across the alpha-test builds of a program, indexed draws with a
 * base vertex, reuse of a released program's slot, and shader error text. GlDrawTest gives each
 * test a compiled program with an identity transform, a bound vertex buffer and a target cleared
 * to opaque black with depth 1. Colours are written and compared as 0xAARRGGBB.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/matrix.h"
#include "platform/gfx_device.h"
#include "platform/message_queue.h"
#include "platform/vertex_format.h"
#include "platform/window_system.h"
#include "support/gl_window.h"

namespace {

// Position, diffuse colour and one set of texture coordinates: 12 + 4 + 8 bytes, the layout of
// Vertex.
constexpr std::uint32_t kFormat = gfx::fvf::kXyz | gfx::fvf::kDiffuse | gfx::fvf::tex_count(1);

struct Vertex {
  float x, y, z;
  std::uint32_t colour;  // 0xAARRGGBB
  float u, v;
};
// No padding, so the byte copy in draw matches the 24-byte stride kFormat describes.
static_assert(sizeof(Vertex) == 24);

// Position, colour and texture coordinate come in at locations 0, 5 and 7, and the position is
// multiplied as a row vector by u_transform, so a translation sits in the matrix's fourth row.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 5) in vec4 a_diffuse;
layout(location = 7) in vec2 a_uv;
uniform mat4 u_transform;
out vec4 v_colour;
out vec2 v_uv;
void main() {
  gl_Position = vec4(a_position, 1.0) * u_transform;
  v_colour = a_diffuse;
  v_uv = a_uv;
}
)";

// kAlphaTestGlsl is put ahead of the body to supply gfx_alpha_test; gfx_stage0 is the sampler that
// set_texture(0, ...) feeds, and u_textured switches the texture on.
std::string fragment_shader() {
  return std::string("#version 330 core\n") + gfx::kAlphaTestGlsl + R"(
in vec4 v_colour;
in vec2 v_uv;
out vec4 o_colour;
uniform int u_textured;
uniform sampler2D gfx_stage0;
void main() {
  vec4 c = v_colour;
  if (u_textured != 0) c *= texture(gfx_stage0, v_uv);
  gfx_alpha_test(c.a);
  o_colour = c;
}
)";
}

// A rectangle from (left, top) to (right, bottom) in clip coordinates at
// depth z, as two triangles that are clockwise on screen (or
// counter-clockwise when flipped). Texture coordinates run 0..1 with v = 0
// at the top.
std::vector<Vertex> rectangle(float left, float top, float right, float bottom, float z, std::uint32_t colour,
                              bool flipped = false) {
  // Clip y grows upwards, so top > bottom here, and v = 0 on the top edge.
  const Vertex tl{left, top, z, colour, 0, 0}, tr{right, top, z, colour, 1, 0};
  const Vertex br{right, bottom, z, colour, 1, 1}, bl{left, bottom, z, colour, 0, 1};
  // Swapping the second and third vertex of each triangle reverses its winding.
  if (flipped) return {tl, br, tr, tl, bl, br};
  return {tl, tr, br, tl, br, bl};
}

class GlDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // 160 x 120 pixels: clip x -1..1 maps to columns 0..160 and clip y 1..-1 to rows 0..120, e.g.
    // x = 0.5 lands at column (0.5 + 1) / 2 * 160 = 120.
    ASSERT_TRUE(gl_.open(160, 120, &error, "gl draw test")) << error;
    program_ = device_->create_program(kVertexShader, fragment_shader(), &error);
    ASSERT_TRUE(program_) << error;
    device_->set_program(program_);
    // With the identity transform the clip coordinates in the vertices are drawn as given.
    set_transform(base::identity());
    textured_ = device_->find_uniform(program_, "u_textured");
    ASSERT_TRUE(textured_);
    // Room for 64 vertices; no draw here uses more than 12.
    buffer_ = device_->create_vertex_buffer(64 * sizeof(Vertex));
    ASSERT_TRUE(buffer_);
    device_->set_vertex_format(kFormat);
    device_->set_vertex_buffer(buffer_);
    // Opaque black with depth 1.0, so a draw at z 0.5 passes the depth test and any pixel left
    // untouched reads 0xFF000000.
    device_->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  }

  // Looks the uniform up by name each time, so it acts on whatever program_ is.
  void set_transform(const base::Matrix& m) {
    const gfx::UniformHandle transform = device_->find_uniform(program_, "u_transform");
    device_->set_uniform(transform, std::span(&m, 1));
  }

  // Uploads at offset 0 and draws size / 3 triangles from vertex 0; the vector must hold whole
  // triangles and at most 64 vertices.
  void draw(const std::vector<Vertex>& vertices) {
    ASSERT_TRUE(device_->update_vertex_buffer(
        buffer_, 0,
        std::span(reinterpret_cast<const std::uint8_t*>(vertices.data()), vertices.size() * sizeof(Vertex))));
    device_->draw(gfx::PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(vertices.size() / 3));
  }

  std::uint32_t pixel(int x, int y) { return device_->read_back().pixel(x, y); }

  test_support::GlWindow gl_;
  // A reference to the window's device pointer, so it is declared after gl_, which must be built
  // first.
  std::unique_ptr<gfx::Device>& device_ = gl_.device;
  gfx::ProgramHandle program_;
  gfx::UniformHandle textured_;
  gfx::VertexBufferHandle buffer_;
};

TEST_F(GlDrawTest, ClockwiseTrianglesFaceTheViewer) {
  struct Case {
    std::uint32_t cull;
    bool flipped;
    bool drawn;
  };
  // Unflipped rectangles are clockwise on screen, so culling counter-clockwise keeps them and
  // culling clockwise drops them; flipped ones are the other way round.
  const Case cases[] = {{gfx::kCullCounterClockwise, false, true},
                        {gfx::kCullCounterClockwise, true, false},
                        {gfx::kCullClockwise, false, false},
                        {gfx::kCullClockwise, true, true},
                        {gfx::kCullNone, false, true},
                        {gfx::kCullNone, true, true}};
  // Counter-clockwise culling is the device's starting state.
  EXPECT_EQ(device_->render_state(gfx::RenderState::CullMode), gfx::kCullCounterClockwise);
  for (const Case& c : cases) {
    device_->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    device_->set_render_state(gfx::RenderState::CullMode, c.cull);
    // The square spans columns 40..120 and rows 30..90, so (80, 60) is its centre.
    draw(rectangle(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0xFFFF0000, c.flipped));
    EXPECT_EQ(pixel(80, 60), c.drawn ? 0xFFFF0000u : 0xFF000000u)
        << "cull " << c.cull << " flipped " << c.flipped;
  }
}

TEST_F(GlDrawTest, MatricesReachTheShaderAsRowVectorMatrices) {
  // A square on the left, moved right by a translation in the fourth row.
  set_transform(base::translation(1.0f, 0.0f, 0.0f));
  // Clip x -0.75..-0.25 is columns 20..60; moved by 1 it covers 0.25..0.75, columns 100..140, so
  // column 40 stays black and 120 turns green.
  draw(rectangle(-0.75f, 0.25f, -0.25f, -0.25f, 0.5f, 0xFF00FF00));
  EXPECT_EQ(pixel(40, 60), 0xFF000000u);
  EXPECT_EQ(pixel(120, 60), 0xFF00FF00u);
  // y up in clip space is the top of the picture.
  set_transform(base::translation(0.0f, 0.5f, 0.0f));
  // Moved up by 0.5 the square covers clip y 0.25..0.75, rows 15..45: row 30 is blue, row 90
  // black.
  draw(rectangle(-0.25f, 0.25f, 0.25f, -0.25f, 0.5f, 0xFF0000FF));
  EXPECT_EQ(pixel(80, 30), 0xFF0000FFu);
  EXPECT_EQ(pixel(80, 90), 0xFF000000u);
}

TEST_F(GlDrawTest, TexturesHaveTheirFirstRowAtTheTop) {
  // 4 x 4 texels in four 2 x 2 blocks: red, green / blue, white, given as
  // B, G, R, A bytes.
  std::vector<std::uint8_t> bgra(4 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // A little-endian uint32 0xAARRGGBB lies in memory as B, G, R, A, so copying it gives the
      // byte order PixelOrder::Bgra names.
      const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
      // Texel (x, y) takes block (y / 2) * 2 + x / 2: red and green in the top two rows, blue and
      // white below.
      const std::uint32_t c = colours[(y / 2) * 2 + x / 2];
      std::memcpy(bgra.data() + (y * 4 + x) * 4, &c, 4);
    }
  }
  const gfx::TextureHandle texture =
      device_->create_texture(gfx::TextureDesc{4, 4, 1}, gfx::PixelOrder::Bgra, bgra);
  ASSERT_TRUE(texture);
  device_->set_texture(0, texture);
  const std::int32_t on = 1;
  device_->set_uniform(textured_, std::span(&on, 1));
  // A full-window quad; (30, 20) and (130, 100) fall in its top-left and bottom-right quarters.
  draw(rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF));
  EXPECT_EQ(pixel(30, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel(130, 20), 0xFF00FF00u);
  EXPECT_EQ(pixel(30, 100), 0xFF0000FFu);
  EXPECT_EQ(pixel(130, 100), 0xFFFFFFFFu);

  // Replacing a block of level 0 in R, G, B, A order.
  const std::vector<std::uint8_t> yellow(2 * 2 * 4, 0xFF);
  std::vector<std::uint8_t> rgba = yellow;
  // Byte 2 of each R, G, B, A texel is blue, so clearing it leaves yellow.
  for (std::size_t i = 2; i < rgba.size(); i += 4) rgba[i] = 0;
  // Texels 2..3 in both directions: the white block.
  ASSERT_TRUE(device_->update_texture(texture, 0, 2, 2, 2, 2, gfx::PixelOrder::Rgba, rgba));
  // Starting at texel 3, a 2 x 2 block would reach texel 4 of a 4-texel-wide level, so the update
  // is refused.
  EXPECT_FALSE(device_->update_texture(texture, 0, 3, 3, 2, 2, gfx::PixelOrder::Rgba, rgba)) << "outside";
  draw(rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF));
  EXPECT_EQ(pixel(130, 100), 0xFFFFFF00u);
  device_->release_texture(texture);
}

TEST_F(GlDrawTest, LowerMipLevelsAreMadeFromLevelZeroAndFollowItsUpdates) {
  // 4 x 4 texels in 2 x 2 blocks of red, green, blue and white, repeated so
  // that every pixel covers one whole picture: the sampler reads the 1 x 1
  // level, their mean.
  std::vector<std::uint8_t> bgra(4 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
      std::memcpy(bgra.data() + (y * 4 + x) * 4, &colours[(y / 2) * 2 + x / 2], 4);
    }
  }
  // Unlike the single-level textures made with 1 in the third field, this one is made with 0 and
  // reads its lower levels.
  const gfx::TextureHandle texture = device_->create_texture(gfx::TextureDesc{4, 4, 0}, gfx::PixelOrder::Bgra, bgra);
  ASSERT_TRUE(texture);
  device_->set_texture(0, texture);
  const std::int32_t on = 1;
  device_->set_uniform(textured_, std::span(&on, 1));
  std::vector<Vertex> quad = rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF);
  for (Vertex& v : quad) {
    // One unit of u per column and of v per row: each pixel steps over a whole 4 x 4 picture, so
    // the 1 x 1 level is read. Each channel's mean is (255 + 0 + 0 + 255) / 4 = 127.5, hence 0x80
    // within the tolerance.
    v.u *= 160.0f;
    v.v *= 120.0f;
  }
  // Each byte of the two colours may differ by at most 2, allowing for rounding in the mean.
  const auto near = [](std::uint32_t argb, std::uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((argb >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  };
  draw(quad);
  EXPECT_PRED2(near, pixel(80, 60), 0xFF808080u);

  // A new level 0 (yellow) rebuilds the levels below it.
  std::vector<std::uint8_t> rgba(4 * 4 * 4, 0xFF);
  for (std::size_t i = 2; i < rgba.size(); i += 4) rgba[i] = 0;
  // Every texel of level 0 is yellow, so a rebuilt 1 x 1 level must be yellow as well.
  ASSERT_TRUE(device_->update_texture(texture, 0, 0, 0, 4, 4, gfx::PixelOrder::Rgba, rgba));
  draw(quad);
  EXPECT_PRED2(near, pixel(80, 60), 0xFFFFFF00u);
  device_->release_texture(texture);
}

TEST_F(GlDrawTest, SamplingIsLinearAndWrappingOrNearestAndClamped) {
  // Two texels, red and blue, stretched over the whole width with texture
  // coordinates running from -0.5 to 1.5.
  const std::uint32_t texels[2] = {0xFFFF0000, 0xFF0000FF};
  std::vector<std::uint8_t> bgra(8);
  std::memcpy(bgra.data(), texels, 8);
  const std::int32_t on = 1;
  device_->set_uniform(textured_, std::span(&on, 1));
  for (gfx::TextureSampling sampling : {gfx::TextureSampling::LinearWrap, gfx::TextureSampling::PointClamp}) {
    const bool point = sampling == gfx::TextureSampling::PointClamp;
    SCOPED_TRACE(point ? "point, clamped" : "linear, wrapping");
    const gfx::TextureHandle texture =
        device_->create_texture(gfx::TextureDesc{2, 1, 1, sampling}, gfx::PixelOrder::Bgra, bgra);
    ASSERT_TRUE(texture);
    device_->set_texture(0, texture);
    std::vector<Vertex> quad = rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF);
    for (Vertex& v : quad) v.u = v.u * 2.0f - 0.5f;
    draw(quad);
    // The left edge reads before the first texel: red when clamped, the
    // wrapped-in blue mixed with red otherwise; between the texels, one of
    // the two or a mixture.
    const std::uint32_t edge = pixel(0, 60);
    const std::uint32_t middle = pixel(80, 60);
    if (point) {
      EXPECT_EQ(edge, 0xFFFF0000u);
      EXPECT_TRUE(middle == 0xFFFF0000u || middle == 0xFF0000FFu) << std::hex << middle;
    } else {
      EXPECT_NE(edge & 0xFF, 0u) << std::hex << edge;
      EXPECT_NE(middle & 0xFF, 0u) << std::hex << middle;
      EXPECT_NE(middle & 0xFF0000, 0u) << std::hex << middle;
    }
    device_->release_texture(texture);
  }
}

TEST_F(GlDrawTest, TheMipFilterStateChoosesTheLevelsThatAreRead) {
  // An 8 x 8 red picture whose 4 x 4 level is blue, repeated so that a pixel
  // covers 1.6 texels: the level of detail is log2(1.6) = 0.68, between the
  // red level and the blue one and nearer the blue.
  const gfx::TextureHandle mipped = device_->create_texture(gfx::TextureDesc{8, 8, 0}, gfx::PixelOrder::Bgra,
                                                            std::vector<std::uint8_t>(8 * 8 * 4, 0xFF));
  ASSERT_TRUE(mipped);
  std::vector<std::uint8_t> red(8 * 8 * 4, 0), blue(4 * 4 * 4, 0);
  // Bytes are B, G, R, A: index i + 2 is red and i + 3 alpha.
  for (std::size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 0xFF;
  for (std::size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 3] = 0xFF;
  ASSERT_TRUE(device_->update_texture(mipped, 0, 0, 0, 8, 8, gfx::PixelOrder::Bgra, red));
  ASSERT_TRUE(device_->update_texture(mipped, 1, 0, 0, 4, 4, gfx::PixelOrder::Bgra, blue));
  // Two texels, red and blue, read nearest and clamped (with a 1 x 1 level).
  const std::uint32_t texels[2] = {0xFFFF0000, 0xFF0000FF};
  std::vector<std::uint8_t> bgra(8);
  std::memcpy(bgra.data(), texels, 8);
  const gfx::TextureHandle clamped = device_->create_texture(
      gfx::TextureDesc{2, 1, 0, gfx::TextureSampling::PointClamp}, gfx::PixelOrder::Bgra, bgra);
  ASSERT_TRUE(clamped);
  const std::int32_t on = 1;
  device_->set_uniform(textured_, std::span(&on, 1));
  std::vector<Vertex> repeated = rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF);
  for (Vertex& v : repeated) {
    // 8 texels repeated 32 times over 160 columns is 1.6 texels per pixel, and 8 * 24 / 120 is the
    // same for rows.
    v.u *= 32.0f;  // 160 pixels over 32 x 8 texels
    v.v *= 24.0f;  // 120 pixels over 24 x 8 texels
  }
  std::vector<Vertex> stretched = rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF);
  // u runs -0.5..1.5, so column 0 reads left of the first texel.
  for (Vertex& v : stretched) v.u = v.u * 2.0f - 0.5f;

  enum class Seen { Mixed, Blue, Red };
  struct Case {
    std::uint32_t mip_filter;
    const char* name;
    Seen seen;  // in the repeated picture
  };
  for (const Case& c :
       {Case{gfx::kMipLinear, "linear", Seen::Mixed}, Case{gfx::kMipPoint, "point", Seen::Blue},
        Case{gfx::kMipNone, "none", Seen::Red}, Case{gfx::kMipLinear, "linear", Seen::Mixed}}) {
    SCOPED_TRACE(c.name);
    device_->set_render_state(gfx::RenderState::MipFilter, c.mip_filter);
    device_->set_texture(0, mipped);
    draw(repeated);
    const std::uint32_t seen = pixel(80, 60);
    const std::uint32_t red_part = (seen >> 16) & 0xFF, blue_part = seen & 0xFF;
    switch (c.seen) {
      case Seen::Mixed:
        EXPECT_GT(red_part, 40u) << std::hex << seen;
        EXPECT_GT(blue_part, 40u) << std::hex << seen;
        break;
      case Seen::Blue:
        EXPECT_LE(red_part, 2u) << std::hex << seen;
        EXPECT_GE(blue_part, 253u) << std::hex << seen;
        break;
      case Seen::Red:
        EXPECT_GE(red_part, 253u) << std::hex << seen;
        EXPECT_LE(blue_part, 2u) << std::hex << seen;
        break;
    }
    // A picture read nearest and clamped keeps its own sampling: the left
    // edge reads the first texel alone.
    device_->set_texture(0, clamped);
    draw(stretched);
    EXPECT_EQ(pixel(0, 60), 0xFFFF0000u);
  }
  device_->release_texture(mipped);
  device_->release_texture(clamped);
}

TEST_F(GlDrawTest, BlendingAlphaTestAndDepthFollowTheRenderStates) {
  device_->clear(gfx::kClearTarget, 0xFF0000FF, 1.0f, 0);
  device_->set_render_state(gfx::RenderState::AlphaBlendEnable, 1);
  device_->set_render_state(gfx::RenderState::SrcBlend, gfx::kBlendSrcAlpha);
  device_->set_render_state(gfx::RenderState::DestBlend, gfx::kBlendInvSrcAlpha);
  // 0x80 is alpha 128/255 over blue: red ends near 255 * 0.502 = 128 and blue near 255 * 0.498 =
  // 127.
  draw(rectangle(-1, 1, 1, -1, 0.5f, 0x80FF0000));
  const std::uint32_t mixed = pixel(80, 60);
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 2);
  device_->set_render_state(gfx::RenderState::AlphaBlendEnable, 0);

  // Alpha test: only alpha above 128 passes.
  device_->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 1);
  device_->set_render_state(gfx::RenderState::AlphaFunc, gfx::kCompareGreater);
  device_->set_render_state(gfx::RenderState::AlphaRef, 128);
  // Alpha 0x60 is 96, not above 128, so the left half stays black; 0xC0 (192) on the right passes.
  draw(rectangle(-1, 1, 0, -1, 0.5f, 0x60FF0000));
  draw(rectangle(0, 1, 1, -1, 0.5f, 0xC000FF00));
  // The alpha byte is masked off: only the colour shows whether the square was drawn.
  EXPECT_EQ(pixel(40, 60) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(pixel(120, 60) & 0xFFFFFF, 0x00FF00u);
  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 0);

  // Depth: the nearer square wins whatever the order, unless z is off.
  device_->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  // Red at z 0.2 is nearer; green at 0.6, drawn after it, loses the depth test while z is on.
  draw(rectangle(-1, 1, 1, -1, 0.2f, 0xFFFF0000));
  draw(rectangle(-1, 1, 1, -1, 0.6f, 0xFF00FF00));
  EXPECT_EQ(pixel(80, 60), 0xFFFF0000u);
  device_->set_render_state(gfx::RenderState::ZEnable, 0);
  draw(rectangle(-1, 1, 1, -1, 0.6f, 0xFF00FF00));
  EXPECT_EQ(pixel(80, 60), 0xFF00FF00u);
}

// With the alpha test off the device draws through a build of the program
// without the test; a uniform set in either state reaches the draws of both.
TEST_F(GlDrawTest, UniformsSetWithTheAlphaTestOnOrOffReachTheDrawsOfBoth) {
  const std::vector<Vertex> square = rectangle(-0.25f, 0.25f, 0.25f, -0.25f, 0.5f, 0);
  auto square_of = [&](std::uint32_t colour) {
    std::vector<Vertex> vertices = square;
    for (Vertex& v : vertices) v.colour = colour;
    return vertices;
  };
  // The compare and reference are render states shared by both builds, set once ahead of the
  // switching.
  device_->set_render_state(gfx::RenderState::AlphaFunc, gfx::kCompareGreater);
  device_->set_render_state(gfx::RenderState::AlphaRef, 128);

  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 1);
  set_transform(base::translation(-0.5f, 0.0f, 0.0f));
  draw(square_of(0xC000FF00));
  EXPECT_EQ(pixel(40, 60) & 0xFFFFFF, 0x00FF00u) << "passes the test, on the left";

  // The transform is set while the test is still on; the state is switched off only afterwards, so
  // the build without the test has to pick it up.
  set_transform(base::translation(0.5f, 0.0f, 0.0f));
  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 0);
  // Alpha 0x60 would fail the test, so green on the right proves the test really is off.
  draw(square_of(0x60FF0000));
  EXPECT_EQ(pixel(120, 60) & 0xFFFFFF, 0xFF0000u)
      << "the test off: drawn, where the transform set with it on says";

  // Here the order is reversed: the transform is set with the test off, then the test is switched
  // on.
  set_transform(base::translation(-0.5f, 0.0f, 0.0f));
  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 1);
  // Cleared so the failing draw below can be seen to leave nothing.
  device_->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  draw(square_of(0x600000FF));
  EXPECT_EQ(pixel(40, 60) & 0xFFFFFF, 0x000000u) << "the test on again: too clear to pass";
  draw(square_of(0xC00000FF));
  EXPECT_EQ(pixel(40, 60) & 0xFFFFFF, 0x0000FFu) << "where the transform set with the test off says";
  device_->set_render_state(gfx::RenderState::AlphaTestEnable, 0);
}

TEST_F(GlDrawTest, IndexedDrawsAddTheBaseVertex) {
  // Vertices 0..5 are the red left half and 6..11 the green right half.
  std::vector<Vertex> vertices = rectangle(-1, 1, 0, -1, 0.5f, 0xFFFF0000);
  const std::vector<Vertex> right = rectangle(0, 1, 1, -1, 0.5f, 0xFF00FF00);
  vertices.insert(vertices.end(), right.begin(), right.end());
  ASSERT_TRUE(device_->update_vertex_buffer(
      buffer_, 0,
      std::span(reinterpret_cast<const std::uint8_t*>(vertices.data()), vertices.size() * sizeof(Vertex))));
  // The first three indices are never read: the draw starts at index 3, and indices 0..5 plus base
  // vertex 6 pick the green half.
  const std::uint16_t indices[] = {0, 0, 0, 0, 1, 2, 3, 4, 5};
  // 9 indices of 2 bytes: an 18-byte index buffer.
  const gfx::IndexBufferHandle index_buffer = device_->create_index_buffer(sizeof indices);
  ASSERT_TRUE(index_buffer);
  ASSERT_TRUE(device_->update_index_buffer(
      index_buffer, 0, std::span(reinterpret_cast<const std::uint8_t*>(indices), sizeof indices)));
  // Offset 10 plus 18 bytes runs past the 18-byte buffer, so the update is refused.
  EXPECT_FALSE(device_->update_index_buffer(
      index_buffer, 10, std::span(reinterpret_cast<const std::uint8_t*>(indices), sizeof indices)));
  device_->set_index_buffer(index_buffer);
  // Indices 3..8 with base vertex 6: the right-hand square only.
  device_->draw_indexed(gfx::PrimitiveType::TriangleList, 6, 3, 2);
  EXPECT_EQ(pixel(40, 60), 0xFF000000u);
  EXPECT_EQ(pixel(120, 60), 0xFF00FF00u);
  device_->release_index_buffer(index_buffer);
}

// A program made after another was released takes the freed slot; the
// uniforms it finds are its own, not the released program's dead ones.
TEST_F(GlDrawTest, AProgramInTheSlotOfAReleasedOneSetsItsOwnUniforms) {
  std::string error;
  // The uniform set on this program dies with it when it is released.
  const gfx::ProgramHandle first = device_->create_program(kVertexShader, fragment_shader(), &error);
  ASSERT_TRUE(first) << error;
  const base::Matrix identity = base::identity();
  device_->set_uniform(device_->find_uniform(first, "u_transform"), std::span(&identity, 1));
  device_->release_program(first);

  const gfx::ProgramHandle second = device_->create_program(kVertexShader, fragment_shader(), &error);
  ASSERT_TRUE(second) << error;
  ASSERT_EQ(second.id, first.id) << "the freed slot is taken again";
  // Set on the device before its uniforms are looked up and set, so the draw runs through it.
  device_->set_program(second);
  const gfx::UniformHandle transform = device_->find_uniform(second, "u_transform");
  ASSERT_TRUE(transform);
  device_->set_uniform(transform, std::span(&identity, 1));
  const std::int32_t off = 0;
  device_->set_uniform(device_->find_uniform(second, "u_textured"), std::span(&off, 1));
  draw(rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFF));
  // White across the window shows the draw went through the second program with the transform set
  // on it.
  EXPECT_EQ(pixel(80, 60), 0xFFFFFFFFu) << "drawn with its transform";
  device_->release_program(second);
}

TEST_F(GlDrawTest, ShaderErrorsAreReportedAsText) {
  std::string error;
  const gfx::ProgramHandle broken = device_->create_program(
      kVertexShader, "#version 330 core\nvoid main() { undefined_thing = 1; }\n", &error);
  EXPECT_FALSE(broken);
  // The error text names the shader stage that failed.
  EXPECT_NE(error.find("fragment"), std::string::npos) << error;
  // An unknown uniform name gives an empty handle.
  EXPECT_FALSE(device_->find_uniform(program_, "no_such_uniform"));
  const float value = 1.0f;
  device_->set_uniform(gfx::UniformHandle{}, std::span(&value, 1));  // does nothing
}

}  // namespace
