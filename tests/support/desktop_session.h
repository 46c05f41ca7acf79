#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace test_support {

// A private X server of 1280 x 720 with a window manager (openbox), for
// tests of how windows behave on a desktop: full screen and back, stacking,
// focus. DISPLAY names it while the session lives; both are stopped at the
// end.
class DesktopSession {
 public:
  DesktopSession();
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // False, with the reason, when the server or the window manager (not
  // installed?) did not start.
  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }

 private:
  bool start();

  pid_t xvfb_ = 0;
  pid_t window_manager_ = 0;
  std::optional<std::string> old_display_;
  bool ok_ = false;
  std::string why_;
};

}  // namespace test_support
