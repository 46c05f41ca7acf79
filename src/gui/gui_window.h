#pragma once
#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "gui/gui_element.h"

namespace gui {

// A container: a rectangle in its parent's coordinates holding elements and
// child windows, both listed in drawing order (later members are drawn over
// earlier ones). The lists do not own their members. Destroying a window
// takes it out of its parent and leaves its members without a holder.
class GuiWindow {
 public:
  GuiWindow() = default;
  virtual ~GuiWindow();
  GuiWindow(const GuiWindow&) = delete;
  GuiWindow& operator=(const GuiWindow&) = delete;

  // Virtual operations, in their fixed order.
  virtual void destroy();
  // Creates and places the members; the base only takes the rectangle.
  virtual void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void paint();
  virtual void command(std::uint16_t id, int code);
  // Called by add_window on the child that was added.
  virtual void attach();
  virtual void detach();
  // Draws the window whose parent has its origin at (dx, dy) of the surface.
  virtual void paint_shifted(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy);
  // Under and over the members; (dx, dy) is this window's origin on the surface.
  virtual void draw_background(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy);
  virtual void draw_foreground(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy);
  virtual void element_changed(GuiElement* element);
  virtual void custom_draw(GuiElement* element, render::GdiBitmap& surface, const base::Rect& area);
  // True when the message was taken.
  virtual bool mouse_hook(GuiElement* element, std::uint32_t message, std::uint64_t wparam, std::int32_t x,
                          std::int32_t y);
  virtual void key_hook(GuiElement* element, std::uint32_t message, std::uint32_t virtual_key);
  // Adds the window's origin to `point` and hands it to the parent: the point
  // ends in surface coordinates; returns the root (nullptr when the chain has
  // none).
  virtual GuiRoot* to_surface(Point& point);
  virtual GuiRoot* root();
  // The inverse of to_surface: surface coordinates into this window's own.
  virtual void from_surface(Point& point);
  // The topmost member at (x, y), given in the parent's coordinates.
  virtual GuiElement* element_at(std::int32_t x, std::int32_t y, bool button_down);
  virtual void reserved();
  virtual void notify_parent(int code, GuiElement* element);

  // Membership. Adding takes a member away from its previous window; adding
  // a member twice keeps one entry; removal keeps the order of the rest.
  // Null members are ignored.
  void add_element(GuiElement* element);
  void remove_element(GuiElement* element);
  void add_window(GuiWindow* child);
  void remove_window(GuiWindow* child);
  bool has_element(const GuiElement* element) const;
  bool has_window(const GuiWindow* child) const;

  GuiWindow* parent() const { return parent_; }
  const std::vector<GuiElement*>& elements() const { return elements_; }
  const std::vector<GuiWindow*>& children() const { return children_; }
  // The rectangle in surface coordinates; false without a root.
  bool surface_rect(base::Rect& out);

  std::int32_t reserved_word = 0;
  int kind = 0;
  base::Rect rect;

 protected:
  // Draws background, members and foreground with this window's origin at
  // (ox, oy).
  void paint_members(render::GdiBitmap& surface, std::int32_t ox, std::int32_t oy);

 private:
  GuiWindow* parent_ = nullptr;
  std::vector<GuiElement*> elements_;
  std::vector<GuiWindow*> children_;
};

}  // namespace gui
