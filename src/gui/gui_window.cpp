/*
 * Keeps the window tree. Each window holds non-owning lists of its elements and child windows, and
 * keeps the parent and holder back-pointers in step as items are added, moved or removed. Painting
 * walks up through to_surface to find the root's work surface and the window's offset on it,
 * restores the background there, draws background, elements, children and foreground in that
 * order, and presents the area. element_at walks down with coordinates relative to each window,
 * trying the children from the last added to the first before the window's own elements.
 */
#include "gui/gui_window.h"

#include <algorithm>

#include "gui/gui_focus.h"
#include "gui/gui_root.h"

namespace gui {

// Clears every back-pointer to this window and unregisters it from the focus state and from its
// parent. The elements and children themselves are not deleted here.
GuiWindow::~GuiWindow() {
  forget_window(this);
  for (GuiElement* element : elements_) element->holder_ = nullptr;
  for (GuiWindow* child : children_) child->parent_ = nullptr;
  if (parent_ != nullptr) parent_->remove_window(this);
}

// Clears the hot element only when this window holds it; the window stays in its parent.
void GuiWindow::destroy() {
  forget_window(this);
  GuiElement* hot = hot_element();
  if (hot != nullptr && hot->holder() == this) set_hot_element(nullptr);
}

void GuiWindow::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // wrapping_add forms the right and bottom edges from the size.
  rect = base::Rect{x, y, base::wrapping_add(x, width), base::wrapping_add(y, height)};
}

void GuiWindow::paint() {
  Point origin;
  // origin starts at (0, 0) and the parent chain adds each ancestor's offset. A window with no
  // parent, or one in a tree with no root, paints nothing.
  GuiRoot* surface_root = parent_ != nullptr ? parent_->to_surface(origin) : nullptr;
  if (surface_root == nullptr || surface_root->work_surface().empty()) return;
  const base::Rect area = base::offset(rect, origin.x, origin.y);
  surface_root->restore_background(&area);
  paint_members(surface_root->work_surface(), area.left, area.top);
  surface_root->present(&area);
}

void GuiWindow::command(std::uint16_t, int) {}
void GuiWindow::attach() {}
void GuiWindow::detach() {}

void GuiWindow::paint_shifted(render::GdiBitmap& surface, std::int32_t dx, std::int32_t dy) {
  paint_members(surface, dx + rect.left, dy + rect.top);
}

// ox and oy are this window's top-left on the surface. Children are drawn after elements so they
// cover them.
void GuiWindow::paint_members(render::GdiBitmap& surface, std::int32_t ox, std::int32_t oy) {
  draw_background(surface, ox, oy);
  for (GuiElement* element : elements_) element->draw_shifted(surface, ox, oy);
  for (GuiWindow* child : children_) child->paint_shifted(surface, ox, oy);
  draw_foreground(surface, ox, oy);
}

void GuiWindow::draw_background(render::GdiBitmap&, std::int32_t, std::int32_t) {}
void GuiWindow::draw_foreground(render::GdiBitmap&, std::int32_t, std::int32_t) {}
void GuiWindow::element_changed(GuiElement*) {}
void GuiWindow::custom_draw(GuiElement*, render::GdiBitmap&, const base::Rect&) {}

bool GuiWindow::mouse_hook(GuiElement*, std::uint32_t, std::uint64_t, std::int32_t, std::int32_t) {
  return false;
}

void GuiWindow::key_hook(GuiElement*, std::uint32_t, std::uint32_t) {}

// Adds this window's offset and passes the point on up; returns nullptr when the chain ends
// without a root.
GuiRoot* GuiWindow::to_surface(Point& point) {
  point.x += rect.left;
  point.y += rect.top;
  return parent_ != nullptr ? parent_->to_surface(point) : nullptr;
}

GuiRoot* GuiWindow::root() { return parent_ != nullptr ? parent_->root() : nullptr; }

// The parent subtracts first, so the outer offsets come off before this window's own.
void GuiWindow::from_surface(Point& point) {
  if (parent_ != nullptr) parent_->from_surface(point);
  point.x -= rect.left;
  point.y -= rect.top;
}

// Example: a window at (10,10) asked about (15,12) checks its children at (5,2). Where children
// overlap, the last one added wins, matching the paint order.
GuiElement* GuiWindow::element_at(std::int32_t x, std::int32_t y, bool button_down) {
  if (!rect.contains(x, y)) return nullptr;
  x -= rect.left;
  y -= rect.top;
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    if (GuiElement* found = (*child)->element_at(x, y, button_down)) return found;
  }
  for (GuiElement* element : elements_) {
    if (element->hit_test(x, y, button_down)) return element;
  }
  return nullptr;
}

void GuiWindow::reserved() {}
void GuiWindow::notify_parent(int, GuiElement*) {}

bool GuiWindow::surface_rect(base::Rect& out) {
  Point origin;
  // Without a parent, root() is asked and origin stays (0, 0), so only a window that is its own
  // root succeeds.
  GuiRoot* surface_root = parent_ != nullptr ? parent_->to_surface(origin) : root();
  if (surface_root == nullptr) return false;
  out = base::offset(rect, origin.x, origin.y);
  return true;
}

void GuiWindow::add_element(GuiElement* element) {
  if (element == nullptr) return;
  // An element belongs to one window: adding it here takes it from its old holder first, and
  // adding it twice keeps one entry.
  if (element->holder_ != nullptr && element->holder_ != this) element->holder_->remove_element(element);
  if (!has_element(element)) elements_.push_back(element);
  element->holder_ = this;
}

void GuiWindow::remove_element(GuiElement* element) {
  if (element == nullptr) return;
  auto found = std::find(elements_.begin(), elements_.end(), element);
  if (found == elements_.end()) return;
  elements_.erase(found);
  element->holder_ = nullptr;
}

void GuiWindow::add_window(GuiWindow* child) {
  if (child == nullptr || child == this) return;
  // attach runs on every add, also when the child was already listed.
  if (child->parent_ != nullptr && child->parent_ != this) child->parent_->remove_window(child);
  if (!has_window(child)) children_.push_back(child);
  child->parent_ = this;
  child->attach();
}

// Removing a window that is not listed does nothing and leaves its parent pointer as it is.
void GuiWindow::remove_window(GuiWindow* child) {
  if (child == nullptr) return;
  auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end()) return;
  children_.erase(found);
  child->parent_ = nullptr;
}

bool GuiWindow::has_element(const GuiElement* element) const {
  return std::find(elements_.begin(), elements_.end(), element) != elements_.end();
}

bool GuiWindow::has_window(const GuiWindow* child) const {
  return std::find(children_.begin(), children_.end(), child) != children_.end();
}

}  // namespace gui
