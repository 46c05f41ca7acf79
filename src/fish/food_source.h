#pragma once

#include <cstdint>

#include "base/matrix.h"
#include "base/vector.h"
#include "scene/group_box.h"

namespace fish {

// One piece of food as the fish see it. Items live in the food source's own
// storage and their slots are used again once an item is gone, so a fish
// holds on to an item through a FoodHandle, never a bare pointer.
struct FoodItem {
  base::Vec3 position;
  float size = 0.0f;             // half the edge of the flake
  float sink_speed = 0.0f;       // current drift factor; 0 holds it still
  float base_sink_speed = 0.0f;  // drift factor given when it was dropped
  bool claimed = false;          // a hunting fish goes for it
  bool being_eaten = false;      // a fish chews it: it does not drift
  std::uint8_t phase = 0;        // selects the item's drift curve
  // Counts the lives of the slot: it changes whenever the item leaves the
  // water, so a handle to an earlier item no longer matches.
  std::uint32_t generation = 0;
};

// One item of food as it was when a fish took notice of it. The handle
// stays safe after the item is gone: the source then reports it absent,
// even when the slot holds a newer item.
struct FoodHandle {
  FoodItem* item = nullptr;
  std::uint32_t generation = 0;

  static FoodHandle of(FoodItem* item) { return item != nullptr ? FoodHandle{item, item->generation} : FoodHandle{}; }
  explicit operator bool() const { return item != nullptr; }
  FoodItem* operator->() const { return item; }
  friend bool operator==(const FoodHandle&, const FoodHandle&) = default;
};

// The food the fish hunt, bite and chew. The claim on an item belongs to
// the one fish that hunts it: only that hunt sets and clears it.
class FoodSource {
 public:
  virtual ~FoodSource();

  // Drifts and sinks the items; light_level tints them.
  virtual void update(float dt, float light_level) = 0;
  // How many items are in the water.
  virtual int count() const = 0;
  // The first unclaimed item in the view cones of a fish whose head frame
  // is body_frame (rows right, up, forward, position) and whose length is
  // `length`; an empty handle when none is in view.
  virtual FoodHandle find_in_view(const base::Matrix& body_frame, float length) = 0;
  // Whether the item of the handle is still in the water.
  virtual bool present(const FoodHandle& food) const = 0;
  // Takes an item out of the water: it was eaten whole. Nothing for an
  // item that is gone already.
  virtual void remove(const FoodHandle& food) = 0;
  // Lets go of an item: no longer being eaten, sinking at its base speed
  // again. The claim of a hunter stays.
  virtual void release(const FoodHandle& food);
  // A hunter gives up its item: unclaimed, and let go as above.
  virtual void give_up(const FoodHandle& food);
  // The swim box of a new tank: where food may be dropped and where it
  // ends.
  virtual void set_swim_box(const scene::AlignedBox& box) { (void)box; }
  // Takes every item out of the water (tank change).
  virtual void reset() = 0;
  // Drops food until there is about one item per fish.
  virtual void auto_feed(int fish_count) = 0;
  // Items smaller than this are always swallowed.
  virtual float min_size() const = 0;
};

}  // namespace fish
