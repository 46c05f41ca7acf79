/*
 * DesktopClient holds its own Xlib connection to $DISPLAY, opened in the constructor and closed in
 * the destructor. Capture, keyboard grabs and the Super key all work on the default root window.
 * capture reads pixels, while viewable and screen_rect read a window's attributes. XSync after a
 * grab or a fake key makes the server handle the request before the method returns. Callers check
 * ok() first because the methods use the connection without checking it.
 */
#include "support/desktop_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace test_support {
namespace {

// display_ is kept as void* so the header need not include Xlib; this turns it back.
Display* as_display(void* display) { return static_cast<Display*>(display); }

}  // namespace

DesktopClient::DesktopClient() : display_(XOpenDisplay(nullptr)) {}

DesktopClient::~DesktopClient() {
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

std::vector<std::uint32_t> DesktopClient::capture(const base::Rect& rect) {
  Display* display = as_display(display_);
  std::vector<std::uint32_t> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), rect.left, rect.top,
                            static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()), AllPlanes,
                            ZPixmap);
  // When XGetImage cannot give the area, the result is an empty vector rather than width times
  // height pixels.
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(rect.height()));
  for (int y = 0; y < rect.height(); ++y) {
    for (int x = 0; x < rect.width(); ++x) {
      // Only the low 24 bits are kept, which gives the 0xRRGGBB form the header promises, row by
      // row from the top.
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool DesktopClient::viewable(std::uint64_t window) {
  XWindowAttributes attributes{};
  // A zero status means the attributes could not be read, and that counts as not viewable.
  if (XGetWindowAttributes(as_display(display_), static_cast<::Window>(window), &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

std::optional<base::Rect> DesktopClient::screen_rect(std::uint64_t window) {
  Display* display = as_display(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, static_cast<::Window>(window), &attributes) == 0) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  // The window's origin is translated to root coordinates. With the width and height from its
  // attributes this gives left, top, right and bottom; for example, an origin at (100, 50) and a
  // size of 640 x 480 give {100, 50, 740, 530}.
  XTranslateCoordinates(display, static_cast<::Window>(window), DefaultRootWindow(display), 0, 0, &x, &y,
                        &child);
  return base::Rect{x, y, x + attributes.width, y + attributes.height};
}

int DesktopClient::try_grab_keyboard() {
  Display* display = as_display(display_);
  int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                             CurrentTime);
  // A successful probe is released at once so it never keeps the keyboard from the program under
  // test.
  if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return status;
}

void DesktopClient::keep_super_key() {
  Display* display = as_display(display_);
  KeyCode code = XKeysymToKeycode(display, XK_Super_L);
  // With AnyModifier, the passive grab catches the Super press whatever modifiers are held, and
  // the press is delivered to this client.
  XGrabKey(display, code, AnyModifier, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
}

void DesktopClient::press_super_key() {
  Display* display = as_display(display_);
  KeyCode code = XKeysymToKeycode(display, XK_Super_L);
  // A press followed by its release, both faked immediately.
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

bool DesktopClient::super_key_received(int timeout_ms) {
  Display* display = as_display(display_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The do-while drains the queue at least once, even with a timeout of zero, and checks it again
  // every 20 ms. Events other than a Super press are dropped.
  do {
    XEvent event;
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      // Keysym index 0 is the unshifted symbol of the key.
      if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Super_L) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace test_support
