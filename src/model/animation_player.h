#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/matrix.h"
#include "model/animation_controller.h"
#include "model/animation_data.h"

namespace model {

class MeshNode;

// How a set plays when a player is asked to play it.
struct SetSettings {
  static constexpr std::uint32_t kLoop = 0x1;
  std::uint32_t flags = 0;
  float speed = 1.0f;
  float transition = 0.0f;  // crossfade, seconds
  bool loop() const { return (flags & kLoop) != 0; }
};

// One settings record per set, shared by every player. A record lasts as
// long as its set: once the set is gone its record is dropped, so meshes
// loaded and released over a long run leave nothing behind.
class AnimationSetSettings {
 public:
  // Adds the default record for a set that has none.
  void add(const std::shared_ptr<const KeyframedSet>& set);
  // The set's record, or nullptr.
  const SetSettings* find(const KeyframedSet* set) const;
  // Replaces the record of a set (adding it when missing).
  void set(const std::shared_ptr<const KeyframedSet>& set, const SetSettings& settings);
  // Records of sets that still exist.
  std::size_t size() const;

 private:
  struct Entry {
    std::weak_ptr<const KeyframedSet> set;
    const KeyframedSet* key = nullptr;
    SetSettings settings;
  };
  Entry* entry(const KeyframedSet* set);
  void prune();
  std::vector<Entry> entries_;
};

// The process-wide registry.
AnimationSetSettings& animation_set_settings();

// Plays the animation sets of a mesh (or of one object's copy of it) on two
// tracks, crossfading between them.
class AnimationPlayer {
 public:
  // A player for the stored animation block: a controller with its limits
  // and its sets, each set given a settings record unless it has one, set 0
  // on track 0, time 0.
  static std::unique_ptr<AnimationPlayer> create(const AnimationData& data,
                                                 AnimationSetSettings& settings = animation_set_settings());

  // Registers each node's matrix as the output of its name, in the order
  // node, next sibling's subtree, first child's subtree, then evaluates
  // time 0. The first form writes into the nodes' local matrices; the
  // second into `by_handle[node handle]`, an object's own copy of them.
  void register_outputs(MeshNode& tree);
  void register_outputs(const MeshNode& tree, std::span<base::Matrix> by_handle);

  // Takes a controller: tracks disabled with speed 1, weight 1 and position
  // 0; set 0, if there is one, current on the enabled track 0.
  void install(std::unique_ptr<AnimationController> controller);
  // A player of its own for one object: the controller cloned, no outputs
  // yet, the same settings registry.
  std::unique_ptr<AnimationPlayer> clone_for_object() const;

  // Moves time on. Starts a set that waited for a crossfade when the
  // crossfade has ended. False exactly once: on the call that finds a set
  // that does not loop finished (its track then stops).
  bool advance(float dt);
  // Whether the current set has played to its end: never for a looping
  // set; always without a controller or a set.
  bool finished() const;
  // Crossfades to a set: ignored without a controller or for the current
  // set; during a crossfade the set waits until it ends.
  void play(const KeyframedSet* set);
  void play(std::string_view name);

  AnimationController* controller() { return controller_.get(); }
  const AnimationController* controller() const { return controller_.get(); }
  AnimationSetSettings& settings() const { return *settings_; }

  bool loop = false;
  int active_track = 0;
  double time = 0.0;
  float speed = 1.0f;
  float end_margin = 0.0f;
  double transition_end = 0.0;
  const KeyframedSet* current_set = nullptr;
  const KeyframedSet* pending_set = nullptr;

 private:
  explicit AnimationPlayer(AnimationSetSettings& settings) : settings_(&settings) {}

  std::unique_ptr<AnimationController> controller_;
  AnimationSetSettings* settings_;
};

}  // namespace model
