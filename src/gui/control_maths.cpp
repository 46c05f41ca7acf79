/*
 * Pure geometry for sliders, scroll bars and lists, with no state shared between the functions.
 * Each one maps between a value or row index and a pixel position. The slider pair and the scroll
 * pair are inverses of each other up to rounding. Every guard returns the first position before
 * any division could see a zero.
 */
#include "gui/control_maths.h"

#include <algorithm>
#include <cmath>

namespace gui {

std::int32_t slider_thumb_left(int value, int minimum, int maximum, const base::Rect& track,
                               std::int32_t thumb_width) {
  // The range is worked out in double, so maximum - minimum cannot overflow an int even for the
  // widest pair of ints.
  const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
  double fraction = range > 0.0 ? (static_cast<double>(value) - static_cast<double>(minimum)) / range : 0.0;
  // Example: value 50 in [0, 100] on a track with left 10 and width 110, thumb 10: travel 100,
  // fraction 0.5, left edge 10 + 50 = 60.
  fraction = std::clamp(fraction, 0.0, 1.0);
  // A thumb wider than its track gets no travel and stays at track.left.
  const std::int32_t travel = std::max<std::int32_t>(0, track.width() - thumb_width);
  return track.left + static_cast<std::int32_t>(fraction * travel);
}

int slider_value_at(std::int32_t thumb_left, int minimum, int maximum, const base::Rect& track,
                    std::int32_t thumb_width) {
  const std::int32_t travel = track.width() - thumb_width;
  // No travel or an empty range gives minimum, so the division below never sees zero.
  if (travel <= 0 || maximum <= minimum) return minimum;
  const double fraction =
      std::clamp(static_cast<double>(thumb_left - track.left) / static_cast<double>(travel), 0.0, 1.0);
  // The product is truncated toward zero, not floored. Example: range [-10, 0] at fraction 0.55
  // gives -4.5, and that becomes -4.
  return static_cast<int>(
      std::trunc(fraction * (static_cast<double>(maximum) - static_cast<double>(minimum)) + minimum));
}

ScrollThumb scroll_thumb(std::int32_t track_start, std::int32_t track_length, int first, int visible, int total,
                         std::int32_t min_length) {
  ScrollThumb thumb;
  // The thumb stays hidden (all zero) when every position fits or the track has no length.
  if (total <= visible || total <= 0 || track_length <= 0) return thumb;
  thumb.shown = true;
  // The product is done in 64 bits so track_length * visible cannot overflow. Example: track 200,
  // visible 10, total 40 gives 50; with min_length 16 the length stays 50; first 15 of range 30
  // starts at (200 - 50) * 15 / 30 = 75.
  const std::int64_t shown_length = static_cast<std::int64_t>(track_length) * std::max(visible, 0) / total;
  thumb.length =
      static_cast<std::int32_t>(std::min<std::int64_t>(track_length, std::max<std::int64_t>(shown_length, min_length)));
  const int range = total - visible;
  const int clamped_first = std::clamp(first, 0, range);
  thumb.start = track_start + static_cast<std::int32_t>(static_cast<std::int64_t>(track_length - thumb.length) *
                                                        clamped_first / range);
  return thumb;
}

int scroll_first_at(std::int32_t position, std::int32_t track_start, std::int32_t track_length,
                    std::int32_t thumb_length, int visible, int total) {
  const int range = total - visible;
  const std::int32_t travel = track_length - thumb_length;
  if (range <= 0 || travel <= 0) return 0;
  // Adding half a position's travel before the floor rounds to the nearest position. Example:
  // range 30, travel 150 (5 px each): offset 72 gives (72 + 2.5) * 30 / 150 = 14.9, so 14; offset
  // 73 gives 15.1, so 15.
  const double first = (static_cast<double>(position - track_start) + travel / (2.0 * range)) * range / travel;
  return std::clamp(static_cast<int>(std::floor(first)), 0, range);
}

ListRows list_rows(std::int32_t body_height, std::int32_t requested_row_height) {
  ListRows rows;
  if (body_height <= 0) return rows;
  rows.row_height =
      requested_row_height <= 0 || requested_row_height > body_height ? body_height : requested_row_height;
  // Only whole rows count. Example: body 100, requested 24, gives 4 visible rows.
  rows.visible = body_height / rows.row_height;
  return rows;
}

int list_row_at(std::int32_t y, std::int32_t body_top, int first, std::int32_t row_height) {
  if (row_height <= 0) return first;
  const std::int32_t offset = y - body_top;
  // Negative offsets are floored rather than truncated. Example: offset -1 with height 24 gives
  // -((1 + 23) / 24) = -1, so the pixel just above the body maps to first - 1.
  const std::int32_t row = offset >= 0 ? offset / row_height : -((-offset + row_height - 1) / row_height);
  return first + row;
}

}  // namespace gui
