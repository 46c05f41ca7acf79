#include "platform/x11_output_window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace platform {

void make_x11_output_window(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  ::Window xwindow = info.info.x11.window;

  // No input: the window manager leaves the focus where it is. Without
  // WM_TAKE_FOCUS among the protocols it does not ask the window either.
  XWMHints* hints = XGetWMHints(display, xwindow);
  if (hints == nullptr) hints = XAllocWMHints();
  if (hints != nullptr) {
    hints->flags |= InputHint;
    hints->input = False;
    XSetWMHints(display, xwindow, hints);
    XFree(hints);
  }
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, xwindow, &delete_window, 1);

  char nothing[1] = {0};
  Pixmap empty = XCreateBitmapFromData(display, xwindow, nothing, 1, 1);
  XColor black{};
  Cursor invisible = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XSetWindowAttributes attributes{};
  attributes.cursor = invisible;
  ::Window cover = XCreateWindow(display, xwindow, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                                 static_cast<unsigned>(std::max(height, 1)), 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWCursor, &attributes);
  XMapWindow(display, cover);
  // The window keeps its cursor; the child goes with the window.
  XFreeCursor(display, invisible);
  XFreePixmap(display, empty);
  XFlush(display);
}

}  // namespace platform
