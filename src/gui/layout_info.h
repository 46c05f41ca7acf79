#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/rect.h"
#include "gui/gui_element.h"

namespace render {
class TextTable;
}

namespace gui {

// Where a layout puts things and in which colours: read from the text file
// that goes with the layout's bitmap ("Layout/<name>.txt"). Rectangles are
// written as x y width height, colours as red green blue; colours are kept
// as Windows colour values (0x00BBGGRR).
struct LayoutInfo {
  static constexpr int kPageButtonSlots = 10;
  static constexpr int kCommandButtonSlots = 10;
  // Keys of the file.
  enum Key : int {
    kLogoPosition = 9000,
    kPageArea = 9008,
    kHintLine = 9009,
    kPageButtons = 9010,
    kCommandButtons = 9020,
    kTextColours = 9050,
    kStyle2Text = 9060,
    kStyle2Shadow = 9061,
    kBalloonText = 9062,
    kTransparent = 9099,
  };

  Point logo;
  base::Rect page_area;
  base::Rect hint_line;
  std::array<base::Rect, kPageButtonSlots> page_buttons{};
  std::array<base::Rect, kCommandButtonSlots> command_buttons{};
  // Normal, hover, pressed, disabled, selected, shadow.
  std::array<std::uint32_t, 6> text_colours{0xFFFFFF, 0xDEF46F, 0x3CA6E6, 0xB9B9B9, 0x80A480, 0x000000};
  std::uint32_t style2_text = 0xFFFFFF;
  std::uint32_t style2_shadow = 0x000000;
  std::uint32_t balloon_text = 0xFFFFFF;
  std::uint32_t transparent = 0xFFFFFF;
  // The bitmap's size; 0 without one.
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Takes the entries the table has; the others keep their defaults.
  void read(const render::TextTable& table);
  // Reads the text file at `path`; false (defaults kept) when it cannot.
  bool load(const std::string& path);
  // Cuts every rectangle to a GUI of this size, and the logo into it.
  void clamp_to(std::int32_t gui_width, std::int32_t gui_height);
};

// A rectangle of a table written as x y width height; false when the entry
// is missing or a size is negative.
bool read_xywh(const render::TextTable& table, int id, base::Rect& out);

}  // namespace gui
