#pragma once
#include "base/rect.h"
#include "render/text_table.h"

// The language tables of the interface, by their fixed type numbers. Each
// is read on first need (the loose file in the program folder first, then
// the "Language" package) and kept for the life of the process.
namespace gui {

enum class TableType : int {
  System = 0,   // dialog titles and warnings
  Info = 1,     // the information box
  Help = 2,     // the help box
  GuiInfo = 4,  // fonts
  GuiRect = 5,  // control rectangles: x y width height
  GuiText = 6,  // captions
  GuiHint = 7,  // hints
};

// Loads the table unless it has entries; whether it has them now.
bool load_table(TableType type);
// The table, loaded first when empty.
const render::TextTable& table(TableType type);
// Text of the "System" table, or nullptr.
const char* system_text(int id);
// A control's rectangle ("GUIRect", x y width height), caption and hint;
// false / nullptr when the table has none.
bool control_rect(int id, base::Rect& out);
const char* control_text(int id);
const char* control_hint(int id);
// Forgets every table, so the next use reads them again (the program
// folder changed).
void reset_tables();

}  // namespace gui
