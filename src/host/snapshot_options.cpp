/*
 * Takes the snapshot switches and their values out of a command line, and hands back the remaining
 * words with either the parsed options or the first error. The word at position 0 is always passed
 * through, and each recognised switch takes the word after it. Only --snapshot makes the options
 * count: the other switches are still checked and removed without it, and a repeated switch keeps
 * its last value.
 */
#include "host/snapshot_options.h"

#include <charconv>

namespace host {
namespace {

// Accepts only a decimal string that is consumed to its end and lies in 1..limit. "12x", " 5",
// "+5" and "0" all fail, and on failure out keeps its default.
bool parse_positive(const std::string& text, int limit, int& out) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > limit) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace

ArgumentSplit take_snapshot_options(std::vector<std::string> arguments) {
  ArgumentSplit split;
  SnapshotOptions options;
  bool wanted = false;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& word = arguments[at];
    bool takes_value = word == "--snapshot" || word == "--frames" || word == "--size" || word == "--sheet" ||
                       word == "--every" || word == "--tank";
    if (at == 0 || !takes_value) {
      split.arguments.push_back(word);
      continue;
    }
    // A switch given as the last word has nothing to read, and the error return leaves snapshot
    // empty.
    if (at + 1 >= arguments.size()) {
      split.error = word + " needs a value";
      return split;
    }
    const std::string& value = arguments[++at];
    if (word == "--snapshot") {
      if (value.empty()) {
        split.error = "--snapshot needs a file name";
        return split;
      }
      options.path = value;
      wanted = true;
    } else if (word == "--frames") {
      if (!parse_positive(value, 100000, options.frames)) {
        split.error = "--frames needs a whole number from 1 to 100000";
        return split;
      }
    } else if (word == "--sheet") {
      if (!parse_positive(value, 64, options.sheet)) {
        split.error = "--sheet needs a whole number from 1 to 64";
        return split;
      }
    } else if (word == "--every") {
      if (!parse_positive(value, 86400, options.every)) {
        split.error = "--every needs a whole number of seconds from 1 to 86400";
        return split;
      }
    } else if (word == "--tank") {
      if (value.empty() || value.size() > 63 || value.find_first_of("/\\") != std::string::npos) {
        split.error = "--tank needs a tank name (no folder) of at most 63 characters";
        return split;
      }
      options.tank = value;
    } else {
      // Splits at the first x: "640x480" gives 640 and 480, while "x480" and "640x480x2" each fail
      // on one side.
      auto cross = value.find('x');
      if (cross == std::string::npos || !parse_positive(value.substr(0, cross), 8192, options.width) ||
          !parse_positive(value.substr(cross + 1), 8192, options.height)) {
        split.error = "--size needs WIDTHxHEIGHT";
        return split;
      }
    }
  }
  if (wanted) split.snapshot = options;
  return split;
}

}  // namespace host
