#pragma once
#include <cstdint>
#include <vector>

#include "forge/panel/canvas.h"

namespace forge::panel {

// The pop-up toolbar's strip, 256 x 128: the five icons (startle, drop
// food, zoom, settings, quit) on a rounded bar in the top half, the same
// with the highlighted look in the bottom half.
Canvas toolbar_strip();
// The icons' labels side by side, one column per icon, 256 x 16. The
// toolbar shows column i (a fifth of the picture) as wide as icon i, each
// pixel reading its nearest texel: the texels it reads hold the label
// painted as wide as their number, one label column each.
Canvas tooltip_labels();
// Icon `icon`'s label, `width` x 16.
Canvas tooltip_label(int icon, int width);
// The texels of the labels' picture that the toolbar reads, left to right
// and each once, when it shows icon `icon`'s label `shown_width` wide.
std::vector<int> tooltip_texels_read(int icon, int shown_width);
// The hint balloon, 32 x 32: a rounded dark box with a light rim, stretched
// by the program in three slices.
Canvas hint_balloon();
// A cursor bitmap: the normal picture over the pressed one, 32 x 64, on
// the cursor colour key (pure green). Index 0 the arrow, 1 the food can, 2
// the pointing hand.
Canvas cursor_pictures(int index);
// An opaque canvas as a 24-bit BMP file.
std::vector<std::uint8_t> bmp_file(const Canvas& canvas);

}  // namespace forge::panel
