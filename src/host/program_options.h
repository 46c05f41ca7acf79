#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/snapshot_options.h"
#include "host/xscreensaver_options.h"

namespace host {

// What the aquarium's command line asks for, read before anything runs. The
// options of our own ("--..."), those of XScreenSaver and "-h" are taken out;
// what is left, program name first, holds the classic screen-saver switches.
struct ProgramOptions {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::vector<std::string> arguments;
  std::optional<SnapshotOptions> snapshot;
  std::optional<uint32_t> seed;  // --seed N: the simulation's generator starts there
  bool desktop = false;          // --desktop: the live wallpaper
  DaemonOptions daemon;          // started by XScreenSaver
  std::string error;             // one line, for Action::Error
};

// `argv` is the whole command line, program name first; `window_variable`
// the value of XSCREENSAVER_WINDOW when it is set. "--help" or "-h" anywhere
// asks for the usage and "--version" for the version, before anything else
// is looked at; an unknown option beginning with "--" is an error.
ProgramOptions read_program_options(std::vector<std::string> argv,
                                    std::optional<std::string_view> window_variable);

// The version of the three programs.
const char* program_version();

// The usage texts, each ending in a line feed. `user_data_folder` is where
// the settings, the tank cycle and the music list are kept.
std::string aquarium_usage(const std::string& user_data_folder);
std::string stub_usage();
std::string setup_usage(const std::string& user_data_folder);

}  // namespace host
