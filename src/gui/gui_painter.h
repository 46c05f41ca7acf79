#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "gui/skin_image.h"
#include "platform/font_service.h"
#include "render/gdi_bitmap.h"
#include "render/gdi_text.h"

namespace gui {

// The toolkit's own format bit: the text always stays on one line (drawn
// with an ellipsis where it is cut).
inline constexpr std::uint32_t kAlwaysSingleLine = 0x8000;

// Element states, which pick a style's colour.
enum ElementState : std::int32_t {
  kStateNormal = 0,
  kStateHover = 1,
  kStatePressed = 2,
  kStateDisabled = 3,
  kStateSelected = 4,
};

// How a text of an element is drawn: its font (an index into the painter's
// fonts), one colour per state, a shadow and the draw_text format. Colours
// are Windows colour values.
struct TextStyle {
  std::int32_t font = 0;
  std::array<std::uint32_t, 5> colours{};
  std::uint32_t shadow_colour = 0;
  std::int32_t shadow_x = 0;
  std::int32_t shadow_y = 0;
  std::uint32_t format = 0;
};

// The skin image slots.
enum class SkinSlot : std::size_t {
  CheckMark,
  CheckBox,
  Unused2,  // never loaded
  Unused3,  // never loaded
  ButtonFace,
  SliderTrack,
  SliderThumb,
  ScrollUp,
  ScrollDown,
  ScrollTrack,
  ScrollThumb,
  ComboButton,
};
inline constexpr std::size_t kSkinSlots = 12;

// Skin part kinds: the face an element's kind draws.
namespace part {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kButton = 2;
inline constexpr std::int32_t kGroupCaption = 3;
inline constexpr std::int32_t kCheckBox = 4;
inline constexpr std::int32_t kSlider = 8;
inline constexpr std::int32_t kSliderTrack = 9;
inline constexpr std::int32_t kSliderThumb = 10;
inline constexpr std::int32_t kScrollBar = 11;
inline constexpr std::int32_t kScrollUp = 12;
inline constexpr std::int32_t kScrollDown = 13;
inline constexpr std::int32_t kScrollTrack = 14;
inline constexpr std::int32_t kScrollThumb = 15;
inline constexpr std::int32_t kList = 16;
inline constexpr std::int32_t kListBody = 17;
inline constexpr std::int32_t kCombo = 18;
inline constexpr std::int32_t kComboButton = 19;
}  // namespace part

// A one-pixel solid pen of one colour.
struct Pen {
  std::uint32_t colour = 0;
  std::int32_t width = 1;
};

// Draws the GUI's work surfaces: lines, frames and fills, texts in the
// styles, and the skin parts of the controls. One object for the program
// (painter()); the GUI fills its fonts, styles and skin when the skin loads.
class GuiPainter {
 public:
  // Fonts: owned by the painter. add_font returns the new index.
  std::int32_t add_font(std::unique_ptr<platform::Font> font, std::int32_t height);
  void clear_fonts() { fonts_.clear(); }
  std::int32_t font_count() const { return static_cast<std::int32_t>(fonts_.size()); }
  // The font of an index; an index out of range gives font 0 (the surface's
  // current font), nullptr when there is none at all.
  platform::Font* font(std::int32_t index) const;
  std::int32_t font_height(std::int32_t index) const;
  // The text as one line in a font: 0 x 0 for an empty text or no font.
  render::TextSize text_extent(std::string_view text, std::int32_t font) const;

  // Styles. style() gives the default style (font 0, colours 0, no shadow,
  // format DT_VCENTER) for an index out of range.
  std::int32_t add_style(const TextStyle& style);
  void clear_styles() { styles_.clear(); }
  std::int32_t style_count() const { return static_cast<std::int32_t>(styles_.size()); }
  const TextStyle& style(std::int32_t index) const;
  // nullptr out of range.
  TextStyle* mutable_style(std::int32_t index);
  // Replaces the five state colours and the shadow colour (in that order).
  void set_style_colours(std::int32_t index, const std::array<std::uint32_t, 6>& colours);

  // The cached pen of a colour, made on first use.
  const Pen& pen(std::uint32_t colour);
  std::size_t pen_count() const { return pens_.size(); }

  // A line from (x1, y1) towards (x2, y2), the end point left out.
  void line(render::GdiBitmap& surface, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
            std::uint32_t colour);
  // The outline of rect as two L-shaped polylines: bottom-left, top-left,
  // top-right in the first colour, then on to bottom-right and back to
  // bottom-left in the second, the right and bottom edges moved by `extend`
  // (-1 puts them on the rectangle's last column and row); then rect
  // shrinks by one pixel on each side.
  void frame(render::GdiBitmap& surface, base::Rect& rect, std::uint32_t top_left, std::uint32_t bottom_right,
             std::int32_t extend);
  void fill(render::GdiBitmap& surface, const base::Rect& rect, std::uint32_t colour);

  // A text in a rectangle: one vertically centred line when it is narrower
  // than the rectangle or the format asks for a single line; otherwise
  // word-wrapped, the block centred vertically when the rectangle is tall
  // enough (else wrapped from the top, left-aligned). Returns the text's
  // one-line width, 0 for an empty text.
  std::int32_t draw_text(render::GdiBitmap& surface, std::string_view text, const base::Rect& rect,
                         std::int32_t font, std::uint32_t colour, std::uint32_t format);
  // An element's text in its style and state, the rectangle's left moved by
  // x_shift: without a shadow, states 2 to 4 draw one pixel right and down;
  // with one, the shadow first (its offset mirrored in some states) and the
  // text over it. Returns the text's width.
  std::int32_t draw_element_text(render::GdiBitmap& surface, std::string_view text, std::int32_t style,
                                 std::int32_t state, const base::Rect& rect, std::int32_t x_shift);
  // The size an element's text takes in its style: the text's extent plus
  // the absolute shadow offsets, plus one pixel each way above state 1.
  render::TextSize measure_element_text(std::string_view text, std::int32_t style, std::int32_t state) const;

  // Draws the skin part of a kind for a state in the rectangle; `flag` is
  // the check box's checked state. Kinds without a picture, and empty
  // slots, draw nothing.
  void draw_skin_part(std::int32_t kind, render::GdiBitmap& surface, const base::Rect& rect, std::int32_t state,
                      bool flag) const;

  SkinImage& skin(SkinSlot slot) { return skins_[static_cast<std::size_t>(slot)]; }
  const SkinImage& skin(SkinSlot slot) const { return skins_[static_cast<std::size_t>(slot)]; }

  // Where the combo button and the check box picture sit against their
  // rectangle.
  std::int32_t combo_offset_x = -1;
  std::int32_t combo_offset_y = 1;
  std::int32_t check_offset_x = 0;
  std::int32_t check_offset_y = 0;

 private:
  struct FontEntry {
    std::unique_ptr<platform::Font> font;
    std::int32_t height = 0;
  };
  std::vector<Pen> pens_;
  std::vector<FontEntry> fonts_;
  std::vector<TextStyle> styles_;
  TextStyle default_style_{0, {}, 0, 0, 0, render::dt::kVCenter};
  std::array<SkinImage, kSkinSlots> skins_;
};

// The program's painter.
GuiPainter& painter();

}  // namespace gui
