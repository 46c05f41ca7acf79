/*
 * DesktopSession starts a private server through start_private_xvfb, points DISPLAY at it and
 * waits until the server takes connections. It then forks a window manager and polls until the
 * root window names a check window. The constructor saves the old DISPLAY before calling start,
 * and ok_ and why_ keep the outcome. The destructor stops the window manager before the server,
 * then restores DISPLAY or unsets it.
 */
#include "support/desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/headless_display.h"

namespace test_support {
namespace {

// SIGTERM is followed by waitpid, so the child is reaped. The pid is then zeroed so a second call
// does nothing; zero or a negative pid from a failed fork is skipped.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

// Whether a window manager that follows the desktop conventions runs: it
// names its check window on the root window.
bool window_manager_ready() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // This asks for a single item of type WINDOW; the manager counts as ready only when exactly one
  // came back.
  bool ready = XGetWindowProperty(display, DefaultRootWindow(display),
                                  XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                                  &actual, &format, &count, &after, &data) == Success &&
               count == 1;
  // Xlib allocates data, so it is freed whenever the call set it.
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return ready;
}

}  // namespace

DesktopSession::DesktopSession() {
  if (const char* display = std::getenv("DISPLAY")) old_display_ = display;
  ok_ = start();
}

DesktopSession::~DesktopSession() {
  // The window manager is stopped first, while its server still runs.
  stop(window_manager_);
  stop(xvfb_);
  if (old_display_) {
    setenv("DISPLAY", old_display_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

bool DesktopSession::start() {
  std::string display;
  if (!start_private_xvfb(&xvfb_, &display, &why_)) return false;
  setenv("DISPLAY", display.c_str(), 1);
  // The server can name its display a moment before it takes connections.
  for (int tries = 0; tries < 200; ++tries) {
    if (Display* connection = XOpenDisplay(nullptr)) {
      XCloseDisplay(connection);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  window_manager_ = fork();
  if (window_manager_ < 0) {
    why_ = "fork failed";
    return false;
  }
  if (window_manager_ == 0) {
    // In the child, standard output and standard error go to /dev/null so the manager's messages
    // do not mix with the test output.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    // Exit code 127 ends a child whose exec failed; the parent notices the exit in the poll below.
    _exit(127);
  }
  // A loaded machine may take a while to bring the window manager up.
  for (int tries = 0; tries < 600; ++tries) {
    if (window_manager_ready()) return true;
    int status = 0;
    // WNOHANG reaps a manager that has already exited without blocking. The pid is zeroed so the
    // destructor does not signal a process that no longer exists.
    if (waitpid(window_manager_, &status, WNOHANG) == window_manager_) {
      window_manager_ = 0;
      why_ = "the window manager (openbox) did not start: is it installed?";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // On a timeout the manager may still run; the destructor stops it.
  why_ = "the window manager did not come up";
  return false;
}

}  // namespace test_support
