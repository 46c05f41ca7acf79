/*
 * The base of every settings page. It lays the page's title caption along the top and gives the
 * page's own controls the area below it.
 */
#include "pages/page_frame.h"

#include "gui/gui_manager.h"
#include "gui/language.h"

namespace pages {

PageFrame::PageFrame(gui::GuiManager& manager, int type) : SettingsPage(manager, type) {
  title_.style = 4;
  title_.line_fraction = 0.6f;
}

void PageFrame::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  SettingsPage::place(x, y, width, height);
  // The caption is the text of the page's button, whose id is the first page button's id plus the
  // page type.
  title_.setup(0, kMargin, kMargin / 2, width - 2 * kMargin, kTitleHeight,
               gui::control_text(gui::GuiManager::kFirstPageButton + type()), nullptr);
  add_element(&title_);
}

base::Rect PageFrame::content_area() const {
  return base::Rect{kMargin, kMargin / 2 + kTitleHeight + 4, rect.width() - kMargin, rect.height() - kMargin};
}

}  // namespace pages
