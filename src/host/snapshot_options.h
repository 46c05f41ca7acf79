#pragma once
#include <optional>
#include <string>
#include <vector>

namespace host {

// "--snapshot FILE" and "--frames N": render N frames (default 90), write the
// last one to FILE as a PNG and exit. Used to see the aquarium without a
// screen. The options are taken out of the arguments before the screen-saver
// switches are read, so they never change the run mode.
//
// "--sheet COUNT" and "--every SECONDS" make FILE a contact sheet instead:
// the first picture after N frames, then one every SECONDS of the program's
// time (default 60), COUNT in all, each at half size in a grid.
// "--tank NAME" shows that tank instead of the settings' one and keeps it:
// the tank cycle does not run.
struct SnapshotOptions {
  std::string path;
  int frames = 90;
  int width = 1280;
  int height = 720;
  int sheet = 0;  // pictures on a contact sheet; 0: one picture
  int every = 60;
  std::string tank;
};

struct ArgumentSplit {
  std::vector<std::string> arguments;       // what is left, program name first
  std::optional<SnapshotOptions> snapshot;  // present when --snapshot was given
  std::string error;                        // non-empty for a malformed option
};

ArgumentSplit take_snapshot_options(std::vector<std::string> arguments);

}  // namespace host
