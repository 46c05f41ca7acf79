#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/rect.h"
#include "gui/gui_window.h"
#include "render/gdi_bitmap.h"

namespace gfx {
class Device;
}
namespace platform {
class WindowSystem;
}

namespace gui {

class GuiOverlay;

// The root window of the toolkit: the GUI as one panel over the 3D view.
// Controls draw into the work surface; the background surface keeps the
// skin and the static decorations that restore_background copies back.
// Every drawn rectangle is presented into the dirty list, and once per
// frame the overlay uploads those parts and draws the panel translucently
// at its position on the screen.
//
// Mouse messages arrive in window coordinates; the root routes them to the
// element under the cursor (or the one that holds the mouse) and turns
// presses into notifications to the element's window. A press outside every
// element drags the whole panel.
class GuiRoot : public GuiWindow {
 public:
  // The auto-repeat interval, and the timer's value at a press: the first
  // repeat comes 0.3 s after the press, then one every 0.2 s.
  static constexpr double kRepeatInterval = 0.2;
  static constexpr double kRepeatStart = -0.1;

  GuiRoot();
  ~GuiRoot() override;

  // Virtual operations added to those of GuiWindow, in their fixed order.
  // Draws every member again (only while shown) and presents `area`, or
  // everything for nullptr.
  virtual void paint_all(const base::Rect* area);
  // Copies the background surface into the work surface at `area` (clipped),
  // everything for nullptr.
  virtual void restore_background(const base::Rect* area);
  // Lists `area` as changed (nothing while hidden): nullptr lists the whole
  // surface instead of everything listed; a rectangle inside a listed one
  // is not listed again.
  virtual void present(const base::Rect* area);
  // A key while the GUI is shown: true when the hot element used it.
  virtual bool key_message(std::uint32_t message, std::uint32_t virtual_key);
  virtual void mouse_message(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam);
  // Advances the auto-repeat by the frame time.
  virtual void tick(double seconds);
  // The hint of the element under the cursor; (0, nullptr) clears it.
  virtual void show_hint(int kind, const char* text);
  // Uploads what changed and draws the panel; only while shown.
  virtual void render_overlay();

  void paint() override;
  GuiRoot* to_surface(Point& point) override;
  GuiRoot* root() override { return this; }
  void from_surface(Point& point) override;

  // Blank work and background surfaces of the given size (24 bits), and the
  // root rectangle (0, 0, width, height). False when they cannot be made.
  bool create_surfaces(std::int32_t width, std::int32_t height);
  render::GdiBitmap& work_surface() { return work_; }
  render::GdiBitmap& background_surface() { return background_; }
  const render::GdiBitmap& work_surface() const { return work_; }

  bool shown() const { return shown_; }
  // Shows the panel and paints everything.
  void show();
  // Closes the open drop-down, lets go of the hot element and the mouse,
  // and repaints the work surface for the next showing.
  void hide();

  // Where the mouse capture is taken (nullptr: nowhere).
  void set_capture_host(platform::WindowSystem* host) { capture_host_ = host; }
  bool captured() const { return captured_; }
  bool panel_moving() const { return panel_moving_; }
  // The cursor in GUI coordinates, and as it came in window coordinates.
  Point cursor() const { return cursor_; }
  Point raw_cursor() const { return raw_; }

  // The panel's top-left corner on the screen, kept inside the screen as far
  // as the panel fits.
  Point panel_position() const { return panel_; }
  void move_panel(std::int32_t x, std::int32_t y);
  // Centres the panel on (x, y), kept inside the screen.
  void centre_panel_on(std::int32_t x, std::int32_t y);
  void set_screen_size(std::int32_t width, std::int32_t height);
  std::int32_t screen_width() const { return screen_width_; }
  std::int32_t screen_height() const { return screen_height_; }

  const std::vector<base::Rect>& dirty_rects() const { return dirty_; }

  // The overlay that carries the work surface to the screen: made when a
  // device exists, with the colour key of the layout (a Windows colour
  // value) and the panel opacity; dropped with the device.
  bool create_overlay(gfx::Device& device, std::uint32_t colour_key, float opacity);
  void release_overlay();
  GuiOverlay* overlay() { return overlay_.get(); }

 protected:
  void release_capture();
  // Tells the overlay where the panel is.
  void place_overlay();

  render::GdiBitmap background_;
  render::GdiBitmap work_;
  Point cursor_;
  Point raw_;
  bool shown_ = false;
  platform::WindowSystem* capture_host_ = nullptr;
  bool captured_ = false;
  double repeat_timer_ = 0.0;
  bool panel_moving_ = false;
  Point move_anchor_;
  Point panel_;
  std::int32_t screen_width_ = 0;
  std::int32_t screen_height_ = 0;
  std::vector<base::Rect> dirty_;
  std::unique_ptr<GuiOverlay> overlay_;
};

// Keeps a span of `extent` inside [0, screen) when it fits, else puts it at 0.
std::int32_t clamp_span(std::int32_t start, std::int32_t extent, std::int32_t screen);

}  // namespace gui
