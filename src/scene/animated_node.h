#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/animation_data.h"
#include "model/animation_player.h"
#include "scene/scene_node.h"

namespace scene {

// An object whose mesh animates (node kind 8): it plays its own copy of
// the mesh's animation into its own copy of the node matrices, so objects
// that share a mesh move independently, and poses its skinned nodes with
// a bone palette of their own.
//
// The object copies the mesh's playback parameters (a copy with endless
// loops is randomised again) and plays at the ratio of the randomised rate
// to the base rate. Each object starts at its own point of the set, taken
// from where it stands, so neighbouring objects of one mesh sway out of
// step.
class AnimatedNode : public SceneNode {
 public:
  AnimatedNode(std::shared_ptr<model::MeshNode> mesh, const base::Matrix& placement, std::uint8_t kind);
  ~AnimatedNode() override;

  void update(float dt) override;

  model::AnimationPlayer* player() { return player_.get(); }
  const model::AnimationPlayer* player() const { return player_.get(); }
  float rate_factor() const { return rate_factor_; }
  const std::optional<model::PlaybackParameters>& playback() const { return playback_; }
  // The object's matrices, by node handle.
  const std::vector<base::Matrix>& locals() const { return locals_; }

 protected:
  const base::Matrix& local_of(const model::MeshNode& node) const override;

 private:
  void place_parts();

  std::unique_ptr<model::AnimationPlayer> player_;
  std::optional<model::PlaybackParameters> playback_;
  float rate_factor_ = 1.0f;
  std::vector<base::Matrix> locals_;
  std::vector<base::Matrix> worlds_;
  std::vector<std::uint32_t> parents_;  // by handle; kNoNode: hangs off the placement
  // Per part: its palette (empty for rigid parts).
  std::vector<std::vector<base::Matrix>> palettes_;
};

}  // namespace scene
