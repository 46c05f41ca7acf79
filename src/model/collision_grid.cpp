/*
 * Buckets points into a uniform 3D grid so that a box query visits only nearby points. rebuild()
 * finds the included points' bounds, sizes the cells under the per-axis and total caps, then
 * threads each point onto its cell's list through heads_ and links_. visit_box() gets the
 * overlapped cell indices from gather() in scratch_ and walks each list. cell_of() clamps every
 * position into the grid, so queries outside the bounds still reach the edge cells.
 */
#include "model/collision_grid.h"

#include <algorithm>
#include <cmath>

namespace model {
namespace {

bool finite(const base::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float axis(const base::Vec3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

void set_axis(base::Vec3& v, int a, float value) { (a == 0 ? v.x : (a == 1 ? v.y : v.z)) = value; }

}  // namespace

void CollisionGrid::reserve(std::size_t points) {
  heads_.reserve(kMaxCells);
  scratch_.reserve(kMaxCells);
  links_.reserve(points);
}

void CollisionGrid::rebuild(std::span<const base::Vec3> points, std::span<const std::uint8_t> include,
                            float cell_size) {
  // Resetting first means every early return below leaves an empty grid, on which gather() finds
  // nothing.
  cell_count_ = 0;
  cells_ = {0, 0, 0};
  links_.assign(points.size(), kNone);
  bool any = false;
  base::Vec3 low;
  base::Vec3 high;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i >= include.size() || !include[i] || !finite(points[i])) continue;
    low = any ? base::minimize(low, points[i]) : points[i];
    high = any ? base::maximize(high, points[i]) : points[i];
    any = true;
  }
  if (!any) return;
  const base::Vec3 margin{kMargin, kMargin, kMargin};
  low -= margin;
  high += margin;
  const base::Vec3 extent = high - low;
  if (!finite(extent)) return;  // points too far apart for floats

  // A size that is not finite makes the largest extent the cell size, so every axis gets a single
  // cell.
  float size = std::isfinite(cell_size) ? std::max(cell_size, kMinCellSize)
                                        : std::max({extent.x, extent.y, extent.z});
  std::array<double, 3> wanted{};
  double total = 1.0;
  for (int a = 0; a < 3; ++a) {
    wanted[static_cast<std::size_t>(a)] =
        std::clamp(std::ceil(static_cast<double>(axis(extent, a)) / size), 1.0, double{kMaxCellsPerAxis});
    total *= wanted[static_cast<std::size_t>(a)];
  }
  // Too many cells: all axes shrink by the same factor.
  const double shrink = total > kMaxCells ? std::cbrt(kMaxCells / total) : 1.0;
  std::size_t count = 1;
  for (int a = 0; a < 3; ++a) {
    // Example: an extent of 10 on each axis with cell_size 0.1 wants 101 cells per axis, clamped
    // to 64, so 262144 in all. The shrink factor is cbrt(32768/262144) = 0.5, giving 32 cells per
    // axis and exactly kMaxCells.
    const auto cells = static_cast<int>(std::max(1.0, std::floor(wanted[static_cast<std::size_t>(a)] * shrink)));
    cells_[static_cast<std::size_t>(a)] = cells;
    // Cells are sized from the final count, so the real cell size is extent/cells and can be
    // larger than the one asked for.
    set_axis(size_, a, axis(extent, a) / static_cast<float>(cells));
    set_axis(inverse_, a, static_cast<float>(cells) / axis(extent, a));
    count *= static_cast<std::size_t>(cells);
  }
  origin_ = low;
  stride_ = {1, static_cast<std::size_t>(cells_[0]), static_cast<std::size_t>(cells_[0]) * cells_[1]};
  cell_count_ = count;
  heads_.assign(count, kNone);

  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i >= include.size() || !include[i] || !finite(points[i])) continue;
    const std::array<int, 3> c = cell_of(points[i]);
    const std::size_t cell = static_cast<std::size_t>(c[0]) * stride_[0] + static_cast<std::size_t>(c[1]) * stride_[1] +
                             static_cast<std::size_t>(c[2]) * stride_[2];
    // Each point is pushed at the list's head, so a cell lists its points from highest index to
    // lowest.
    links_[i] = heads_[cell];
    heads_[cell] = static_cast<std::int32_t>(i);
  }
}

int CollisionGrid::axis_cell(float offset, float inverse, int cells) const {
  const float f = offset * inverse;
  // Negative offsets and NaN both fail this test and clamp to the first cell.
  if (!(f > 0.0f)) return 0;  // below the grid, or not a number
  if (f >= static_cast<float>(cells)) return cells - 1;
  return static_cast<int>(f);
}

std::array<int, 3> CollisionGrid::cell_of(const base::Vec3& p) const {
  return {axis_cell(p.x - origin_.x, inverse_.x, cells_[0]), axis_cell(p.y - origin_.y, inverse_.y, cells_[1]),
          axis_cell(p.z - origin_.z, inverse_.z, cells_[2])};
}

std::size_t CollisionGrid::gather(const base::Vec3& low, const base::Vec3& high) {
  if (cell_count_ == 0) return 0;
  const std::array<int, 3> from = cell_of(low);
  const std::array<int, 3> to = cell_of(high);
  // The box covers at most every cell, so cell_count_ slots always suffice.
  scratch_.resize(cell_count_);
  std::size_t count = 0;
  for (int z = from[2]; z <= to[2]; ++z) {
    for (int y = from[1]; y <= to[1]; ++y) {
      for (int x = from[0]; x <= to[0]; ++x) {
        // This is a flat index with stride_[0] = 1; from and to are clamped, so it stays below
        // cell_count_. A low above high on some axis yields no cells.
        scratch_[count++] = static_cast<std::uint32_t>(static_cast<std::size_t>(x) +
                                                       static_cast<std::size_t>(y) * stride_[1] +
                                                       static_cast<std::size_t>(z) * stride_[2]);
      }
    }
  }
  return count;
}

}  // namespace model
