/*
 * Starts a private Xorg with the dummy video driver whose virtual screen is wide enough for
 * several monitors side by side, then uses xrandr to give each DUMMY output a mode and a position.
 * The constructor saves the caller's $DISPLAY, runs start and then arrange, and only when both
 * succeed points $DISPLAY at the new server. Any failure calls stop, which kills the server and
 * deletes its temporary folder and leaves why_ set; because stop resets pid_, ok() then reads
 * false. The destructor stops the server and restores or unsets $DISPLAY.
 */
#include "support/multi_monitor_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace test_support {
namespace {

constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
constexpr int kStartSeconds = 30;

// Tries each ':'-separated folder of $PATH for an executable named program, falling back to
// /usr/bin:/bin when PATH is unset.
bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs a program to its end on the given display, quietly; its exit code,
// or -1 when it could not run.
int run(const std::vector<std::string>& arguments, const std::string& display) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // A failed wait and a death by signal both give -1, so callers treat anything but 0 as failure.
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string xorg_config(int monitors, int width, int height) {
  std::ostringstream text;
  // Room for every monitor side by side; the video memory covers it.
  const int virtual_width = monitors * width;
  // The long cast keeps the product from overflowing int. For 3 monitors of 1024x768: virtual
  // width 3072, 3072 * 768 * 4 / 1024 = 9216 KB at 4 bytes per pixel, plus 16384 KB, gives
  // VideoRam 25600.
  const long video_kb = static_cast<long>(virtual_width) * height * 4 / 1024 + 16384;
  // With AutoAddDevices and AutoAddGPU off, the server adds no devices on its own. The Virtual
  // size is the whole screen that arrange later splits among the outputs.
  text << "Section \"ServerFlags\"\n"
          "  Option \"AutoAddDevices\" \"false\"\n"
          "  Option \"AutoAddGPU\" \"false\"\n"
          "EndSection\n"
          "Section \"Device\"\n"
          "  Identifier \"card\"\n"
          "  Driver \"dummy\"\n"
          "  VideoRam "
       << video_kb
       << "\n"
          "EndSection\n"
          "Section \"Monitor\"\n"
          "  Identifier \"monitor\"\n"
          "  HorizSync 5.0-1000.0\n"
          "  VertRefresh 5.0-200.0\n"
          "EndSection\n"
          "Section \"Screen\"\n"
          "  Identifier \"screen\"\n"
          "  Device \"card\"\n"
          "  Monitor \"monitor\"\n"
          "  DefaultDepth 24\n"
          "  SubSection \"Display\"\n"
          "    Depth 24\n"
          "    Virtual "
       << virtual_width << " " << height
       << "\n"
          "  EndSubSection\n"
          "EndSection\n";
  return text.str();
}

// The first error the server wrote, for the reason of a failed start.
std::string first_error(const std::string& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Error lines that mention "module" or "dbus" are passed over, so the reason given is the
    // first other (EE) line.
    if (line.find("(EE)") != std::string::npos && line.find("module") == std::string::npos &&
        line.find("dbus") == std::string::npos) {
      return line;
    }
  }
  return "no reason given";
}

}  // namespace

MultiMonitorDisplay::MultiMonitorDisplay(int monitors, int width, int height) {
  if (const char* display = std::getenv("DISPLAY")) {
    // had_display_ tells an unset $DISPLAY apart from one set to an empty string, so the
    // destructor restores exactly what was there.
    had_display_ = true;
    previous_display_ = display;
  }
  if (!start(monitors, width, height)) {
    // stop kills any server already forked and removes the folder; pid_ returns to 0, which ok()
    // reports.
    stop();
    return;
  }
  if (!arrange(monitors, width, height)) {
    stop();
    return;
  }
  // $DISPLAY changes only after the outputs are arranged, so a failed start leaves the caller's
  // display in place.
  setenv("DISPLAY", name_.c_str(), 1);
}

MultiMonitorDisplay::~MultiMonitorDisplay() {
  stop();
  if (had_display_) {
    setenv("DISPLAY", previous_display_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

bool MultiMonitorDisplay::start(int monitors, int width, int height) {
  if (geteuid() != 0) {
    why_ = "Xorg with the dummy driver is started only as root";
    return false;
  }
  if (!on_path("Xorg") || access(kDummyDriver, R_OK) != 0) {
    why_ = "Xorg or its dummy driver is not installed (xserver-xorg-core, xserver-xorg-video-dummy)";
    return false;
  }
  if (!on_path("xrandr")) {
    why_ = "xrandr is not installed (x11-xserver-utils)";
    return false;
  }
  // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
  char folder[] = "/tmp/pt-xorg-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    why_ = "no temporary folder";
    return false;
  }
  folder_ = folder;
  const std::string config = folder_ + "/xorg.conf";
  const std::string log = folder_ + "/xorg.log";
  // The config and the log live in the private folder, which stop deletes along with them.
  std::ofstream(config) << xorg_config(monitors, width, height);

  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "pipe failed";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    why_ = "fork failed";
    return false;
  }
  if (pid == 0) {
    // The server ends with the test even when the test ends abruptly.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    const std::string fd = std::to_string(fds[1]);
    // -displayfd makes Xorg choose a free display number and write it to fds[1]; the config and
    // the config folder both come from the private folder.
    execlp("Xorg", "Xorg", "-displayfd", fd.c_str(), "-config", config.c_str(), "-configdir", folder_.c_str(),
           "-logfile", log.c_str(), "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts", "-br",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // pid_ is set before the wait, so a server that never reports a number is still killed by stop.
  pid_ = pid;
  std::string number;
  pollfd waiting{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  // Polls in 200 ms steps until kStartSeconds have passed; each readable byte is one digit, and a
  // newline, end of file or read error ends the number.
  for (char c = 0; std::chrono::steady_clock::now() < deadline;) {
    if (poll(&waiting, 1, 200) <= 0) continue;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) {
    // The log holds the server's own account of the failure, and first_error picks a line from it.
    why_ = "Xorg did not start: " + first_error(log);
    return false;
  }
  // A reported "7" becomes ":7".
  name_ = ":" + number;
  return true;
}

bool MultiMonitorDisplay::arrange(int monitors, int width, int height) {
  const std::string mode = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> layout = {"xrandr"};
  for (int i = 0; i < monitors; ++i) {
    const std::string output = "DUMMY" + std::to_string(i);
    // Outputs other than the first start without modes.
    if (i > 0 && run({"xrandr", "--addmode", output, mode}, name_) != 0) {
      why_ = "xrandr could not give " + output + " the mode " + mode;
      return false;
    }
    // Every output is set in one xrandr call. With width 1024, output i goes to x = i * 1024:
    // DUMMY0 at 0x0, DUMMY1 at 1024x0, DUMMY2 at 2048x0.
    layout.insert(layout.end(), {"--output", output, "--mode", mode, "--pos",
                                 std::to_string(i * width) + "x0"});
    // DUMMY0 is the only primary output.
    if (i == 0) layout.push_back("--primary");
  }
  if (run(layout, name_) != 0) {
    why_ = "xrandr could not place the outputs side by side";
    return false;
  }
  return true;
}

void MultiMonitorDisplay::stop() {
  if (pid_ > 0) {
    // SIGTERM first, then up to 100 checks 50 ms apart, about 5 seconds in all, before SIGKILL and
    // a blocking wait.
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    // The error_code overload reports failures instead of throwing, and they are ignored.
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }
}

}  // namespace test_support
