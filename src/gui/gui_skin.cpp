// The GUI's fonts, text styles and skin images.
#include <cstdlib>
#include <string>

#include "gui/gui_manager.h"
#include "gui/gui_painter.h"
#include "gui/language.h"
#include "gui/look.h"
#include "platform/font_service.h"
#include "render/data_folders.h"
#include "render/gdi_text.h"

namespace gui {
namespace {

// Ids of the "GUIInfo" table.
constexpr int kFontFace = 1001;
// The face read when kFontFace is missing; with neither face, Arial is used.
constexpr int kFallbackFace = 1002;
constexpr int kHeadingFont = 1005;  // height and weight
constexpr int kNormalFontHeight = 1006;
constexpr int kSmallFontHeight = 1007;

// A skin file, the number of frames its image is split into, and the slot it fills.
struct SkinEntry {
  const char* name;
  int frames;
  SkinSlot slot;
};
// Unused2 and Unused3 have no entry and are not loaded here.
constexpr SkinEntry kSkinImages[] = {
    {"SBUp.bmp", 4, SkinSlot::ScrollUp},       {"SBDw.bmp", 4, SkinSlot::ScrollDown},
    {"Check", 2, SkinSlot::CheckMark},         {"CheckBox", 4, SkinSlot::CheckBox},
    {"Button", 4, SkinSlot::ButtonFace},       {"SBThumb", 4, SkinSlot::ScrollThumb},
    {"SBTrack", 1, SkinSlot::ScrollTrack},     {"SLThumb", 4, SkinSlot::SliderThumb},
    {"SLTrack", 4, SkinSlot::SliderTrack},     {"Combo", 4, SkinSlot::ComboButton},
};

// Colours start at 0 and are set later, through set_style_colours or directly. One shadow value
// gives the same x and y offset.
TextStyle make_style(std::int32_t font, std::int32_t shadow, std::uint32_t format) {
  TextStyle style;
  style.font = font;
  style.shadow_x = shadow;
  style.shadow_y = shadow;
  style.format = format;
  return style;
}

}  // namespace

// Fonts, styles and skin images are built only on the first call (fonts_loaded_). Colours, offsets
// and the extra style are applied again on every call.
void GuiManager::load_fonts_styles_and_skin() {
  GuiPainter& p = painter();
  if (!fonts_loaded_) {
    fonts_loaded_ = true;
    load_table(TableType::GuiRect);
    load_table(TableType::GuiText);
    const render::TextTable& info = table(TableType::GuiInfo);
    int heading_height = -16;
    int heading_weight = 700;
    int normal_height = -15;
    int small_height = -12;
    info.pair(kHeadingFont, heading_height, heading_weight);
    info.integer(kNormalFontHeight, normal_height);
    info.integer(kSmallFontHeight, small_height);
    const char* face = info.text(kFontFace);
    if (face == nullptr) face = info.text(kFallbackFace);
    const std::string face_name = face != nullptr ? face : "Arial";

    p.clear_fonts();
    // Table heights may be negative; the absolute value is stored as the pixel height and passed
    // negated to the font service. With no font service, each slot still exists holding nullptr,
    // so the style font indices keep pointing at the right slots.
    auto add_font = [&](int height, int weight) {
      const std::int32_t pixels = std::abs(height);
      std::unique_ptr<platform::Font> font;
      if (fonts_ != nullptr) font = fonts_->create_font(platform::FontRequest{face_name, -pixels, weight});
      p.add_font(std::move(font), pixels);
    };
    // Styles refer to fonts by index, so this order is fixed: 0 normal, 1 heading, 2 normal, 3
    // bold, 4 small.
    add_font(normal_height, 400);
    add_font(heading_height, heading_weight);
    add_font(normal_height, 400);
    add_font(normal_height, 700);
    add_font(small_height, 400);

    using namespace render::dt;
    // Style indices come from this order; the colour loop and mutable_style(1) and (2) below
    // depend on them.
    p.clear_styles();
    p.add_style(make_style(0, 1, kWordBreak));
    p.add_style(make_style(1, 1, kCenter));
    p.add_style(make_style(4, 1, kRight | kVCenter | kAlwaysSingleLine));
    p.add_style(make_style(2, 0, kAlwaysSingleLine));
    p.add_style(make_style(0, 1, kCenter | kSingleLine));
    p.add_style(make_style(3, 1, kCenter | kSingleLine));
    p.add_style(make_style(0, 1, kAlwaysSingleLine));
    load_skin_images();
  }

  set_colour_key(layout_.transparent);
  const std::array<std::uint32_t, 6>& colours = layout_.text_colours;
  // The six layout colours go to every style except 2, whose normal colour and shadow come from
  // their own layout fields.
  for (int style : {0, 1, 3, 6, 4, 5}) p.set_style_colours(style, colours);
  if (TextStyle* hint = p.mutable_style(2)) {
    hint->colours[0] = layout_.style2_text;
    hint->shadow_colour = layout_.style2_shadow;
  }

  p.combo_offset_x = -3;
  p.combo_offset_y = 0;
  p.check_offset_y = 4;
  // With the seven styles above, the first call adds the engraved style as index 7 and sets style
  // 1's shadow to -1, up and left. Once eight styles exist, later calls leave them as they are.
  if (p.style_count() < 8) {
    if (TextStyle* buttons = p.mutable_style(1)) buttons->shadow_x = buttons->shadow_y = -1;
    TextStyle engraved = make_style(0, -1, render::dt::kCenter | render::dt::kSingleLine);
    engraved.colours = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0, 0};
    engraved.shadow_colour = 0x404040;
    p.add_style(engraved);
  }
  // Runs last, so every colour set above, the engraved style's included, passes through
  // safe_colour.
  keep_styles_off_key();
}

