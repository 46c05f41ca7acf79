/*
 * Finds skin pictures either in a loose Icons folder under the program folder or in an Icons
 * package there, preferring the folder.
 */
#include "gui/skin_folder.h"

#include <filesystem>

namespace gui {

std::string with_tga_extension(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  // A dot only counts when it comes after the last '/': "a.bmp" gives "a.tga", and "dir.v/name"
  // gives "dir.v/name.tga".
  const std::size_t dot = name.find_last_of('.');
  std::string result(name.substr(0, dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
                                            ? dot
                                            : name.size()));
  return result + ".tga";
}

bool SkinFolder::open(const std::string& program_folder) {
  // Both sources are cleared first, so a failed reopen leaves neither open.
  folder_.clear();
  package_.close();
  std::error_code error;
  const std::string loose = program_folder + "Icons/";
  // The error_code overload reports a missing folder as false instead of throwing.
  if (std::filesystem::is_directory(loose, error)) {
    folder_ = loose;
    return true;
  }
  return package_.open_file((program_folder + "Icons").c_str(), true);
}

bool SkinFolder::load_exact(const std::string& name, render::PackedDib& out) {
  // Names come from tables and settings: nothing may leave the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.front() == '.') {
    return false;
  }
  if (!folder_.empty()) return out.load_image_file((folder_ + name).c_str());
  if (package_.is_open()) return out.load_image_entry(package_, name);
  return false;
}

bool SkinFolder::load(std::string_view name, render::PackedDib& out) {
  const std::string given(name);
  if (load_exact(given, out)) return true;
  const std::string tga = with_tga_extension(name);
  // A name that already ends in ".tga" is not tried twice.
  return tga != given && load_exact(tga, out);
}

}  // namespace gui
