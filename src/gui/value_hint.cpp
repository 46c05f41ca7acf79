/*
 * Builds the hint strings of value-showing controls by plain concatenation, so the caption is
 * copied unchanged and the number is appended through std::to_string.
 */
#include "gui/value_hint.h"

namespace gui {

std::string percent_hint(std::string_view caption, std::int32_t percent, bool value_only) {
  std::string hint;
  if (!value_only && !caption.empty()) {
    hint.assign(caption);
    hint += ' ';
  }
  hint += std::to_string(percent);
  hint += '%';
  return hint;
}

std::string value_hint(std::string_view caption, std::string_view value_text) {
  std::string hint(caption);
  hint += ' ';
  hint += value_text;
  return hint;
}

}  // namespace gui
