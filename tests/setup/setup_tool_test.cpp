/*
 * Tests the setup tool: action_for turns a command word into an action, short_file_name builds the
 * short screen-saver file name, and run_setup carries out one action through SetupServices.
 * SetupServices is built on a fake instance registry and a fake registry store, with program, home
 * and documents folders under a temporary root. The DeleteSaved fixture calls delete_user_data
 * directly on real files to check what it removes, what it keeps and what it refuses. Each test
 * gets a fresh fixture, so the fakes and the folders start empty.
 */
#include "setup/setup_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/saver_mode.h"
#include "platform/fake_instance_registry.h"
#include "platform/fake_registry_store.h"
#include "platform/isolated_environment.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Only the whole text, in any case, picks DeleteSaved or DefaultSaver. A trailing word, a leading
// blank, a prefix, empty text or any other word falls to CloseInstances.
TEST(SetupTool, TheWholeArgumentTextChoosesTheAction) {
  const std::pair<const char*, SetupAction> cases[] = {
      {"DeleteSaved", SetupAction::DeleteSaved},
      {"deletesaved", SetupAction::DeleteSaved},
      {"DefaultSaver", SetupAction::DefaultSaver},
      {"defaultsaver", SetupAction::DefaultSaver},
      {"DEFAULTSAVER", SetupAction::DefaultSaver},
      {"DefaultSaver extra", SetupAction::CloseInstances},
      {" DefaultSaver", SetupAction::CloseInstances},
      {"Default", SetupAction::CloseInstances},
      {"", SetupAction::CloseInstances},
      {"anything", SetupAction::CloseInstances},
  };
  // The quoted word in the failure message shows which case failed, blanks included.
  for (const auto& [word, action] : cases) EXPECT_EQ(action_for(word), action) << '"' << word << '"';
}

// A stem longer than eight characters is cut to six plus "~1"; for example, nine-character
// "Brinewick" becomes "Brinew~1", while an eight-character stem stays whole. Any ending, or none,
// becomes ".scr".
TEST(SetupTool, ShortNamesKeepSixCharactersAndTheScreenSaverEnding) {
  const std::pair<const char*, const char*> cases[] = {
      {"Pelorin Tessaly.scr", "Pelori~1.scr"},
      {"Brinewick.scr", "Brinew~1.scr"},  // nine characters are one too many
      {"Eightchr.exe", "Eightchr.scr"},   // eight fit; the ending is always .scr
      {"Short.scr", "Short.scr"},
      {"NoEnding", "NoEnding.scr"},
  };
  for (const auto& [name, short_name] : cases) EXPECT_EQ(short_file_name(name), short_name) << name;
}

// The fake instance registry delivers into inbox. The three folders passed to services each end in
// "/", and the last argument is the command line that DefaultSaver adds to XScreenSaver's
// programs.
class SetupRun : public ::testing::Test {
 protected:
  // Parent folders are created first because none of the fixture's folders exist until a test
  // writes into them.
  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The user-hive value that DefaultSaver sets; nullopt means it was never written.
  std::optional<std::string> saver_value() {
    return registry.read_string(platform::Hive::User, "Control Panel\\Desktop", "SCRNSAVE.EXE");
  }

  platform_test::TempFolder root;
  platform::MessageQueue inbox;
  platform::FakeInstanceRegistry instances{inbox};
  platform::FakeRegistryStore registry;
  // Members are built in declaration order, so root, inbox, instances and registry exist before
  // services is built from them.
  SetupServices services{instances,
                         registry,
                         root.path() + "program/",
                         root.path() + "home/",
                         root.path() + "docs/",
                         "pelorin-tessaly -root"};
};

// The registered value is the program folder joined with the short name, and no message is
// delivered to any instance.
TEST_F(SetupRun, DefaultSaverRegistersTheShortNameInTheProgramFolder) {
  EXPECT_EQ(run_setup(services, "defaultsaver"), 0);
  EXPECT_EQ(saver_value(), root.path() + "program/Pelori~1.scr");
  EXPECT_TRUE(instances.deliveries.empty());
  // Without preferences of XScreenSaver, none are made.
  EXPECT_FALSE(fs::exists(root.path() + "home/.xscreensaver"));
}

