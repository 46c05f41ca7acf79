#pragma once
#include <cstdint>

#include "gui/buttons.h"
#include "gui/settings_page.h"

namespace pages {

// A settings page with its title along the top of the page area; the
// title is the caption of the page's button. Pages that have no controls
// yet show only this.
class PageFrame : public gui::SettingsPage {
 public:
  static constexpr std::int32_t kMargin = 12;
  static constexpr std::int32_t kTitleHeight = 26;

  PageFrame(gui::GuiManager& manager, int type);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;

  // Where the page's own controls may go, below the title (page
  // coordinates).
  base::Rect content_area() const;

 protected:
  gui::GroupCaption title_;
};

}  // namespace pages
