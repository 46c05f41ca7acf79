/*
 * Gives one owner its own moving copy of a model's part controls. attach takes the model's
 * deformer set from the cache, copies the vertex bytes of each frame the set deforms, and makes a
 * restarted instance for each active, non-static control, noting which copy it writes. update then
 * runs each instance over its frame's copy and marks only the bytes it wrote as changed.
 */
#include "model/part_instances.h"

#include <algorithm>

namespace model {

void PartInstances::attach(const std::shared_ptr<MeshNode>& model, DeformerCache& cache) {
  // Clearing first keeps a second attach from mixing old frames and instances with the new set; a
  // failed acquire leaves the owner empty.
  clear();
  set_ = cache.acquire(model);
  if (!set_) return;
  const MeshNode& root = *set_->model();
  frames_.reserve(set_->deformed_frames().size());
  for (const std::uint32_t handle : set_->deformed_frames()) {
    Frame frame;
    frame.handle = handle;
    if (const MeshNode* node = root.node(handle)) frame.vertices.assign(node->vertices.bytes());
    frames_.push_back(std::move(frame));
  }
  instances_.reserve(set_->controls().size());
  frame_of_.reserve(set_->controls().size());
  for (const PartControl& control : set_->controls()) {
    if (control.type() == ControlType::Static || !control.active()) continue;
    const auto found = std::find(set_->deformed_frames().begin(), set_->deformed_frames().end(), control.frame());
    // frames_ follows the set's deformed_frames order, so the found position indexes the matching
    // copy.
    frame_of_.push_back(static_cast<std::size_t>(found - set_->deformed_frames().begin()));
    instances_.emplace_back(control, *random_);
  }
  for (PartInstance& instance : instances_) instance.restart();
}

void PartInstances::clear() {
  instances_.clear();
  frame_of_.clear();
  frames_.clear();
  set_.reset();
}

void PartInstances::update(float dt) {
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    DeviceBuffer& vertices = frames_[frame_of_[i]].vertices;
    VertexTarget target{std::span<std::uint8_t>(vertices.data(), vertices.size())};
    instances_[i].update(dt, target);
    // Only the span written is marked, e.g. first 24 and end 60 gives changed(24, 36).
    if (target.written()) vertices.changed(target.first, target.end - target.first);
  }
}

PartInstance* PartInstances::find_part(std::uint8_t part) {
  for (PartInstance& instance : instances_) {
    if (instance.part() == part) return &instance;
  }
  return nullptr;
}

const DeviceBuffer* PartInstances::vertices_of(std::uint32_t frame) const {
  for (const Frame& f : frames_) {
    if (f.handle == frame) return &f.vertices;
  }
  return nullptr;
}

void PartInstances::release_device(gfx::Device& device) {
  for (Frame& frame : frames_) frame.vertices.release_device(device);
}

}  // namespace model
