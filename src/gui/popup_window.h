#pragma once
#include "gui/gui_window.h"

namespace gui {

// A window shown over the others as the GUI's pop-up (one at a time): a
// press outside it, or opening another, closes it through close_popup.
class PopupWindow : public GuiWindow {
 public:
  // Takes the window off the screen; it is no longer the open pop-up when
  // this is called.
  virtual void close_popup() = 0;
};

}  // namespace gui
