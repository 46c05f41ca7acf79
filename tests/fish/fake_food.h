/*
 * A FoodSource for tests whose items never move on their own. It keeps a fixed pool of 64 item
 * slots with alive flags. Handles carry a generation, so a handle to a removed item stops being
 * present even after its slot is reused. update does nothing, and the tests place items with add
 * and take them away with remove or reset.
 */
#pragma once

// A food source for the fish tests: items that stay where they are put.

#include <array>
#include <cmath>

#include "base/vector.h"
#include "fish/food_source.h"

namespace fish_kit {

class FakeFood : public fish::FoodSource {
 public:
  // Fills the first dead slot but keeps that slot's generation, so older handles stay stale. It
  // returns an empty handle when all 64 slots are alive.
  fish::FoodHandle add(const base::Vec3& position, float size = 0.1f) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!alive[i]) {
        alive[i] = true;
        const std::uint32_t generation = items[i].generation;
        items[i] = fish::FoodItem{position, size, 0.01f, 0.01f, false, false, 0, generation};
        return fish::FoodHandle::of(&items[i]);
      }
    }
    return {};
  }
  void update(float, float) override {}
  int count() const override {
    int n = 0;
    for (bool a : alive) n += a ? 1 : 0;
    return n;
  }
  fish::FoodHandle find_in_view(const base::Matrix& frame, float) override {
    // Reads the eye from row 3 of the frame and the forward direction from row 2. It returns the
    // first alive, unclaimed item ahead, and ignores the range argument.
    const base::Vec3 origin{frame.m[3][0], frame.m[3][1], frame.m[3][2]};
    const base::Vec3 forward{frame.m[2][0], frame.m[2][1], frame.m[2][2]};
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (alive[i] && !items[i].claimed && base::dot(items[i].position - origin, forward) > 0.0f) {
        return fish::FoodHandle::of(&items[i]);
      }
    }
    return {};
  }
  bool present(const fish::FoodHandle& food) const override {
    // Checks that the pointer lies within the pool before reading alive, then compares
    // generations.
    const std::ptrdiff_t i = food.item - items.data();
    return i >= 0 && i < static_cast<std::ptrdiff_t>(items.size()) && alive[static_cast<std::size_t>(i)] &&
           food.item->generation == food.generation;
  }
  void remove(const fish::FoodHandle& food) override {
    if (!present(food)) return;
    alive[static_cast<std::size_t>(food.item - items.data())] = false;
    // Bumping the generation makes every outstanding handle to this item stale.
    ++food.item->generation;
    ++removed;
  }
  void reset() override {
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Only live items are bumped; dead ones were already bumped when they were removed.
      if (alive[i]) ++items[i].generation;
    }
    alive.fill(false);
  }
  void auto_feed(int fish_count) override { feed_requests += fish_count > 0 ? 1 : 0; }
  float min_size() const override { return 0.08f; }

  std::array<fish::FoodItem, 64> items{};
  std::array<bool, 64> alive{};
  int removed = 0;
  int feed_requests = 0;
};

}  // namespace fish_kit
