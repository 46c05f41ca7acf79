/*
 * Keeps the hot element and the open drop-down as file-level pointers behind plain getters and
 * setters. Closing picks the close call by the window's dynamic type; the forget functions clear a
 * pointer only when it matches the object going away.
 */
#include "gui/gui_focus.h"

#include "gui/combo_box.h"
#include "gui/popup_window.h"

namespace gui {
namespace {

GuiElement* g_hot = nullptr;
GuiWindow* g_popup = nullptr;

}  // namespace

GuiElement* hot_element() { return g_hot; }
void set_hot_element(GuiElement* element) { g_hot = element; }
GuiWindow* open_popup() { return g_popup; }
void set_open_popup(GuiWindow* popup) { g_popup = popup; }

void close_open_popup() {
  if (auto* combo = dynamic_cast<ComboBox*>(g_popup)) {
    combo->close();
  } else if (auto* popup = dynamic_cast<PopupWindow*>(g_popup)) {
    // Cleared first, so code reached from close_popup sees no open drop-down.
    g_popup = nullptr;
    popup->close_popup();
  }
  g_popup = nullptr;
}

void forget_element(const GuiElement* element) {
  if (element != nullptr && g_hot == element) g_hot = nullptr;
}

void forget_window(const GuiWindow* window) {
  if (window != nullptr && g_popup == window) g_popup = nullptr;
}

}  // namespace gui
