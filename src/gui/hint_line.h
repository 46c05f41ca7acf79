#pragma once
#include <cstdint>

#include "gui/gui_element.h"

namespace gui {

// The line that shows the hint of the element under the cursor. It keeps
// its right edge and is as wide as its text (at most `max_width`), so a
// short hint leaves the panel's decoration beside it alone.
class HintLine : public GuiElement {
 public:
  HintLine() { no_hover_look = true; }

  bool hit_test(std::int32_t, std::int32_t, bool) override { return false; }
  // Places the line in the rectangle the layout gives it.
  void place(const base::Rect& area);
  // Shows a text (nullptr: none). The same text in other letter cases
  // changes nothing.
  void show_text(const char* value);

  std::int32_t max_width = 0;
};

}  // namespace gui
