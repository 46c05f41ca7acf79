/*
 * Shared helpers for the settings pages. They cover labels that copy their control's look, greying
 * elements and drop-down lists in and out, and text with a shadow under it. They also paint the
 * sunken ground that draw_list_rows lays rows on, place a drop-down list from the control tables,
 * and list a folder's files sorted without regard to case. Each helper works only on what it is
 * given and keeps no state of its own.
 */
#include "pages/page_controls.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "gui/gui_painter.h"
#include "gui/language.h"
#include "gui/look.h"

namespace pages {

// Pressed shows as hover, so a label only ever takes one of three looks. set_state is called only
// when that look changes.
void ControlLabel::mirror(int control_state) {
  const int look = control_state == gui::kStateDisabled ? gui::kStateDisabled
                   : control_state == gui::kStateHover || control_state == gui::kStatePressed ? gui::kStateHover
                                                                                                 : gui::kStateNormal;
  if (look != state) set_state(look);
}

std::int32_t scroll_bar_width() { return gui::part_size(gui::part::kScrollTrack).width; }

std::int32_t draw_shadowed_text(render::GdiBitmap& surface, std::string_view text, const base::Rect& area,
                                std::int32_t font, int style, std::uint32_t colour, std::uint32_t format) {
  gui::GuiPainter& p = gui::painter();
  // The shadow goes first, one pixel right and down, so the text drawn next lies over it. Only the
  // second call's width is returned.
  p.draw_text(surface, text, base::offset(area, 1, 1), font, gui::safe_colour(gui::style_shadow_colour(style)), format);
  return p.draw_text(surface, text, area, font, gui::safe_colour(colour), format);
}

base::Rect draw_list_ground(render::GdiBitmap& surface, const base::Rect& area) {
  constexpr std::uint32_t kSunkenDark = 0x7F7F7F;
  constexpr std::uint32_t kSunkenLight = 0xE0E0E0;
  constexpr std::uint32_t kGround = 0x2A1A10;  // a deep blue-green behind the rows
  base::Rect inner = area;
  // inner is handed to draw_frame, then filled and returned as draw_frame leaves it, so the caller
  // lays its rows in that rectangle.
  gui::draw_frame(surface, inner, gui::safe_colour(kSunkenDark), gui::safe_colour(kSunkenLight));
  gui::fill_area(surface, inner, gui::safe_colour(kGround));
  return inner;
}

void enable_element(gui::GuiElement& element, bool on) {
  element.enabled = on;
  const int state = on ? gui::kStateNormal : gui::kStateDisabled;
  if (element.state != state) element.set_state(state);
}

void enable_combo(gui::ComboBox& combo, bool on) {
  // When the list is already in the asked state nothing happens, so repeated calls neither close
  // the list nor invalidate the drop button.
  if (combo.disabled == !on) return;
  combo.disabled = !on;
  // An open list is closed before it is disabled, so no list stays open over a greyed field.
  if (!on && combo.is_open()) combo.close();
  combo.drop.enabled = on;
  combo.drop.invalidate();
}

bool add_combo(gui::SettingsPage& page, gui::ComboBox& combo, std::uint16_t id) {
  base::Rect area;
  if (!gui::control_rect(id, area)) return false;
  combo.notify_id = id;
  // The field and its list on the panel's deep water, not on white.
  constexpr std::uint32_t kListBackground = 0x211807;
  combo.background = kListBackground;
  combo.place(area.left, area.top, area.width(), area.height());
  page.add_window(&combo);
  return true;
}

std::vector<std::string> file_names(const std::string& folder, const char* extension, std::size_t capacity) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
  // yields nothing and an empty list comes back.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::filesystem::path& path = entry.path();
    if (strcasecmp(path.extension().string().c_str(), extension) != 0) continue;
    std::string name = path.stem().string();
    // The check leaves room for the terminating zero: with a capacity of 32, a 31-character name
    // is kept and a 32-character one is skipped.
    if (name.empty() || name.size() + 1 > capacity) continue;
    names.push_back(std::move(name));
  }
  // Sorted with the same case-blind comparison as the extension test, so "apple" comes before
  // "Banana".
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

}  // namespace pages
