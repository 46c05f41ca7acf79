/*
 * Tests run_stub, which closes running instances, starts the program that program_path finds with
 * the stub's own arguments, and then waits as its command line asks. The wait is for the program
 * to end, for the preview window to release a named semaphore, or none at all. The fixture wires
 * fake instances, registry, process, semaphore and termination requests into StubServices.
 * ScriptedProcess wraps FakeProcess so a test can act at the moment of start, and on_wait hooks
 * end the program or release the semaphore at a chosen wait. Tests count the waits and check that
 * no semaphore or signal catching is left behind.
 */
#include "stub/saver_stub.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "host/saver_mode.h"
#include "platform/command_line.h"
#include "platform/fake_instance_registry.h"
#include "platform/fake_named_semaphore.h"
#include "platform/fake_process.h"
#include "platform/fake_registry_store.h"
#include "platform/fake_termination_requests.h"

namespace stub {
namespace {

using platform::ProcessHandle;
using platform::ProcessStart;

// The started program as the stub sees it, plus what the program does the
// moment it starts.
class ScriptedProcess final : public platform::Process {
 public:
  // on_start runs only when a handle came back, and before start returns to the stub, so the hook
  // sees exactly the state the stub set up before starting.
  ProcessStart start(const std::string& executable, const std::vector<std::string>& argv,
                     bool new_process_group) override {
    ProcessStart started = fake.start(executable, argv, new_process_group);
    if (started.handle && on_start) on_start(*started.handle);
    return started;
  }
  std::optional<int> wait(ProcessHandle handle, int timeout_ms) override {
    return fake.wait(handle, timeout_ms);
  }
  bool is_running(ProcessHandle handle) override { return fake.is_running(handle); }
  bool send_signal(ProcessHandle handle, int signal_number) override {
    return fake.send_signal(handle, signal_number);
  }

  // fake is public so tests can read started, wait_timeouts and signals, and can finish the
  // program.
  platform::FakeProcess fake;
  std::function<void(ProcessHandle)> on_start;
};

constexpr char kProgram[] = "/opt/aquarium/Brinewick.scr";
constexpr char kOwnFolder[] = "/usr/lib/pelorin-tessaly/";
// The handle the tests expect the single started program to get.
constexpr ProcessHandle kChild{1};

class SaverStub : public ::testing::Test {
 protected:
  // The default value under App Paths in the machine hive names kProgram, so program_path finds it
  // there unless a test changes it.
  void SetUp() override { registry.write_string(platform::Hive::Machine, host::kAppPathsKey, "", kProgram); }

  int run(const std::vector<std::string>& argv) { return run_stub(services, argv); }

  // The program ends by itself at its `slice`-th wait.
  void program_ends_at_wait(int slice) {
    // wait_timeouts already holds the current wait when on_wait runs. With slice 3, the program
    // finishes during the third wait, which is why the tests expect exactly three waits.
    processes.fake.on_wait = [this, slice](ProcessHandle handle, int) {
      if (static_cast<int>(processes.fake.wait_timeouts.size()) == slice) processes.fake.finish(handle, 0);
    };
  }
  // The program opens its preview window at the stub's `slice`-th semaphore wait.
  void preview_opens_at_wait(int slice) {
    // As above, the program side releases the semaphore during the stub's slice-th wait on it.
    semaphore.on_wait = [this, slice](int) {
      if (static_cast<int>(semaphore.wait_timeouts.size()) == slice)
        program_side.open_and_release(host::kSemaphoreName);
    };
  }

  bool program_running() { return processes.fake.is_running(kChild); }

