/*
 * Decides when and how the hint balloon shows. HintTimer counts frame time from a restart up to
 * the delay, the display-text helpers prepare the string, and balloon_slices and balloon_rect give
 * the quads and the rectangle on screen. The timer is restarted for each new hint and advanced
 * once per frame. advance returns true once per hint, and after that wait_progress returns 0 until
 * the next restart.
 */
#include "gui/hint_balloon.h"

#include <algorithm>

#include "gui/gui_painter.h"
#include "gui/gui_root.h"

namespace gui {
namespace {

// Width in pixels of each end cap; an area no wider than two caps (32 pixels) is drawn as one
// quad.
constexpr std::int32_t kCapWidth = 16;

}  // namespace

bool shows_hint_at_once(int element_kind) {
  return element_kind == part::kSlider || element_kind == part::kSliderTrack || element_kind == part::kSliderThumb;
}

void HintTimer::restart(int element_kind, bool has_text) {
  running_ = has_text;
  built_ = false;
  // Slider kinds start with elapsed already at the delay, so the next advance returns true at
  // once: with delay 0.5, elapsed is 0.5, advance(0.016) adds nothing and builds.
  elapsed_ = has_text && shows_hint_at_once(element_kind) ? delay_ : 0.0;
}

bool HintTimer::advance(double seconds) {
  if (!running_ || built_) return false;
  // Time stops being added once the delay is reached, so elapsed never runs more than one frame
  // past it.
  if (elapsed_ < delay_) elapsed_ += seconds;
  // Sums of frame times fall short of the delay by a rounding error.
  if (elapsed_ + 1e-9 < delay_) return false;
  built_ = true;
  return true;
}

float HintTimer::wait_progress() const {
  if (!running_ || built_ || delay_ <= 0.0f) return 0.0f;
  // The indicator starts at wait_fraction of the delay; with delay 1.0, fraction 0.5 and elapsed
  // 0.75, progress is (0.75 - 0.5) / (1.0 - 0.5) = 0.5.
  const double start = delay_ * wait_fraction_;
  if (elapsed_ <= start) return 0.0f;
  return static_cast<float>(std::min(1.0, (elapsed_ - start) / (delay_ - start)));
}

void balloon_display_text(std::string_view hint, bool right_to_left, std::string& out) {
  out.assign(hint.data(), hint.size());
  if (!right_to_left) return;
  // With no byte of 0x80 or more, first is end() and the reversal changes nothing.
  const auto first = std::find_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::reverse(first, out.end());
}

std::string balloon_display_text(std::string_view hint, bool right_to_left) {
  std::string text;
  balloon_display_text(hint, right_to_left, text);
  return text;
}

BalloonSlices balloon_slices(const base::Rect& area) {
  BalloonSlices out;
  if (area.empty()) return out;
  // At 32 pixels or less the caps would meet, so one quad takes the whole u range.
  if (area.width() <= 2 * kCapWidth) {
    out.slice[0] = BalloonSlice{area, 0.0f, 1.0f};
    out.count = 1;
    return out;
  }
  const std::int32_t middle_left = area.left + kCapWidth;
  const std::int32_t middle_right = area.right - kCapWidth;
  // The caps keep 16 pixels each and only the middle stretches; for left 100 and right 200 the
  // slices span 100-116, 116-184 and 184-200.
  out.slice = {BalloonSlice{base::Rect{area.left, area.top, middle_left, area.bottom}, 0.0f, 0.49f},
               BalloonSlice{base::Rect{middle_left, area.top, middle_right, area.bottom}, 0.49f, 0.51f},
               BalloonSlice{base::Rect{middle_right, area.top, area.right, area.bottom}, 0.51f, 1.0f}};
  out.count = 3;
  return out;
}

base::Rect balloon_rect(std::int32_t cursor_x, std::int32_t cursor_y, std::int32_t text_width,
                        std::int32_t text_height, std::int32_t pad_x, std::int32_t pad_y, std::int32_t screen_width,
                        std::int32_t screen_height) {
  // Negative text sizes count as 0, so the padding alone gives the smallest balloon.
  const std::int32_t width = std::max(0, text_width) + pad_x;
  const std::int32_t height = std::max(0, text_height) + pad_y;
  // A screen size of 0 or less leaves that axis at the cursor position.
  const std::int32_t left = screen_width > 0 ? clamp_span(cursor_x, width, screen_width) : cursor_x;
  const std::int32_t top = screen_height > 0 ? clamp_span(cursor_y, height, screen_height) : cursor_y;
  return base::Rect{left, top, left + width, top + height};
}

}  // namespace gui
