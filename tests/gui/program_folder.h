#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/feature_locks.h"
#include "base/file_io.h"
#include "gui/language.h"
#include "render/data_folders.h"
#include "render/packed_dib.h"
#include "support/temp_folder.h"

namespace gui_test {

// A program folder of the test's own, made the process's one (and the
// language tables forgotten) for the life of the object.
class TestProgramFolder {
 public:
  TestProgramFolder() : previous_(render::program_folder().str()), locks_(base::feature_locks().word) {
    render::set_program_folder(folder_.path().string());
    base::feature_locks().word |= base::FeatureLocks::kPreferLooseTables;
    gui::reset_tables();
  }
  ~TestProgramFolder() {
    render::set_program_folder(previous_);
    base::feature_locks().word = locks_;
    gui::reset_tables();
  }

  void write(const std::string& relative, std::string_view text) const {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    write(relative, std::span(bytes, text.size()));
  }
  void write(const std::string& relative, std::span<const std::uint8_t> bytes) const {
    std::filesystem::create_directories((folder_.path() / relative).parent_path());
    base::write_file_atomically(folder_.path() / relative, bytes);
  }
  std::string path() const { return folder_.path().string() + "/"; }

 private:
  test_support::TempFolder folder_;
  std::string previous_;
  std::uint32_t locks_;
};

// An 8-bit bitmap of the given size: palette entry 0 magenta (the corners,
// see-through), entry 1 the colour everywhere else.
inline std::vector<std::uint8_t> eight_bit_bitmap(int width, int height, std::uint32_t rgb) {
  render::PackedDib dib;
  dib.create(width, height, 8);
  dib.set_palette_entry(0, 0xFF00FF);
  dib.set_palette_entry(1, rgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool corner = (x < 3 || x >= width - 3) && (y < 3 || y >= height - 3);
      dib.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), corner ? 0 : 1);
    }
  }
  return dib.encode_bmp();
}

}  // namespace gui_test
