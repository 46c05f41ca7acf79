/*
 * Rebuilds the anemone's contact spheres for this frame from the fish list. Each fish whose head
 * lies near the anemone's bounding sphere adds three spheres placed on its spine bones, with radii
 * and offsets given as fractions of the fish's length.
 */
#include "fish/anemone_contact.h"

#include <algorithm>

namespace fish {
namespace {

base::Vec3 bone_position(const BodyBone& bone) { return base::translation_of(bone.frame); }
base::Vec3 bone_forward(const BodyBone& bone) { return base::row3(bone.frame, 2); }

}  // namespace

void add_contact_spheres(scene::Anemone& anemone, std::span<Fish* const> fish) {
  anemone.clear_contact_spheres();
  const float radius = anemone.bounding_radius();
  for (const Fish* one : fish) {
    const std::span<const BodyBone> bones = one->body.bones();
    if (bones.empty()) continue;
    const float length = one->length;
    const base::Vec3 head = bone_position(bones[0]);
    const base::Vec3 offset = anemone.bounding_centre() - head;
    // Near means the squared head-to-centre distance is below radius² + (length/2)². For example,
    // radius 2 and length 4 give 4 + 4 = 8, so a head 2.8 away (7.84) counts. The comparison is
    // negated so that a NaN distance skips the fish.
    if (!(radius * radius + length * length * 0.25f > base::length_sq(offset))) continue;
    // The middle and the tail bone, kept inside the spine however short.
    const auto n = static_cast<std::ptrdiff_t>(bones.size());
    // Worked indices: 3 bones give middle 3/2-1 = 0 and tail 1. A single bone gives -1 for both,
    // which the clamp turns into 0.
    const BodyBone& middle = bones[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(n / 2 - 1, 0, n - 1))];
    const BodyBone& tail = bones[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(n - 2, 0, n - 1))];
    // The head sphere is pulled back along the head bone's forward row by a tenth of the length.
    // The middle sphere is pulled back by 0.048 of the length, and the tail sphere sits on its
    // bone.
    anemone.add_contact_sphere({false, 0.125f * length, head - bone_forward(bones[0]) * (0.1f * length)});
    anemone.add_contact_sphere(
        {false, 0.16f * length, bone_position(middle) - bone_forward(middle) * (0.048f * length)});
    anemone.add_contact_sphere({false, 0.1f * length, bone_position(tail)});
  }
}

}  // namespace fish
