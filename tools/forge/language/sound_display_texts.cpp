// The texts of the sound and environment page and of the display page: the
// controls' rectangles (in their page's coordinates; a drop-down list's
// height is how far its open list reaches), captions and hints. Both pages
// have two columns, 24 to 224 and 248 to 452, so that they fit the
// narrowest layout's page area (474 x 312).
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

constexpr LanguageText kSoundDisplayTexts[] = {
    // GUIRect: sound and environment.
    {GuiRect, 5100, "24 40 200 18", "Sound page: the water sound on the left, the bubbles on the right."},
    {GuiRect, 5101, "24 60 200 116"},
    {GuiRect, 5102, "24 92 200 24"},
    {GuiRect, 5105, "24 118 200 24"},
    {GuiRect, 5103, "24 150 200 18"},
    {GuiRect, 5104, "24 170 200 16"},
    {GuiRect, 5121, "24 200 200 18"},
    {GuiRect, 5122, "24 220 200 16"},
    {GuiRect, 5111, "248 40 204 24"},
    {GuiRect, 5112, "248 66 204 24"},
    {GuiRect, 5113, "248 96 204 18"},
    {GuiRect, 5114, "248 116 204 16"},
    {GuiRect, 5115, "248 140 204 18"},
    {GuiRect, 5116, "248 160 204 16"},
    {GuiRect, 5117, "248 184 204 18"},
    {GuiRect, 5118, "248 204 204 16"},
    {GuiRect, 5119, "248 228 204 18"},
    {GuiRect, 5120, "248 248 204 16"},
    // GUIRect: display.
    {GuiRect, 7002, "24 40 200 24", "Display page: the screen on the left, the panel and the picture on the right."},
    {GuiRect, 7001, "24 66 200 150"},
    {GuiRect, 7003, "24 96 200 24"},
    {GuiRect, 7020, "24 130 200 18"},
    {GuiRect, 7021, "24 150 200 100"},
    {GuiRect, 7022, "24 190 96 18"},
    {GuiRect, 7023, "128 190 96 18"},
    {GuiRect, 7004, "248 40 204 18"},
    {GuiRect, 7005, "248 60 204 120"},
    {GuiRect, 7007, "248 92 204 24"},
    {GuiRect, 7013, "248 118 204 24"},
    {GuiRect, 7024, "248 144 204 24"},

    // GUIText
    {GuiText, 5100, "Water sound"},
    {GuiText, 5102, "Sound off"},
    {GuiText, 5103, "Volume"},
    {GuiText, 5105, "Play in the background"},
    {GuiText, 5111, "Bubbles rise"},
    {GuiText, 5112, "Spread the bubbles out"},
    {GuiText, 5113, "Where they rise"},
    {GuiText, 5115, "Small bubbles"},
    {GuiText, 5117, "Big bubbles"},
    {GuiText, 5119, "Floating specks"},
    {GuiText, 5121, "Feed the fish every"},
    {GuiText, 7002, "Full screen in this mode"},
    {GuiText, 7003, "32-bit colours"},
    {GuiText, 7004, "Panel layout"},
    {GuiText, 7007, "Wait for the screen refresh"},
    {GuiText, 7013, "Smooth edges"},
    {GuiText, 7020, "Shape of the view"},
    {GuiText, 7024, "Shader light effects"},
    {GuiText, 7077, "Whole window"},

    // GUIHint; the sliders' hints show their value.
    {GuiHint, 5101, "The sound of the water"},
    {GuiHint, 5102, "Silence the water sound"},
    {GuiHint, 5105, "Keep the water sound on while another program is active"},
    {GuiHint, 5111, "Let bubbles rise from the bubble stone"},
    {GuiHint, 5112, "Spread the bubbles over the whole tank"},
    {GuiHint, 7001, "The screen size used in full screen"},
    {GuiHint, 7002, "Use the chosen size instead of the desktop's"},
    {GuiHint, 7003, "List and use the screen modes with 32-bit colours"},
    {GuiHint, 7005, "The look of this panel"},
    {GuiHint, 7007, "Show each picture at the screen's refresh: smoother, no tearing"},
    {GuiHint, 7013, "Smooth the edges of the fish and plants"},
    {GuiHint, 7021, "Keep the view at this shape; bars fill the rest"},
    {GuiHint, 7024, "The light effects that need pixel shader 1.4"},
};

}  // namespace

std::span<const LanguageText> sound_display_texts() { return kSoundDisplayTexts; }

}  // namespace forge
