// saversetup: run by an installer with one command word. "DefaultSaver"
// registers the aquarium as the screen saver, "DeleteSaved" deletes the
// user's saved data, anything else closes running instances.
#include <cstdio>
#include <string>
#include <vector>

#include "host/program_options.h"
#include "platform/command_line.h"
#include "platform/file_registry_store.h"
#include "platform/folders.h"
#include "platform/message_queue.h"
#include "platform/posix_instance_registry.h"
#include "setup/saver_command.h"
#include "setup/setup_tool.h"

int main(int argc, char** argv) {
  // The command word is the whole argument text, as one line.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string word = platform::join_command_line(arguments);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(host::setup_usage(platform::documents_folder() + "Pelorin Tessaly/").c_str(), stdout);
      return 0;
    }
  }
  for (const std::string& argument : arguments) {
    if (argument == "--version") {
      std::printf("saversetup (Pelorin Tessaly) %s\n", host::program_version());
      return 0;
    }
    if (argument.rfind("--", 0) == 0) {
      std::fprintf(stderr, "saversetup: unknown option %s (see --help)\n", argument.c_str());
      return 2;
    }
  }

  platform::MessageQueue queue;
  platform::PosixInstanceRegistry instances(queue);
  platform::FileRegistryStore registry;
  const std::string program_folder = platform::executable_folder();
  setup::SetupServices services{instances,
                                registry,
                                program_folder,
                                platform::home_folder(),
                                platform::documents_folder(),
                                setup::saver_command_for(program_folder)};
  std::string report;
  const int code = setup::run_setup(services, word, &report);
  std::puts(report.c_str());
  return code;
}
