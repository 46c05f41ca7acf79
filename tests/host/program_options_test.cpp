/*
 * Tests read_program_options, which turns argv into one action (Help, Version, Error or Run) and
 * removes the options it understands. The classic switches are left in `arguments` for the switch
 * reader. Help and version win over any error, argv[0] is never read as an option, and each error
 * is one line that points to --help. The usage texts are checked for their switches and for the
 * settings folder passed in.
 */
#include "host/program_options.h"

#include <gtest/gtest.h>

namespace {

using host::ProgramOptions;
using host::read_program_options;
using Action = ProgramOptions::Action;
using Words = std::vector<std::string>;

TEST(ProgramOptions, HelpVersionAndMistakesComeBeforeEverythingElse) {
  struct Case {
    Words argv;
    Action action;
  };
  // Each row is read on its own; the action is compared, and errors must come with a one-line
  // message.
  const Case cases[] = {
      {{"Brinewick.scr", "--help"}, Action::Help},
      {{"Brinewick.scr", "/s", "-h"}, Action::Help},
      // Help wins even over a mistake elsewhere on the line.
      {{"Brinewick.scr", "--frames", "0", "--help"}, Action::Help},
      {{"Brinewick.scr", "/p", "12", "--version"}, Action::Version},
      {{"Brinewick.scr", "--fullscreen"}, Action::Error},
      {{"Brinewick.scr", "/r", "--seed"}, Action::Error},
      {{"Brinewick.scr", "--seed", "-3"}, Action::Error},
      {{"Brinewick.scr", "--seed", "12x"}, Action::Error},
      {{"Brinewick.scr", "--snapshot"}, Action::Error},
      {{"Brinewick.scr", "-window-id", "window"}, Action::Error},
      // The classic switches, in every spelling, are left to the switch reader.
      {{"Brinewick.scr", "/s"}, Action::Run},
      {{"Brinewick.scr", "-s"}, Action::Run},
      {{"Brinewick.scr", "/p:1234"}, Action::Run},
      {{"Brinewick.scr", "-c", "Launch"}, Action::Run},
      {{"Brinewick.scr"}, Action::Run},
      // The program's own name is never an option.
      {{"--help"}, Action::Run},
  };
  for (const Case& c : cases) {
    // Every case passes std::nullopt as the second argument.
    ProgramOptions options = read_program_options(c.argv, std::nullopt);
    EXPECT_EQ(options.action, c.action) << c.argv.back();
    if (c.action == Action::Error) {
      EXPECT_FALSE(options.error.empty()) << c.argv.back();
      EXPECT_EQ(options.error.find('\n'), std::string::npos) << options.error;
    }
  }
  EXPECT_EQ(read_program_options({"p", "--fullscreen"}, std::nullopt).error,
            "unknown option --fullscreen (see --help)");
}

TEST(ProgramOptions, OurOwnAndTheDaemonsOptionsAreTakenOutOfTheSwitches) {
  // Recognised options are taken out of `arguments`, which keeps the program name and the /r
  // switch.
  ProgramOptions options = read_program_options(
      {"Brinewick.scr", "/r", "--seed", "4294967295", "--snapshot", "a.png", "--frames", "3", "--desktop"},
      std::nullopt);
  ASSERT_EQ(options.action, Action::Run) << options.error;
  EXPECT_EQ(options.arguments, (Words{"Brinewick.scr", "/r"}));
  // 4294967295, the largest 32-bit unsigned value, is accepted as a seed, while -3 and 12x are
  // errors.
  EXPECT_EQ(options.seed, 4294967295u);
  ASSERT_TRUE(options.snapshot);
  EXPECT_EQ(options.snapshot->frames, 3);
  EXPECT_TRUE(options.desktop);

  // --root is consumed and marks the run as started under a daemon; seed and desktop stay unset.
  options = read_program_options({"Brinewick.scr", "--root"}, std::nullopt);
  ASSERT_EQ(options.action, Action::Run);
  EXPECT_TRUE(options.daemon.under_daemon);
  EXPECT_EQ(options.arguments, (Words{"Brinewick.scr"}));
  EXPECT_FALSE(options.seed);
  EXPECT_FALSE(options.desktop);
}

TEST(ProgramOptions, UsageTellsTheSwitchesTheSnapshotAndWhereSettingsAreKept) {
  // The folder passed in has to appear in the text, next to the settings file name.
  const std::string usage = host::aquarium_usage("/home/u/Documents/Pelorin Tessaly/");
  for (const char* part : {"/s", "/p ID", "/c", "/d ID", "--desktop", "--snapshot FILE", "--frames N",
                           "--size WxH", "--seed N", "/home/u/Documents/Pelorin Tessaly/", "UserSet"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_NE(host::setup_usage("/d/").find("DeleteSaved"), std::string::npos);
  EXPECT_NE(host::stub_usage().find("-window-id"), std::string::npos);
}

}  // namespace
