/*
 * Runs one nibble: enter stops the fish and claims the zone in state kNibbleInZone, update runs a
 * quick forward stroke, then a slower back stroke, then a fade, each as a sine-shaped body burst,
 * and leave releases the burst, the fins and the zone claim.
 */
#include <cmath>

#include "base/crt_random.h"
#include "fish/behaviour_states.h"
#include "fish/fish.h"
#include "fish/school_steering.h"
#include "fish/school_zones.h"

namespace fish {

void NibbleBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  zone_ = state() == kNibbleInZone ? argument.zone : nullptr;
  if (zone_ != nullptr) zone_->nibbler = &f;
  f.priority_base = 999999.0f;
  f.body.finish_turn();
  clear_motion(f);
  f.body.clear_chain();
  mouth_ = f.deformers.mouth();
  // A timer below -99 means no stroke has run yet, so the first update starts the forward stroke.
  timer_ = -99.0f;
  stroke_ = 0.0f;
}

void NibbleBehaviour::update(float dt) {
  Fish& f = fish();
  if (brake(f, 0.2f, 1.0f - dt * 0.5f)) return;
  timer_ -= dt;
  if (timer_ < 0.0f) {
    if (timer_ < -99.0f) {
      // A quick stroke forward...
      const float h = random_spread() * 0.1f + 0.3f;
      // Speed is length over duration: if the burst lasts h seconds, the sine-shaped stroke covers
      // 0.6/pi, about 0.19, of the body length, whatever h is.
      stroke_ = f.length / h * 0.3f;
      timer_ = h;
      f.body.restart_burst(h);
    } else if (stroke_ > 0.0f) {
      // ...a slow one back...
      const float h = random_spread() * 0.2f + 1.0f;
      stroke_ = f.length / h * -0.2f;
      timer_ = h;
      f.body.restart_burst(h);
    } else if (stroke_ < 0.0f) {
      // ...fading out until the stroke is gone.
      timer_ *= 0.5f;
      stroke_ *= 0.5f;
      f.body.restart_burst(timer_);
    } else {
      finish();
      return;
    }
  }
  if (stroke_ < 0.0f) {
    if (timer_ >= 0.0f) f.deformers.HoldFins(0.5f - stroke_);
    // Nibbling keeps the mouth working: it does not linger open.
    if (mouth_ != nullptr && mouth_->holding_middle()) FishDeformers::cut_mouth_hold(mouth_, random_spread() + 2.0f);
  }
  const BodyClock& burst = f.body.burst_clock();
  if (burst.running() && burst.duration > 0.0) {
    // Zero at both ends of the burst and one at its middle, so each stroke starts and ends at
    // rest.
    const float along = static_cast<float>(std::sin(burst.elapsed / burst.duration * 3.1415927));
    f.body.displace(dt * along * stroke_);
  }
}

void NibbleBehaviour::leave() {
  Fish& f = fish();
  f.body.finish_burst();
  f.deformers.ReleaseFins();
  mouth_ = nullptr;
  // Another fish may hold the zone by now, so only this fish's own claim is cleared.
  if (zone_ != nullptr && zone_->nibbler == &f) zone_->nibbler = nullptr;
  zone_ = nullptr;
}

}  // namespace fish
