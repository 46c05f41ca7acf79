/*
 * Tests how take_snapshot_options splits a command line. It separates the snapshot options from
 * the arguments the program goes on to read as its usual switches. Each case passes a vector of
 * strings and checks the remaining arguments, the optional snapshot settings and the error text.
 */
#include "host/snapshot_options.h"

#include <gtest/gtest.h>

namespace {

using host::take_snapshot_options;

TEST(SnapshotOptions, AreTakenOutBeforeTheSwitchesAreRead) {
  // The snapshot options come after the "/r" switch, yet they are still lifted out and only the
  // program name and "/r" are left.
  auto split = take_snapshot_options(
      {"Brinewick.scr", "/r", "--snapshot", "out.png", "--frames", "12", "--size", "640x360"});
  ASSERT_TRUE(split.error.empty()) << split.error;
  EXPECT_EQ(split.arguments, (std::vector<std::string>{"Brinewick.scr", "/r"}));
  ASSERT_TRUE(split.snapshot);
  EXPECT_EQ(split.snapshot->path, "out.png");
  EXPECT_EQ(split.snapshot->frames, 12);
  EXPECT_EQ(split.snapshot->width, 640);
  EXPECT_EQ(split.snapshot->height, 360);
}

TEST(SnapshotOptions, AContactSheetOfOneTank) {
  auto split = take_snapshot_options({"Brinewick.scr", "/r", "--snapshot", "sheet.png", "--sheet", "9", "--every",
                                      "60", "--tank", "Tank02_Reef01"});
  ASSERT_TRUE(split.error.empty()) << split.error;
  EXPECT_EQ(split.arguments, (std::vector<std::string>{"Brinewick.scr", "/r"}));
  ASSERT_TRUE(split.snapshot);
  EXPECT_EQ(split.snapshot->sheet, 9);
  EXPECT_EQ(split.snapshot->every, 60);
  EXPECT_EQ(split.snapshot->tank, "Tank02_Reef01");
  // No --frames is given here, yet a sheet request still expects 90 frames. Without --sheet, the
  // sheet count stays 0, which means a single picture.
  EXPECT_EQ(split.snapshot->frames, 90) << "the first picture after the usual frames";
  EXPECT_EQ(take_snapshot_options({"p", "--snapshot", "a.png"}).snapshot->sheet, 0) << "one picture";
}

TEST(SnapshotOptions, AbsentMeansANormalRun) {
  auto split = take_snapshot_options({"Brinewick.scr", "/s"});
  EXPECT_FALSE(split.snapshot);
  EXPECT_EQ(split.arguments.size(), 2u);
  // The program's own name is never read as an option.
  EXPECT_FALSE(take_snapshot_options({"--snapshot"}).snapshot);
}

TEST(SnapshotOptions, MalformedValuesAreRefused) {
  // Each case must be refused: a missing or empty path, a frame count that is zero, trailing text
  // or too large, a size without "x" or out of range, a sheet of 0 or 65, a negative --every, and
  // an empty, path-like or missing tank name.
  const std::vector<std::vector<std::string>> cases = {
      {"p", "--snapshot"},
      {"p", "--snapshot", ""},
      {"p", "--snapshot", "a.png", "--frames", "0"},
      {"p", "--snapshot", "a.png", "--frames", "12x"},
      {"p", "--snapshot", "a.png", "--frames", "99999999999"},
      {"p", "--snapshot", "a.png", "--size", "640"},
      {"p", "--snapshot", "a.png", "--size", "0x10"},
      {"p", "--snapshot", "a.png", "--size", "100000x10"},
      {"p", "--snapshot", "a.png", "--sheet", "0"},
      {"p", "--snapshot", "a.png", "--sheet", "65"},
      {"p", "--snapshot", "a.png", "--every", "-5"},
      {"p", "--snapshot", "a.png", "--tank", ""},
      {"p", "--snapshot", "a.png", "--tank", "../Fish/10008"},
      {"p", "--snapshot", "a.png", "--tank"},
  };
  for (const auto& arguments : cases) {
    // The last argument is streamed with a failure, so the report names the value that was wrongly
    // accepted.
    EXPECT_FALSE(take_snapshot_options(arguments).error.empty()) << arguments.back();
  }
}

}  // namespace
