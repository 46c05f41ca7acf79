// The texts of the settings panel's frame and of the general options page:
// the controls' rectangles (in their page's coordinates), captions and
// hints.
#include "forge/language/language_tables.h"

namespace forge {
namespace {

using enum LanguageTable;

constexpr LanguageText kPanelTexts[] = {
    // GUIRect: the general options, one check box under the other.
    {GuiRect, 6000, "24 44 420 26", "General options page: one check box per line."},
    {GuiRect, 6001, "24 76 420 26"},
    {GuiRect, 6002, "24 108 420 26"},
    {GuiRect, 6003, "24 140 420 26"},
    {GuiRect, 6004, "24 172 420 26"},
    {GuiRect, 6005, "24 204 420 26"},
    {GuiRect, 6007, "24 236 420 26"},
};

}  // namespace

std::span<const LanguageText> panel_texts() { return kPanelTexts; }

}  // namespace forge
