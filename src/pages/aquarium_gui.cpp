#include "pages/aquarium_gui.h"

#include "pages/general_options_page.h"
#include "pages/page_frame.h"

namespace pages {

std::unique_ptr<gui::SettingsPage> AquariumGui::create_page(int index) {
  if (index == GeneralOptionsPage::kType) return std::make_unique<GeneralOptionsPage>(*this);
  return std::make_unique<PageFrame>(*this, index);
}

}  // namespace pages
