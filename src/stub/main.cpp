// "Pelorin Tessaly.scr": the screen-saver program that the system, or the
// XScreenSaver daemon, starts. It hands its command line to the aquarium
// program and lives as long as a screen saver is expected to.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/program_options.h"
#include "platform/file_registry_store.h"
#include "platform/folders.h"
#include "platform/message_queue.h"
#include "platform/posix_instance_registry.h"
#include "platform/posix_named_semaphore.h"
#include "platform/posix_process.h"
#include "platform/posix_termination_requests.h"
#include "stub/saver_stub.h"

int main(int argc, char** argv) {
  std::optional<std::string> window_variable;
  if (const char* value = std::getenv("XSCREENSAVER_WINDOW")) window_variable = value;
  const std::vector<std::string> arguments(argv, argv + argc);
  // Asking for help or the version, or a mistyped option, touches no
  // running aquarium.
  host::ProgramOptions options = host::read_program_options(arguments, window_variable);
  switch (options.action) {
    case host::ProgramOptions::Action::Help:
      std::fputs(host::stub_usage().c_str(), stdout);
      return 0;
    case host::ProgramOptions::Action::Version:
      std::printf("pelorin-tessaly (Pelorin Tessaly) %s\n", host::program_version());
      return 0;
    case host::ProgramOptions::Action::Error:
      std::fprintf(stderr, "Pelorin Tessaly.scr: %s\n", options.error.c_str());
      return 2;
    case host::ProgramOptions::Action::Run:
      break;
  }

  platform::MessageQueue queue;
  platform::PosixInstanceRegistry instances(queue);
  platform::FileRegistryStore registry;
  platform::PosixProcess processes;
  platform::PosixNamedSemaphore semaphore;
  platform::PosixTerminationRequests termination;
  stub::StubServices services{
      instances, registry, processes, semaphore, termination, platform::executable_folder(), window_variable};
  return stub::run_stub(services, arguments);
}
