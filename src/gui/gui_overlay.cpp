/*
 * Keeps a packed copy of the GUI surface, three bytes per pixel, and hands it to a sprite that
 * tiles and uploads it. build sizes and fills the copy and loads the sprite with the colour key as
 * an opaque ARGB value. upload refreshes only the changed rectangles and uploads again only when
 * at least one of them touches the surface. draw wraps the sprite's draw in the program's overlay
 * state.
 */
#include "gui/gui_overlay.h"

#include "render/pixel_surface.h"

namespace gui {

GuiOverlay::GuiOverlay(gfx::Device& device) : program_(device), sprite_(program_) {}

bool GuiOverlay::build(const render::GdiBitmap& surface, std::uint32_t colour_key, float opacity) {
  if (surface.empty() || !program_.ok()) return false;
  width_ = surface.width();
  height_ = surface.height();
  // Each row holds 3 bytes per pixel, rounded up to a multiple of 4: a width of 10 gives (240 +
  // 31) / 8 = 33, masked down to 32 bytes, of which 30 are used.
  pitch_ = ((static_cast<std::uint32_t>(width_) * 24 + 31) / 8) & ~3u;
  bits_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
  copy_bits(surface, base::Rect{0, 0, width_, height_});
  // The colour key is converted and given full alpha so it can be matched against the sprite's
  // ARGB pixels.
  key_argb_ = 0xFF000000u | render::rgb_of_colorref(colour_key & 0xFFFFFF);
  sprite_.set_anchor(0.0f, 0.0f);
  if (!sprite_.load_from_memory(source(), nullptr, key_argb_, kTileSize)) return false;
  ++uploads_;
  sprite_.set_opacity(opacity);
  return true;
}

PixelSource GuiOverlay::source() const {
  return PixelSource{bits_, width_, height_, render::PixelFormat::R8G8B8, pitch_};
}

void GuiOverlay::copy_bits(const render::GdiBitmap& surface, const base::Rect& part) {
  for (std::int32_t y = part.top; y < part.bottom; ++y) {
    std::uint8_t* row = bits_.data() + static_cast<std::size_t>(y) * pitch_ + static_cast<std::size_t>(part.left) * 3;
    for (std::int32_t x = part.left; x < part.right; ++x) {
      const std::uint32_t rgb = surface.pixel(x, y);
      *row++ = static_cast<std::uint8_t>(rgb);
      *row++ = static_cast<std::uint8_t>(rgb >> 8);
      *row++ = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
}

void GuiOverlay::upload(const render::GdiBitmap& surface, std::span<const base::Rect> changed) {
  // A surface of another size is ignored; build must run again before its pixels can be copied.
  if (surface.width() != width_ || surface.height() != height_) return;
  const base::Rect whole{0, 0, width_, height_};
  bool any = false;
  for (const base::Rect& rect : changed) {
    const base::Rect part = base::intersect(rect, whole);
    if (part.empty()) continue;
    copy_bits(surface, part);
    sprite_.mark_dirty(&part);
    any = true;
  }
  // Nothing is uploaded, and the counter stays the same, when every rectangle lies outside the
  // surface.
  if (!any) return;
  sprite_.upload_from_memory(source(), key_argb_);
  ++uploads_;
}

void GuiOverlay::set_position(std::int32_t x, std::int32_t y) { sprite_.set_position(x, y); }

void GuiOverlay::set_opacity(float opacity) { sprite_.set_opacity(opacity); }

void GuiOverlay::draw() {
  // The overlay state is restored afterwards, so drawing that follows does not inherit it.
  program_.apply_overlay_state();
  sprite_.draw();
  program_.restore_state();
}

}  // namespace gui