// A fallback look: one bold 15-pixel Arial font, and one centred style that is white in every
// state except disabled (grey). Only the button face image is loaded.
void GuiManager::minimal_skin() {
  GuiPainter& p = painter();
  p.clear_fonts();
  std::unique_ptr<platform::Font> font;
  if (fonts_ != nullptr) font = fonts_->create_font(platform::FontRequest{"Arial", -15, 700});
  p.add_font(std::move(font), 15);
  p.clear_styles();
  TextStyle style = make_style(0, 1, render::dt::kCenter);
  style.colours = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xB9B9B9, 0xFFFFFF};
  p.add_style(style);
  // Opens the folder only if it is not open yet, while load_skin_images opens it on every call.
  if (!skin_folder_.is_open()) skin_folder_.open(render::program_folder().str());
  render::PackedDib image;
  if (skin_folder_.load("Button", image)) {
    p.skin(SkinSlot::ButtonFace).load(image, 4, kSkinTransparent);
  } else {
    p.skin(SkinSlot::ButtonFace).reset();
  }
}

// Each listed slot is either loaded or reset, so a missing file leaves an empty slot, which
// draw_skin_part skips, instead of an old image.
void GuiManager::load_skin_images() {
  GuiPainter& p = painter();
  skin_folder_.open(render::program_folder().str());
  for (const SkinEntry& entry : kSkinImages) {
    render::PackedDib image;
    if (skin_folder_.load(entry.name, image)) {
      p.skin(entry.slot).load(image, entry.frames, kSkinTransparent);
    } else {
      p.skin(entry.slot).reset();
    }
  }
  skin_folder_.load("NoIcon.bmp", no_icon_);
  skin_folder_.load("MNote.tga", note_);
  skin_folder_.load("NoThis", unavailable_);
  skin_folder_.load("Logo.tga", logo_);
}

void GuiManager::keep_styles_off_key() {
  GuiPainter& p = painter();
  // i stays below style_count, so mutable_style returns a style and never nullptr here.
  for (std::int32_t i = 0; i < p.style_count(); ++i) {
    TextStyle* style = p.mutable_style(i);
    for (std::uint32_t& colour : style->colours) colour = safe_colour(colour);
    style->shadow_colour = safe_colour(style->shadow_colour);
  }
}

}  // namespace gui
