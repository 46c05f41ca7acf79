#pragma once
#include <cstdint>
#include <string>

#include "gui/gui_element.h"
#include "render/packed_dib.h"

namespace gui {

// A button with a caption on the button face.
class TextButton : public GuiElement {
 public:
  TextButton() { kind = 2; }
};

// A button showing a picture (one of `frames` states stacked vertically;
// 32-bit pictures blend by their alpha) on the face, with an optional
// caption.
class PictureButton : public GuiElement {
 public:
  PictureButton() { kind = 2; }

  void draw(render::GdiBitmap& surface, const base::Rect& area) override;
  void destroy() override;

  // The picture's frame for a state: the override when set, else the state.
  int icon_frame() const;
  // Takes the picture and centres it on the button with the extra pads.
  void set_icon(render::PackedDib image, int frames, int state_override, std::int32_t pad_x, std::int32_t pad_y);
  bool has_icon() const { return !icon.empty(); }

  render::PackedDib icon;
  int icon_frames = 0;
  int icon_override = 0;
  bool face_on = true;
  std::int32_t icon_x = 0;
  std::int32_t icon_y = 0;
};

// A check box: the box image at the left, the mark inside it when checked,
// the caption after it.
class CheckBox : public GuiElement {
 public:
  CheckBox() { kind = 4; }

  void draw(render::GdiBitmap& surface, const base::Rect& area) override;
  // Shows or clears the mark, drawing the change.
  void set_checked(bool on);

  bool checked = false;
  bool width_measured = false;
};

// A caption with an etched line beside it that groups the controls below.
class GroupCaption : public GuiElement {
 public:
  GroupCaption() { kind = 3; }

  void draw(render::GdiBitmap& surface, const base::Rect& area) override;
  bool hit_test(std::int32_t, std::int32_t, bool) override { return false; }

  bool line_on = true;
  std::int32_t left_gap = 4;
  std::int32_t right_gap = 4;
  float line_fraction = 0.5f;
};

}  // namespace gui
