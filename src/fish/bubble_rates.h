#pragma once

namespace fish {

// The time between two bursts of small bubbles, in seconds, for a burst
// rate of 0 to 100 (clamped): 1/75 s at 100, 0.0467 s at 50, 0.14 s at 15,
// 0.93 s at 1.
float burst_interval(int rate);
// The time between two big bubbles for a big-bubble rate of 0 to 100
// (clamped): the same curve a little slower; 0.0964 s at 20.
float big_bubble_interval(int rate);

}  // namespace fish
