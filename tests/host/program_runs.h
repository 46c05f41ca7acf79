#pragma once
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/user_settings.h"
#include "platform/posix_process.h"

namespace host_test {

// The programs a test starts; those still running at its end are killed.
class ProgramRuns {
 public:
  explicit ProgramRuns(platform::Process& processes) : processes_(processes) {}
  ~ProgramRuns() {
    for (auto handle : started_) {
      if (processes_.is_running(handle)) {
        processes_.send_signal(handle, SIGKILL);
        processes_.wait(handle, 5000);
      }
    }
  }
  ProgramRuns(const ProgramRuns&) = delete;
  ProgramRuns& operator=(const ProgramRuns&) = delete;

  // Starts `program` with the arguments (the program name is put first).
  std::optional<platform::ProcessHandle> start(const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program);
    auto started = processes_.start(program, arguments, false);
    if (started.handle) started_.push_back(*started.handle);
    return started.handle;
  }

 private:
  platform::Process& processes_;
  std::vector<platform::ProcessHandle> started_;
};

// The settings record saved in the user data folder under `home`, when there
// is a whole one.
inline std::optional<base::UserSettings> saved_settings(const std::string& home) {
  auto bytes = base::read_file(home + "Documents/Pelorin Tessaly/UserSet");
  if (!bytes || bytes->size() != base::UserSettings::kSize) return std::nullopt;
  base::UserSettings settings;
  std::copy(bytes->begin(), bytes->end(), settings.bytes().begin());
  return settings;
}

}  // namespace host_test
