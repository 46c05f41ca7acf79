/*
 * Keeps the pop-up strip's position, its fade-in opacity and the icon under the mouse. open places
 * it, advance fades it in each frame, hide makes it invisible, and icon_at and hover hit-test
 * against the fixed icon columns. Visibility is simply opacity above zero, so hide, advance and
 * every visible() check share that one field.
 */
#include "gui/popup_toolbar.h"

#include <algorithm>

namespace gui {

void PopupToolbar::open(std::int32_t x, std::int32_t y, std::int32_t strip_width, std::int32_t strip_height,
                        std::int32_t screen_width, std::int32_t screen_height) {
  width_ = strip_width;
  height_ = strip_height;
  centre_ = Point{x, y};
  std::int32_t left = x - strip_width / 2;
  std::int32_t top = y - strip_height / 2;
  // Only right and bottom overflow is corrected: on an 800-wide screen a 255-wide strip opened at
  // x 750 starts at 623 and ends at 878, so it moves to 545.
  if (left + strip_width > screen_width) left = screen_width - strip_width;
  if (top + strip_height > screen_height) top = screen_height - strip_height;
  top_left_ = Point{left, top};
  opacity_ = kOpeningOpacity;
  hovered_ = -1;
}

void PopupToolbar::hide() {
  opacity_ = 0.0f;
  hovered_ = -1;
}

void PopupToolbar::advance(double seconds) {
  // The fade starts at 0.01 and adds the elapsed seconds, so it takes about 0.99 s to reach 1; it
  // does nothing once hidden or fully opaque.
  if (!visible() || opacity_ >= 1.0f) return;
  opacity_ = std::min(1.0f, opacity_ + static_cast<float>(seconds));
}

void PopupToolbar::resized(std::int32_t screen_width, std::int32_t screen_height, std::int32_t margin) {
  if (!visible()) return;
  // Re-centring keeps the current opacity, so a fade in progress is not restarted; open clears the
  // hovered icon.
  if (top_left_.x > screen_width - margin || top_left_.y > screen_height - margin) {
    const float opacity = opacity_;
    open(screen_width / 2, screen_height / 2, width_, height_, screen_width, screen_height);
    opacity_ = opacity;
  }
}

base::Rect PopupToolbar::strip_rect() const {
  return base::Rect{top_left_.x, top_left_.y, top_left_.x + width_, top_left_.y + height_};
}

base::Rect PopupToolbar::icon_rect(int icon) const {
  if (icon < 0 || icon >= static_cast<int>(kIcons.size())) return base::Rect{};
  const Icon& i = kIcons[static_cast<std::size_t>(icon)];
  return base::Rect{top_left_.x + i.x, top_left_.y, top_left_.x + i.x + i.width, top_left_.y + height_};
}

int PopupToolbar::icon_at(std::int32_t x, std::int32_t y) const {
  if (!visible()) return -1;
  for (int i = 0; i < static_cast<int>(kIcons.size()); ++i) {
    if (icon_rect(i).contains(x, y)) return i;
  }
  return -1;
}

bool PopupToolbar::hover(std::int32_t x, std::int32_t y) {
  const int icon = icon_at(x, y);
  // Reports a change only when the hovered icon differs, including moving off every icon to -1, so
  // callers redraw only then.
  if (icon == hovered_) return false;
  hovered_ = icon;
  return true;
}

}  // namespace gui
