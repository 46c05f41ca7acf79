// Writes the pictures the GUI draws over the scene into "System/": the
// pop-up toolbar ("ToolBar.tga"), its labels ("TT.tga"), the hint balloon
// ("PopHint.tga") and the cursors ("Cursor0.bmp" to "Cursor2.bmp").
#include <string>

#include "forge/generator.h"
#include "forge/panel/popup.h"
#include "render/tga_file.h"

namespace {

std::vector<std::uint8_t> tga(const forge::panel::Canvas& canvas) {
  return render::encode_tga(static_cast<std::uint32_t>(canvas.width()), static_cast<std::uint32_t>(canvas.height()),
                            canvas.argb(), 32, true, false);
}

bool write_popup(const forge::Output& output) {
  if (!output.write("System/ToolBar.tga", tga(forge::panel::toolbar_strip()))) return false;
  if (!output.write("System/TT.tga", tga(forge::panel::tooltip_labels()))) return false;
  if (!output.write("System/PopHint.tga", tga(forge::panel::hint_balloon()))) return false;
  for (int i = 0; i < 3; ++i) {
    if (!output.write("System/Cursor" + std::to_string(i) + ".bmp",
                      forge::panel::bmp_file(forge::panel::cursor_pictures(i)))) {
      return false;
    }
  }
  return true;
}

}  // namespace

FORGE_GENERATOR("popup", write_popup);
