#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/rect.h"
#include "fish/fish_manager.h"
#include "fish/fish_population.h"
#include "fish/fish_renderer.h"
#include "fish/food_pool.h"
#include "fish/particle_renderer.h"
#include "fish/water_effects.h"
#include "render/effect_set.h"
#include "render/shared_constants.h"
#include "render/texture_manager.h"
#include "scene/camera.h"
#include "scene/environment.h"
#include "scene/scene.h"
#include "scene/scene_renderer.h"
#include "scene/screen_quad.h"
#include "scene/tank_list.h"
#include "scene/water_frames.h"
#include "scene/water_pattern.h"

namespace host {

// The aquarium's world: the tank list, the scene with its camera, light and
// water, and how they are advanced and drawn each frame. The application
// object owns one and calls it at the points of its frame.
class AquariumScene {
 public:
  AquariumScene();
  ~AquariumScene();
  AquariumScene(const AquariumScene&) = delete;
  AquariumScene& operator=(const AquariumScene&) = delete;

  // At start: the tank list of the program folder, the user's cycle list,
  // the colour block and the zoom of the settings.
  void init(const std::string& program_folder, const std::string& user_data_folder);

  // Device objects: the effects, the water frames, the screen quads.
  bool create_device_objects(render::RenderDevices& devices, render::EffectPools& pools,
                             render::EffectSet& shared, int shader_level, int max_texture_size);
  void release_device_objects();
  // The 3D view's rectangle changed.
  void resize(const base::Rect& view, bool animate);

  // Loads a tank by name, else the default tank, and applies it. Returns
  // the name loaded, empty when nothing loaded.
  std::string load_tank_by_name(const std::string& name);

  // The per-frame steps after the host's own: camera, light, fish, scene,
  // water.
  void frame_move(float dt);
  // The one-second work; true when the tank cycle wants a tank change.
  bool once_per_second(bool busy, bool fade_running);

  // Draws the background and the scene on the current device, in the
  // camera's viewport or in the one given (on a monitor of another size).
  void draw(bool wireframe, float frame_seconds, std::optional<gfx::Viewport> viewport = std::nullopt);
  // Draws the fade quad with the given darkness over the whole back buffer.
  void draw_fade(float alpha, int width, int height);

  // Page Up / Page Down: chooses the next tank; false when there is none.
  bool choose_next_tank(bool forward);
  std::string take_pending_tank() { return tanks_.take_pending(); }

  // The fish under a point of the 3D view flee; the number startled.
  int startle_fish_at(int x, int y) { return fish_.ClickAt(static_cast<float>(x), static_cast<float>(y)); }
  // Food dropped by hand under a point of the 3D view; the automatic
  // feeding waits a whole interval again, whether or not any fell. The
  // number of flakes dropped.
  int drop_food_at(int x, int y);
  void renew_random_fish() { population_.RerollRandom(); }

  // The settings' answers.
  void clear_fish(bool empty_slots) { population_.RemoveAll(empty_slots); }
  void reload_fish();
  void reset_cycle_list();
  void reload_cycle_list();
  void store_state();
  void reload_colour_block() { environment_.set_colour_block(); }
  void toggle_colour_hold() { environment_.toggle_hold(); }
  // The fish effects again, after the pixel-shader effect was switched.
  void reload_fish_effects(int shader_level);
  // The fish population reads its feeding and re-roll intervals again.
  void read_fish_intervals() { population_.ReadIntervals(); }
  // The bubble and speck settings of the record take effect.
  void apply_water_settings() { water_effects_.ApplySettings(); }
  // The bubble emitter follows the position in the record.
  void apply_bubble_emitter();
  // The emitter, the bubble rates and the speck count follow the record as
  // it is edited, without restarting the bubble timers; the speck size
  // takes effect when the settings are applied.
  void follow_water_settings();
  void flip_zoom(int direction);

  // The layers of the picture. Leaving some out is for measuring what each
  // one costs (the benchmarks do); the program always draws them all.
  enum Layer : std::uint32_t {
    kLayerFloor = 1,
    kLayerBackdrop = 2,
    kLayerRocks = 4,   // rocks, corals and sponges: the solid objects
    kLayerPlants = 8,  // plants and sea fans
    kLayerFish = 16,
    kLayerOverlays = 32,  // what the application draws over the scene
    kLayerAnemone = 64,
  };
  void leave_out_layers(std::uint32_t layers) { left_out_ = layers; }
  bool left_out(Layer layer) const { return (left_out_ & layer) != 0; }

  scene::Camera& camera() { return camera_; }
  scene::Environment& environment() { return environment_; }
  scene::Scene& scene() { return scene_; }
  scene::TankList& tanks() { return tanks_; }
  fish::FishManager& fish() { return fish_; }
  fish::FishPopulation& population() { return population_; }
  fish::FoodPool& food() { return food_; }
  fish::WaterEffects& water_effects() { return water_effects_; }
  // The luminance of the scene light's diffuse colour, 0 to 1.
  float light_level() const;
  const scene::WaterPattern& water() const { return water_; }
  const scene::WaterFrames& water_frames() const { return water_frames_; }

 private:
  void apply_tank();
  void release_meshes();
  // The transparent scene objects far to near, each after the fish farther
  // from the eye than it, then the remaining fish.
  void draw_objects_and_fish(const std::vector<scene::SceneNode*>& objects, std::size_t backdrop_count);
  // The scene's objects less the layers left out; backdrop_count becomes
  // the number of sea-set objects among them.
  const std::vector<scene::SceneNode*>& objects_to_draw(std::size_t& backdrop_count);
  // Food, bubbles, big bubbles and specks, over the scene.
  void draw_particles(bool untextured);

  std::string program_folder_;
  std::string user_data_folder_;
  scene::Camera camera_;
  scene::Environment environment_;
  scene::Scene scene_;
  scene::TankList tanks_;
  scene::WaterPattern water_;
  scene::WaterFrames water_frames_;
  // The food outlives the fish manager, whose fish let go of it when they go.
  fish::FoodPool food_;
  fish::FishManager fish_;
  fish::FishPopulation population_{fish_};
  fish::WaterEffects water_effects_;
  bool populated_ = false;

  render::RenderDevices* devices_ = nullptr;
  std::unique_ptr<render::TextureManager> textures_;
  std::unique_ptr<render::SharedConstants> constants_;
  std::unique_ptr<scene::SceneRenderer> renderer_;
  std::unique_ptr<fish::FishRenderer> fish_renderer_;
  std::vector<std::pair<float, const fish::Fish*>> fish_by_depth_;
  std::vector<std::unique_ptr<scene::ScreenQuads>> quads_;
  std::vector<std::unique_ptr<fish::ParticleRenderer>> particles_;
  base::Vec4 water_params_{1, 1, 0, 0};
  std::uint64_t light_version_ = 0;
  bool light_sent_ = false;
  std::uint32_t left_out_ = 0;
  std::vector<scene::SceneNode*> kept_objects_;
};

}  // namespace host
