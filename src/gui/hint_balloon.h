#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/rect.h"

namespace gui {

// When the hint balloon shows. Each new hint restarts the timer at 0, or
// at the delay for sliders and their parts, whose value hints show at once.
// From the wait fraction of the delay on, a wait indicator grows at the
// cursor; at the delay the balloon is built, once per hint.
class HintTimer {
 public:
  HintTimer(float delay, float wait_fraction) : delay_(delay), wait_fraction_(wait_fraction) {}

  // A new hint from an element of the given kind; an empty text stops the
  // timer (nothing to show).
  void restart(int element_kind, bool has_text);
  // Advances by the frame time; true on the one call at which the balloon
  // is due to be built.
  bool advance(double seconds);
  // How far the wait indicator has grown, 0 to 1; 0 outside the wait (before
  // it and once the balloon shows).
  float wait_progress() const;
  bool balloon_due() const { return built_; }
  bool running() const { return running_; }
  double elapsed() const { return elapsed_; }

 private:
  float delay_;
  float wait_fraction_;
  double elapsed_ = 0.0;
  bool running_ = false;
  bool built_ = false;
};

// Whether a kind is a slider or a part of one (their hints show at once).
bool shows_hint_at_once(int element_kind);

// The balloon's text as drawn. Right to left: the part from the first byte
// of 0x80 or more to the end is reversed byte by byte. Written into `out`,
// whose storage is kept, so that a new hint costs no allocation.
void balloon_display_text(std::string_view hint, bool right_to_left, std::string& out);
std::string balloon_display_text(std::string_view hint, bool right_to_left);

// One quad of the balloon: where it goes and its horizontal texture range.
struct BalloonSlice {
  base::Rect rect;
  float u0 = 0.0f;
  float u1 = 1.0f;
};
// The balloon picture stretched over `area`: wider than two caps, three
// slices (16-pixel caps with u 0 to 0.49 and 0.51 to 1, the middle with u
// 0.49 to 0.51); else one quad with the whole picture. Empty for an empty
// area.
struct BalloonSlices {
  std::array<BalloonSlice, 3> slice{};
  int count = 0;
};
BalloonSlices balloon_slices(const base::Rect& area);

// The balloon's rectangle for a text of the given size at the cursor: the
// text sits at the text offset inside it, the padding around it; kept
// inside the screen as far as it fits.
base::Rect balloon_rect(std::int32_t cursor_x, std::int32_t cursor_y, std::int32_t text_width,
                        std::int32_t text_height, std::int32_t pad_x, std::int32_t pad_y, std::int32_t screen_width,
                        std::int32_t screen_height);

}  // namespace gui
