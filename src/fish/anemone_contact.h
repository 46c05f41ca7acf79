#pragma once

#include <span>

#include "fish/fish.h"
#include "scene/anemone.h"

namespace fish {

// The anemone's contact spheres of this frame: the list is emptied, then
// every fish near enough (its head within the anemone's bounding sphere
// widened by half its length) adds three spheres along its body, in list
// order: around the head, the middle and the tail.
void add_contact_spheres(scene::Anemone& anemone, std::span<Fish* const> fish);

}  // namespace fish
