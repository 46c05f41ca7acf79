/*
 * Runs the built setup tool, and in one test the aquarium program, as child processes in an
 * isolated home, then checks the files, the file-backed registry store and a running instance.
 * Every process goes through start(), which records its handle so that TearDown can kill and reap
 * any still running when a test fails. The tests cover DefaultSaver with and without extra text,
 * and DeleteSaved both with no folder and with links that lead out of it. The last test checks the
 * help, version and unknown-option answers of the three programs.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/saver_mode.h"
#include "platform/file_registry_store.h"
#include "platform/isolated_environment.h"
#include "platform/message_queue.h"
#include "platform/posix_instance_registry.h"
#include "platform/posix_process.h"
#include "support/headless_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform::ProcessHandle;

// Time limit, in milliseconds, for each wait on a child process.
constexpr int kPatienceMs = 15000;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so tests can write deep inside the isolated home.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The setup tool with its own home and configuration folders.
class SaverSetupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto handle : started_) {
      // Kills and reaps only children still running, so a failed test leaves no process behind to
      // affect the next one.
      if (processes_.is_running(handle)) {
        processes_.send_signal(handle, SIGKILL);
        processes_.wait(handle, kPatienceMs);
      }
    }
  }

  ProcessHandle start(const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program);
    auto started = processes_.start(program, arguments, false);
    EXPECT_TRUE(started.handle) << started.error;
    // value_or keeps the vector and the return value defined when the start failed; the EXPECT
    // above has already reported the failure.
    started_.push_back(started.handle.value_or(ProcessHandle{}));
    return started_.back();
  }

  // Runs saversetup with the arguments; its exit code.
  std::optional<int> setup(std::vector<std::string> arguments) {
    return processes_.wait(start(PT_SAVERSETUP, std::move(arguments)), kPatienceMs);
  }

  // The saver path the setup tool stores under the user hive's desktop key.
  std::optional<std::string> saver_value() {
    return platform::FileRegistryStore().read_string(platform::Hive::User, "Control Panel\\Desktop",
                                                     "SCRNSAVE.EXE");
  }

  fs::path data_folder() const { return environment_.home() + "Documents/Pelorin Tessaly"; }

  platform_test::IsolatedEnvironment environment_;
  platform::PosixProcess processes_;
  std::vector<ProcessHandle> started_;
};

TEST_F(SaverSetupTest, DefaultSaverRegistersTheShortNameAndSelectsTheAquariumInXScreenSaver) {
  // Two program entries, the second disabled by its leading "-"; the new entry goes after them at
  // 0-based index 2, which "selected" must then point to.
  const std::string preferences =
      "# XScreenSaver Preferences File\n"
      "timeout:\t0:10:00\n"
      "mode:\t\trandom\n"
      "selected:\t-1\n"
      "programs:\t\t\t\t\t\t      \\\n"
      "\t\t\t\tlattice -root\t\t\t    \\n\\\n"
      "-\tGL: \t\t\tspheres -root\t\t\t    \\n\n"
      "\n"
      "pointerHysteresis:\t10\n";
  write(environment_.home() + ".xscreensaver", preferences);

  // The lowercase command is accepted, as is "DefaultSaver" in the next test.
  EXPECT_EQ(setup({"defaultsaver"}), 0);

  const std::string program_folder = fs::path(PT_SAVERSETUP).parent_path().string() + "/";
  EXPECT_EQ(saver_value(), program_folder + "Pelori~1.scr");
  // The backup must hold the preferences exactly as they were before the edit.
  EXPECT_EQ(read(environment_.home() + ".xscreensaver.bak"), preferences);
  // The build has no bin folder of installed commands: the saver goes by name.
  EXPECT_EQ(read(environment_.home() + ".xscreensaver"),
            "# XScreenSaver Preferences File\n"
            "timeout:\t0:10:00\n"
            "mode:\t\tone\n"
            "selected:\t2\n"
            "programs:\t\t\t\t\t\t      \\\n"
            "\t\t\t\tlattice -root\t\t\t    \\n\\\n"
            "-\tGL: \t\t\tspheres -root\t\t\t    \\n\\\n"
            "  GL:\tpelorin-tessaly -root \\n\n"
            "\n"
            "pointerHysteresis:\t10\n");
}

TEST_F(SaverSetupTest, DefaultSaverWithMoreTextClosesTheRunningAquariumInstead) {
  std::string why;
  ASSERT_TRUE(test_support::ensure_display(&why)) << why;
  // Skips rather than fails when no X server can be used, since the aquarium needs a window to
  // register.
  if (test_support::display_name().empty()) GTEST_SKIP() << "needs an X server";
  platform::MessageQueue queue;
  platform::PosixInstanceRegistry registry(queue);
  auto aquarium = start(PT_BRINEWICK, {"/r"});
  // Polls every 50 ms, for at most 15 s, until the aquarium's instance is registered.
  for (auto deadline = std::chrono::steady_clock::now() + 15s;
       !registry.find(host::kWindowClass, host::kWindowTitle) &&
       std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(registry.find(host::kWindowClass, host::kWindowTitle));

  // With extra text the tool closes the running aquarium, which must then exit with 0, and no
  // saver value is written.
  EXPECT_EQ(setup({"DefaultSaver", "extra"}), 0);
  EXPECT_EQ(processes_.wait(aquarium, kPatienceMs), 0);
  EXPECT_EQ(saver_value(), std::nullopt);
}

TEST_F(SaverSetupTest, DeleteSavedWithoutTheFolderCreatesAndRemovesIt) {
  // The isolated home starts without Documents, so the command must create that folder itself.
  ASSERT_FALSE(fs::exists(environment_.home() + "Documents"));
  EXPECT_EQ(setup({"DeleteSaved"}), 0);
  EXPECT_TRUE(fs::is_directory(environment_.home() + "Documents"));
  EXPECT_FALSE(fs::exists(data_folder()));
}

TEST_F(SaverSetupTest, DeleteSavedDoesNotFollowALinkOutOfTheFolder) {
  const fs::path outside = environment_.root() + "outside";
  write(outside / "UserSet", "kept");
  write(outside / "CycleTanks.txt", "kept");
  write(data_folder() / "UserSet", "settings");
  write(data_folder() / "Musics.txt", "songs");
  // One link is a file inside the folder that points to a file outside it; the other is a folder
  // link pointing outside.
  fs::create_symlink(outside / "UserSet", data_folder() / "CycleTanks.txt");
  fs::create_symlink(outside, data_folder() / "Linked");

  EXPECT_EQ(setup({"deletesaved"}), 0);

  EXPECT_FALSE(fs::exists(data_folder() / "UserSet"));
  EXPECT_FALSE(fs::exists(data_folder() / "Musics.txt"));
  // symlink_status checks the link itself, because its target outside still exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_folder() / "CycleTanks.txt")));
  // The link to the outside folder stays, so its contents are not removed through it.
  EXPECT_TRUE(fs::is_symlink(data_folder() / "Linked"));
  EXPECT_EQ(read(outside / "UserSet"), "kept");
  EXPECT_EQ(read(outside / "CycleTanks.txt"), "kept");
}

}  // namespace

namespace {

// Each program answers --help and --version on standard output and a
// mistyped option with one line on standard error, with no display needed
// and without touching a running instance.
TEST_F(SaverSetupTest, EveryProgramAnswersHelpAndVersionWithoutAWindow) {
  // Unsets DISPLAY and SDL_VIDEODRIVER for this scope, so any attempt to open a window has no
  // display to use.
  platform_test::ScopedVariable no_display("DISPLAY", std::nullopt);
  platform_test::ScopedVariable no_driver("SDL_VIDEODRIVER", std::nullopt);
  platform::MessageQueue inbox;
  platform::PosixInstanceRegistry running(inbox);
  // A registered instance whose inbox must stay empty, which shows that no run reached out to it.
  ASSERT_TRUE(running.register_instance({host::kWindowClass, host::kWindowTitle, false, 4, 0}));

  struct Case {
    const char* program;
    const char* argument;
    int code;
    const char* output;  // on standard output, or standard error for code 2
  };
  const Case cases[] = {
      {PT_BRINEWICK, "--help", 0, "Usage: brinewick"},
      {PT_BRINEWICK, "-h", 0, "--snapshot FILE"},
      {PT_BRINEWICK, "--version", 0, "brinewick (Pelorin Tessaly) "},
      {PT_BRINEWICK, "--fullscreen", 2, "unknown option --fullscreen"},
      {PT_STUB, "--help", 0, "Usage: pelorin-tessaly"},
      {PT_STUB, "--version", 0, "pelorin-tessaly (Pelorin Tessaly) "},
      {PT_STUB, "--fullscreen", 2, "unknown option --fullscreen"},
      {PT_SAVERSETUP, "--help", 0, "DeleteSaved"},
      {PT_SAVERSETUP, "--version", 0, "saversetup (Pelorin Tessaly) "},
      {PT_SAVERSETUP, "--fullscreen", 2, "unknown option --fullscreen"},
  };
  const std::string out = environment_.root() + "out.txt";
  const std::string err = environment_.root() + "err.txt";
  for (const Case& c : cases) {
    // The shell redirects the program's output: $0 is the program, $1 the argument, $2 and $3 the
    // output files; exec makes the shell's exit code the program's own.
    auto code = processes_.wait(start("/bin/sh", {"-c", "exec \"$0\" \"$1\" >\"$2\" 2>\"$3\"", c.program,
                                                  c.argument, out, err}),
                                kPatienceMs);
    EXPECT_EQ(code, c.code) << c.program << " " << c.argument;
    // An unknown option (code 2) is answered on standard error; the other cases on standard
    // output.
    const std::string text = read(c.code == 2 ? err : out);
    EXPECT_NE(text.find(c.output), std::string::npos) << c.program << " " << c.argument << ": " << text;
    if (c.code == 2) {
      // The complaint must be exactly one line.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
  }
  // Nobody was asked to close or to come to the front.
  platform::Message message{};
  EXPECT_FALSE(inbox.peek(message, true));
}

}  // namespace
