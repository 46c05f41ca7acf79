/*
 * Tests the base file helpers. read_regular_file reads only regular files no larger than a limit,
 * and is_temporary_of tells the atomic writer's temporary names apart from names that only look
 * like them. write_file_atomically clears stale temporaries of its target. Each test builds its
 * files in a TempFolder.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// Binary mode keeps the newlines as written, so the byte counts below match the text.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
  TempFolder folder;
  write(folder.path() / "list.txt", "one\ntwo\n");
  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.path() / "zero");
  fs::create_symlink(folder.path() / "list.txt", folder.path() / "link.txt");
  fs::create_directory(folder.path() / "folder");

  const auto read = [&](const char* name, std::size_t limit) {
    return base::read_regular_file(folder.path() / name, limit);
  };
  ASSERT_TRUE(read("list.txt", 8));
  // The text is 8 bytes, exactly the limit.
  EXPECT_EQ(read("list.txt", 8)->size(), 8u);
  EXPECT_TRUE(read("link.txt", 100));  // a link to a regular file is followed
  // Neither a pipe without a writer nor an endless device blocks or fills memory.
  for (const char* name : {"fifo", "zero", "folder", "missing", "list.txt"}) {
    EXPECT_FALSE(read(name, 7)) << name;
  }
}

TEST(Temporaries, OnlyTheAtomicWritersOwnNamesCount) {
  struct Case {
    const char* name;
    bool temporary;
  };
  // A name counts only as the target, a dot, digits, a dash, digits and .tmp, with both digit runs
  // present and nothing after.
  const Case cases[] = {
      {"UserSet.123456-0.tmp", true},   {"UserSet.1-22.tmp", true},  {"UserSet.tmp", false},
      {"UserSet.backup.tmp", false},    {"UserSet.12-.tmp", false},  {"UserSet.-3.tmp", false},
      {"UserSetX.1-2.tmp", false},      {"Musics.txt.1-2.tmp", false}, {"UserSet.1-2.tmp~", false},
      {"UserSet.1-2-3.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(base::is_temporary_of(c.name, "UserSet"), c.temporary) << c.name;
}

TEST(Temporaries, AStaleCopyOfAKilledSaveIsRemovedAtTheNextSave) {
  TempFolder folder;
  const fs::path target = folder.path() / "UserSet";
  const fs::path stale = folder.path() / "UserSet.111-0.tmp";
  const fs::path fresh = folder.path() / "UserSet.222-0.tmp";  // another writer, still busy
  const fs::path other = folder.path() / "Musics.txt.333-0.tmp";
  for (const fs::path& path : {stale, fresh, other}) write(path, "partial");
  // The stale copy and the other target's copy are an hour old; fresh keeps its new time.
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(stale, hour_ago);
  fs::last_write_time(other, hour_ago);

  const std::uint8_t data[] = {1, 2, 3};
  ASSERT_TRUE(base::write_file_atomically(target, data));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(fs::file_size(target), 3u);

  // Asked to, every copy of the target goes, however new.
  EXPECT_EQ(base::remove_temporaries_of(target, std::chrono::seconds(0)), 1);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
