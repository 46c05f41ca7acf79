/*
 * Loads the water animation textures from a built-in package, one texture per package entry, and
 * gives out each frame's device handle by index. load releases earlier frames first, so repeated
 * loads do not pile up textures; entries that fail to load are skipped.
 */
#include "scene/water_frames.h"

#include <optional>
#include <string>

#include "render/package_reader.h"
#include "render/system_resource.h"

namespace scene {

bool WaterFrames::load(render::TextureManager& textures, std::string_view program_folder, int shader_level) {
  release(textures);
  std::optional<render::Block> bytes =
      render::read_system_resource(program_folder, shader_level == 0 ? "WS0.vmf" : "WS.vmf");
  render::PackageReader frames;
  if (!bytes || !frames.open_memory(std::move(*bytes))) return false;
  // Package entries are numbered from 1.
  for (std::uint32_t i = 1; i <= frames.count(); ++i) {
    const std::string name = frames.entry(i)->name;
    if (render::Texture* texture = textures.load_from_package(frames, name, false)) frames_.push_back(texture);
  }
  return !frames_.empty();
}

void WaterFrames::release(render::TextureManager& textures) {
  for (render::Texture* texture : frames_) textures.release(texture);
  frames_.clear();
}

gfx::TextureHandle WaterFrames::frame(std::size_t device, int index) const {
  // An index outside the loaded frames gives an empty handle.
  if (index < 0 || index >= count()) return {};
  return frames_[static_cast<std::size_t>(index)]->main(device);
}

}  // namespace scene