// Expected edit: mode goes from random to one, and a GL entry holding the services' command line
// is appended after the existing line, which gains a continuation backslash. selected becomes 1,
// which points at the new second entry.
TEST_F(SetupRun, DefaultSaverAlsoSelectsTheAquariumForXScreenSaver) {
  write(root.path() + "home/.xscreensaver", "mode:\trandom\nprograms:\t\\\n  lattice -root \\n\n");
  run_setup(services, "DefaultSaver");
  std::ifstream in(root.path() + "home/.xscreensaver");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "mode:\tone\nprograms:\t\\\n  lattice -root \\n\\\n  GL:\tpelorin-tessaly -root \\n\n"
            "selected:\t\t1\n");
}

// All three peers share the window class: one windowed, one on the desktop, and the wallpaper.
// Each must get MSG_CLOSE_INSTANCE; the handler counts those messages and replies 0.
TEST_F(SetupRun, AnythingElseClosesTheRunningInstancesAndTheWallpaper) {
  int closes = 0;
  auto counts = [&closes](const platform::Message& message) -> std::optional<int64_t> {
    if (message.id == host::MSG_CLOSE_INSTANCE) ++closes;
    return 0;
  };
  instances.add_peer({host::kWindowClass, host::kWindowTitle, false, 4, 11}, counts);
  instances.add_peer({host::kWindowClass, host::kDesktopTitle, true, 5, 12}, counts);
  instances.add_peer({host::kWindowClass, host::kDesktopTitle, false, 5, 13}, counts);  // the wallpaper
  // An unmatched word and empty text both fall to CloseInstances, so each run must close all three
  // peers and report the count.
  for (const char* word : {"DefaultSaver extra", ""}) {
    // The count is reset because the same peers stay registered for both runs.
    closes = 0;
    std::string report;
    EXPECT_EQ(run_setup(services, word, &report), 0);
    EXPECT_EQ(closes, 3) << word;
    EXPECT_EQ(report, "Closed 3 running aquariums.");
  }
  // Closing instances never writes the screen-saver value.
  EXPECT_EQ(saver_value(), std::nullopt);
  // The instances were looked for once per run, not once per kind.
  EXPECT_EQ(instances.lists, 2);
}

TEST_F(SetupRun, SaysInOneLineWhatItDid) {
  const auto report_of = [this](const char* word) {
    std::string report;
    EXPECT_EQ(run_setup(services, word, &report), 0) << word;
    // Each report must fit on one line whatever the run found.
    EXPECT_EQ(report.find('\n'), std::string::npos) << report;
    return report;
  };
  EXPECT_EQ(report_of(""), "No aquarium was running.");
  EXPECT_EQ(report_of("DefaultSaver"),
            "Made the aquarium the screen saver; there is no ~/.xscreensaver, so XScreenSaver's settings were "
            "not edited.");
  // Once this file exists, the next DefaultSaver edits it and keeps a backup. The run after that
  // finds the entry already selected and leaves the file alone.
  write(root.path() + "home/.xscreensaver", "programs:\t\\\n  lattice -root \\n\n");
  EXPECT_EQ(report_of("DefaultSaver"),
            "Made the aquarium the screen saver; ~/.xscreensaver now selects it (the old file is "
            "~/.xscreensaver.bak).");
  EXPECT_EQ(report_of("DefaultSaver"),
            "Made the aquarium the screen saver; ~/.xscreensaver already selects it and was not edited.");
  // This gives DeleteSaved a file of the program's own to delete.
  write(root.path() + "docs/Pelorin Tessaly/UserSet", "x");
  EXPECT_EQ(report_of("DeleteSaved"), "Deleted the saved settings, tank cycle and music list, and their folder.");
}

// The user data folder in a documents folder of its own, and somewhere else
// that links may point to.
class DeleteSaved : public ::testing::Test {
 protected:
  // documents() ends in "/", and data() is the program's folder inside it. outside() is a sibling
  // folder that the links in these tests point into.
  std::string documents() const { return root.path() + "docs/"; }
  fs::path data() const { return root.path() + "docs/Pelorin Tessaly"; }
  fs::path outside() const { return root.path() + "outside"; }

