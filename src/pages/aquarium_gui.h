#pragma once
#include <memory>

#include "gui/gui_manager.h"

namespace pages {

// The aquarium's settings panel: the GUI with the program's seven pages.
class AquariumGui : public gui::GuiManager {
 public:
  using GuiManager::GuiManager;

  std::unique_ptr<gui::SettingsPage> create_page(int index) override;
};

}  // namespace pages
