/*
 * Shared machinery of fish behaviours: the factory that turns a state number into its behaviour
 * object, small motion helpers, and the tests a state calls to leave for play, hiding, food or a
 * chase. Every switch goes through the owning fish's set_state or finish_behaviour, which make the
 * actual change. Random values come from the shared crt_rand generator, so the order of calls
 * decides which draws each test sees.
 */
#include "fish/behaviour.h"

#include <memory>

#include "base/crt_random.h"
#include "fish/fish.h"
#include "fish/food_source.h"
#include "fish/behaviour_states.h"
#include "fish/swim_context.h"

namespace fish {

// Both draws are always taken, so each call advances the shared generator twice. Callers scale and
// offset the difference, e.g. + 2.5f for a chase duration.
float random_spread() {
  const float r1 = base::crt_rand().unit();
  const float r2 = base::crt_rand().unit();
  return r1 - r2;
}

// Stops the fish dead: the accumulated push and the velocity are zeroed together with their
// magnitudes.
void clear_motion(Fish& fish) {
  fish.motion.push = {};
  fish.motion.push_magnitude = 0.0f;
  fish.motion.velocity = {};
  fish.motion.speed = 0.0f;
}

// kNibble and kNibbleInZone share one class, which receives the state number. kCruise and every
// unlisted number build a CruiseBehaviour that keeps the number it was given.
std::unique_ptr<Behaviour> make_behaviour(int state, Fish& fish) {
  switch (state) {
    case kVisitGlass:
      return std::make_unique<VisitGlassBehaviour>(state, fish);
    case kHuntFood:
      return std::make_unique<HuntFoodBehaviour>(state, fish);
    case kBite:
      return std::make_unique<BiteBehaviour>(state, fish);
    case kChew:
      return std::make_unique<ChewBehaviour>(state, fish);
    case kChase:
      return std::make_unique<ChaseBehaviour>(state, fish);
    case kFlee:
      return std::make_unique<FleeBehaviour>(state, fish);
    case kNibble:
    case kNibbleInZone:
      return std::make_unique<NibbleBehaviour>(state, fish);
    case kGoToZone:
      return std::make_unique<GoToZoneBehaviour>(state, fish);
    case kDwellInZone:
      return std::make_unique<DwellInZoneBehaviour>(state, fish);
    case kGuardZone:
      return std::make_unique<GuardZoneBehaviour>(state, fish);
    case kRubInZone:
      return std::make_unique<RubInZoneBehaviour>(state, fish);
    default:
      return std::make_unique<CruiseBehaviour>(state, fish);
  }
}

void Behaviour::switch_to(int state, const BehaviourArgument& argument) { fish_.set_state(state, argument); }

void Behaviour::finish() { fish_.finish_behaviour(); }

bool Behaviour::try_play() {
  // The comparison is negated so that a NaN energy never starts play.
  if (!(fish_.drives.energy > 1.0f)) return false;
  fish_.set_state(kVisitGlass);
  return true;
}

bool Behaviour::try_hide() {
  // Non-dwellers, and dwellers with an urge below 1, return false so the caller can try its other
  // options.
  if (!fish_.is_dweller || !(fish_.drives.hiding_urge >= 1.0f)) return false;
  HidingZone* zone = fish_.context.zones.choose(fish_.position(), 1, base::crt_rand());
  // A zone takes a newcomer while its capacity is at least its occupants;
  // one over capacity takes none.
  if (zone != nullptr && zone->capacity >= zone->occupants && zone->crowding() < 0.8f) {
    BehaviourArgument argument;
    argument.zone = zone;
    switch_to(kGoToZone, argument);
  } else {
    // With no zone able to take it, the urge is cleared so the request is not repeated at once.
    // The call still counts as acting.
    fish_.drives.hiding_urge = 0.0f;
  }
  return true;
}

bool Behaviour::try_food() {
  FoodSource* food = fish_.context.food;
  if (food == nullptr) return false;
  // Too many hunters for the food left: 3 items against 7 hunters gives 6 < 7, so the fish stays
  // out. With 4 items, 8 >= 7 lets it try.
  if (2 * food->count() < fish_.context.hunters) return false;
  if (fish_.drives.hunger < 0.8f) return false;
  const FoodHandle item = food->find_in_view(fish_.body.body_frame(), fish_.length);
  if (!item) return false;
  BehaviourArgument argument;
  argument.food = item;
  switch_to(kHuntFood, argument);
  return true;
}

bool Behaviour::try_chase(bool other_kind_only, float limit, float duration) {
  Drives& drives = fish_.drives;
  // The drain grows with the push and the number of neighbours. For example, drive_rate 1, push 2,
  // 3 neighbours and a zero spread cost 0.03·2·3 = 0.18. It is taken on every call, even when no
  // chase follows.
  if (!fish_.neighbours.empty()) {
    const float r1 = base::crt_rand().unit();
    const float r2 = base::crt_rand().unit();
    drives.energy -= drives.drive_rate * ((r1 - r2) * 0.01f + 0.03f) * fish_.motion.push_magnitude *
                     static_cast<float>(fish_.neighbours.size());
  }
  if (!(drives.energy < limit)) return false;
  const NeighbourRecord* best = nullptr;
  for (const NeighbourRecord& record : fish_.neighbours) {
    // Records with no fish or an unavailable fish are skipped. Only a strictly greater weight
    // replaces the best, so ties keep the earlier record.
    if (record.other == nullptr || !record.other->available()) continue;
    if (other_kind_only && record.other->kind == fish_.kind) continue;
    if (best == nullptr || record.weight > best->weight) best = &record;
  }
  if (best == nullptr) return false;
  start_chase(*best->other, duration);
  return true;
}

void Behaviour::start_chase(Fish& other, float duration) {
  BehaviourArgument argument;
  argument.fish = &other;
  argument.duration = duration;
  switch_to(kChase, argument);
}

}  // namespace fish
