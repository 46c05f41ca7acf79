// Texts from the tables that show a number: only a text with exactly one
// integer conversion is filled in; every other text shows as it stands.
#include "gui/hint_format.h"

#include <gtest/gtest.h>

namespace {

TEST(HintFormat, OneIntegerConversionIsFilledInAndAnythingElseIsShownLiterally) {
  struct Case {
    const char* text;
    long long value;
    const char* shown;
  } cases[] = {
      {"%d places left", 12, "12 places left"},
      {"Volume %3d%%", 7, "Volume   7%"},
      {"%-4i|", -3, "-3  |"},
      {"%u", 5, "5"},
      {"100%% sure: %d", 1, "100% sure: 1"},
      {"no number here", 4, "no number here"},
      {"%d of %d", 1, "%d of %d"},           // two conversions
      {"%s fish", 2, "%s fish"},             // not a number
      {"%n", 2, "%n"},                       // never written through
      {"%999999d", 2, "%999999d"},           // an absurd width
      {"%.3d", 2, "%.3d"},                   // a precision is not taken
      {"ends in %", 2, "ends in %"},
      {"%%d", 2, "%%d"},                     // a '%' before a 'd', no conversion
  };
  for (const auto& c : cases) EXPECT_EQ(gui::format_number_hint(c.text, c.value), c.shown) << c.text;
}

}  // namespace
