#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gui {

// The hint of a control that shows its value. Captions come from the text
// tables and are taken as they are: a '%' in one is shown, never read as a
// format.
//
// A percentage: "caption 40%", or "40%" alone when the hints only show in
// the balloon (an empty caption gives the same).
std::string percent_hint(std::string_view caption, std::int32_t percent, bool value_only);
// Any other value, as its text (a duration, a name): "caption value".
std::string value_hint(std::string_view caption, std::string_view value_text);

}  // namespace gui
