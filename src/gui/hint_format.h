#pragma once
#include <string>
#include <string_view>

namespace gui {

// A text from the tables that shows one number, such as a hint "%d fish
// places left": its one integer conversion ("%d", "%i", "%u", with flags
// and a width of up to two digits) is replaced by the number and "%%" by
// '%'. A text with no such conversion, with more than one, or with any
// other conversion is shown as it stands: the tables are data, never
// trusted as a format.
std::string format_number_hint(std::string_view text, long long value);

}  // namespace gui
