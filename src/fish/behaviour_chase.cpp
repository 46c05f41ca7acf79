/*
 * Chase and flee states, entered as a pair: starting a chase puts the chased fish into fleeing
 * from the chaser. Whichever of the two leaves first ends the other's state, but only if that
 * state still points back at it. Each holds a raw pointer to its partner, which forget clears when
 * that fish goes away; update finishes as soon as the pointer is empty.
 */
#include "base/crt_random.h"
#include "fish/behaviour_states.h"
#include "fish/fish.h"
#include "fish/school_steering.h"

namespace fish {

void ChaseBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  // A fish handed itself as the target gets none, so its first update finishes the chase.
  chased_ = argument.fish != &f ? argument.fish : nullptr;
  f.priority_base = 9.0f;
  f.drives.energy = 0.0f;
  add_push(f, f.forward() * 1.2f);
  f.motion.max_speed = 2.16f;
  f.deformers.SetMorphWeights(0.0f, 0.0f);
  if (chased_ != nullptr) {
    BehaviourArgument flee;
    flee.fish = &f;
    // The chased fish is switched to fleeing with this fish as its chaser.
    chased_->set_state(kFlee, flee);
  }
  // A zero duration means a random one around 2.5 s; e.g. a spread of 0.3 gives 2.8 s.
  duration_ = argument.duration != 0.0f ? argument.duration : random_spread() + 2.5f;
  elapsed_ = 0.0f;
}

void ChaseBehaviour::update(float dt) {
  Fish& f = fish();
  if (chased_ == nullptr) {
    finish();
    return;
  }
  // Steering runs before the time check, and the seek only runs while time remains.
  standard_steering(f, chased_);
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    finish();
    return;
  }
  seek_point(f, chased_->centre(), 0.1f, f.motion.max_speed);
}

void ChaseBehaviour::leave() {
  Fish& f = fish();
  f.motion.max_speed = Fish::kMaxSpeed;
  clear_motion(f);
  // The link goes first, so the fleeing fish's own leaving does not call
  // back into this one.
  Fish* chased = chased_;
  chased_ = nullptr;
  // The partner is finished only if it is still fleeing from this very fish. A fish that has since
  // changed state, or flees another chaser, is left alone.
  if (chased != nullptr && chased->state() == kFlee && chased->current()->partner() == &f) {
    chased->finish_behaviour();
  }
}

void ChaseBehaviour::forget(const Fish& gone) {
  if (chased_ == &gone) chased_ = nullptr;
}

void FleeBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  chaser_ = argument.fish != &f ? argument.fish : nullptr;
  f.motion.max_speed = 2.4f;
  // With drive_rate 1 and a zero spread, fleeing costs 0.03 energy on entry.
  f.drives.energy -= (random_spread() * 0.01f + 0.03f) * f.drives.drive_rate;
  f.deformers.SetMorphWeights(0.0f, 0.0f);
}

void FleeBehaviour::update(float) {
  Fish& f = fish();
  if (chaser_ == nullptr) {
    finish();
    return;
  }
  standard_steering(f);
  // A chaser's mouth within one body length of this fish's centre adds a forward burst at the
  // fish's top speed.
  if (base::length(chaser_->mouth() - f.centre()) < f.length) add_push(f, f.forward() * f.motion.max_speed);
}

void FleeBehaviour::leave() {
  Fish& f = fish();
  f.motion.max_speed = Fish::kMaxSpeed;
  f.deformers.SetMorphWeights(0.0f, 0.0f);
  Fish* chaser = chaser_;
  chaser_ = nullptr;
  // Mirrors the chase's leaving: the link is dropped first, and the chaser is finished only if it
  // still chases this fish.
  if (chaser != nullptr && chaser->state() == kChase && chaser->current()->partner() == &f) {
    chaser->finish_behaviour();
  }
}

void FleeBehaviour::forget(const Fish& gone) {
  if (chaser_ == &gone) chaser_ = nullptr;
}

}  // namespace fish
