/*
 * Turns the aquarium's command line into a ProgramOptions value, and holds the version and usage
 * texts of the three programs. read_program_options first scans every word for a help request,
 * then for a version request. After that it lets take_xscreensaver_options and then
 * take_snapshot_options remove their own options, in that order. It then walks the words that
 * remain: take_own_option consumes --desktop and --seed, and any other word after the program name
 * that begins with "--" is an error. Each stage that reports an error stops the reading at once
 * with Action::Error and its one-line message. The leftover words, program name first, are copied
 * unchanged into options.arguments.
 */
#include "host/program_options.h"

#include <charconv>

namespace host {
namespace {

// When the prefix is longer than the text, substr returns the whole text, which cannot equal the
// prefix, so the result is false rather than an out-of-range access.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The options that are ours alone and take no value, or "--seed N".
bool take_own_option(const std::vector<std::string>& words, std::size_t& at, ProgramOptions& options) {
  // Returns true whenever words[at] is one of its options, even when the seed is bad, so the
  // caller must check options.action afterwards. False leaves the word untouched for the caller.
  const std::string& word = words[at];
  if (word == "--desktop") {
    options.desktop = true;
    return true;
  }
  if (word != "--seed") return false;
  uint32_t seed = 0;
  // The value is the following word. At the end of the list there is none, and that case goes
  // through the same failure path as a malformed number.
  const std::string* value = at + 1 < words.size() ? &words[at + 1] : nullptr;
  // For an unsigned target, from_chars takes only decimal digits, with no sign or blanks, and
  // reports result_out_of_range above 4294967295. For "12x" it stops at 'x', so end falls short of
  // the word's end and the check below rejects it too.
  auto [end, error] = value != nullptr ? std::from_chars(value->data(), value->data() + value->size(), seed)
                                       : std::from_chars_result{nullptr, std::errc::invalid_argument};
  if (value == nullptr || error != std::errc() || end != value->data() + value->size()) {
    options.action = ProgramOptions::Action::Error;
    options.error = "--seed needs a whole number from 0 to 4294967295";
    return true;
  }
  options.seed = seed;
  // Steps over the value word, so the caller's loop increment then moves past both words.
  ++at;
  return true;
}

}  // namespace

ProgramOptions read_program_options(std::vector<std::string> argv,
                                    std::optional<std::string_view> window_variable) {
  ProgramOptions options;
  // Help wins over everything, even an earlier --version or a malformed option, because this scan
  // covers all words before any of them is parsed. Index 0, the program name, is skipped.
  for (std::size_t at = 1; at < argv.size(); ++at) {
    if (argv[at] == "--help" || argv[at] == "-h") {
      options.action = ProgramOptions::Action::Help;
      return options;
    }
  }
  // Only reached when no help word exists. --version is likewise honoured anywhere after the
  // program name.
  for (std::size_t at = 1; at < argv.size(); ++at) {
    if (argv[at] == "--version") {
      options.action = ProgramOptions::Action::Version;
      return options;
    }
  }
  // argv is moved into the XScreenSaver stage. The words it does not take come back in
  // daemon.arguments, and argv is not used after this.
  options.daemon = take_xscreensaver_options(std::move(argv), window_variable);
  if (!options.daemon.error.empty()) {
    options.action = ProgramOptions::Action::Error;
    options.error = options.daemon.error;
    return options;
  }
  ArgumentSplit split = take_snapshot_options(options.daemon.arguments);
  // From here on only split.arguments holds the remaining words, so the daemon's copy is emptied.
  options.daemon.arguments.clear();
  if (!split.error.empty()) {
    options.action = ProgramOptions::Action::Error;
    options.error = split.error;
    return options;
  }
  options.snapshot = split.snapshot;
  // Index 0 is always kept as it is, even when it begins with "--". take_own_option may advance at
  // past a seed value.
  for (std::size_t at = 0; at < split.arguments.size(); ++at) {
    const std::string& word = split.arguments[at];
    if (at > 0 && take_own_option(split.arguments, at, options)) {
      if (options.action == ProgramOptions::Action::Error) return options;
      continue;
    }
    // Words that begin with a single '-' or with '/' fall through and are kept, so classic
    // switches such as "/s" stay in arguments.
    if (at > 0 && starts_with(word, "--")) {
      options.action = ProgramOptions::Action::Error;
      options.error = "unknown option " + word + " (see --help)";
      return options;
    }
    options.arguments.push_back(word);
  }
  return options;
}

const char* program_version() { return PT_VERSION; }

// The user data folder is spliced into the text exactly as given, and the text ends in a line
// feed.
std::string aquarium_usage(const std::string& user_data_folder) {
  return "Usage: brinewick [SWITCH] [OPTION...]\n"
         "A real-time 3D aquarium: a screen saver, a free-standing program and a\n"
         "live desktop wallpaper.\n"
         "\n"
         "Switches (the first '/' or '-' counts; a window number may follow after a\n"
         "blank or a colon, or right after the letter; window numbers are X11 ids):\n"
         "  /s            the full-screen screen saver\n"
         "  /p ID         the preview, drawn inside window ID, following its size\n"
         "  /r            free-standing, windowed or full screen as last used\n"
         "  /c, nothing   free-standing, full screen, with the settings open\n"
         "  /d ID         on the desktop inside window ID; on the root window the\n"
         "                live wallpaper (like --desktop); /d or /d 0: free-standing\n"
         "  /a            password change: nothing to do here; starts and ends\n"
         "\n"
         "Options:\n"
         "  --desktop         the live wallpaper: below every other window, not in\n"
         "                    the task bar, drawing nothing while it is covered\n"
         "  --snapshot FILE   render, write the last frame to FILE as a PNG, exit\n"
         "  --frames N        frames rendered for the snapshot (default 90)\n"
         "  --size WxH        the snapshot's size (default 1280x720)\n"
         "  --sheet COUNT     make FILE a contact sheet of COUNT pictures at half size\n"
         "  --every SECONDS   running time between the sheet's pictures (default 60)\n"
         "  --tank NAME       start on that tank and stay on it\n"
         "  --seed N          start the fish's random numbers at N: a repeatable run\n"
         "  -root, -window-id ID\n"
         "                    as XScreenSaver starts it (also XSCREENSAVER_WINDOW)\n"
         "  -h, --help        show this text\n"
         "  --version         show the version\n"
         "\n"
         "Keys: F1 help, F full screen or window, Space settings, Esc ends.\n"
         "\n"
         "Settings (UserSet), tank cycle (CycleTanks.txt) and music list (Musics.txt):\n"
         "  " +
         user_data_folder +
         "\n"
         "Values shared by the programs: ~/.config/pelorin-tessaly/user.reg\n";
}

std::string stub_usage() {
  return "Usage: pelorin-tessaly [SWITCH] [OPTION...]\n"
         "The screen-saver program of the aquarium: closes a running aquarium,\n"
         "starts brinewick with the same command line and waits for it as a screen\n"
         "saver is expected to (the saver until it ends, a preview until its window\n"
         "is there). A termination request is passed on to the aquarium.\n"
         "\n"
         "It takes the switches and options of brinewick (see brinewick --help):\n"
         "  /s            the full-screen screen saver\n"
         "  /p ID         the preview inside window ID\n"
         "  /c, nothing   the aquarium with its settings open\n"
         "  -root, -window-id ID\n"
         "                as XScreenSaver starts it (also XSCREENSAVER_WINDOW)\n"
         "  -h, --help    show this text\n"
         "  --version     show the version\n";
}

std::string setup_usage(const std::string& user_data_folder) {
  return "Usage: saversetup [WORD]\n"
         "Sets up the aquarium; the whole argument text is the command word, in\n"
         "any case:\n"
         "  DefaultSaver   make the aquarium the screen saver (and select it in\n"
         "                 ~/.xscreensaver when XScreenSaver is in use)\n"
         "  DeleteSaved    delete the saved settings, tank cycle and music list in\n"
         "                 " +
         user_data_folder +
         "\n"
         "  anything else  close the running aquariums\n"
         "  -h, --help     show this text\n"
         "  --version      show the version\n";
}

}  // namespace host
