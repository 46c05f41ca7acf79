/*
 * Carries out the setup tool's three commands: registering the screen saver, deleting the saved
 * user data and closing running instances. run_setup picks the command with action_for, calls its
 * routine and turns the result into the report line. The exit code is always 0, so only the report
 * tells success from failure. delete_user_data passes several folder checks before it removes
 * anything.
 */
#include "setup/setup_tool.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "host/close_instances.h"
#include "host/instance_check.h"
#include "platform/ascii.h"
#include "render/data_folders.h"
#include "render/file_path.h"
#include "setup/xscreensaver_preferences.h"

namespace setup {

namespace {

namespace fs = std::filesystem;

constexpr char kStubFileName[] = "Pelorin Tessaly.scr";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kSaverValue[] = "SCRNSAVE.EXE";

// Everything the program writes into the user data folder.
constexpr const char* kSavedFiles[] = {"UserSet", "Musics.txt", "CycleTanks.txt"};

// The folder as an absolute path without a trailing '/', for comparing.
fs::path normal_folder(const std::string& folder) {
  // lexically_normal keeps a trailing separator as an empty file name: "/home/u/Data/" has no file
  // name, so parent_path gives "/home/u/Data"; the root "/" is returned as it is.
  fs::path path = fs::path(folder).lexically_normal();
  if (path.has_filename() || path == path.root_path()) return path;
  return path.parent_path();
}

bool same_folder(const fs::path& a, const std::string& b) {
  if (b.empty()) return false;
  fs::path other = normal_folder(b);
  // The path match comes first; equivalence then catches links and other spellings of one folder,
  // and an error, such as a missing folder, counts as different.
  if (a == other) return true;
  std::error_code error;
  return fs::equivalent(a, other, error);
}

}  // namespace

SetupAction action_for(std::string_view command_word) {
  if (platform::equals_ignore_ascii_case(command_word, "DeleteSaved")) return SetupAction::DeleteSaved;
  if (platform::equals_ignore_ascii_case(command_word, "DefaultSaver")) return SetupAction::DefaultSaver;
  return SetupAction::CloseInstances;
}

std::string short_file_name(std::string_view file_name) {
  // Without a '.', rfind gives npos and the whole name is kept. "Screensaver.scr" (11 characters
  // before the dot) gives "Screen~1.scr", while "Fish.scr" stays "Fish.scr".
  std::string_view base = file_name.substr(0, file_name.rfind('.'));
  std::string result(base);
  if (result.size() > 8) result = result.substr(0, 6) + "~1";
  return result + ".scr";
}

bool make_default_saver(const SetupServices& services, std::string* report) {
  const std::string path = services.program_folder + short_file_name(kStubFileName);
  // Only the registry write decides the result; the preferences outcome only changes the report.
  bool written = services.registry.write_string(platform::Hive::User, kDesktopKey, kSaverValue, path);
  PreferencesUpdate update = update_preferences_file(services.home_folder, services.saver_command);
  if (report != nullptr) {
    std::string line = written ? "Made the aquarium the screen saver" : "Could not record the aquarium as the screen saver";
    switch (update) {
      case PreferencesUpdate::NoFile:
        line += "; there is no ~/.xscreensaver, so XScreenSaver's settings were not edited.";
        break;
      case PreferencesUpdate::AlreadySelected:
        line += "; ~/.xscreensaver already selects it and was not edited.";
        break;
      case PreferencesUpdate::Updated:
        line += "; ~/.xscreensaver now selects it (the old file is ~/.xscreensaver.bak).";
        break;
      case PreferencesUpdate::Failed:
        line += "; ~/.xscreensaver could not be edited and is unchanged.";
        break;
    }
    *report = line;
  }
  return written;
}

DeleteResult delete_user_data(const std::string& documents_folder, const std::string& home_folder,
                              const std::string& program_folder) {
  // Checked before anything is created: an empty documents folder would put
  // the folder below the current one.
  if (!fs::path(documents_folder).is_absolute()) return DeleteResult::Refused;
  render::FilePath found;
  if (!render::find_user_data_folder(found, documents_folder, render::kUserDataFolderName)) {
    return DeleteResult::Refused;
  }
  const fs::path folder = normal_folder(found.str());
  // Refused when the folder is the root, the home folder or the program folder, even though each
  // file removed below has a fixed name.
  if (!folder.is_absolute() || folder == folder.root_path() || same_folder(folder, home_folder) ||
      same_folder(folder, program_folder)) {
    return DeleteResult::Refused;
  }
  std::error_code error;
  // symlink_status is used so that a link to a folder is refused rather than followed.
  if (!fs::is_directory(fs::symlink_status(folder, error))) return DeleteResult::Refused;

  for (const char* name : kSavedFiles) {
    const fs::path file = folder / name;
    fs::file_status status = fs::symlink_status(file, error);
    // A link goes, whatever it points at; its target stays.
    if (fs::is_regular_file(status) || fs::is_symlink(status)) fs::remove(file, error);
    // Copies a save left behind when it was killed before it finished.
    base::remove_temporaries_of(file, std::chrono::seconds(0));
  }
  // An error while testing for emptiness counts as Kept, so the folder is never removed on an
  // uncertain result.
  if (!fs::is_empty(folder, error) || error) return DeleteResult::Kept;
  return fs::remove(folder, error) ? DeleteResult::Removed : DeleteResult::Kept;
}

int close_instances(platform::InstanceRegistry& instances) {
  return host::close_running_instances(instances, host::kCloseInstanceTimeoutMs, true);
}

int run_setup(const SetupServices& services, std::string_view command_word, std::string* report) {
  std::string line;
  switch (action_for(command_word)) {
    case SetupAction::DeleteSaved:
      switch (delete_user_data(services.documents_folder, services.home_folder, services.program_folder)) {
        case DeleteResult::Removed:
          line = "Deleted the saved settings, tank cycle and music list, and their folder.";
          break;
        case DeleteResult::Kept:
          line = "Deleted the saved settings, tank cycle and music list; their folder stays, other files are in it.";
          break;
        case DeleteResult::Refused:
          line = "Deleted nothing: the saved data's folder is not one that may be emptied.";
          break;
      }
      break;
    case SetupAction::DefaultSaver:
      make_default_saver(services, &line);
      break;
    case SetupAction::CloseInstances: {
      const int closed = close_instances(services.instances);
      // Picks the wording from the count: 0 and 1 have their own sentences, and larger counts are
      // spelt out.
      line = closed == 0   ? std::string("No aquarium was running.")
             : closed == 1 ? std::string("Closed 1 running aquarium.")
                           : "Closed " + std::to_string(closed) + " running aquariums.";
      break;
    }
  }
  if (report != nullptr) *report = line;
  return 0;
}

}  // namespace setup
