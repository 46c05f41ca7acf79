/*
 * Keeps one lazily loaded text table per TableType, in a function-local static array indexed by
 * the type's number. Each accessor loads its table on first use and then reads the cached copy.
 */
#include "gui/language.h"

#include <array>

#include "gui/layout_info.h"
#include "render/language_table.h"

namespace gui {
namespace {

// Indexed by the TableType value; slot 3 has no type and no name, so load_table returns false for
// it.
constexpr std::array<const char*, 8> kTableNames{"System", "Info",    "Help",    nullptr,
                                                  "GUIInfo", "GUIRect", "GUIText", "GUIHint"};

std::array<render::TextTable, 8>& tables() {
  static std::array<render::TextTable, 8> loaded;
  return loaded;
}

}  // namespace

bool load_table(TableType type) {
  const auto index = static_cast<std::size_t>(type);
  render::TextTable& loaded = tables()[index];
  // Only a table with entries counts as loaded, so a table that came out empty is read again on
  // each call.
  if (loaded.size() > 0) return true;
  if (kTableNames[index] == nullptr) return false;
  return render::load_language_table(loaded, kTableNames[index]);
}

// The load result is ignored; after a failed load the table is simply empty.
const render::TextTable& table(TableType type) {
  load_table(type);
  return tables()[static_cast<std::size_t>(type)];
}

const char* system_text(int id) { return table(TableType::System).text(id); }

bool control_rect(int id, base::Rect& out) { return read_xywh(table(TableType::GuiRect), id, out); }

const char* control_text(int id) { return table(TableType::GuiText).text(id); }

const char* control_hint(int id) { return table(TableType::GuiHint).text(id); }

void reset_tables() {
  // Empty tables fail the size check in load_table, so the next use reads the files again.
  for (render::TextTable& loaded : tables()) loaded = render::TextTable();
}

}  // namespace gui
