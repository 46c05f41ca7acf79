/*
 * Reads a layout's positions and colours from a text table by fixed keys into LayoutInfo, turning
 * x y width height entries into edge rectangles. load fills a temporary table from a file and
 * hands it to read. clamp_to is a separate step the caller takes afterwards to fit everything to
 * the GUI's size.
 */
#include "gui/layout_info.h"

#include <algorithm>

#include "render/text_table.h"

namespace gui {

bool read_xywh(const render::TextTable& table, int id, base::Rect& out) {
  base::Rect raw;  // read as four numbers: x, y, width, height
  if (!table.rect(id, raw)) return false;
  // Width and height arrive in right and bottom; a negative size rejects the entry and leaves out
  // unchanged. The entry 10 20 30 40 gives left 10, top 20, right 40, bottom 60.
  if (raw.right < 0 || raw.bottom < 0) return false;
  out = base::Rect{raw.left, raw.top, base::wrapping_add(raw.left, raw.right), base::wrapping_add(raw.top, raw.bottom)};
  return true;
}

void LayoutInfo::read(const render::TextTable& table) {
  int x = 0;
  int y = 0;
  // The logo moves only when the pair is read.
  if (table.pair(kLogoPosition, x, y)) logo = Point{x, y};
  read_xywh(table, kPageArea, page_area);
  read_xywh(table, kHintLine, hint_line);
  // Slots the table lacks keep their earlier values, such as the zeroed default rectangles.
  for (int i = 0; i < kPageButtonSlots; ++i) read_xywh(table, kPageButtons + i, page_buttons[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kCommandButtonSlots; ++i) {
    read_xywh(table, kCommandButtons + i, command_buttons[static_cast<std::size_t>(i)]);
  }
  // Colour keys run on from kTextColours, one per state: 9050 for normal through 9055 for shadow.
  for (std::size_t i = 0; i < text_colours.size(); ++i) {
    table.colour(kTextColours + static_cast<int>(i), text_colours[i]);
  }
  table.colour(kStyle2Text, style2_text);
  table.colour(kStyle2Shadow, style2_shadow);
  table.colour(kBalloonText, balloon_text);
  table.colour(kTransparent, transparent);
}

bool LayoutInfo::load(const std::string& path) {
  render::TextTable table;
  if (!table.load(nullptr, path.c_str(), true)) return false;
  read(table);
  return true;
}

void LayoutInfo::clamp_to(std::int32_t gui_width, std::int32_t gui_height) {
  const base::Rect gui{0, 0, gui_width, gui_height};
  auto clamp = [&gui](base::Rect& r) { r = base::intersect(r, gui); };
  clamp(page_area);
  clamp(hint_line);
  for (base::Rect& r : page_buttons) clamp(r);
  for (base::Rect& r : command_buttons) clamp(r);
  // The logo stays on a pixel inside the GUI; the max with 0 keeps the upper bound from dropping
  // below the lower one for a GUI of zero size.
  logo.x = std::clamp(logo.x, 0, std::max(gui_width - 1, 0));
  logo.y = std::clamp(logo.y, 0, std::max(gui_height - 1, 0));
}

}  // namespace gui
