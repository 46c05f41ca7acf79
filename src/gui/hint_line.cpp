#include "gui/hint_line.h"

#include <algorithm>
#include <strings.h>

#include "gui/look.h"

namespace gui {

void HintLine::place(const base::Rect& area) {
  rect = area;
  max_width = area.width();
  set_text(nullptr);
}

void HintLine::show_text(const char* value) {
  const char* shown = value != nullptr ? value : "";
  if (strcasecmp(shown, text.c_str()) == 0) return;
  const std::int32_t width = measure_caption(*this, shown).width + 2;
  // Wide enough first to paint over the old text, then as wide as the new.
  rect.left = rect.right - std::min(std::max(rect.width(), width), max_width);
  set_text(shown);
  redraw();
  rect.left = rect.right - std::min(width, max_width);
}

}  // namespace gui
