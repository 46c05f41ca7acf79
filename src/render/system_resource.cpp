/*
 * Looks a System resource up in the packed package first and falls back to the loose file on disk,
 * copying its bytes into a Block.
 */
#include "render/system_resource.h"

#include <string>
#include <vector>

#include "base/file_io.h"
#include "render/package_reader.h"

namespace render {

std::optional<Block> read_system_resource(std::string_view program_folder, std::string_view name) {
  PackageReader system;
  const std::string package = std::string(program_folder) + "System";
  // Both paths are built by appending straight onto program_folder, with no separator added;
  // detach_current hands over the entry just read.
  if (system.open_file(package.c_str(), true) && system.read(name) != nullptr) return system.detach_current();
  std::optional<std::vector<std::uint8_t>> file =
      base::read_file(std::string(program_folder) + "System/" + std::string(name));
  if (!file) return std::nullopt;
  return Block::copy_of(*file);
}

}  // namespace render
