/*
 * Builds the settings pages by type number and passes program notifications on to them, refreshing
 * the music page when the track changes.
 */
#include "pages/aquarium_gui.h"

#include "pages/colour_page.h"
#include "pages/display_page.h"
#include "pages/fish_page.h"
#include "pages/general_options_page.h"
#include "pages/music_page.h"
#include "pages/page_frame.h"
#include "pages/sound_page.h"
#include "pages/tank_page.h"

namespace pages {

// The four pages that edit the scene are handed links_; any type not listed still gets a plain
// PageFrame of that type.
std::unique_ptr<gui::SettingsPage> AquariumGui::create_page(int index) {
  if (index == GeneralOptionsPage::kType) return std::make_unique<GeneralOptionsPage>(*this);
  if (index == SoundPage::kType) return std::make_unique<SoundPage>(*this);
  if (index == DisplayPage::kType) return std::make_unique<DisplayPage>(*this);
  if (index == TankPage::kType) return std::make_unique<TankPage>(*this, links_);
  if (index == FishPage::kType) return std::make_unique<FishPage>(*this, links_);
  if (index == ColourPage::kType) return std::make_unique<ColourPage>(*this, links_);
  if (index == MusicPage::kType) return std::make_unique<MusicPage>(*this, links_);
  return std::make_unique<PageFrame>(*this, index);
}

// The base class handles every code first; a track change then refreshes the music page only if
// page() yields a MusicPage, as the cast gives null otherwise.
void AquariumGui::page_notification(int code, std::intptr_t value) {
  GuiManager::page_notification(code, value);
  if (code != kMusicTrackChanged) return;
  if (auto* music = dynamic_cast<MusicPage*>(page(MusicPage::kType))) music->show_current();
}

}  // namespace pages
