#include "fish/system_texture.h"

#include <string>

#include "render/package_reader.h"

namespace fish {
namespace {

// Particles are drawn a few pixels across: every level of the chain keeps
// them from shimmering.
constexpr int kFullChain = 0;

}  // namespace

render::Texture* load_system_texture(render::TextureManager& textures, std::string_view program_folder,
                                     std::string_view name) {
  const std::string folder(program_folder);
  render::PackageReader system;
  if (system.open_file((folder + "System").c_str(), true) && system.find(name) != 0) {
    if (render::Texture* texture = textures.load_from_package(system, name, true, kFullChain)) return texture;
  }
  return textures.load_from_file(folder + "System/" + std::string(name), true, kFullChain);
}

}  // namespace fish
