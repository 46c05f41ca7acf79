/*
 * Checks that each hint puts the caption, then a space, then the value. An empty or suppressed
 * caption leaves the value alone, and any '%' in a caption stays literal.
 */
#include "gui/value_hint.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueHintTest, CaptionsAreTakenLiterally) {
  EXPECT_EQ(gui::percent_hint("Volume", 40, false), "Volume 40%");
  EXPECT_EQ(gui::percent_hint("Volume", 40, true), "40%");
  EXPECT_EQ(gui::percent_hint("", 7, false), "7%");
  EXPECT_EQ(gui::percent_hint("100% %s %n", 5, false), "100% %s %n 5%") << "a '%' in a caption is text";
  EXPECT_EQ(gui::value_hint("Change every", "00:30"), "Change every 00:30");
  EXPECT_EQ(gui::value_hint("%d%s", "x"), "%d%s x");
}

}  // namespace
