/*
 * Feeding runs as hunt, then bite, then chew, each handing the same FoodHandle to the next through
 * the switch argument. The hunt claims the item and counts itself in the context's hunter total.
 * The bite moves the body so the mouth slides onto the item. The chew then either swallows it or
 * spits a shrunken piece back out. Every step checks through item_present that the food source
 * still holds the item, and finishes when it does not.
 */
#include <algorithm>
#include <cmath>

#include "base/crt_random.h"
#include "fish/behaviour_states.h"
#include "fish/fish.h"
#include "fish/food_source.h"
#include "fish/school_steering.h"
#include "fish/swim_context.h"

namespace fish {

namespace {

// A valid handle is not enough: the context must have a food source and that source must still
// report the item.
bool item_present(const Fish& fish, const FoodHandle& item) {
  return item && fish.context.food != nullptr && fish.context.food->present(item);
}

}  // namespace

void HuntFoodBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  item_ = argument.food;
  // A very high priority; e.g. a spread of 0.2 gives 1.2·999 ≈ 1199. Gain example: a unit draw of
  // 0.6 gives 1.6·0.5·5 = 4.
  f.priority_base = (random_spread() * 0.5f + 1.0f) * 999.0f;
  gain_ = (base::crt_rand().unit() + 1.0f) * 0.5f * 5.0f;
  patience_ = random_spread() * 2.0f + 3.0f;
  // The hunt's claim keeps other fish from going for the same item; the
  // bite and the chew that may follow do not claim it again.
  if (item_present(f, item_)) item_->claimed = true;
  // counted_ makes leave take this hunter off the total exactly once.
  ++f.context.hunters;
  counted_ = true;
}

void HuntFoodBehaviour::update(float dt) {
  Fish& f = fish();
  standard_steering(f);
  if (!item_present(f, item_)) {
    finish();
    return;
  }
  const base::Matrix& frame = f.body.body_frame();
  const base::Vec3 origin = base::translation_of(frame);
  const base::Vec3 forward = base::row3(frame, 2);
  const base::Vec3 to_item = item_->position - origin;
  const base::Vec3 d = base::normalize(to_item);
  // While the item is behind the fish, or too steeply above or below it (|d.y| ≥ 0.6), patience
  // runs down and the hunt gives up at zero. Steering still runs meanwhile.
  if (base::dot(forward, d) <= 0.0f || std::fabs(d.y) >= 0.6f) {
    patience_ -= dt;
    if (patience_ <= 0.0f) finish();
    return;
  }
  // When seek_point reports true, the bite starts on the same item.
  if (seek_point(f, origin, item_->position, 0.1f, gain_)) {
    BehaviourArgument argument;
    argument.food = item_;
    switch_to(kBite, argument);
    return;
  }
  if (base::length(to_item) <= 5.0f * f.length) {
    // Close by, the item slows and drifts towards the mouth line.
    item_->sink_speed *= 1.0f - dt * 0.1f;
    const base::Vec3 right = base::row3(frame, 0);
    const base::Vec3 up = base::row3(frame, 1);
    const float x = base::dot(to_item, right);
    const float y = base::dot(to_item, up);
    // The item is pulled only when it lies within 0.5 of the forward axis both sideways and
    // vertically. It moves by half its offset per second: x 0.4 and dt 0.1 shift it 0.02 along
    // right.
    if (std::fabs(x) <= 0.5f && std::fabs(y) <= 0.5f) {
      item_->position -= (right * x + up * y) * (dt * 0.5f);
    }
  }
}

void HuntFoodBehaviour::leave() {
  Fish& f = fish();
  if (counted_) {
    // The count is clamped so it never goes below zero.
    f.context.hunters = std::max(0, f.context.hunters - 1);
    counted_ = false;
  }
  // A hunt ending without a bite hands the claim back to the food source.
  if (item_present(f, item_)) f.context.food->give_up(item_);
  item_ = {};
}

void BiteBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  item_ = argument.food;
  elapsed_ = 0.0f;
  chewing_ = false;
  if (!item_present(f, item_)) {
    duration_ = 0.0f;
    return;
  }
  // Held still while the mouth closes on it.
  item_->sink_speed = 0.0f;
  start_ = f.mouth();
  end_ = item_->position;
  const base::Vec3 to_item = end_ - start_;
  // The mouth must travel the gap at speed·length + 2. For example, distance 1, speed 0.5 and
  // length 2 give 1/(1 + 2) ≈ 0.33 s. Clamping negative speed to zero keeps the divisor at least
  // 2.
  duration_ = base::length(to_item) / (std::max(0.0f, f.motion.speed) * f.length + 2.0f);
  f.deformers.PlayMouth(duration_);
  f.held = true;
  f.motion.velocity = base::normalize(to_item) * f.motion.speed;
}

