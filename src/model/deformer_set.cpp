/*
 * Builds the bound controls of a model's deformer list, and shares one such set per live model
 * through a cache of weak references.
 */
#include "model/deformer_set.h"

#include <algorithm>

#include "model/deformer_list.h"

namespace model {

DeformerSet::DeformerSet(std::shared_ptr<MeshNode> model) : model_(std::move(model)) {
  // Without a root tag coded "DEFO", the set keeps the model but has no controls.
  if (!model_ || !model_->tag || model_->tag->code != tag_code("DEFO")) return;
  const std::vector<DeformerEntry> entries = read_deformer_list(model_->tag->data);
  controls_.reserve(entries.size());
  for (const DeformerEntry& entry : entries) {
    PartControl control;
    if (!control.bind(entry, *model_)) continue;
    // Only active controls add their frame, and the linear search keeps the order of first
    // occurrence.
    if (control.active() &&
        std::find(deformed_frames_.begin(), deformed_frames_.end(), control.frame()) == deformed_frames_.end()) {
      deformed_frames_.push_back(control.frame());
    }
    controls_.push_back(std::move(control));
  }
}

std::shared_ptr<const DeformerSet> DeformerCache::acquire(const std::shared_ptr<MeshNode>& model) {
  if (!model) return nullptr;
  // Entries are keyed by the model's ownership, not its address: a weak
  // reference that outlives its model never matches the next one.
  for (const Entry& entry : entries_) {
    // When owner_before is false in both directions, both pointers share one control block, so
    // they refer to the same model object.
    if (entry.model.owner_before(model) || model.owner_before(entry.model)) continue;
    if (std::shared_ptr<const DeformerSet> set = entry.set.lock()) return set;
  }
  // Entries whose set has died are pruned before the new entry is added, including one that was
  // just matched.
  std::erase_if(entries_, [](const Entry& e) { return e.set.expired(); });
  auto set = std::make_shared<const DeformerSet>(model);
  entries_.push_back(Entry{model, set});
  return set;
}

std::size_t DeformerCache::live() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.set.expired(); }));
}

DeformerCache& deformer_cache() {
  static DeformerCache cache;
  return cache;
}

}  // namespace model
