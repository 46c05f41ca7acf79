#pragma once
#include <string>
#include <string_view>

#include "render/package_reader.h"
#include "render/packed_dib.h"

namespace gui {

// The "Icons" skin folder of the program folder: the loose folder "Icons/"
// when it exists, else the package "Icons.vmf".
class SkinFolder {
 public:
  // False when neither is there.
  bool open(const std::string& program_folder);
  bool is_open() const { return !folder_.empty() || package_.is_open(); }
  // Reads an image (BMP, or TGA for names ending ".tga"): the name as given,
  // then with its extension replaced by ".tga" (added when it has none).
  bool load(std::string_view name, render::PackedDib& out);

 private:
  bool load_exact(const std::string& name, render::PackedDib& out);

  std::string folder_;
  render::PackageReader package_;
};

// `name` with its extension replaced by ".tga".
std::string with_tga_extension(std::string_view name);

}  // namespace gui
