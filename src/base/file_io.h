#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace base {

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path);

// The whole file when it is a regular file (a link is followed) of at most
// `max_bytes`; nullopt for anything else: missing, unreadable, too large, or
// a pipe, a device or a folder, which could block the reader or never end.
std::optional<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path,
                                                           std::size_t max_bytes);

// Replaces the file at `path` with `data` so that a reader sees either the
// old file or the complete new one, never a partial write: the data goes to
// a temporary file in the same folder, which is then renamed over the
// target. On failure the temporary file is removed and the target is left
// as it was. Temporary files of the same target left by a writer that was
// killed before its rename (older than a minute) are removed first.
bool write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// Whether `name` is one of the temporary files write_file_atomically makes
// for a target named `target_name`: "<target_name>.<digits>-<digits>.tmp".
bool is_temporary_of(std::string_view name, std::string_view target_name);

// Removes the temporary files of the target at `path` that were last written
// at least `min_age` ago; returns how many were removed.
int remove_temporaries_of(const std::filesystem::path& path, std::chrono::seconds min_age);

}  // namespace base
