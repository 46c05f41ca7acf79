#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "model/mesh_node.h"
#include "model/part_instances.h"

namespace fish {

// A fish's part deformers: its own instances of its model's controls, the
// morphs that follow its speed, and the calls through which its behaviours
// work the mouth and the fins. The fish draws its own copies of the frames
// they move.
class FishDeformers {
 public:
  explicit FishDeformers(base::CrtRandom& random = base::appearance_rand()) : parts_(random) {}

  // At creation: the model's controls (read the first time a fish of the
  // model is made), every instance restarted, no active morphs; then the
  // dorsal fin (part 5) and part 8 follow the speed.
  void AttachDeformers(const std::shared_ptr<model::MeshNode>& model);
  // The first instance of the part, when it is a morph, blends straight
  // between its first two targets and follows SetMorphWeights.
  void StartMorph(std::uint8_t part);
  // Every frame after the body has moved.
  void UpdateDeformers(float dt);
  // The active morphs head for weight w (limited to 0..1) at r per play
  // duration; r = 0 sets the weight at once. Morphs without a duration
  // are left alone.
  void SetMorphWeights(float w, float r);
  // Active morphs follow the speed: towards speed - 0.2 at the speed's
  // rate above 0.2, else back to 0 at 0.3.
  void FollowSpeed(float speed);
  // The mouth opens over `duration`, holds, and closes over `duration`.
  void PlayMouth(float duration);
  // The pectoral fins (parts 3 and 4) hold mostly open, beating at x; a
  // change blends over one beat.
  void HoldFins(float x);
  // The fins beat freely again, blending back over one beat.
  void ReleaseFins();

  // The mouth's morph (part 2), or nullptr when the model has none.
  model::PartInstance* mouth();
  // Chewing and nibbling: when the mouth holds open at its middle key, the
  // hold ends and the mouth moves on at `speed`. True when it did.
  static bool cut_mouth_hold(model::PartInstance* mouth, float speed);

  model::PartInstances& parts() { return parts_; }
  const model::PartInstances& parts() const { return parts_; }
  std::span<model::PartInstance* const> active_morphs() const { return active_morphs_; }

 private:
  model::PartInstances parts_;
  std::vector<model::PartInstance*> active_morphs_;
};

}  // namespace fish
