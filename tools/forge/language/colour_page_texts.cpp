// The colours page: the six phases' swatches in a row each for the light and
// for the water's top and bottom, the hold box and the two sliders with
// their labels.
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

constexpr LanguageText kColourPageTexts[] = {
    {GuiRect, 3001, "24 48 92 26", "Colours page: the swatches of phase 0; the other phases follow to the right."},
    {GuiRect, 3002, "24 92 92 26"},
    {GuiRect, 3010, "124 46 50 30"},
    {GuiRect, 3020, "124 90 50 26"},
    {GuiRect, 3003, "24 164 420 26"},
    {GuiRect, 3004, "24 200 150 26"},
    {GuiRect, 3005, "180 205 264 16"},
    {GuiRect, 3006, "24 234 150 26"},
    {GuiRect, 3007, "180 239 264 16"},

    {GuiText, 3001, "Light"},
    {GuiText, 3002, "Water"},
    {GuiText, 3003, "Hold the colours of the phase I pick"},
    {GuiText, 3004, "Each phase lasts"},
    {GuiText, 3005, "Each phase lasts"},
    {GuiText, 3006, "Ambient light"},
    {GuiText, 3007, "Ambient light"},

    {GuiHint, 3003, "Keep one phase on the tank instead of moving through all six"},
    {GuiHint, 3010, "The colour of the light in this phase: click to change it"},
    {GuiHint, 3020, "The water's colour at the top in this phase: click to change it"},
    {GuiHint, 3021, "The water's colour at the bottom in this phase: click to change it"},
};

}  // namespace

std::span<const LanguageText> colour_page_texts() { return kColourPageTexts; }

}  // namespace forge
