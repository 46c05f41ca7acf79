/*
 * Holds the aquarium's world and its GPU side, and drives both through the frame. init reads the
 * folders, the tank and cycle lists and the fish catalogue without a device. create_device_objects
 * then builds the per-device renderers, textures and quads, and load_tank_by_name hands the tank's
 * record to the camera, light, fish, water effects and water. frame_move and once_per_second
 * advance the state. draw paints the gradient, the opaque pass, the transparent objects
 * interleaved with the fish by depth, and then the particles. A null devices_ marks that no device
 * objects exist; release and draw both check it.
 */
#include "host/aquarium_scene.h"

#include <algorithm>

#include "base/runtime_state.h"
#include "base/user_settings.h"

namespace host {
namespace {

// The wireframe view draws every line in this grey.
constexpr std::uint32_t kWireframeColour = 0xFF7F7F7F;

}  // namespace

AquariumScene::AquariumScene() : environment_(base::user_settings()) {}

AquariumScene::~AquariumScene() { release_device_objects(); }

void AquariumScene::init(const std::string& program_folder, const std::string& user_data_folder) {
  program_folder_ = program_folder;
  user_data_folder_ = user_data_folder;
  tanks_.scan(program_folder_ + "Scene/");
  tanks_.read_cycle_list(user_data_folder_ + "CycleTanks.txt", base::user_settings());
  environment_.set_colour_block();
  population_.BuildCatalogue(program_folder_ + "Fish/");
  // These point at this object's own members, so they stay valid for the scene's whole life.
  fish_.set_camera(&camera_);
  fish_.set_food_source(&food_);
  food_.set_camera(&camera_);
  water_effects_.ApplySettings();
  // A stored direction of 1 zooms with 1; any other value zooms with -1.
  camera_.set_zoom(base::user_settings().i32(base::UserSettings::kZoomDirection) == 1 ? 1 : -1);
}

bool AquariumScene::create_device_objects(render::RenderDevices& devices, render::EffectPools& pools,
                                          render::EffectSet& shared, int shader_level, int max_texture_size) {
  // Releasing first lets a second call replace everything instead of adding more quads and
  // particle renderers.
  release_device_objects();
  devices_ = &devices;
  std::vector<render::TextureCaps> caps(devices.devices.size(), render::gl_texture_caps(max_texture_size));
  textures_ = std::make_unique<render::TextureManager>(devices, std::move(caps));
  constants_ = std::make_unique<render::SharedConstants>(shared, devices);
  renderer_ = std::make_unique<scene::SceneRenderer>(devices, pools);
  // The result returned comes from this scene renderer load alone.
  const bool effects = renderer_->load(program_folder_, shader_level);
  fish_renderer_ = std::make_unique<fish::FishRenderer>(devices, pools);
  fish_renderer_->load(program_folder_, shader_level,
                       base::user_settings().flag(base::UserSettings::kPixelShaderEffect));
  water_frames_.load(*textures_, program_folder_, shader_level);
  // When no frames loaded, draw uses the white texture in place of a water frame.
  water_.set_frame_count(water_frames_.count());
  food_.load_texture(*textures_, program_folder_);
  water_effects_.Create(*textures_, program_folder_);
  // Each device gets one quad set and one particle renderer, looked up by device index when
  // drawing.
  for (gfx::Device* device : devices.devices) {
    quads_.push_back(std::make_unique<scene::ScreenQuads>(*device));
    particles_.push_back(std::make_unique<fish::ParticleRenderer>(*device));
  }
  // The new constants hold no light yet, so the next draw sends it.
  light_sent_ = false;
  return effects;
}

void AquariumScene::reload_fish_effects(int shader_level) {
  if (fish_renderer_) {
    fish_renderer_->load(program_folder_, shader_level, base::user_settings().flag(base::UserSettings::kPixelShaderEffect));
  }
}

void AquariumScene::release_meshes() {
  if (devices_ == nullptr) return;
  for (gfx::Device* device : devices_->devices) {
    for (scene::SceneNode* object : scene_.objects()) object->release_device(*device);
    for (fish::Fish* one : fish_.fish()) {
      if (one->model) one->model->release_device(*device);
      // Each fish's own copies of the frames its deformers move.
      one->deformers.parts().release_device(*device);
    }
  }
}

void AquariumScene::release_device_objects() {
  if (devices_ == nullptr) return;
  // Meshes go first, while devices_ still names the devices; textures are released through the
  // manager before the manager is reset.
  release_meshes();
  quads_.clear();
  particles_.clear();
  if (textures_) {
    water_frames_.release(*textures_);
    food_.release_texture(*textures_);
    water_effects_.Release(*textures_);
  }
  if (renderer_) renderer_->release();
  renderer_.reset();
  if (fish_renderer_) fish_renderer_->release();
  fish_renderer_.reset();
  constants_.reset();
  textures_.reset();
  devices_ = nullptr;
}

void AquariumScene::resize(const base::Rect& view, bool animate) {
  camera_.resize(view, animate);
  environment_.resize(view.width(), view.height());
}

std::string AquariumScene::load_tank_by_name(const std::string& name) {
  std::string loaded = name;
  // An empty name, or one that fails to load, falls back to the default tank. If the default also
  // fails, the unloaded tank is still applied, and the empty result skips both the population and
  // the stored name.
  bool ok = !name.empty() && scene_.load_tank(program_folder_ + "Scene/" + name);
  if (!ok) {
    loaded = scene::kDefaultTankName;
    ok = scene_.load_tank(program_folder_ + "Scene/" + loaded);
  }
  apply_tank();
  if (!ok) return {};
  // The first tank gets the fish of the settings; later tanks keep them.
  if (!populated_) {
    populated_ = true;
    population_.Populate();
  }
  base::user_settings().set_text(base::UserSettings::kTankName, base::UserSettings::kTankNameSize,
                                 loaded.substr(0, 63));
  return loaded;
}

void AquariumScene::apply_tank() {
  // Only a loaded tank has a record for the camera, the light direction and the water; otherwise
  // the scene is rebuilt with the current light.
  if (scene_.loaded()) {
    const scene::SeaSetRecord& record = scene_.record();
    camera_.apply_tank(scene_.swim_box(), record);
    environment_.set_light_direction(record.light_direction(), 1.0f);
    scene_.rebuild(environment_.light());
    water_.set_parameters(record);
  } else {
    scene_.rebuild(environment_.light());
  }
  fish_.SetSwimBox(scene_.loaded() ? scene_.ocean() : nullptr, &scene_.tank_boxes(), scene_.swim_box());
  fish_.set_obstacles(scene_);
  water_effects_.SetTank(scene_.swim_box(), scene_.bubble_source(), &camera_);
  const base::Vec3& centre = scene_.layout_centre();
  camera_.set_layout_centre(centre.x, centre.y);
}

// The environment updates before light_level is read, so the fish and the water effects use this
// frame's light. The camera's changed flag is cleared last, so it stays set through all of this
// frame's updates.
void AquariumScene::frame_move(float dt) {
  camera_.update(dt);
  environment_.update(dt);
  const float light = light_level();
  fish_.set_light_level(light);
  fish_.update(dt);
  scene_.update(dt);
  water_.update(dt);
  water_effects_.Update(dt, light);
  if (camera_.changed()) camera_.clear_changed();
}

float AquariumScene::light_level() const { return render::light_luminance(environment_.light().diffuse); }

int AquariumScene::drop_food_at(int x, int y) {
  const int dropped = food_.DropAtScreenPoint(static_cast<float>(x), static_cast<float>(y));
  population_.RestartFeedingTimer();
  return dropped;
}

void AquariumScene::apply_bubble_emitter() {
  water_effects_.SetEmitterPosition(base::user_settings().i32(base::UserSettings::kBubbleEmitter));
}

void AquariumScene::follow_water_settings() {
  const base::UserSettings& settings = base::user_settings();
  water_effects_.SetEmitterPosition(settings.i32(base::UserSettings::kBubbleEmitter));
  water_effects_.SetBurstRate(settings.i32(base::UserSettings::kSmallBubbleRate));
  water_effects_.SetBigBubbleRate(settings.i32(base::UserSettings::kBigBubbleRate));
  water_effects_.SetSpeckCount(settings.i32(base::UserSettings::kSpeckCount));
}

bool AquariumScene::once_per_second(bool busy, bool fade_running) {
  scene_.one_second_tick();
  // The scene ticks even while busy; the tank cycle and the population do not.
  if (busy) return false;
  // The tank cycle's timer first, then the population's re-roll and
  // feeding timers.
  const base::UserSettings& settings = base::user_settings();
  const bool cycling =
      settings.flag(base::UserSettings::kCycleInOrder) || settings.flag(base::UserSettings::kCycleRandom);
  // The && chain calls advance_cycle_timer only when cycling is on and no fade is running, so the
  // cycle timer stands still during a fade.
  const bool change_tank = cycling && !fade_running && tanks_.advance_cycle_timer(settings);
  population_.OneSecondTick(false);
  return change_tank;
}

bool AquariumScene::choose_next_tank(bool forward) {
  // Forward steps by +1 and back by -1; a tank counts as chosen when the list leaves a pending
  // name.
  tanks_.next_tank(forward ? 1 : -1, base::user_settings());
  return !tanks_.pending().empty();
}

void AquariumScene::reset_cycle_list() { tanks_.clear_cycle_list(); }

void AquariumScene::reload_cycle_list() {
  tanks_.read_cycle_list(user_data_folder_ + "CycleTanks.txt", base::user_settings());
}

void AquariumScene::reload_fish() {
  population_.BuildCatalogue(program_folder_ + "Fish/");
  population_.Populate();
}

void AquariumScene::store_state() {
  population_.SaveSelection();
  tanks_.save_cycle_list(user_data_folder_ + "CycleTanks.txt");
  environment_.store_state();
}

void AquariumScene::flip_zoom(int direction) { camera_.glide_zoom(direction); }

void AquariumScene::draw(bool wireframe, float frame_seconds, std::optional<gfx::Viewport> viewport) {
  if (devices_ == nullptr || !renderer_) return;
  const std::size_t device_index = devices_->current;
  gfx::Device* device = devices_->current_device();
  if (device == nullptr) return;
  device->set_viewport(viewport.value_or(camera_.viewport()));
  if (device_index < quads_.size()) quads_[device_index]->draw(environment_.gradient());
  // The gradient is painted even with no tank; everything else needs a loaded tank or some
  // objects.
  if (!scene_.loaded() && scene_.objects().empty()) return;

  constants_->set_camera(camera_.view(), camera_.view_inverse(), camera_.projection());
  // The camera is sent on every draw. The light is sent only after create_device_objects or when
  // its version changes.
  if (!light_sent_ || environment_.light_version() != light_version_) {
    constants_->set_light(environment_.light());
    light_version_ = environment_.light_version();
    light_sent_ = true;
  }
  // The wireframe view draws objects and fish in one line colour, with no water and no depth
  // sorting, and puts solid fill back before returning.
  if (wireframe) {
    device->set_render_state(gfx::RenderState::FillMode, gfx::kFillWireframe);
    constants_->set_line_colour(kWireframeColour);
    renderer_->draw_plain(*constants_, scene_.objects());
    for (const fish::Fish* one : fish_.fish()) {
      if (one->model && one->visible) {
        fish_renderer_->draw_lines(*constants_, *one->model, one->body.skin_palette(), &one->deformers.parts());
      }
    }
    draw_particles(true);
    device->set_render_state(gfx::RenderState::FillMode, gfx::kFillSolid);
    return;
  }
  // The pattern scrolls once per frame, on the first device.
  if (device_index == 0) water_params_ = water_.step_motion(frame_seconds);
  // Devices other than the first reuse water_params_ from device 0's step. With no water frames,
  // the white texture is used instead.
  constants_->set_water(water_params_, render::kWaterMapUv,
                        water_frames_.count() > 0 ? water_frames_.frame(device_index, water_.frame())
                                                  : textures_->white(device_index));
  std::size_t backdrop_count = 0;
  // backdrop_count comes back as the number of sea-set objects kept, which the first pass and the
  // draw order rely on.
  const std::vector<scene::SceneNode*>& objects = objects_to_draw(backdrop_count);
  renderer_->draw_first_pass(*constants_, objects, backdrop_count, camera_.eye());
  draw_objects_and_fish(objects, backdrop_count);
  draw_particles(false);
}

void AquariumScene::draw_particles(bool untextured) {
  const std::size_t device_index = devices_->current;
  if (device_index >= particles_.size() || !particles_[device_index]->ok()) return;
  fish::ParticleRenderer& particles = *particles_[device_index];
  particles.begin(camera_.view_projection());
  food_.DrawFood(particles, device_index, untextured);
  water_effects_.Draw(particles, device_index, untextured);
  particles.end();
}

const std::vector<scene::SceneNode*>& AquariumScene::objects_to_draw(std::size_t& backdrop_count) {
  const std::vector<scene::SceneNode*>& all = scene_.objects();
  backdrop_count = scene_.sea_set_object_count();
  // With no scene layer left out, the scene's own list and count are used as they are; the fish
  // and overlay bits play no part here.
  if ((left_out_ & (kLayerFloor | kLayerBackdrop | kLayerRocks | kLayerPlants | kLayerAnemone)) == 0)
    return all;
  const std::size_t sea_set = backdrop_count;
  kept_objects_.clear();
  backdrop_count = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const scene::SceneNode& object = *all[i];
    Layer layer = kLayerPlants;
    // The first sea_set objects form the sea set: transparent ones count as backdrop and the
    // others as floor. After them, a kind of 4 counts as rocks, anemones as anemone, and the rest
    // as plants.
    if (i < sea_set) {
      layer = object.has_transparent() ? kLayerBackdrop : kLayerFloor;
    } else if (object.kind() == 4) {
      layer = kLayerRocks;
    } else if (object.is_anemone()) {
      layer = kLayerAnemone;
    }
    if (left_out(layer)) continue;
    // Only kept sea-set objects are counted: with a sea set of 3, the floor left out and one
    // transparent object among them, the count is 1.
    if (i < sea_set) ++backdrop_count;
    kept_objects_.push_back(all[i]);
  }
  // The list returned is reused storage and stays valid until the next call.
  return kept_objects_;
}

