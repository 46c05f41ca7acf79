/*
 * Reads whole files, reads regular files up to a size limit, and replaces files atomically. An
 * atomic write puts the data in a uniquely named temporary file beside the target and renames it
 * over the target. Before each write, temporaries of the same target older than a minute are
 * removed. is_temporary_of accepts exactly the name shape that temporary_name_for builds, so the
 * sweep touches only such files.
 */
#include "base/file_io.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

namespace base {

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data;
  char chunk[65536];
  // The loop ends when a read comes up short. The bytes of that last partial read are still kept,
  // and only bad() counts as failure, since end of file merely sets failbit.
  while (in) {
    in.read(chunk, sizeof chunk);
    const std::streamsize got = in.gcount();
    data.insert(data.end(), chunk, chunk + got);
  }
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path,
                                                           std::size_t max_bytes) {
  // Looked at before opening: opening a pipe for reading waits for a writer.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > max_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The size may change meanwhile: never more than the limit is read.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size) + 1);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (in.bad()) return std::nullopt;
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got > max_bytes) return std::nullopt;
  data.resize(got);
  return data;
}

bool is_temporary_of(std::string_view name, std::string_view target_name) {
  constexpr std::string_view kSuffix = ".tmp";
  // The length check guarantees at least one character between the dot and ".tmp".
  if (name.size() <= target_name.size() + 1 + kSuffix.size()) return false;
  if (name.substr(0, target_name.size()) != target_name || name[target_name.size()] != '.') return false;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  const std::string_view middle =
      name.substr(target_name.size() + 1, name.size() - target_name.size() - 1 - kSuffix.size());
  // Only the first dash is the separator; any other dash fails the digit test. For target
  // "list.txt", "list.txt.123-4.tmp" passes, while "list.txt.-4.tmp" and "list.txt.12.tmp" do not.
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
  for (std::size_t i = 0; i < middle.size(); ++i) {
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
  }
  return true;
}

int remove_temporaries_of(const std::filesystem::path& path, std::chrono::seconds min_age) {
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string target = path.filename().string();
  const auto now = std::filesystem::file_time_type::clock::now();
  int removed = 0;
  // A folder that cannot be listed, or a failed step, ends the sweep quietly.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!is_temporary_of(it->path().filename().string(), target)) continue;
    std::error_code entry_error;
    // Symbolic links are skipped even when they point at a regular file.
    if (!it->is_regular_file(entry_error) || it->is_symlink(entry_error)) continue;
    const auto written = std::filesystem::last_write_time(it->path(), entry_error);
    // Younger files may still belong to a writer at work.
    if (entry_error || now - written < min_age) continue;
    if (std::filesystem::remove(it->path(), entry_error)) ++removed;
  }
  return removed;
}

namespace {

// Another writer finishes its temporary file within this time; one older
// was left by a writer that was killed.
constexpr std::chrono::seconds kStaleTemporaryAge{60};

// A name beside the target that no other writer in this or another process
// is likely to pick at the same moment.
std::filesystem::path temporary_name_for(const std::filesystem::path& path) {
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string suffix = ".";
  suffix += std::to_string(ticks);
  suffix += '-';
  // The counter keeps names apart within this process when two calls read the same clock tick.
  suffix += std::to_string(counter.fetch_add(1));
  suffix += ".tmp";
  std::filesystem::path tmp = path;
  tmp += suffix;
  return tmp;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
  remove_temporaries_of(path, kStaleTemporaryAge);
  const std::filesystem::path tmp = temporary_name_for(path);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The rename replaces an existing target.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  return true;
}

}  // namespace base
