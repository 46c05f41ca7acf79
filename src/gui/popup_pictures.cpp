/*
 * Loads three pictures from the "System" resources into textures and draws them as screen-space
 * quads over the scene: the toolbar strip with its hover highlight and tooltip, a wait indicator,
 * and the hint balloon built from slices. All quads share one ScreenProgram, and each draw wraps
 * its quads in apply_overlay_state and restore_state so the device's state is put back afterwards.
 * place_balloon must run before draw_balloon, since it fills the quads and the count that the draw
 * uses. A picture that failed to load has an empty texture, and the draw that needs it returns
 * early.
 */
#include "gui/popup_pictures.h"

#include <algorithm>
#include <vector>

#include "render/packed_dib.h"
#include "render/system_resource.h"

namespace gui {

ScreenPicture load_screen_picture(gfx::Device& device, std::string_view program_folder, std::string_view name) {
  ScreenPicture picture;
  const std::optional<render::Block> file = render::read_system_resource(program_folder, name);
  render::PackedDib dib;
  // A missing file or an unreadable image returns an empty picture: no texture and a size of 0 x
  // 0.
  if (!file || !dib.load_image(name, file->bytes())) return picture;
  const std::int32_t width = dib.surface_width();
  const std::int32_t height = dib.surface_height();
  if (width <= 0 || height <= 0) return picture;
  // Four bytes per pixel, multiplied in size_t so a large image cannot overflow int: 256 x 64
  // gives 65536 bytes.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::size_t at = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t argb = dib.surface_pixel(x, y);
      // Only 32-bit images keep their own alpha; any other depth is made fully opaque.
      if (dib.bits() != 32) argb |= 0xFF000000u;
      // Low byte first, so 0xAARRGGBB lands as B, G, R, A, which matches PixelOrder::Bgra.
      for (int b = 0; b < 4; ++b) bytes[at++] = static_cast<std::uint8_t>(argb >> (8 * b));
    }
  }
  picture.texture = device.create_texture(gfx::TextureDesc{width, height, 1, gfx::TextureSampling::PointClamp},
                                          gfx::PixelOrder::Bgra, bytes);
  picture.width = width;
  picture.height = height;
  return picture;
}

// program_ is declared first, so it is built before the quads that hold a reference to it, and it
// is destroyed after them, while their destructors still reach its device.
PopupPictures::PopupPictures(gfx::Device& device)
    : program_(device),
      strip_quad_(program_),
      highlight_quad_(program_),
      tooltip_quad_(program_),
      wait_quad_(program_),
      balloon_quads_{ScreenQuad(program_), ScreenQuad(program_), ScreenQuad(program_)} {}

PopupPictures::~PopupPictures() {
  gfx::Device& device = program_.device();
  // Only the textures are released here; each quad releases its own vertex buffer in its
  // destructor.
  for (ScreenPicture* picture : {&strip_, &tooltips_, &balloon_}) {
    if (picture->texture) device.release_texture(picture->texture);
  }
}

void PopupPictures::load(std::string_view program_folder) {
  gfx::Device& device = program_.device();
  strip_ = load_screen_picture(device, program_folder, "ToolBar.tga");
  tooltips_ = load_screen_picture(device, program_folder, "TT.tga");
  balloon_ = load_screen_picture(device, program_folder, "PopHint.tga");
}

void PopupPictures::draw_toolbar(const PopupToolbar& toolbar, int icon_count, std::int32_t strip_height,
                                 std::int32_t tooltip_height) {
  // Nothing is drawn without the strip picture or while the toolbar's opacity is 0.
  if (!strip_ || !toolbar.visible()) return;
  const base::Rect strip = toolbar.strip_rect();
  // Kept at least 1 so the icon's u range below never divides by zero.
  const float strip_width = static_cast<float>(std::max(1, strip.width()));
  program_.apply_overlay_state();
  strip_quad_.set_rect(strip.left, strip.top, strip.width(), strip_height, false);
  // The strip uses the top half of the picture; the highlight takes the same columns from the
  // bottom half.
  strip_quad_.set_texture_rect(0.0f, 0.0f, 1.0f, 0.5f, false);
  strip_quad_.set_alpha(toolbar.opacity());
  strip_quad_.draw(strip_.texture);
  const int icon = toolbar.hovered();
  if (icon >= 0) {
    const base::Rect r = toolbar.icon_rect(icon);
    // The icon's place in the strip becomes a fraction of its width: with the strip at left 100
    // and 258 wide, icon 1 at x 152..203 gives u 52/258 to 103/258.
    const float u0 = static_cast<float>(r.left - strip.left) / strip_width;
    const float u1 = static_cast<float>(r.right - strip.left) / strip_width;
    highlight_quad_.set_rect(r.left, r.top, r.width(), strip_height, false);
    highlight_quad_.set_texture_rect(u0, 0.5f, u1, 1.0f, false);
    highlight_quad_.set_alpha(toolbar.opacity());
    highlight_quad_.draw(strip_.texture);
    if (tooltips_ && icon_count > 0) {
      // The tooltip picture is split into icon_count equal columns: with 5 icons, icon 2 takes u
      // 0.4 to 0.6. The label sits just below the icon and is as wide as it.
      const float column = 1.0f / static_cast<float>(icon_count);
      tooltip_quad_.set_rect(r.left, r.top + strip_height, r.width(), tooltip_height, false);
      tooltip_quad_.set_texture_rect(column * static_cast<float>(icon), 0.0f, column * static_cast<float>(icon + 1),
                                     1.0f, false);
      tooltip_quad_.set_alpha(toolbar.opacity());
      tooltip_quad_.draw(tooltips_.texture);
    }
  }
  program_.restore_state();
}

void PopupPictures::draw_wait(std::int32_t x, std::int32_t y, float progress, float size) {
  if (!balloon_ || progress <= 0.0f) return;
  // The side is rounded to the nearest pixel, so size 64 at progress 0.5 gives 32. A progress so
  // small that the side rounds to 0 draws nothing.
  const auto side = static_cast<std::int32_t>(size * progress + 0.5f);
  if (side <= 0) return;
  program_.apply_overlay_state();
  // Centred on (x, y) by half the side; an odd side of 33 puts the corner 16 pixels up and to the
  // left.
  wait_quad_.set_rect(x - side / 2, y - side / 2, side, side, false);
  // Progress is also the opacity, and set_alpha keeps the quad's RGB.
  wait_quad_.set_alpha(progress);
  wait_quad_.draw(balloon_.texture);
  program_.restore_state();
}

void PopupPictures::place_balloon(const base::Rect& area) {
  const BalloonSlices slices = balloon_slices(area);
  // Only the first `count` quads are set here and later drawn; each covers the picture's full
  // height.
  balloon_count_ = slices.count;
  for (int i = 0; i < slices.count; ++i) {
    const BalloonSlice& s = slices.slice[static_cast<std::size_t>(i)];
    ScreenQuad& quad = balloon_quads_[static_cast<std::size_t>(i)];
    quad.set_rect(s.rect.left, s.rect.top, s.rect.width(), s.rect.height(), false);
    quad.set_texture_rect(s.u0, 0.0f, s.u1, 1.0f);
  }
}

void PopupPictures::draw_balloon() {
  // Nothing is drawn without the balloon picture or before place_balloon has produced any slices.
  if (!balloon_ || balloon_count_ == 0) return;
  program_.apply_overlay_state();
  for (int i = 0; i < balloon_count_; ++i) balloon_quads_[static_cast<std::size_t>(i)].draw(balloon_.texture);
  program_.restore_state();
}

}  // namespace gui
