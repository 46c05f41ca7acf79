#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "base/rect.h"
#include "gui/hint_balloon.h"
#include "gui/popup_toolbar.h"
#include "gui/screen_program.h"
#include "gui/screen_quad.h"

namespace gui {

// A picture of the "System" resources as a texture.
struct ScreenPicture {
  gfx::TextureHandle texture;
  std::int32_t width = 0;
  std::int32_t height = 0;
  explicit operator bool() const { return static_cast<bool>(texture); }
};

// What the GUI draws straight over the scene besides the panel: the pop-up
// toolbar with its highlight and tooltip ("ToolBar.tga", "TT.tga") and the
// hint balloon with its wait indicator ("PopHint.tga"). Made with the
// device; a missing picture leaves its part out.
class PopupPictures {
 public:
  explicit PopupPictures(gfx::Device& device);
  ~PopupPictures();
  PopupPictures(const PopupPictures&) = delete;
  PopupPictures& operator=(const PopupPictures&) = delete;

  void load(std::string_view program_folder);

  bool has_toolbar() const { return static_cast<bool>(strip_); }
  bool has_balloon() const { return static_cast<bool>(balloon_); }
  ScreenProgram& program() { return program_; }

  // The strip at its place and opacity, the hovered icon's highlight and
  // its tooltip label (`icon_count` columns of the tooltip picture, each
  // label tooltip_height high, just below the icon).
  void draw_toolbar(const PopupToolbar& toolbar, int icon_count, std::int32_t strip_height,
                    std::int32_t tooltip_height);
  // The wait indicator: the balloon picture as a square centred on the
  // cursor, `progress` (0 to 1) of `size` wide and as opaque.
  void draw_wait(std::int32_t x, std::int32_t y, float progress, float size);
  // The balloon behind the hint text at `area` (its quads are set by
  // place_balloon).
  void place_balloon(const base::Rect& area);
  void draw_balloon();

 private:

  ScreenProgram program_;
  ScreenPicture strip_;
  ScreenPicture tooltips_;
  ScreenPicture balloon_;
  ScreenQuad strip_quad_;
  ScreenQuad highlight_quad_;
  ScreenQuad tooltip_quad_;
  ScreenQuad wait_quad_;
  std::array<ScreenQuad, 3> balloon_quads_;
  int balloon_count_ = 0;
};

// Reads a picture of the "System" resources into a texture; an empty one
// when it is missing or does not read.
ScreenPicture load_screen_picture(gfx::Device& device, std::string_view program_folder, std::string_view name);

}  // namespace gui
