// Writes the settings panel's look: "Icons.vmf" (the skin images and
// pictures) and the layouts in "Layout/".
#include "forge/generator.h"
#include "forge/panel/layouts.h"
#include "forge/panel/skin.h"

namespace {

bool write_panel(const forge::Output& output) {
  const auto icons = forge::panel::icons_package();
  if (!icons || !output.write("Icons.vmf", *icons)) return false;
  for (const forge::panel::PanelLayout& layout : forge::panel::panel_layouts()) {
    if (!output.write("Layout/" + layout.name + ".bmp", layout.bitmap)) return false;
    if (!output.write_text("Layout/" + layout.name + ".txt", layout.info)) return false;
  }
  return true;
}

}  // namespace

FORGE_GENERATOR("panel", write_panel);
