#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forge/panel/canvas.h"

namespace forge::panel {

// The colours the panel is painted in: deep sea teal, light text, a sand
// accent for hovering.
namespace palette {
inline const Colour kSkinKey = rgb(255, 0, 255);  // see-through pixels of the skin images
inline const Colour kDeep = rgb(9, 30, 41);
inline const Colour kPanelTop = rgb(18, 52, 66);
inline const Colour kPanelBottom = rgb(11, 35, 47);
inline const Colour kInset = rgb(7, 24, 33);
inline const Colour kEdgeDark = rgb(3, 12, 18);
inline const Colour kEdgeLight = rgb(64, 116, 130);
inline const Colour kRim = rgb(92, 156, 170);
inline const Colour kFace = rgb(31, 76, 92);
inline const Colour kFaceHover = rgb(42, 100, 118);
inline const Colour kFacePressed = rgb(15, 40, 51);
inline const Colour kAccent = rgb(46, 132, 136);
inline const Colour kAccentLight = rgb(140, 222, 222);
inline const Colour kGlyph = rgb(230, 242, 246);
inline const Colour kGlyphHover = rgb(255, 226, 156);
inline const Colour kDisabled = rgb(62, 72, 76);
inline const Colour kDisabledGlyph = rgb(128, 138, 142);
}  // namespace palette

// One file of the generated content.
struct PanelFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Every picture of the "Icons" package: the controls' skin, the command
// buttons' pictures, the logo and the pictures pages show.
std::vector<PanelFile> skin_files();
// The package "Icons" of those files.
std::optional<std::vector<std::uint8_t>> icons_package();

// The command buttons' pictures "X0" ... "X7": four frames (normal, hover,
// pressed, disabled) of a round button with a glyph, stacked.
Canvas command_icon(int index);

// The pictures the pages draw themselves (the colour wheel "HSL", ...),
// part of skin_files.
std::vector<PanelFile> page_pictures();
// A page button's picture by its name ("TCADD", "FRND", ...; anything else
// gives the "!" of a missing picture).
Canvas page_icon(const std::string& name);
// The random fish's picture in the fish list.
Canvas random_fish_picture();
// The colour wheel, size x size.
Canvas hue_wheel(int size);

}  // namespace forge::panel
