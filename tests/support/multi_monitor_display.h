#pragma once
#include <sys/types.h>

#include <string>

namespace test_support {

// A private X server whose screen is made of monitors side by side, each
// its own display to SDL: Xorg with the dummy video driver, its outputs
// arranged with xrandr. Xvfb's extra screens are separate X screens, which
// SDL does not list as displays. The server takes a free display number and
// becomes this process's $DISPLAY until the object goes; it is stopped then.
class MultiMonitorDisplay {
 public:
  // `monitors` monitors of width x height pixels, a size the dummy driver
  // lists (640x480, 800x600, 1024x768, ...).
  MultiMonitorDisplay(int monitors, int width, int height);
  ~MultiMonitorDisplay();
  MultiMonitorDisplay(const MultiMonitorDisplay&) = delete;
  MultiMonitorDisplay& operator=(const MultiMonitorDisplay&) = delete;

  // False, with the reason in why(), when the server could not be started
  // (not root, Xorg or its dummy driver not installed, ...).
  bool ok() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  const std::string& name() const { return name_; }  // ":7"

 private:
  bool start(int monitors, int width, int height);
  bool arrange(int monitors, int width, int height);
  void stop();

  pid_t pid_ = 0;
  std::string folder_;
  std::string name_;
  std::string why_;
  std::string previous_display_;
  bool had_display_ = false;
};

}  // namespace test_support