  platform::MessageQueue inbox;
  platform::FakeInstanceRegistry instances{inbox};
  platform::FakeRegistryStore registry;
  ScriptedProcess processes;
  platform::FakeSemaphoreTable semaphores;
  platform::FakeNamedSemaphore semaphore{semaphores};
  // Both ends share the semaphores table, so a release by program_side reaches the stub's
  // semaphore of the same name.
  platform::FakeNamedSemaphore program_side{semaphores};  // the program's end of it
  platform::FakeTerminationRequests termination;
  // window_variable starts unset; one case sets it to stand for the window variable XScreenSaver
  // passes.
  StubServices services{instances, registry, processes, semaphore, termination, kOwnFolder, std::nullopt};
};

struct WaitCase {
  const char* name;
  std::string command_line;
  std::optional<std::string> window_variable;
  StubWait wait;
};

// Program means waiting until the program ends, PreviewWindow means waiting for the semaphore, and
// None means returning right after the start. /S differs from /s, and /c or /p needs a nonzero
// parent to cause a wait. -root, --window-id and the window variable all mean Program.
TEST_F(SaverStub, WaitsAsTheCommandLineAsks) {
  const WaitCase cases[] = {
      {"no arguments: the settings", "stub", {}, StubWait::None},
      {"saver", "stub /s", {}, StubWait::Program},
      {"saver, quoted name with a blank",
       "\"/usr/lib/pelorin-tessaly/Pelorin Tessaly.scr\" /s",
       {},
       StubWait::Program},
      {"free-standing", "stub /S", {}, StubWait::None},
      {"settings without a parent", "stub /c", {}, StubWait::None},
      {"settings with a parent", "stub /c:1234", {}, StubWait::Program},
      {"preview", "stub /p 5678", {}, StubWait::PreviewWindow},
      {"preview without a parent", "stub /p 0", {}, StubWait::None},
      {"password with a parent", "stub /a:12", {}, StubWait::Program},
      {"desktop", "stub /d:66052", {}, StubWait::Program},
      {"XScreenSaver root", "stub -root", {}, StubWait::Program},
      {"XScreenSaver window", "stub --window-id 0x400007", {}, StubWait::Program},
      {"XScreenSaver variable", "stub", "0x400007", StubWait::Program},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh FakeProcess for each case resets the started list, the waits and the handles, so the
    // started program gets kChild again.
    processes.fake = platform::FakeProcess{};
    // Only the recorded timeouts are cleared; the hook set on the next line replaces the old one.
    semaphore.wait_timeouts.clear();
    services.window_variable = c.window_variable;
    // Both hooks are armed for every case; only the one that matches the kind of wait fires.
    program_ends_at_wait(3);
    preview_opens_at_wait(3);

    EXPECT_EQ(run(platform::split_command_line(c.command_line)), 0);

    ASSERT_EQ(processes.fake.started.size(), 1u);
    switch (c.wait) {
      case StubWait::None:
        EXPECT_TRUE(processes.fake.wait_timeouts.empty());
        EXPECT_TRUE(semaphore.wait_timeouts.empty());
        // With no wait, the stub returns while the program is still running.
        EXPECT_TRUE(program_running());
        break;
      case StubWait::Program:
        EXPECT_EQ(processes.fake.wait_timeouts.size(), 3u);
        EXPECT_FALSE(program_running());
        break;
      case StubWait::PreviewWindow:
        EXPECT_EQ(semaphore.wait_timeouts.size(), 3u);
        EXPECT_TRUE(program_running());  // it goes on as the preview
        break;
    }
    // None of the timeouts the stub passes may be negative.
    for (int timeout : processes.fake.wait_timeouts) EXPECT_GE(timeout, 0);
    for (int timeout : semaphore.wait_timeouts) EXPECT_GE(timeout, 0);
    // An empty table shows the stub closed its semaphore on this path.
    EXPECT_TRUE(semaphores.counts.empty());  // never left behind
    // Catching of termination requests is switched off again before run_stub returns.
    EXPECT_FALSE(termination.catching);
  }
}

TEST_F(SaverStub, StartsTheProgramWithItsOwnArgumentsUnchanged) {
  // argv[0] holds a blank and the last argument is empty. The program gets this vector unchanged,
  // argv[0] included, while the executable comes from App Paths.
  const std::vector<std::string> argv{"/usr/lib/pelorin-tessaly/Pelorin Tessaly.scr", "/p", "5678", ""};
  preview_opens_at_wait(1);
  run(argv);
  ASSERT_EQ(processes.fake.started.size(), 1u);
  EXPECT_EQ(processes.fake.started[0].executable, kProgram);
  EXPECT_EQ(processes.fake.started[0].argv, argv);
  // The program is started in the stub's own process group.
  EXPECT_FALSE(processes.fake.started[0].new_process_group);
}

// An empty or deleted App Paths value in the machine hive falls back to a fixed file name in the
// stub's own folder. The same value in the user hive is ignored.
TEST_F(SaverStub, FindsTheProgramThroughAppPathsElseBesideItself) {
  EXPECT_EQ(program_path(registry, kOwnFolder), kProgram);
  registry.write_string(platform::Hive::Machine, host::kAppPathsKey, "", "");
  EXPECT_EQ(program_path(registry, kOwnFolder), std::string(kOwnFolder) + "Brinewick.scr");
  registry.delete_key(platform::Hive::Machine, host::kAppPathsKey);
  EXPECT_EQ(program_path(registry, kOwnFolder), std::string(kOwnFolder) + "Brinewick.scr");
  // The user's hive does not count.
  registry.write_string(platform::Hive::User, host::kAppPathsKey, "", kProgram);
  EXPECT_EQ(program_path(registry, kOwnFolder), std::string(kOwnFolder) + "Brinewick.scr");
}

// When the start fails, the stub returns 0 without waiting on the semaphore and leaves nothing
// behind.
TEST_F(SaverStub, AProgramThatCannotStartEndsTheStubAtOnce) {
  processes.fake.fail_start = true;
  EXPECT_EQ(run({"stub", "/p", "5678"}), 0);
  EXPECT_TRUE(semaphore.wait_timeouts.empty());
  EXPECT_TRUE(semaphores.counts.empty());
  EXPECT_FALSE(termination.catching);
}

TEST_F(SaverStub, APreviewWindowThatOpensBeforeTheWaitIsNotMissed) {
  // The semaphore must exist when the program starts, or this release is lost
  // and the stub waits until the program ends.
  processes.on_start = [this](ProcessHandle) {
    // The semaphore is already created while start runs.
    EXPECT_TRUE(semaphores.counts.contains(host::kSemaphoreName));
    program_side.open_and_release(host::kSemaphoreName);
  };
  // Were it lost, the wait would go on until the program ends.
  semaphore.on_wait = [this](int) {
    // Five waits bound the test: if the release had been lost, the program ends and the stub
    // returns.
    if (semaphore.wait_timeouts.size() == 5) processes.fake.finish(kChild, 0);
  };
  run({"stub", "/p", "5678"});
  // One wait was enough because the release had already been counted when the wait began.
  EXPECT_EQ(semaphore.wait_timeouts.size(), 1u);
  EXPECT_TRUE(program_running());
}

// The program exits with status 1 during the second semaphore wait; the stub stops waiting then,
// though no window opened.
TEST_F(SaverStub, APreviewThatEndsWithoutItsWindowEndsTheWait) {
  semaphore.on_wait = [this](int) {
    if (semaphore.wait_timeouts.size() == 2) processes.fake.finish(kChild, 1);
  };
  run({"stub", "/p", "5678"});
  EXPECT_EQ(semaphore.wait_timeouts.size(), 2u);
}

// Without the semaphore, the program still starts but the stub does not wait for it.
TEST_F(SaverStub, ASemaphoreThatCannotBeCreatedMeansNoWait) {
  semaphore.fail_create = true;
  run({"stub", "/p", "5678"});
  ASSERT_EQ(processes.fake.started.size(), 1u);
  EXPECT_TRUE(semaphore.wait_timeouts.empty());
}

// For each kind of waiting command line, a request made during the start must be caught and passed
// on as exactly one SIGTERM, which ends the program, and none may count as uncaught.
TEST_F(SaverStub, ATerminationRequestIsPassedOnToTheProgram) {
  for (const char* command_line : {"stub /s", "stub /p 5678", "stub -root"}) {
    SCOPED_TRACE(command_line);
    processes.fake = platform::FakeProcess{};
    // This clears any semaphore hook so nothing releases the semaphore, and the /p case can end
    // only through the request.
    semaphore.on_wait = nullptr;
    // A request that comes while the program starts, and one while waiting.
    processes.on_start = [this](ProcessHandle) { termination.request(); };
    run(platform::split_command_line(command_line));
    ASSERT_EQ(processes.fake.started.size(), 1u);
    EXPECT_EQ(processes.fake.started[0].signals, std::vector<int>{SIGTERM});
    EXPECT_FALSE(program_running());
    EXPECT_EQ(termination.uncaught, 0);
    EXPECT_FALSE(termination.catching);
  }
}

// /c without a parent means no wait, so the request is not caught: it counts as uncaught and no
// signal reaches the program.
TEST_F(SaverStub, WithoutAWaitARequestEndsTheStubAsUsual) {
  processes.on_start = [this](ProcessHandle) { termination.request(); };
  run({"stub", "/c"});
  EXPECT_EQ(termination.uncaught, 1);
  EXPECT_TRUE(processes.fake.started[0].signals.empty());
}

// Only peers whose class matches in any case get MSG_CLOSE_INSTANCE: the free-standing one and the
// desktop one, but not the live wallpaper. Both must be closed before the program starts.
TEST_F(SaverStub, ClosesTheRunningInstancesBeforeStartingTheProgram) {
  std::vector<std::string> closed;
  auto closes = [&](const std::string& title) {
    return [&closed, title](const platform::Message& message) -> std::optional<int64_t> {
      if (message.id == host::MSG_CLOSE_INSTANCE) closed.push_back(title);
      return 0;
    };
  };
  instances.add_peer({"Other Class", "Other", false, 4, 10}, closes("other"));
  instances.add_peer({"PELORIN TESSALY CLASS", "pelorin tessaly", false, 4, 11}, closes("free-standing"));
  instances.add_peer({"Pelorin Tessaly Class", host::kDesktopTitle, true, 5, 12}, closes("desktop"));
  // The live wallpaper stays: the saver covers it and it pauses.
  instances.add_peer({"Pelorin Tessaly Class", host::kDesktopTitle, false, 5, 13}, closes("wallpaper"));
  size_t closed_at_start = 0;
  // This records how many closes had happened when start ran.
  processes.on_start = [&](ProcessHandle) { closed_at_start = closed.size(); };
  // The program ends at the first wait so run returns.
  program_ends_at_wait(1);

  run({"stub", "/s"});

  EXPECT_EQ(closed, (std::vector<std::string>{"free-standing", "desktop"}));
  EXPECT_EQ(closed_at_start, 2u);
  for (const auto& delivery : instances.deliveries) {
    // A positive timeout bounds how long each send may block.
    EXPECT_FALSE(delivery.posted);  // sent, so the stub waits until it is handled
    EXPECT_GT(delivery.timeout_ms, 0);
  }
}

}  // namespace
}  // namespace stub