  void write(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  DeleteResult run() {
    return delete_user_data(documents(), root.path() + "home/", root.path() + "program/");
  }

  platform_test::TempFolder root;
};

// With no data folder the result is still Removed: the folder is created and then removed, while
// the documents folder stays.
TEST_F(DeleteSaved, WithoutTheFolderItIsCreatedAndRemovedAgain) {
  EXPECT_EQ(run(), DeleteResult::Removed);
  EXPECT_FALSE(fs::exists(data()));
  EXPECT_TRUE(fs::is_directory(documents()));
}

// The .tmp copies add a dot, two dash-joined numbers and ".tmp" to a data file's name. They go as
// well, so the folder ends up empty and is removed.
TEST_F(DeleteSaved, RemovesTheProgramsFilesAndThenTheEmptyFolder) {
  for (const char* name : {"UserSet", "Musics.txt", "CycleTanks.txt"}) write(data() / name);
  // Copies left by saves that were killed before they finished.
  for (const char* name : {"UserSet.123-0.tmp", "Musics.txt.77-3.tmp", "CycleTanks.txt.5-1.tmp"})
    write(data() / name);
  EXPECT_EQ(run(), DeleteResult::Removed);
  EXPECT_FALSE(fs::exists(data()));
}

// The program's own files are deleted, but an unknown file and a subfolder stay, so the folder
// cannot be removed and the result is Kept.
TEST_F(DeleteSaved, KeepsWhatTheProgramDidNotWrite) {
  for (const char* name : {"UserSet", "Musics.txt", "CycleTanks.txt", "Notes.txt"}) write(data() / name);
  write(data() / "Songs" / "song.ogg");
  EXPECT_EQ(run(), DeleteResult::Kept);
  EXPECT_FALSE(fs::exists(data() / "UserSet"));
  EXPECT_FALSE(fs::exists(data() / "Musics.txt"));
  EXPECT_FALSE(fs::exists(data() / "CycleTanks.txt"));
  EXPECT_TRUE(fs::exists(data() / "Notes.txt"));
  EXPECT_TRUE(fs::exists(data() / "Songs" / "song.ogg"));
}

// A link with a data file's name is removed as a link and its target is left alone. A link to a
// folder is neither followed nor removed; it stays as foreign content, so the result is Kept.
TEST_F(DeleteSaved, NeverFollowsALink) {
  write(outside() / "UserSet", "the user's own");
  write(outside() / "Musics.txt", "the user's own");
  fs::create_directories(data());
  fs::create_symlink(outside() / "UserSet", data() / "UserSet");
  fs::create_symlink(outside(), data() / "Elsewhere");
  EXPECT_EQ(run(), DeleteResult::Kept);
  // symlink_status looks at the link itself; exists on the plain path would follow the link to its
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "UserSet")));  // the link went
  EXPECT_TRUE(fs::is_symlink(data() / "Elsewhere"));
  EXPECT_TRUE(fs::exists(outside() / "UserSet"));
  EXPECT_TRUE(fs::exists(outside() / "Musics.txt"));
}

// When the data folder itself is a link, nothing is deleted: neither the link nor anything it
// points to.
TEST_F(DeleteSaved, RefusesAFolderThatIsALink) {
  write(outside() / "UserSet");
  fs::create_directories(documents());
  fs::create_directory_symlink(outside(), data());
  EXPECT_EQ(run(), DeleteResult::Refused);
  EXPECT_TRUE(fs::exists(outside() / "UserSet"));
  EXPECT_TRUE(fs::is_symlink(data()));
}

// The call refuses when the data folder equals the home folder or the program folder. The
// comparison holds across spellings, with or without a trailing "/" or a "./" inside.
TEST_F(DeleteSaved, RefusesTheHomeAndTheProgramFolder) {
  write(data() / "UserSet");
  const std::string folder = data().string() + "/";
  EXPECT_EQ(delete_user_data(documents(), folder, root.path() + "program/"), DeleteResult::Refused);
  EXPECT_EQ(delete_user_data(documents(), root.path() + "home/", folder), DeleteResult::Refused);
  // The same folder by another way of writing it.
  EXPECT_EQ(delete_user_data(documents(), root.path() + "program/", root.path() + "docs/./Pelorin Tessaly"),
            DeleteResult::Refused);
  EXPECT_TRUE(fs::exists(data() / "UserSet"));
}

TEST_F(DeleteSaved, RefusesARelativeOrEmptyDocumentsFolderWithoutCreatingAnything) {
  const fs::path before = fs::current_path();
  // The working directory moves into the temp root so any relative path would land there; the
  // checks after the calls prove nothing was created.
  fs::current_path(root.path());
  EXPECT_EQ(delete_user_data("", root.path() + "home/", root.path() + "program/"), DeleteResult::Refused);
  EXPECT_EQ(delete_user_data("docs/", root.path() + "home/", root.path() + "program/"),
            DeleteResult::Refused);
  // The working directory is restored before the checks so later tests run from the directory they
  // started in.
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(root.path() + "Pelorin Tessaly"));
  EXPECT_FALSE(fs::exists(root.path() + "docs"));
}

}  // namespace
}  // namespace setup
