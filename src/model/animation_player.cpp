/*
 * Keeps per-set playback settings in a process-wide registry and drives an animation controller to
 * play one set at a time, cross-fading to the next. The registry keys its entries by set address
 * and holds a weak reference, so settings are never found for a dead set. create builds the
 * controller and registers the sets, register_outputs binds node matrices, and play alternates
 * between tracks 0 and 1 over the set's transition. Requests made during a transition wait until
 * it ends.
 */
#include "model/animation_player.h"

#include <algorithm>
#include <cmath>

#include "model/mesh_node.h"

namespace model {

// --- settings

AnimationSetSettings::Entry* AnimationSetSettings::entry(const KeyframedSet* set) {
  for (Entry& e : entries_) {
    // The expiry check stops a new set that lands at a freed set's address from picking up the
    // freed set's settings.
    if (e.key == set && !e.set.expired()) return &e;
  }
  return nullptr;
}

void AnimationSetSettings::prune() {
  std::erase_if(entries_, [](const Entry& e) { return e.set.expired(); });
}

void AnimationSetSettings::add(const std::shared_ptr<const KeyframedSet>& set) {
  if (!set || entry(set.get()) != nullptr) return;
  prune();
  entries_.push_back(Entry{set, set.get(), SetSettings{}});
}

const SetSettings* AnimationSetSettings::find(const KeyframedSet* set) const {
  for (const Entry& e : entries_) {
    if (e.key == set && !e.set.expired()) return &e.settings;
  }
  return nullptr;
}

void AnimationSetSettings::set(const std::shared_ptr<const KeyframedSet>& set, const SetSettings& settings) {
  if (!set) return;
  add(set);
  // add has just made sure a live entry exists, so entry cannot return null here.
  entry(set.get())->settings = settings;
}

std::size_t AnimationSetSettings::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.set.expired(); }));
}

AnimationSetSettings& animation_set_settings() {
  static AnimationSetSettings registry;
  return registry;
}

// --- player

std::unique_ptr<AnimationPlayer> AnimationPlayer::create(const AnimationData& data, AnimationSetSettings& settings) {
  AnimationController::Limits limits;
  limits.max_outputs = data.max_outputs;
  limits.max_sets = static_cast<std::uint32_t>(data.sets.size());
  limits.max_tracks = data.max_tracks;
  limits.max_events = data.max_events;
  auto controller = std::make_unique<AnimationController>(limits);
  controller->priority_blend = static_cast<float>(data.priority_blend);
  for (const AnimationSet& stored : data.sets) {
    auto set = std::make_shared<const KeyframedSet>(stored);
    settings.add(set);
    controller->register_set(std::move(set));
  }
  std::unique_ptr<AnimationPlayer> player(new AnimationPlayer(settings));
  // Installed with its sets, so time 0 shows set 0's first pose.
  player->install(std::move(controller));
  return player;
}

namespace {

// Node, next sibling's subtree, first child's subtree.
template <class Node, class Visit>
void in_output_order(Node& tree, Visit visit) {
  // Popping takes the sibling first because it was pushed last, so a node is followed by its whole
  // sibling chain before its children. Since the first registration of a name wins, this order
  // decides which of several same-named nodes gets animated.
  std::vector<Node*> stack{&tree};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    visit(*node);
    if (node->first_child) stack.push_back(node->first_child.get());
    if (node->next_sibling) stack.push_back(node->next_sibling.get());
  }
}

}  // namespace

void AnimationPlayer::register_outputs(MeshNode& tree) {
  if (!controller_) return;
  controller_->clear_outputs();
  if (controller_->animates_nodes()) {
    in_output_order(tree, [&](MeshNode& node) { controller_->register_output(node.name, &node.local_matrix); });
  }
  // A zero step writes the current poses into the newly bound matrices without moving time.
  advance(0.0f);
}

void AnimationPlayer::register_outputs(const MeshNode& tree, std::span<base::Matrix> by_handle) {
  if (!controller_) return;
  controller_->clear_outputs();
  if (controller_->animates_nodes()) {
    in_output_order(tree, [&](const MeshNode& node) {
      // Nodes whose handle lies outside the span are skipped. The span's storage must stay valid
      // for as long as the controller writes into it.
      if (node.handle() < by_handle.size()) controller_->register_output(node.name, &by_handle[node.handle()]);
    });
  }
  advance(0.0f);
}

