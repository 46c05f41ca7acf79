#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/rect.h"
#include "gui/screen_program.h"
#include "gui/sprite_image.h"
#include "gui/texture_text.h"
#include "platform/font_service.h"

namespace host {

// Where an anchored picture goes in a rectangle: the point and the anchor
// fractions of the picture that sit there. Anchor codes: 0 top-left, 1
// bottom-left, 16 top-right, 17 bottom-right, anything else centred; the
// corners keep `margin` pixels from the edges.
struct AnchorPlacement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  float fx = 0.5f;
  float fy = 0.5f;
};
AnchorPlacement anchor_placement(const base::Rect& area, int anchor, std::int32_t margin);

// The looks of the two boxes.
gui::TextBoxStyle information_box_style();
gui::TextBoxStyle help_box_style();

// What the aquarium draws over its scene on the main device: the logo, the
// information box and the help box, in that order, with the overlay state.
// Made with the device objects, dropped with them.
class AquariumOverlays {
 public:
  // The boxes use a bold font of 16 pixels of `face`.
  AquariumOverlays(gfx::Device& device, platform::FontService& fonts, const std::string& face);
  ~AquariumOverlays();
  AquariumOverlays(const AquariumOverlays&) = delete;
  AquariumOverlays& operator=(const AquariumOverlays&) = delete;

  // "Logo.tga" of the program's System resources; false (no logo) when it
  // is missing or does not read.
  bool load_logo(std::string_view program_folder);
  // The logo at the view's bottom-left corner, the information box at its
  // top-left corner, the help box in the middle of the back buffer.
  void place(const base::Rect& view, std::int32_t width, std::int32_t height);

  // New texts; a text equal to the one shown costs nothing.
  void set_info_text(std::string_view text);
  void set_help_text(std::string_view text);

  void draw(bool info, bool help);

  gui::ScreenProgram& program() { return program_; }
  bool has_logo() const { return logo_loaded_; }
  const gui::SpriteImage& logo() const { return logo_; }
  const gui::TextureText& info_box() const { return info_; }
  const gui::TextureText& help_box() const { return help_; }

 private:
  void place_help();

  gui::ScreenProgram program_;
  std::unique_ptr<platform::Font> font_;
  gui::SpriteImage logo_;
  bool logo_loaded_ = false;
  gui::TextureText info_;
  gui::TextureText help_;
  base::Rect view_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace host
