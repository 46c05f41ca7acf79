/*
 * Lays out and draws the logo sprite and the information and help text boxes over the scene, all
 * on one screen program and the bold font made in the constructor. place stores the view and the
 * back-buffer size, and load_logo and set_help_text later re-place their item from those stored
 * values, so these calls may come in any order. The information box is built once with its
 * statistics glyphs, and after that only its text is replaced.
 */
#include "host/aquarium_overlays.h"

#include <algorithm>

#include "render/system_resource.h"

namespace host {
namespace {

constexpr int kLogoAnchor = 1;  // bottom-left
constexpr std::int32_t kLogoMargin = 8;
constexpr std::int32_t kBoxFontHeight = -16;
constexpr std::int32_t kBoxFontWeight = 700;
// The information box's statistics change their digits every second: they
// are on the glyph pages from the start, so a new rate never builds pages.
constexpr std::string_view kStatisticsGlyphs = "0123456789.:x()";

}  // namespace

// For area (0, 0)-(800, 600), anchor 1 and margin 8, the point is (8, 592) with fractions (0, 1),
// so the picture's bottom-left corner sits there; any other code gives the centre, (400, 300).
AnchorPlacement anchor_placement(const base::Rect& area, int anchor, std::int32_t margin) {
  switch (anchor) {
    case 0: return {area.left + margin, area.top + margin, 0.0f, 0.0f};
    case 1: return {area.left + margin, area.bottom - margin, 0.0f, 1.0f};
    case 16: return {area.right - margin, area.top + margin, 1.0f, 0.0f};
    case 17: return {area.right - margin, area.bottom - margin, 1.0f, 1.0f};
    default: return {area.left + area.width() / 2, area.top + area.height() / 2, 0.5f, 0.5f};
  }
}

gui::TextBoxStyle information_box_style() {
  gui::TextBoxStyle style;
  style.text_colour = 0xFFFFFF00;
  style.box = true;
  style.box_colour = 0x90000000;
  style.padding_x = 8;
  style.padding_y = 6;
  style.shadow = true;
  style.shadow_colour = 0xFF000000;
  style.line_spacing = 2;
  return style;
}

gui::TextBoxStyle help_box_style() {
  gui::TextBoxStyle style;
  style.text_colour = 0xFFFFFFFF;
  style.box = true;
  style.box_colour = 0xC0102030;
  style.padding_x = 18;
  style.padding_y = 14;
  style.shadow = true;
  style.shadow_colour = 0xFF000000;
  style.line_spacing = 5;
  return style;
}

AquariumOverlays::AquariumOverlays(gfx::Device& device, platform::FontService& fonts, const std::string& face)
    : program_(device),
      font_(fonts.create_font(platform::FontRequest{face, kBoxFontHeight, kBoxFontWeight, false})),
      logo_(program_),
      info_(program_),
      help_(program_) {
  info_.set_style(information_box_style());
  help_.set_style(help_box_style());
}

AquariumOverlays::~AquariumOverlays() = default;

bool AquariumOverlays::load_logo(std::string_view program_folder) {
  // Cleared first, so a failed reload leaves no earlier logo to draw.
  logo_loaded_ = false;
  std::optional<render::Block> file = render::read_system_resource(program_folder, "Logo.tga");
  if (!file || !logo_.load_from_file_in_memory(file->bytes(), nullptr, 0, 256)) return false;
  logo_loaded_ = true;
  // Uses the values from the last place call; before any call, these are the default rectangle and
  // zero sizes.
  place(view_, width_, height_);
  return true;
}

void AquariumOverlays::place(const base::Rect& view, std::int32_t width, std::int32_t height) {
  view_ = view;
  width_ = width;
  height_ = height;
  if (logo_loaded_) {
    const AnchorPlacement at = anchor_placement(view, kLogoAnchor, kLogoMargin);
    logo_.set_anchor(at.fx, at.fy);
    logo_.set_position(at.x, at.y);
  }
  const gui::TextBoxStyle info_style = information_box_style();
  info_.move_to(view.left + info_style.padding_x, view.top + info_style.padding_y, true);
  place_help();
}

void AquariumOverlays::place_help() {
  const gui::TextBoxStyle style = help_box_style();
  const render::TextSize size = help_.extent();
  // Width 800, text 300 wide and padding 18 give a box 336 wide, a corner at 232 and a position of
  // 250; a box larger than the buffer is held at 0 instead of going negative.
  const std::int32_t box_width = size.cx + 2 * style.padding_x;
  const std::int32_t box_height = size.cy + 2 * style.padding_y;
  help_.move_to(std::max((width_ - box_width) / 2, 0) + style.padding_x,
                std::max((height_ - box_height) / 2, 0) + style.padding_y, true);
}

void AquariumOverlays::set_info_text(std::string_view text) {
  if (!font_) return;
  // Without a font the text is dropped; texts after the first reuse the pages already built.
  if (!info_.built()) {
    info_.build(text, nullptr, *font_, kStatisticsGlyphs);
  } else {
    info_.set_text(text);
  }
}

void AquariumOverlays::set_help_text(std::string_view text) {
  // Only a changed text rebuilds and re-centres the box, since the box's size follows its text.
  if (!font_ || text == help_.text()) return;
  help_.build(text, nullptr, *font_);
  place_help();
}

void AquariumOverlays::draw(bool info, bool help) {
  if (!program_.ok()) return;
  // restore_state undoes this after the draws, so drawing after the overlays is not left in the
  // overlay state.
  program_.apply_overlay_state();
  if (logo_loaded_) logo_.draw();
  if (info) info_.draw();
  if (help) help_.draw();
  program_.restore_state();
}

}  // namespace host
