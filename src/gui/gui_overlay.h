#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "base/rect.h"
#include "gui/screen_program.h"
#include "gui/sprite_image.h"
#include "render/gdi_bitmap.h"

namespace gfx {
class Device;
}

namespace gui {

// Carries the GUI's work surface to the screen: the surface as 256 x 256
// tiles drawn at the panel's position, translucent. Pixels of exactly the
// colour key show the scene; all others are the panel's colour at the
// panel opacity over the scene. Only the changed rectangles are copied and
// uploaded, every time with the colour key.
class GuiOverlay {
 public:
  static constexpr std::int32_t kTileSize = 256;

  explicit GuiOverlay(gfx::Device& device);

  // The tiles of the whole surface; `colour_key` is a Windows colour value.
  bool build(const render::GdiBitmap& surface, std::uint32_t colour_key, float opacity);
  // Copies and uploads the changed rectangles (clipped to the surface).
  void upload(const render::GdiBitmap& surface, std::span<const base::Rect> changed);
  void set_position(std::int32_t x, std::int32_t y);
  void set_opacity(float opacity);
  void draw();

  const SpriteImage& sprite() const { return sprite_; }
  // The program the panel draws with, for other screen-space texts of the
  // GUI.
  ScreenProgram& program() { return program_; }
  // How many tile uploads happened (for measuring).
  std::uint64_t uploads() const { return uploads_; }

 private:
  // The surface's pixels in `part` into the bits (rows of B, G, R bytes).
  void copy_bits(const render::GdiBitmap& surface, const base::Rect& part);
  PixelSource source() const;

  ScreenProgram program_;
  SpriteImage sprite_;
  std::vector<std::uint8_t> bits_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::uint32_t pitch_ = 0;
  std::uint32_t key_argb_ = 0;
  std::uint64_t uploads_ = 0;
};

}  // namespace gui
