#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/appearance_random.h"
#include "base/crt_random.h"
#include "model/deformer_set.h"
#include "model/device_buffer.h"
#include "model/part_instance.h"

namespace model {

// One owner's deformers (a fish, a deforming scenery object): an instance
// of every control of its model's set that moves something, and the
// owner's own copy of the vertices of each frame they write. The model's
// vertices stay as they are, so owners that share a model never show each
// other's parts. Nothing allocates once attached.
class PartInstances {
 public:
  explicit PartInstances(base::CrtRandom& random = base::appearance_rand()) : random_(&random) {}
  PartInstances(const PartInstances&) = delete;
  PartInstances& operator=(const PartInstances&) = delete;

  // Takes the model's set from the cache and makes an instance for each of
  // its controls in list order (static controls make none), restarted, and
  // a copy of each frame they write. A model without controls gives none.
  void attach(const std::shared_ptr<MeshNode>& model, DeformerCache& cache = deformer_cache());
  void clear();

  // Each instance in list order moves on by dt and writes its frame's copy;
  // later instances overwrite earlier ones where they share vertices.
  void update(float dt);

  std::span<PartInstance> instances() { return instances_; }
  std::span<const PartInstance> instances() const { return instances_; }
  // The first instance of a part number, or nullptr.
  PartInstance* find_part(std::uint8_t part);
  const DeformerSet* set() const { return set_.get(); }

  // The vertices this owner draws for a frame: its copy, or nullptr when no
  // control writes the frame (then the model's own are drawn).
  const DeviceBuffer* vertices_of(std::uint32_t frame) const;
  std::size_t frame_count() const { return frames_.size(); }
  std::span<const std::uint8_t> frame_bytes(std::size_t index) const { return frames_[index].vertices.bytes(); }
  void release_device(gfx::Device& device);

 private:
  struct Frame {
    std::uint32_t handle = 0;
    DeviceBuffer vertices{DeviceBuffer::Kind::Vertex};
  };

  base::CrtRandom* random_;
  std::shared_ptr<const DeformerSet> set_;
  std::vector<PartInstance> instances_;
  std::vector<std::size_t> frame_of_;  // per instance, its frame's index
  std::vector<Frame> frames_;
};

}  // namespace model
