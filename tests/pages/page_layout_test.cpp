// Every page fits both shipped layouts: its controls lie inside the page
// area below the title, none covers another, and every caption fits its
// control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/look.h"
#include "pages/colour_page.h"
#include "pages/fish_page.h"
#include "pages/music_page.h"
#include "pages/tank_page.h"
#include "page_fixture.h"

namespace {

using namespace pages_test;

struct Placed {
  std::string what;
  base::Rect rect;
};

// The fish page shows the controls of one mode at a time on a panel over
// the whole page: the panel's members are the page's controls.
std::vector<gui::GuiWindow*> holders_of(gui::SettingsPage& page) {
  std::vector<gui::GuiWindow*> holders{&page};
  for (gui::GuiWindow* window : page.children()) {
    if (dynamic_cast<pages::FishModePanel*>(window) != nullptr) holders.push_back(window);
  }
  return holders;
}

std::vector<gui::GuiElement*> elements_of(gui::SettingsPage& page) {
  std::vector<gui::GuiElement*> out;
  for (gui::GuiWindow* holder : holders_of(page)) out.insert(out.end(), holder->elements().begin(), holder->elements().end());
  return out;
}

std::vector<Placed> controls_of(gui::SettingsPage& page, const gui::GuiElement* title) {
  std::vector<Placed> out;
  for (gui::GuiElement* element : elements_of(page)) {
    if (element == title) continue;
    base::Rect r = element->rect;
    if (auto* slider = dynamic_cast<gui::Slider*>(element)) r = base::unite(slider->track(), slider->rect);
    out.push_back({"element " + std::to_string(element->id), r});
  }
  for (gui::GuiWindow* holder : holders_of(page)) {
    for (gui::GuiWindow* window : holder->children()) {
      if (dynamic_cast<pages::FishModePanel*>(window) == nullptr) out.push_back({"window", window->rect});
    }
  }
  return out;
}

class PageLayoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PageLayoutTest, ControlsFitWithoutOverlapping) {
  PanelFixture panel(GetParam());
  ASSERT_TRUE(panel.layout_read);
  // The fish page twice: in its list mode with three columns, then in its
  // random mode.
  base::user_settings().set_flag(base::UserSettings::kThreeFishColumns, true);
  const int kFishRandom = 100;
  for (int type : {pages::TankPage::kType, pages::ColourPage::kType, pages::FishPage::kType, kFishRandom,
                   pages::MusicPage::kType}) {
    SCOPED_TRACE(testing::Message() << GetParam() << " page " << type);
    auto& page = dynamic_cast<pages::PageFrame&>(*[&] {
      panel.manager.select_page(type == kFishRandom ? pages::FishPage::kType : type);
      return panel.manager.page(type == kFishRandom ? pages::FishPage::kType : type);
    }());
    if (type == kFishRandom) dynamic_cast<pages::FishPage&>(page).show_mode(pages::FishPage::kRandomMode);
    const base::Rect area{0, 0, page.rect.width(), page.rect.height()};
    const base::Rect content = page.content_area();
    const gui::GuiElement* title = page.elements().empty() ? nullptr : page.elements().front();
    const std::vector<Placed> controls = controls_of(page, title);
    EXPECT_GE(controls.size(), type == pages::FishPage::kType ? 6u : 9u) << "the page's controls are all there";
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Placed& a = controls[i];
      EXPECT_EQ(base::intersect(a.rect, area), a.rect) << a.what << " inside the page";
      EXPECT_GE(a.rect.top, content.top) << a.what << " below the title";
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_TRUE(base::intersect(a.rect, controls[j].rect).empty()) << a.what << " and " << controls[j].what;
      }
    }
    for (gui::GuiElement* element : elements_of(page)) {
      // A slider's caption is only the start of its hint.
      if (element == title || element->text.empty() || dynamic_cast<gui::Slider*>(element) != nullptr) continue;
      const std::int32_t box = element->kind == gui::part::kCheckBox ? gui::part_size(element->kind).width + 4 : 0;
      EXPECT_LE(box + gui::measure_caption(*element, nullptr).width, element->rect.width())
          << element->id << " \"" << element->text << "\" fits";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLayouts, PageLayoutTest, ::testing::Values("Layout01", "Layout02"));

}  // namespace
