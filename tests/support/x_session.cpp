/*
 * Wraps an Xlib connection to the test's X server so a test can act as the user and the desktop:
 * it makes and resizes windows, walks the window tree, reads window-manager properties from the
 * root, and fakes keys, pointer motion and clicks through the XTest extension. display_ is kept as
 * void* so the header needs no Xlib types, and as_display casts it back in each method. Methods
 * that change the server end in XSync, so each change is handled before the test goes on. Only the
 * destructor checks for a missing connection, so the other methods are for use when ok() is true.
 */
#include "support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace test_support {
namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

}  // namespace

// XOpenDisplay(nullptr) connects to $DISPLAY, so the session has to be made after $DISPLAY points
// at the test's server.
XSession::XSession() : display_(XOpenDisplay(nullptr)) {}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

uint64_t XSession::root() const { return DefaultRootWindow(as_display(display_)); }

uint64_t XSession::create_window(int x, int y, int width, int height) {
  Display* display = as_display(display_);
  ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display, window);
  // XSync waits until the server has handled the create and map requests, so later queries see the
  // window.
  XSync(display, False);
  return window;
}

void XSession::destroy_window(uint64_t window) {
  XDestroyWindow(as_display(display_), static_cast<::Window>(window));
  XSync(as_display(display_), False);
}

std::vector<uint64_t> XSession::children(uint64_t window) {
  ::Window root_return = 0, parent = 0;
  ::Window* list = nullptr;
  unsigned count = 0;
  std::vector<uint64_t> result;
  // XQueryTree returns 0 on failure, which leaves result empty; Xlib lists the children bottom to
  // top, and the list is freed once copied.
  if (XQueryTree(as_display(display_), static_cast<::Window>(window), &root_return, &parent, &list, &count) !=
      0) {
    for (unsigned i = 0; i < count; ++i) result.push_back(list[i]);
    if (list != nullptr) XFree(list);
  }
  return result;
}

std::optional<base::Rect> XSession::geometry(uint64_t window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(as_display(display_), static_cast<::Window>(window), &attributes) == 0) {
    return std::nullopt;
  }
  // The rect is built from the window's corners in its parent: a 200x100 window at (10, 20) gives
  // {10, 20, 210, 120}.
  return base::Rect{attributes.x, attributes.y, attributes.x + attributes.width,
                    attributes.y + attributes.height};
}

std::optional<uint64_t> XSession::find_window(const std::string& title) {
  // Depth-first search with pending as a stack. The first window whose WM_NAME equals title is
  // returned, and the children of a window that doesn't match are searched too.
  std::vector<uint64_t> pending = children(root());
  while (!pending.empty()) {
    uint64_t window = pending.back();
    pending.pop_back();
    char* name = nullptr;
    // XFetchName gives a name only when WM_NAME is set; the name is freed before a match is
    // returned.
    if (XFetchName(as_display(display_), static_cast<::Window>(window), &name) != 0 && name != nullptr) {
      bool match = title == name;
      XFree(name);
      if (match) return window;
    }
    for (uint64_t child : children(window)) pending.push_back(child);
  }
  return std::nullopt;
}

void XSession::press_key(const char* key_name) {
  Display* display = as_display(display_);
  // key_name is a keysym name; the key is pressed and released with nothing in between.
  KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key_name));
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

void XSession::move_pointer(int x, int y) {
  Display* display = as_display(display_);
  // Screen -1 moves the pointer on the current screen, in root coordinates.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  // Separate moves must reach the program as separate events.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

void XSession::click(int x, int y, unsigned button) {
  move_pointer(x, y);
  Display* display = as_display(display_);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  // Press and release are each synced and followed by a 40 ms pause, so the program sees the
  // motion, the press and the release as separate events.
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

void XSession::sync() { XSync(as_display(display_), False); }

void XSession::resize_window(uint64_t window, int width, int height) {
  XResizeWindow(as_display(display_), static_cast<::Window>(window), static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(as_display(display_), False);
}

std::optional<base::Rect> XSession::screen_rect(uint64_t window) {
  Display* display = as_display(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, static_cast<::Window>(window), &attributes) == 0) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  // Maps the window's origin (0, 0) into root coordinates, unlike geometry, which gives the
  // position in the parent; the size still comes from the attributes.
  XTranslateCoordinates(display, static_cast<::Window>(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return base::Rect{x, y, x + attributes.width, y + attributes.height};
}

namespace {

std::vector<unsigned long> long_property(Display* display, ::Window window, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads up to 1024 items of the given type without deleting the property; only format-32 data is
  // kept, so anything else gives an empty list.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      // Xlib returns format-32 items as C longs, so the data is read as an unsigned long array
      // even where long is 64 bits.
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

}  // namespace

std::vector<std::string> XSession::atom_property(uint64_t window, const char* property) {
  Display* display = as_display(display_);
  std::vector<std::string> names;
  for (unsigned long atom : long_property(display, static_cast<::Window>(window), property, XA_ATOM)) {
    // An atom whose name comes back null is skipped.
    if (char* name = XGetAtomName(display, atom)) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

std::vector<uint64_t> XSession::stacking_order() {
  Display* display = as_display(display_);
  std::vector<uint64_t> order;
  // The window manager keeps _NET_CLIENT_LIST_STACKING on the root, so the list is empty when the
  // property is missing.
  for (unsigned long window : long_property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING",
                                            XA_WINDOW)) {
    order.push_back(window);
  }
  return order;
}

uint64_t XSession::active_window() {
  Display* display = as_display(display_);
  auto values = long_property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // Gives 0 when the property is missing or empty.
  return values.empty() ? 0 : values.front();
}

}  // namespace test_support