void BiteBehaviour::update(float dt) {
  Fish& f = fish();
  if (!item_present(f, item_)) {
    finish();
    return;
  }
  elapsed_ += dt;
  // A zero duration makes t 1 on the first update, so chewing starts at once.
  const float t = duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
  const base::Vec3 wanted = base::lerp(start_, end_, t);
  base::Matrix frame = f.body.body_frame();
  // The body frame keeps its orientation; only its translation shifts by the gap between the mouth
  // and the wanted point.
  const base::Vec3 moved = base::translation_of(frame) + (wanted - f.mouth());
  frame.m[3][0] = moved.x;
  frame.m[3][1] = moved.y;
  frame.m[3][2] = moved.z;
  f.body.set_body_frame(frame, dt);
  if (t >= 1.0f) {
    BehaviourArgument argument;
    argument.food = item_;
    // Marked before the switch: leave releases the item only while chewing_ is false, and the chew
    // goes on using it.
    chewing_ = true;
    switch_to(kChew, argument);
  }
}

void BiteBehaviour::leave() {
  Fish& f = fish();
  f.held = false;
  // A bite cut short lets the item sink again instead of leaving it hanging.
  if (!chewing_ && item_present(f, item_)) f.context.food->release(item_);
  chewing_ = false;
  item_ = {};
}

void ChewBehaviour::enter(const BehaviourArgument& argument) {
  Fish& f = fish();
  item_ = argument.food;
  spat_ = false;
  spit_elapsed_ = 0.0f;
  timer_ = random_spread() + 3.0f;
  if (!item_present(f, item_)) {
    swallow_ = false;
    return;
  }
  item_->being_eaten = true;
  const bool small = item_->size < f.context.food->min_size();
  // Items below the source's minimum size are always swallowed; others are swallowed with a 0.2
  // chance.
  swallow_ = small || base::crt_rand().chance(0.2f);
}

void ChewBehaviour::update(float dt) {
  Fish& f = fish();
  timer_ -= dt;
  if (!item_present(f, item_) || timer_ <= 0.0f) {
    finish();
    return;
  }
  // The mouth keeps working while the fish chews: it does not linger open.
  model::PartInstance* mouth = f.deformers.mouth();
  if (mouth != nullptr && mouth->holding_middle()) FishDeformers::cut_mouth_hold(mouth, random_spread() + 2.0f);
  // Without a swallow, the item is spat once, when less than a second of chewing remains.
  if (!swallow_ && timer_ < 1.0f && !spat_) {
    spat_ = true;
    base::CrtRandom& random = base::crt_rand();
    // The spit target is in body space: about 0.8 to either side, about 0.2 up or down, and ahead
    // by 1.25·speed.
    float x = random_spread() * 0.2f + 0.8f;
    if (random.chance(0.5f)) x = -x;
    float y = random_spread() * 0.1f + 0.2f;
    if (random.chance(0.5f)) y = -y;
    const base::Matrix& frame = f.body.body_frame();
    spit_from_ = base::translation_of(frame);
    spit_to_ = base::transform_coord({x, y, f.motion.speed * 1.25f}, frame);
    // The spat piece shrinks to about half its size and is no longer marked as being eaten.
    item_->size *= random_spread() * 0.1f + 0.5f;
    item_->being_eaten = false;
  }
  if (spat_) {
    spit_elapsed_ += dt;
    // The piece travels from the body origin to the target over one second, then stays there.
    item_->position = base::lerp(spit_from_, spit_to_, std::min(spit_elapsed_, 1.0f));
  }
  // While chewing, the fish only avoids zones and neighbours and keeps in the box; it seeks
  // nothing.
  avoid_zones(f);
  avoid_neighbours(f);
  keep_in_box(f);
}

void ChewBehaviour::leave() {
  Fish& f = fish();
  const bool present = item_present(f, item_);
  // A swallow removes the item, clears hunger and adds about 0.5 energy. A spit releases the item,
  // takes 0.4 off hunger and adds about half that energy.
  if (swallow_) {
    if (present) f.context.food->remove(item_);
    f.drives.hunger = 0.0f;
    f.drives.energy += random_spread() * 0.2f + 0.5f;
  } else {
    if (present) f.context.food->release(item_);
    f.drives.hunger -= 0.4f;
    f.drives.energy += (random_spread() * 0.2f + 0.5f) * 0.5f;
  }
  item_ = {};
}

}  // namespace fish
