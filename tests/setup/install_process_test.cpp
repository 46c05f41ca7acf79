/*
 * Installs this build into a temporary prefix with cmake --install, inside an isolated
 * environment, and checks what lands there. The checks cover the programs in the lib folder,
 * relative symlinks to them from bin and under the short name, the build's other content without
 * the Test folder or other programs, and the desktop entry, screensaver description, man pages and
 * icon. SetUp installs again before each test and waits up to two minutes for it. The second test
 * runs the installed setup tool against a preferences file in the isolated home.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/isolated_environment.h"
#include "platform/posix_process.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so the find checks below fail with the path in the
// message.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only the first four bytes: the build folder holds test programs of
// hundreds of megabytes.
bool is_program(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, sizeof magic);
  // An unreadable file or one under four bytes gives a gcount below 4 and counts as not a program;
  // programs start with the ELF magic 0x7f 'E' 'L' 'F'.
  return in.gcount() == 4 && std::string(magic, 4) == std::string("\x7f" "ELF", 4);
}

// `cmake --install` of this build into a temporary prefix.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = environment_.root() + "prefix";
    auto started = processes_.start(
        PT_CMAKE, {PT_CMAKE, "--install", PT_BUILD_FOLDER, "--prefix", prefix_.string()}, false);
    ASSERT_TRUE(started.handle) << started.error;
    // 120000 ms is the install's time limit, and only exit code 0 lets the tests run.
    ASSERT_EQ(processes_.wait(*started.handle, 120000), 0);
  }

  platform_test::IsolatedEnvironment environment_;
  platform::PosixProcess processes_;
  fs::path prefix_;
};

TEST_F(Install, PutsTheProgramsTheirContentAndTheDesktopFilesInPlace) {
  const fs::path folder = prefix_ / "lib/pelorin-tessaly";
  for (const char* program : {"Brinewick.scr", "Pelorin Tessaly.scr", "saversetup"}) {
    EXPECT_TRUE(is_program(folder / program)) << program;
  }
  // The commands, and the short name the setup tool registers, lead to them.
  const std::pair<fs::path, fs::path> links[] = {
      {prefix_ / "bin/brinewick", folder / "Brinewick.scr"},
      {prefix_ / "bin/pelorin-tessaly", folder / "Pelorin Tessaly.scr"},
      {prefix_ / "bin/saversetup", folder / "saversetup"},
      {folder / "Pelori~1.scr", folder / "Pelorin Tessaly.scr"},
  };
  for (const auto& [link, program] : links) {
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_TRUE(fs::equivalent(link, program)) << link;
    // Relative targets keep the links working if the whole prefix is moved.
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << link;
  }

  // Everything in the build's program folder that is not a program goes along;
  // no test or benchmark does, nor the forge's test content.
  for (const auto& entry : fs::directory_iterator(PT_BUILD_PROGRAM_FOLDER)) {
    const fs::path installed = folder / entry.path().filename();
    // The Test folder is handled before the directory branch, which would otherwise require it to
    // be installed.
    if (entry.path().filename() == "Test") {
      EXPECT_FALSE(fs::exists(installed)) << installed;
    } else if (entry.is_directory() || !is_program(entry.path())) {
      EXPECT_TRUE(fs::exists(installed)) << installed;
    } else if (entry.path().filename() != "Brinewick.scr" &&
               entry.path().filename() != "Pelorin Tessaly.scr" && entry.path().filename() != "saversetup") {
      EXPECT_FALSE(fs::exists(installed)) << installed;
    }
  }

  const std::string desktop = read(prefix_ / "share/applications/pelorin-tessaly.desktop");
  const std::string command = (prefix_ / "bin/brinewick").string();
  for (const std::string& line : {"Exec=" + command + " /r", std::string("Icon=pelorin-tessaly"),
                                  std::string("StartupWMClass=brinewick"), std::string("Categories=Game;Amusement;"),
                                  "[Desktop Action Settings]\nName=Settings\nExec=" + command + " /c"}) {
    // Each line is searched with a newline on both sides, so only whole lines match; the last
    // entry also checks that the Settings action's header is followed by its name and command.
    EXPECT_NE(desktop.find("\n" + line + "\n"), std::string::npos) << line << "\n" << desktop;
  }
  const std::string description = read(prefix_ / "share/xscreensaver/config/pelorin-tessaly.xml");
  EXPECT_NE(description.find("<screensaver name=\"pelorin-tessaly\" _label=\"Pelorin Tessaly\" gl=\"yes\">"),
            std::string::npos);
  EXPECT_NE(description.find("<command arg=\"--root\"/>"), std::string::npos);
  EXPECT_NE(description.find("<_description>"), std::string::npos);
  for (const char* page : {"share/man/man6/brinewick.6", "share/man/man6/pelorin-tessaly.6",
                           "share/man/man1/saversetup.1"}) {
    EXPECT_NE(read(prefix_ / page).find(".SH NAME"), std::string::npos) << page;
  }
  EXPECT_NE(read(prefix_ / "share/icons/hicolor/scalable/apps/pelorin-tessaly.svg").find("<svg"),
            std::string::npos);
}

TEST_F(Install, TheInstalledSetupToolNamesTheInstalledSaverForXScreenSaver) {
  // A preferences file with a single program entry; the setup tool is expected to append a GL line
  // naming the installed bin command.
  std::ofstream(environment_.home() + ".xscreensaver") << "programs:\t\\\n  lattice -root \\n\n";
  const fs::path setup = prefix_ / "bin/saversetup";
  auto started = processes_.start(setup.string(), {setup.string(), "DefaultSaver"}, false);
  ASSERT_TRUE(started.handle) << started.error;
  ASSERT_EQ(processes_.wait(*started.handle, 15000), 0);
  EXPECT_NE(read(environment_.home() + ".xscreensaver")
                .find("  GL:\t" + (prefix_ / "bin/pelorin-tessaly").string() + " -root \\n\n"),
            std::string::npos);
}

}  // namespace
