#pragma once
#include <cstdint>
#include <string>

#include "base/rect.h"
#include "gui/gui_painter.h"

namespace render {
class GdiBitmap;
}

namespace gui {

class GuiWindow;
class GuiRoot;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A leaf control: a rectangle in its holder's coordinates with a face (the
// skin part of `kind`), a caption, a hint and a state. Elements are members
// of the panels that make them; the windows that list them do not own them.
// Destroying an element takes it out of its holder's list and clears every
// toolkit-wide reference to it.
class GuiElement {
 public:
  GuiElement() = default;
  virtual ~GuiElement();
  GuiElement(const GuiElement&) = delete;
  GuiElement& operator=(const GuiElement&) = delete;

  // Virtual operations, in their fixed order.
  // Draws the element at `area` (surface coordinates): the holder's custom
  // drawing when asked for, the face of `kind` for the state, the caption.
  virtual void draw(render::GdiBitmap& surface, const base::Rect& area);
  // Tells the holder that the element changed.
  virtual void changed();
  virtual void invalidate();
  virtual void invalidate_value();
  // Places the rectangle at (x, y) minus the drag anchor, kept inside the
  // drag bounds; whether it moved.
  virtual bool drag_to(std::int32_t x, std::int32_t y);
  virtual void destroy();
  virtual void setup(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     const char* text, const char* hint);
  virtual bool hit_test(std::int32_t x, std::int32_t y, bool button_down);
  // Draws the element again where it is and presents it.
  virtual void redraw();
  // 1 when the key was not used, 0 when it was.
  virtual int key(std::uint32_t message, std::uint32_t virtual_key);
  // Whether the element keeps the mouse (a drag is in progress).
  virtual bool mouse(std::uint32_t message, std::uint64_t wparam, std::int32_t x, std::int32_t y);
  // Tells the holder command(id, 0).
  virtual void fire();
  virtual void draw_shifted(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy);
  virtual void leave();

  // The state setter: a hover request becomes normal with no_hover_look;
  // a change is drawn and told to the holder.
  void set_state(int new_state);
  // Replace the caption and the hint (nullptr or "" for none).
  void set_text(const char* value);
  void set_hint(const char* value);
  const char* text_or_null() const { return text.empty() ? nullptr : text.c_str(); }
  const char* hint_or_null() const { return hint.empty() ? nullptr : hint.c_str(); }

  GuiWindow* holder() const { return holder_; }
  // The root of the holder chain, or nullptr.
  GuiRoot* root() const;
  // The rectangle in surface coordinates; false without a root.
  bool surface_rect(base::Rect& out) const;

  std::uint16_t id = 0;
  int kind = 0;
  bool visible = true;
  bool enabled = true;
  base::Rect rect;
  int state = kStateNormal;
  std::string text;
  std::string hint;
  int style = 0;
  bool restore_background = true;
  bool present_after_draw = true;
  bool auto_repeat = false;
  bool mouse_hook = false;
  bool custom_draw = false;
  bool no_hover_look = false;
  bool dragging = false;
  bool draggable = false;
  Point drag_anchor;
  base::Rect drag_bounds;

 private:
  friend class GuiWindow;
  GuiWindow* holder_ = nullptr;
};

}  // namespace gui
