// The tank page: the tanks one at a time with the order boxes beside them,
// the tank cycle under them with its four buttons, and the interval.
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

constexpr LanguageText kTankPageTexts[] = {
    {GuiRect, 1001, "12 40 329 96", "Tank page: the lists take their size from their rows; only x and y count."},
    {GuiRect, 1010, "12 142 329 22"},
    {GuiRect, 1005, "12 168 329 82"},
    {GuiRect, 1006, "354 168 36 36"},
    {GuiRect, 1007, "398 168 36 36"},
    {GuiRect, 1008, "354 212 36 36"},
    {GuiRect, 1009, "398 212 36 36"},
    {GuiRect, 1011, "352 46 112 26"},
    {GuiRect, 1012, "352 78 112 26"},
    {GuiRect, 1013, "12 260 130 26"},
    {GuiRect, 1014, "146 265 290 16"},

    {GuiText, 1010, "Tanks that take turns"},
    {GuiText, 1011, "In order"},
    {GuiText, 1012, "At random"},
    {GuiText, 1013, "Change every"},
    {GuiText, 1014, "Change every"},

    {GuiHint, 1001, "Click a tank to go there"},
    {GuiHint, 1005, "Drag a tank to move it; double-click to show it above"},
    {GuiHint, 1006, "Add the tank shown above to the turns"},
    {GuiHint, 1007, "Add every tank"},
    {GuiHint, 1008, "Take the chosen tank out of the turns"},
    {GuiHint, 1009, "Take every tank out of the turns"},
    {GuiHint, 1011, "Go through the tanks in the order of the list"},
    {GuiHint, 1012, "Pick the next tank at random"},
};

}  // namespace

std::span<const LanguageText> tank_page_texts() { return kTankPageTexts; }

}  // namespace forge
