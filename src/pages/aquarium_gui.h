#pragma once
#include <cstdint>
#include <memory>

#include "gui/gui_manager.h"
#include "pages/scene_links.h"

namespace pages {

// The aquarium's settings panel: the GUI with the program's seven pages.
class AquariumGui : public gui::GuiManager {
 public:
  using GuiManager::GuiManager;

  // Notifications the program passes to the pages.
  enum Notification : int {
    // The player moved to another entry of the playlist.
    kMusicTrackChanged = 1,
  };

  std::unique_ptr<gui::SettingsPage> create_page(int index) override;
  void page_notification(int code, std::intptr_t value) override;

  // The parts of the aquarium the pages edit; pages made later see them,
  // and pages already made see the change.
  void set_scene_links(const SceneLinks& links) { links_ = links; }
  const SceneLinks& scene_links() const { return links_; }

 private:
  SceneLinks links_;
};

}  // namespace pages
