// The fish page: in the list mode the grid of kinds with the buttons and
// the counts beside it; in the random mode, over the same area, the grid of
// kinds to draw from, its buttons and counts, the renewal boxes and the
// interval.
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

// Entries go table by table: rectangles, then captions, then hints. One id ties a control's
// rectangle, caption and hint together across the three tables. A rectangle is "x y width height";
// for example, the four 36-pixel buttons sit on a 44-pixel step at x 354 and 398. The list mode's
// ids (2000s) and the random mode's ids (2100s) start at the same corner, 12 40, because the two
// modes share the area. 2112 and 2113 share the caption "Renew every", and 2113's hint "%s %s"
// puts that caption before the time. A note is written as a comment line just before its entry.
constexpr LanguageText kFishPageTexts[] = {
    {GuiRect, 2001, "12 40 327 247", "Fish page, list mode: the grid takes its size from its cells; only x and y count."},
    {GuiRect, 2000, "354 40 36 36"},
    {GuiRect, 2005, "398 40 36 36"},
    {GuiRect, 2006, "354 84 36 36"},
    {GuiRect, 2002, "350 130 112 22"},
    {GuiRect, 2003, "350 156 112 22"},
    {GuiRect, 2101, "12 40 329 135", "Fish page, random mode, over the same area."},
    {GuiRect, 2100, "354 40 36 36"},
    {GuiRect, 2106, "398 40 36 36"},
    {GuiRect, 2102, "354 84 36 36"},
    {GuiRect, 2103, "398 84 36 36"},
    {GuiRect, 2105, "354 128 36 36"},
    {GuiRect, 2104, "398 128 36 36"},
    {GuiRect, 2107, "350 172 112 22"},
    {GuiRect, 2108, "350 196 112 22"},
    {GuiRect, 2109, "12 184 330 24"},
    {GuiRect, 2110, "12 210 330 24"},
    {GuiRect, 2111, "12 236 330 24"},
    {GuiRect, 2112, "12 266 130 26"},
    {GuiRect, 2113, "146 271 290 16"},

    {GuiText, 2109, "Each random fish of another kind"},
    {GuiText, 2110, "New random fish with every tank"},
    {GuiText, 2111, "New random fish from time to time"},
    {GuiText, 2112, "Renew every"},
    {GuiText, 2113, "Renew every"},
    {GuiText, 2199, "Random", "The caption of the random fish in the fish list."},

    {GuiHint, 2000, "Choose the kinds random fish are drawn from"},
    {GuiHint, 2001, "Click a fish to add one; click its number to take one out"},
    {GuiHint, 2002, "Fish: %d", "Labels: the hint is the text shown, with the number in place of %d."},
    {GuiHint, 2003, "Room for %d"},
    {GuiHint, 2005, "Take every fish out of the tank"},
    {GuiHint, 2006, "One column with names, or three"},
    {GuiHint, 2100, "Back to the fish list"},
    {GuiHint, 2101, "Click a kind to draw random fish from it, or not"},
    {GuiHint, 2102, "Choose no kind"},
    {GuiHint, 2103, "Choose every kind"},
    {GuiHint, 2104, "One random fish more"},
    {GuiHint, 2105, "One random fish fewer"},
    {GuiHint, 2106, "Draw the random fish anew now"},
    {GuiHint, 2107, "Random: %d"},
    {GuiHint, 2108, "Places: %d"},
    {GuiHint, 2109, "No two random fish of the same kind"},
    {GuiHint, 2110, "Draw the random fish anew whenever the tank changes"},
    {GuiHint, 2111, "Draw the random fish anew after the time below"},
    {GuiHint, 2113, "%s %s", "The slider's caption, then the time."},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run; language_texts copies it
// into the combined list after the tank page's entries.
std::span<const LanguageText> fish_page_texts() { return kFishPageTexts; }

}  // namespace forge
