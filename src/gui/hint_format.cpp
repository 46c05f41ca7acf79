/*
 * Puts one number into a table text. It scans the text for exactly one %d, %i or %u conversion,
 * builds a new format string from only the parsed flags and width, and prints the value into a
 * bounded buffer. Any text that fails the scan comes back unchanged, so the table text itself is
 * never passed to snprintf as a format.
 */
#include "gui/hint_format.h"

#include <cstdio>

namespace gui {
namespace {

// Where the single conversion sits in the text and what it asks for; start is the index of its
// '%'.
struct Conversion {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the conversion character
  std::string flags;
  int width = 0;
  bool is_unsigned = false;
};

bool flag_character(char c) { return c == '-' || c == '+' || c == ' ' || c == '0'; }

}  // namespace

std::string format_number_hint(std::string_view text, long long value) {
  Conversion found;
  int conversions = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // "%%" is a literal percent: it is skipped here, and literal collapses it to one '%' below.
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    Conversion c;
    c.start = i++;
    while (i < text.size() && flag_character(text[i])) c.flags += text[i++];
    int digits = 0;
    // Up to three digits are read so that a third can be caught as too wide: "%100d" stops with
    // digits at 3 and the text is returned as it stands.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
      c.width = c.width * 10 + (text[i++] - '0');
      ++digits;
    }
    if (i >= text.size() || digits > 2 || (text[i] != 'd' && text[i] != 'i' && text[i] != 'u')) {
      return std::string(text);
    }
    c.is_unsigned = text[i] == 'u';
    c.end = i + 1;
    found = c;
    // A second conversion ends the scan at once.
    if (++conversions > 1) return std::string(text);
  }
  if (conversions != 1) return std::string(text);

  auto literal = [](std::string_view part) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
      out += part[i];
      if (part[i] == '%' && i + 1 < part.size() && part[i + 1] == '%') ++i;
    }
    return out;
  };
  char conversion[16];
  // The format is rebuilt from parsed parts only; flags "-", width 5 and a signed conversion give
  // "%-5lld".
  std::snprintf(conversion, sizeof conversion, "%%%s%d%s", found.flags.c_str(), found.width, found.is_unsigned ? "llu" : "lld");
  char number[64];
  if (found.is_unsigned) {
    // For %u the value is converted to unsigned long long, so -1 prints as 18446744073709551615.
    std::snprintf(number, sizeof number, conversion, static_cast<unsigned long long>(value));
  } else {
    std::snprintf(number, sizeof number, conversion, value);
  }
  // Only the text around the conversion goes through literal, so "%%" there becomes '%'.
  return literal(text.substr(0, found.start)) + number + literal(text.substr(found.end));
}

}  // namespace gui
