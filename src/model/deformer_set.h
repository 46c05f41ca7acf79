#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/mesh_node.h"
#include "model/part_control.h"

namespace model {

// The controls of one model's deformer list, in list order, bound to the
// model's frames and shared by every fish or scenery object of the model.
// It keeps the model alive while it lives.
class DeformerSet {
 public:
  // Reads the root's "DEFO" list; entries whose frame the model lacks are
  // left out. A model without a list gives a set without controls.
  explicit DeformerSet(std::shared_ptr<MeshNode> model);

  const std::shared_ptr<MeshNode>& model() const { return model_; }
  const std::vector<PartControl>& controls() const { return controls_; }
  // The frames that controls write, each once, in list order.
  const std::vector<std::uint32_t>& deformed_frames() const { return deformed_frames_; }

 private:
  std::shared_ptr<MeshNode> model_;
  std::vector<PartControl> controls_;
  std::vector<std::uint32_t> deformed_frames_;
};

// The deformer sets of the models in use, one per model. A set is made the
// first time a model is asked for and lives while anybody holds it; a
// model loaded again later (even at the same address) gets a set of its
// own.
class DeformerCache {
 public:
  std::shared_ptr<const DeformerSet> acquire(const std::shared_ptr<MeshNode>& model);
  // Sets that are still held.
  std::size_t live() const;

 private:
  struct Entry {
    std::weak_ptr<MeshNode> model;
    std::weak_ptr<const DeformerSet> set;
  };
  std::vector<Entry> entries_;
};

// The process-wide cache.
DeformerCache& deformer_cache();

}  // namespace model
