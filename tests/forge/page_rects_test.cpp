// The sound and display pages' rectangles fit the narrowest layout's page
// area and leave every control its own place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/rect.h"
#include "forge/language/language_tables.h"
#include "forge/panel/layouts.h"

namespace {

struct Placed {
  int id;
  base::Rect rect;
};

// The entries of one page (ids from `first` to `last`); a drop-down list's
// rectangle is cut to its closed field, since its open list lies over the
// others on purpose.
std::vector<Placed> page_rects(int first, int last, const std::vector<int>& combos) {
  std::vector<Placed> out;
  for (const forge::LanguageText& entry : forge::sound_display_texts()) {
    if (entry.table != forge::LanguageTable::GuiRect || entry.id < first || entry.id > last) continue;
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(std::sscanf(entry.text, "%d %d %d %d", &x, &y, &w, &h), 4) << entry.id;
    for (int combo : combos) {
      if (combo == entry.id) h = 24;
    }
    out.push_back({entry.id, base::Rect{x, y, x + w, y + h}});
  }
  return out;
}

TEST(PageRects, FitTheNarrowestPageAreaWithoutOverlaps) {
  int narrowest = 1 << 30, lowest = 1 << 30;
  for (const forge::panel::PanelLayout& layout : forge::panel::panel_layouts()) {
    narrowest = std::min(narrowest, layout.geometry.page_area.width);
    lowest = std::min(lowest, layout.geometry.page_area.height);
  }
  // The page's title takes the top; a margin of 12 is kept at the sides.
  const base::Rect usable{12, 36, narrowest - 12, lowest - 12};
  struct Page {
    int first, last;
    std::vector<int> combos;
  };
  for (const Page& page : {Page{5100, 5199, {5101}}, Page{7000, 7099, {7001, 7005, 7021}}}) {
    const std::vector<Placed> rects = page_rects(page.first, page.last, page.combos);
    ASSERT_FALSE(rects.empty());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(base::intersect(rects[i].rect, usable), rects[i].rect) << rects[i].id << " leaves the page";
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_TRUE(base::intersect(rects[i].rect, rects[j].rect).empty()) << rects[i].id << " and " << rects[j].id;
      }
    }
  }
}

}  // namespace