void AquariumScene::draw_objects_and_fish(const std::vector<scene::SceneNode*>& objects,
                                          std::size_t backdrop_count) {
  const base::Vec3& eye = camera_.eye();
  fish_by_depth_.clear();
  for (const fish::Fish* one : fish_.fish()) {
    if (!one->model || !one->visible || left_out(kLayerFish)) continue;
    const base::Vec3 offset = one->centre() - eye;
    fish_by_depth_.emplace_back(base::dot(offset, offset), one);
  }
  std::sort(fish_by_depth_.begin(), fish_by_depth_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::size_t next_fish = 0;
  // Draws each fish not yet drawn that lies farther than depth. With fish at squared distances 50,
  // 20 and 5 and objects at 30 then 10, the fish at 50 goes before the first object, the one at 20
  // before the second, and the one at 5 after both.
  const auto draw_fish_beyond = [&](float depth) {
    for (; next_fish < fish_by_depth_.size() && fish_by_depth_[next_fish].first > depth; ++next_fish) {
      const fish::Fish& one = *fish_by_depth_[next_fish].second;
      fish_renderer_->draw(*constants_, *one.model, one.body.skin_palette(), &one.deformers.parts());
    }
  };
  const std::vector<const scene::SceneNode*>& order = renderer_->draw_order(objects, backdrop_count, eye);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const base::Vec3 offset = order[i]->world_centre() - eye;
    draw_fish_beyond(base::dot(offset, offset));
    renderer_->draw_transparent(*constants_, *order[i], i < renderer_->backdrop_in_order());
  }
  // -1 is below any squared distance, so every remaining fish is drawn last.
  draw_fish_beyond(-1.0f);
}

void AquariumScene::draw_fade(float alpha, int width, int height) {
  if (devices_ == nullptr || devices_->current >= quads_.size()) return;
  // An alpha of 0.5 gives 0.5 * 255 + 0.5 = 128 after truncation.
  const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
  const auto a = static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  gfx::Device* device = devices_->current_device();
  if (device == nullptr) return;
  // The viewport covers the whole back buffer, and texture stage 0 is cleared before the quad
  // fill, which carries the darkness in the top byte.
  device->set_viewport(gfx::Viewport{0, 0, width, height, 0.0f, 1.0f});
  device->set_texture(0, {});
  quads_[devices_->current]->fill(a << 24);
}

}  // namespace host
