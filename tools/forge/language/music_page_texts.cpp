// The music page: the playlist on the left, its six buttons, the four music
// boxes and the volume in a column on the right.
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

// Rectangles follow screen position, not id. The top button row is 5002, 5004, 5003 at x 352, 392
// and 432, and 5005, 5006, 5010 sit 40 pixels below. The four boxes are 26 pixels apart and 24
// high. The volume's label (5013) and slider (5014) share one caption and have no hint. Ids 1500
// to 1513 have only a caption and no rectangle here.
constexpr LanguageText kMusicPageTexts[] = {
    {GuiRect, 5001, "12 40 329 221", "Music page: the list takes its size from its rows; only x and y count."},
    {GuiRect, 5002, "352 40 36 36"},
    {GuiRect, 5004, "392 40 36 36"},
    {GuiRect, 5003, "432 40 36 36"},
    {GuiRect, 5005, "352 80 36 36"},
    {GuiRect, 5006, "392 80 36 36"},
    {GuiRect, 5010, "432 80 36 36"},
    {GuiRect, 5008, "350 124 118 24"},
    {GuiRect, 5007, "350 150 118 24"},
    {GuiRect, 5009, "350 176 118 24"},
    {GuiRect, 5012, "350 202 118 24"},
    {GuiRect, 5013, "350 234 118 18"},
    {GuiRect, 5014, "350 254 118 16"},

    {GuiText, 1500, "Choose a folder: every music file in it joins the list."},
    {GuiText, 1501, "Add music"},
    {GuiText, 1502, "Add a folder of music"},
    {GuiText, 1503, "Add the tracks of a playlist"},
    {GuiText, 1504, "Save the playlist"},
    // A track's length that cannot be read: one word each, without ':'.
    {GuiText, 1510, "Missing"},
    {GuiText, 1511, "Unsupported"},
    {GuiText, 1512, "Too big"},
    {GuiText, 1513, "Unplayable"},
    {GuiText, 5007, "Repeat one"},
    {GuiText, 5008, "Shuffle"},
    {GuiText, 5009, "Keep playing"},
    {GuiText, 5012, "Music off"},
    {GuiText, 5013, "Music volume"},
    {GuiText, 5014, "Music volume"},

    {GuiHint, 5001, "Double-click a track to play it; drag it to move it"},
    {GuiHint, 5002, "Add music files"},
    {GuiHint, 5003, "Add the tracks of a playlist file"},
    {GuiHint, 5004, "Add every music file of a folder"},
    {GuiHint, 5005, "Take the chosen track out of the list"},
    {GuiHint, 5006, "Empty the list"},
    {GuiHint, 5010, "Save the list as a playlist file"},
    {GuiHint, 5007, "Play the current track again and again"},
    {GuiHint, 5008, "Play the tracks in a random order"},
    {GuiHint, 5009, "Go on playing while another program is in front"},
    {GuiHint, 5012, "No music"},
};

}  // namespace

// This returns a view of the constant array, valid for the whole run; language_texts appends it
// last, after the fish page's entries.
std::span<const LanguageText> music_page_texts() { return kMusicPageTexts; }

}  // namespace forge
