#pragma once

#include <optional>
#include <string_view>

#include "render/block.h"

namespace render {

// The bytes of a resource of the program's "System" set: the entry of the
// packed "System" package in the program folder, else the loose file of
// that name in its "System/" folder; nullopt when neither reads.
std::optional<Block> read_system_resource(std::string_view program_folder, std::string_view name);

}  // namespace render
