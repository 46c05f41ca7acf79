#pragma once

namespace gui {

class GuiElement;
class GuiWindow;

// The two toolkit-wide pointers of the mouse routing: the hot element (under
// the cursor, or holding the mouse while the button is down) and the open
// drop-down. Destroying either clears it, so neither ever dangles.
GuiElement* hot_element();
void set_hot_element(GuiElement* element);
GuiWindow* open_popup();
void set_open_popup(GuiWindow* popup);

// Closes the open drop-down, if any.
void close_open_popup();

// Called when an element or a window goes away.
void forget_element(const GuiElement* element);
void forget_window(const GuiWindow* window);

}  // namespace gui
