#pragma once
#include <functional>

namespace scene {
class Environment;
class TankList;
}  // namespace scene
namespace fish {
class FishPopulation;
}  // namespace fish
namespace audio {
class Playlist;
}  // namespace audio

namespace pages {

// The parts of the aquarium the settings pages edit. The application owns
// them and outlives its GUI; a part left null makes its page store the
// settings only.
struct SceneLinks {
  scene::Environment* environment = nullptr;
  scene::TankList* tanks = nullptr;
  fish::FishPopulation* population = nullptr;
  audio::Playlist* playlist = nullptr;
  // Starts the fade to the tank the tank list holds as pending.
  std::function<void()> start_tank_change;
};

}  // namespace pages
