/*
 * Makes the render layer's language package name and loader visible under host.
 */
#pragma once
#include "render/language_table.h"

namespace host {

inline constexpr const char* kLanguagePackageName = render::kLanguagePackageName;
using render::load_language_table;

}  // namespace host
