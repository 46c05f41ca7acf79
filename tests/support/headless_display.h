#pragma once
#include <sys/types.h>

#include <string>

namespace test_support {

// Makes sure SDL can open windows with OpenGL: uses $DISPLAY when set, else
// starts a private Xvfb for the rest of the test program (stopped at exit).
// Returns false, with the reason in *why, when neither works.
bool ensure_display(std::string* why);

// The X display name in use (":42"), empty when none.
std::string display_name();

// Starts an Xvfb of 1280 x 720 on a free display number; its process and
// display name (":42"). The caller stops it.
bool start_private_xvfb(pid_t* pid, std::string* display, std::string* why);

}  // namespace test_support