void AnimationPlayer::install(std::unique_ptr<AnimationController> controller) {
  controller_ = std::move(controller);
  time = 0.0;
  active_track = 0;
  transition_end = 0.0;
  current_set = nullptr;
  pending_set = nullptr;
  speed = 1.0f;
  if (!controller_) return;
  controller_->reset_time();
  // Every track is cleared, and only track 0 plays set 0, at full weight.
  for (std::size_t t = 0; t < controller_->track_count(); ++t) {
    controller_->unkey_all_track_events(t);
    controller_->set_track_set(t, nullptr);
    controller_->set_track_enable(t, false);
    controller_->set_track_speed(t, 1.0f);
    controller_->set_track_weight(t, 1.0f);
    controller_->set_track_position(t, 0.0);
  }
  if (controller_->set_count() > 0) {
    current_set = controller_->set(0).get();
    controller_->set_track_set(0, current_set);
    controller_->set_track_enable(0, true);
  }
}

std::unique_ptr<AnimationPlayer> AnimationPlayer::clone_for_object() const {
  std::unique_ptr<AnimationPlayer> copy(new AnimationPlayer(*settings_));
  // install resets the cloned time, tracks and waiting changes, so the copy starts at set 0. It
  // has no outputs until register_outputs is called.
  copy->install(controller_ ? controller_->clone() : nullptr);
  return copy;
}

bool AnimationPlayer::advance(float dt) {
  const double step = std::isfinite(dt) ? static_cast<double>(dt) : 0.0;
  time += step;
  // The deferred request plays before the controller moves, so its cross-fade starts at the
  // present controller time.
  if (pending_set != nullptr && time >= transition_end) {
    const KeyframedSet* next = pending_set;
    pending_set = nullptr;
    play(next);
  }
  if (controller_) controller_->advance_time(step);
  // False comes only on the call that stops a finished non-looping set. The speed is then 0, so
  // later calls return true.
  if (speed == 0.0f || !finished()) return true;
  speed = 0.0f;
  if (controller_) controller_->set_track_speed(static_cast<std::size_t>(active_track), 0.0f);
  return false;
}

bool AnimationPlayer::finished() const {
  if (loop) return false;
  if (!controller_ || current_set == nullptr) return true;
  const double position = controller_->track(static_cast<std::size_t>(active_track)).position;
  // Period 5, end_margin 0.1 and position 4.95 give 5.05, which is past 5, so the set counts as
  // finished.
  return current_set->period() < position + static_cast<double>(end_margin);
}

void AnimationPlayer::play(const KeyframedSet* set) {
  if (!controller_ || set == nullptr) return;
  // During a transition the latest request waits in pending_set and replaces any earlier one.
  if (time < transition_end) {
    pending_set = set;
    return;
  }
  if (set == current_set) return;
  const SetSettings* stored = settings_->find(set);
  const SetSettings values = stored != nullptr ? *stored : SetSettings{};
  loop = values.loop();
  speed = values.speed;
  const double transition =
      std::isfinite(values.transition) ? std::max(static_cast<double>(values.transition), 0.0) : 0.0;
  transition_end = time + transition;

  AnimationController& c = *controller_;
  const auto old_track = static_cast<std::size_t>(active_track);
  // The new track is the other of 0 and 1; it starts silent and still, at position 0.
  const auto new_track = static_cast<std::size_t>(1 - active_track);
  c.set_track_set(new_track, set);
  c.set_track_enable(new_track, true);
  c.set_track_speed(new_track, 0.0f);
  c.set_track_weight(new_track, 0.0f);
  c.set_track_position(new_track, 0.0);
  // Dropping both tracks' waiting changes stops a cross-fade still under way from working against
  // the new one.
  c.unkey_all_track_events(old_track);
  c.unkey_all_track_events(new_track);
  const double now = c.time();
  // With a transition of 0 these changes are due now and have no duration, so the switch completes
  // at once.
  c.key_track_enable(old_track, false, now + transition);
  c.key_track_speed(old_track, 0.0f, now, transition);
  c.key_track_weight(old_track, 0.0f, now, transition);
  c.key_track_speed(new_track, speed, now, transition);
  c.key_track_weight(new_track, 1.0f, now, transition);
  active_track = static_cast<int>(new_track);
  current_set = set;
}

void AnimationPlayer::play(std::string_view name) {
  if (controller_) play(controller_->find_set(name));
}

}  // namespace model
