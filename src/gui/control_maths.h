#pragma once
#include <cstdint>

#include "base/rect.h"

// The geometry of the controls that show a value or a position: sliders,
// scroll bars and lists. Every function takes what it is given at face
// value and never divides by zero: an empty range, an empty track or a
// list without rows gives the first position.
namespace gui {

// The thumb's left edge for a value: the value's fraction of the range
// (clamped to [0, 1]; 0 when minimum = maximum) of the travel that the
// track leaves beside the thumb.
std::int32_t slider_thumb_left(int value, int minimum, int maximum, const base::Rect& track,
                               std::int32_t thumb_width);
// The value for a thumb at `thumb_left`, rounded toward zero.
int slider_value_at(std::int32_t thumb_left, int minimum, int maximum, const base::Rect& track,
                    std::int32_t thumb_width);

// Where a scroll thumb lies along its track.
struct ScrollThumb {
  bool shown = false;  // false when everything fits: the track shows alone
  std::int32_t start = 0;
  std::int32_t length = 0;
};
// The thumb for `first` of `total` positions with `visible` of them shown:
// as long as the shown fraction of the track, never shorter than
// `min_length` (nor longer than the track).
ScrollThumb scroll_thumb(std::int32_t track_start, std::int32_t track_length, int first, int visible, int total,
                         std::int32_t min_length);
// The first position for a thumb dragged to start at `position`, rounded to
// the nearest and kept within [0, total - visible].
int scroll_first_at(std::int32_t position, std::int32_t track_start, std::int32_t track_length,
                    std::int32_t thumb_length, int visible, int total);

// The rows of a list body.
struct ListRows {
  std::int32_t row_height = 0;
  int visible = 0;
};
// A requested row height of 0, or one taller than the body, gives one row
// as tall as the body; a body of no height has no rows.
ListRows list_rows(std::int32_t body_height, std::int32_t requested_row_height);
// The row under y: first + floor((y - body_top) / row_height); `first` when
// the rows have no height.
int list_row_at(std::int32_t y, std::int32_t body_top, int first, std::int32_t row_height);

}  // namespace gui
