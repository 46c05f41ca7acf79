/*
 * Builds the loose path (program folder + name + ".txt") and the package path (program folder +
 * kLanguagePackageName) and lets TextTable::load pick between them by the kPreferLooseTables lock
 * bit.
 */
#include "render/language_table.h"

#include <string>

#include "base/feature_locks.h"
#include "render/data_folders.h"

namespace render {

bool load_language_table(TextTable& table, std::string_view name) {
  const std::string folder = program_folder().str();
  const std::string loose = folder + std::string(name) + ".txt";
  const std::string package = folder + kLanguagePackageName;
  const bool prefer_loose = (base::feature_locks().word & base::FeatureLocks::kPreferLooseTables) != 0;
  return table.load(package.c_str(), loose.c_str(), prefer_loose);
}

}  // namespace render
