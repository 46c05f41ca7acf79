#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/vector.h"

namespace model {

// A uniform grid over a set of points, rebuilt whenever asked: each cell
// heads a list of the points in it, linked through one slot per point. It
// finds the points near a box without looking at all of them.
//
// Its arrays are made once, at their largest size, by reserve(); rebuilding
// only clears the cells in use, so it never allocates.
class CollisionGrid {
 public:
  // No axis has more cells than this, nor the grid more cells in all; the
  // cells grow instead. A cell is never smaller than kMinCellSize.
  static constexpr int kMaxCellsPerAxis = 64;
  static constexpr std::size_t kMaxCells = 32768;
  static constexpr float kMinCellSize = 1e-4f;
  // The bounds are widened by this on every side, so every point maps
  // inside the grid.
  static constexpr float kMargin = 0.0001f;
  static constexpr std::int32_t kNone = -1;

  void reserve(std::size_t points);

  // Files every point for which `include` is set (and whose position is
  // finite) into cells of about cell_size (at least kMinCellSize; a size
  // that is not finite takes the bounds' whole extent). Nothing is filed
  // when no point qualifies.
  void rebuild(std::span<const base::Vec3> points, std::span<const std::uint8_t> include, float cell_size);

  // Calls visit(point index) for every filed point in the cells that the
  // box low..high overlaps (clamped into the grid).
  template <class Visit>
  void visit_box(const base::Vec3& low, const base::Vec3& high, Visit visit);

  std::size_t cell_count() const { return cell_count_; }
  const std::array<int, 3>& cells() const { return cells_; }
  const base::Vec3& origin() const { return origin_; }
  const base::Vec3& cell_size() const { return size_; }
  // The cell of a point, clamped into the grid.
  std::array<int, 3> cell_of(const base::Vec3& p) const;

 private:
  int axis_cell(float offset, float inverse, int cells) const;
  std::size_t gather(const base::Vec3& low, const base::Vec3& high);

  base::Vec3 origin_;
  base::Vec3 size_;
  base::Vec3 inverse_;
  std::array<int, 3> cells_{0, 0, 0};
  std::array<std::size_t, 3> stride_{1, 0, 0};
  std::size_t cell_count_ = 0;
  std::vector<std::int32_t> heads_;
  std::vector<std::int32_t> links_;
  std::vector<std::uint32_t> scratch_;  // the cells a query visits
};

template <class Visit>
void CollisionGrid::visit_box(const base::Vec3& low, const base::Vec3& high, Visit visit) {
  const std::size_t count = gather(low, high);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::int32_t p = heads_[scratch_[i]]; p != kNone; p = links_[static_cast<std::size_t>(p)]) {
      visit(static_cast<std::size_t>(p));
    }
  }
}

}  // namespace model
