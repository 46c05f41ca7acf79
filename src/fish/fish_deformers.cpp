/*
 * Works a fish's own part instances: attaching takes the model's controls, then the dorsal fin and
 * the speed morph become active morphs whose target weight and rate follow the fish's speed. The
 * mouth is a morph played open and shut over a duration, and its hold at the middle key can be cut
 * short. The left and right fin hinges switch between a held mode and free beating, blending over
 * one period of their control. UpdateDeformers advances every instance each frame.
 */
#include "fish/fish_deformers.h"

#include <algorithm>
#include <cmath>

namespace fish {

namespace {

bool is_fin(const model::PartInstance& instance) {
  return (instance.part() == model::kPartLeftFin || instance.part() == model::kPartRightFin) &&
         instance.type() == model::ControlType::Hinge;
}

}  // namespace

void FishDeformers::AttachDeformers(const std::shared_ptr<model::MeshNode>& model) {
  active_morphs_.clear();
  parts_.attach(model);
  // The reserve caps the active morphs at the instance count; StartMorph never pushes past the
  // capacity, so this vector never reallocates.
  active_morphs_.reserve(parts_.instances().size());
  StartMorph(model::kPartDorsal);
  StartMorph(model::kPartSpeedMorph);
}

void FishDeformers::StartMorph(std::uint8_t part) {
  model::PartInstance* instance = parts_.find_part(part);
  if (instance == nullptr || instance->type() != model::ControlType::Morph) return;
  instance->start_direct();
  // A part started twice is listed once; a morph found once the capacity is full still starts but
  // does not follow the speed.
  if (std::find(active_morphs_.begin(), active_morphs_.end(), instance) == active_morphs_.end() &&
      active_morphs_.size() < active_morphs_.capacity()) {
    active_morphs_.push_back(instance);
  }
}

void FishDeformers::UpdateDeformers(float dt) { parts_.update(dt); }

void FishDeformers::SetMorphWeights(float w, float r) {
  for (model::PartInstance* morph : active_morphs_) {
    // A morph with no play duration (segment 0 or NaN) is skipped, since the rate divides by it.
    if (!(morph->segment > 0.0f)) continue;
    morph->morph_target = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    // Example: r = 0.6 with segment 2 gives a rate of 0.3.
    morph->morph_rate = std::isfinite(r) ? r / morph->segment : 0.0f;
    if (r == 0.0f) morph->morph_weight = morph->morph_target;
  }
}

void FishDeformers::FollowSpeed(float speed) {
  if (active_morphs_.empty()) return;
  // At speed 1.0 the target is 0.8 at rate 1.0; at 0.2 or less, or NaN, the morphs head back to 0
  // at 0.3.
  if (speed > 0.2f) {
    SetMorphWeights(speed - 0.2f, speed);
  } else {
    SetMorphWeights(0.0f, 0.3f);
  }
}

model::PartInstance* FishDeformers::mouth() {
  model::PartInstance* instance = parts_.find_part(model::kPartMouth);
  return instance != nullptr && instance->type() == model::ControlType::Morph ? instance : nullptr;
}

void FishDeformers::PlayMouth(float duration) {
  model::PartInstance* instance = mouth();
  if (instance == nullptr) return;
  instance->restart();
  instance->hold = 0.0f;
  instance->speed = 1.0f;
  // A morph whose play found no target stays still: its key list is empty.
  const bool playable = instance->keys().size() >= 2 && std::isfinite(duration);
  // Fewer than two keys or a non-finite duration give segment 0 and leave the morph still; a
  // negative duration counts as 0.
  instance->segment = playable ? std::max(duration, 0.0f) : 0.0f;
}

bool FishDeformers::cut_mouth_hold(model::PartInstance* mouth, float speed) {
  if (mouth == nullptr || !mouth->holding_middle()) return false;
  mouth->hold = 0.0f;
  mouth->speed = speed;
  return true;
}

void FishDeformers::HoldFins(float x) {
  for (model::PartInstance& fin : parts_.instances()) {
    if (!is_fin(fin)) continue;
    // Only a fin leaving free beating (mode above 0) blends over one period; a fin already held
    // takes the new speed at once.
    if (fin.mode > 0.0f) fin.transition = fin.control().period();
    fin.mode = -0.5f;
    fin.speed = std::isfinite(x) ? std::max(x, 0.0f) : 0.0f;
  }
}

void FishDeformers::ReleaseFins() {
  for (model::PartInstance& fin : parts_.instances()) {
    if (!is_fin(fin)) continue;
    // Only a fin leaving the held mode blends back over one period.
    if (fin.mode < 0.0f) fin.transition = fin.control().period();
    fin.mode = 1.0f;
    fin.speed = 1.0f;
  }
}

}  // namespace fish
