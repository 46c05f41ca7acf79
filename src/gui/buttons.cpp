/*
 * Draws three kinds of GUI element onto a bitmap: picture buttons, check boxes and group captions.
 * Each draw first gives the holder its custom_draw hook when custom_draw is set, then draws the
 * look's part and caption. set_icon must run after the button's rect is set, because it centres
 * the picture from that rect.
 */
#include "gui/buttons.h"

#include <algorithm>
#include <utility>

#include "gui/gui_window.h"
#include "gui/look.h"
#include "render/dib_drawing.h"

namespace gui {

// An override of 0 counts as none, so the button's state picks the frame.
int PictureButton::icon_frame() const { return icon_override != 0 ? icon_override : state; }

void PictureButton::set_icon(render::PackedDib image, int frames, int state_override, std::int32_t pad_x,
                             std::int32_t pad_y) {
  icon = std::move(image);
  // frames is raised to at least 1 so the frame height division cannot divide by zero.
  icon_frames = std::max(frames, 1);
  icon_override = state_override;
  const std::int32_t frame_height = static_cast<std::int32_t>(icon.rows()) / icon_frames;
  // Half of each pad adds to the centring offset. For example, width 40, picture 24 and pad 0 give
  // icon_x 8, and pad 2 gives 9.
  icon_x = (pad_x + rect.width() - icon.width()) / 2;
  icon_y = (pad_y + rect.height() - frame_height) / 2;
}

void PictureButton::destroy() {
  icon.reset();
  GuiElement::destroy();
}

void PictureButton::draw(render::GdiBitmap& surface, const base::Rect& area) {
  if (custom_draw && holder() != nullptr) holder()->custom_draw(this, surface, area);
  if (face_on) draw_part(kind, surface, area, state);
  if (has_icon()) {
    // The picture moves down one pixel while pressed, but only when it has more than one frame or
    // an override.
    const bool pressed_shift = state == kStatePressed && (icon_frames > 1 || icon_override != 0);
    render::draw_strip_frame(icon, icon_frames, surface, area.left + icon_x,
                             area.top + icon_y + (pressed_shift ? 1 : 0), icon_frame());
  }
  draw_caption(*this, surface, area, 0);
}

void CheckBox::set_checked(bool on) {
  // Setting the same value again draws nothing.
  if (checked == on) return;
  checked = on;
  invalidate_value();
}

void CheckBox::draw(render::GdiBitmap& surface, const base::Rect& area) {
  if (custom_draw && holder() != nullptr) holder()->custom_draw(this, surface, area);
  draw_part(kind, surface, area, state, checked);
  // The caption starts 4 pixels past the box image.
  const std::int32_t caption_shift = part_size(kind).width + 4;
  draw_caption(*this, surface, area, caption_shift);
  // This runs on the first draw with a caption only. It narrows the rect to the caption plus 12
  // pixels and never widens it. Later caption changes are not measured again.
  if (!width_measured && !text.empty()) {
    width_measured = true;
    const std::int32_t trimmed = rect.left + caption_shift + measure_caption(*this, nullptr).width + 12;
    if (trimmed < rect.right) rect.right = trimmed;
  }
}

void GroupCaption::draw(render::GdiBitmap& surface, const base::Rect& area) {
  if (custom_draw && holder() != nullptr) holder()->custom_draw(this, surface, area);
  const std::int32_t caption = draw_caption(*this, surface, area, 0);
  if (!line_on) return;
  const std::int32_t y =
      area.top + static_cast<std::int32_t>(std::clamp(line_fraction, 0.0f, 1.0f) *
                                            static_cast<float>(std::max(area.height() - 2, 0)));
  const std::uint32_t upper = style_colour(style, state);
  const std::uint32_t lower = style_shadow_colour(style);
  auto etched = [&](std::int32_t from, std::int32_t to) {
    // A span that is empty or reversed because the caption is too wide draws nothing.
    if (to <= from) return;
    draw_line(surface, from, y, to, y, upper);
    draw_line(surface, from, y + 1, to, y + 1, lower);
  };
  const std::uint32_t format = style_format(style);
  if ((format & 0x1) != 0) {  // centred
    // Each side gets half of what is left after the caption and both gaps.
    const std::int32_t length = (area.width() - left_gap - right_gap - caption) / 2;
    if (length > 0) {
      etched(area.left, area.left + length);
      etched(area.right - length, area.right);
    }
  } else if ((format & 0x2) != 0) {  // right-aligned
    etched(area.left, area.right - caption - left_gap);
  } else {
    etched(area.left + caption + right_gap, area.right);
  }
}

}  // namespace gui
