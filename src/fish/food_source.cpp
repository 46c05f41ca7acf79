/*
 * Default bodies for letting go of food: give_up clears the hunter's claim, then release stops the
 * chewing and restores the sink speed.
 */
#include "fish/food_source.h"

namespace fish {

FoodSource::~FoodSource() = default;

void FoodSource::release(const FoodHandle& food) {
  if (!present(food)) return;
  food->being_eaten = false;
  food->sink_speed = food->base_sink_speed;
}

void FoodSource::give_up(const FoodHandle& food) {
  if (!present(food)) return;
  food->claimed = false;
  release(food);
}

}  // namespace fish
