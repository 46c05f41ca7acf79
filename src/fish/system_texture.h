#pragma once

#include <string_view>

#include "render/texture_manager.h"

namespace fish {

// A texture of the program's "System" resources: the entry of the packed
// "System" package when there is one, else the file in the "System" folder.
// nullptr when neither loads. Give it back with the manager's release.
render::Texture* load_system_texture(render::TextureManager& textures, std::string_view program_folder,
                                     std::string_view name);

}  // namespace fish
