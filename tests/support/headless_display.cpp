/*
 * Gives tests an X display once per process: ensure_display keeps a non-empty $DISPLAY, or else
 * starts an Xvfb through start_private_xvfb, points $DISPLAY at it and registers stop_xvfb to end
 * it at exit. start_private_xvfb forks Xvfb with -displayfd, so the server picks a free display
 * number and writes it to a pipe. When no Xvfb can be started, SDL is switched to its offscreen
 * driver, so ensure_display returns true in every case and only *why carries the failure.
 */
#include "support/headless_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace test_support {
namespace {

// The Xvfb started for the whole program, 0 when none; stop_xvfb reads it and resets it.
pid_t xvfb_pid = 0;
std::string started_display;

void stop_xvfb() {
  if (xvfb_pid > 0) {
    kill(xvfb_pid, SIGTERM);
    waitpid(xvfb_pid, nullptr, 0);
    xvfb_pid = 0;
  }
}

}  // namespace

bool start_private_xvfb(pid_t* pid_out, std::string* display_out, std::string* why) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    *why = "pipe failed";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    *why = "fork failed";
    return false;
  }
  if (pid == 0) {
    close(pipe_fds[0]);
    std::string fd = std::to_string(pipe_fds[1]);
    int null = open("/dev/null", O_WRONLY);
    // Xvfb's own messages go to /dev/null by replacing its stderr.
    if (null >= 0) dup2(null, 2);
    // -noreset: the server would otherwise start over whenever its last
    // client leaves, and refuse the next one for a moment.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit leaves the child without running the parent's atexit
    // handlers.
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string number;
  char c = 0;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(pipe_fds[0]);
  if (number.empty()) {
    // Reaps the child that ended without reporting a display.
    waitpid(pid, nullptr, 0);
    *why = "Xvfb did not start";
    return false;
  }
  *pid_out = pid;
  *display_out = ":" + number;
  return true;
}

namespace {

bool start_xvfb(std::string* why) {
  if (!start_private_xvfb(&xvfb_pid, &started_display, why)) return false;
  setenv("DISPLAY", started_display.c_str(), 1);
  // Registered only after a successful start, and call_once keeps it to a single registration.
  std::atexit(stop_xvfb);
  return true;
}

}  // namespace

bool ensure_display(std::string* why) {
  static std::once_flag once;
  static bool ok = false;
  static std::string reason;
  // The check and the start run once per process; later calls return the stored result and reason.
  std::call_once(once, [] {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
      ok = true;
      return;
    }
    ok = start_xvfb(&reason);
    if (!ok) {
      // Rendering without any X server still works through EGL.
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ok = true;
    }
  });
  // reason stays empty when $DISPLAY was already set or Xvfb started.
  if (why != nullptr) *why = reason;
  return ok;
}

std::string display_name() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? display : "";
}

}  // namespace test_support
