#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_painter.h"
#include "gui/gui_root.h"
#include "gui/gui_window.h"
#include "platform/fake_window_system.h"
#include "platform/message_queue.h"
#include "platform/window_messages.h"
#include "render/packed_dib.h"

namespace gui_test {

// What the toolkit told the windows and elements, in order.
struct EventLog {
  std::vector<std::string> events;
  double clock = 0.0;  // the fake frame clock, for timing repeats

  void add(std::string event) { events.push_back(std::move(event)); }
  // A command, with the time on the fake clock.
  void fired(std::uint16_t id) {
    char at[32];
    std::snprintf(at, sizeof at, "@%.1f", clock);
    add("fire " + std::to_string(id) + at);
  }
  std::string joined() const {
    std::string out;
    for (const std::string& event : events) {
      if (!out.empty()) out += "; ";
      out += event;
    }
    return out;
  }
};

inline std::string state_event(const gui::GuiElement* element) {
  return std::to_string(element->id) + "=" + std::to_string(element->state);
}

// An element that notes when the mouse leaves it.
class LoggedElement : public gui::GuiElement {
 public:
  explicit LoggedElement(EventLog& log) : log_(log) {}
  void leave() override { log_.add("leave " + std::to_string(id)); }

 private:
  EventLog& log_;
};

// A window that notes commands and state changes of its elements.
class LoggedWindow : public gui::GuiWindow {
 public:
  explicit LoggedWindow(EventLog& log) : log_(log) {}
  void command(std::uint16_t id, int) override { log_.fired(id); }
  void notify_parent(int, gui::GuiElement* element) override { log_.add(state_event(element)); }

 protected:
  EventLog& log_;
};

// A root that also notes the hints it is asked to show.
class LoggedRoot : public gui::GuiRoot {
 public:
  explicit LoggedRoot(EventLog& log) : log_(log) {}
  void command(std::uint16_t id, int) override { log_.fired(id); }
  void notify_parent(int, gui::GuiElement* element) override { log_.add(state_event(element)); }
  void show_hint(int, const char* text) override { log_.add(std::string("hint ") + (text != nullptr ? text : "-")); }

 private:
  EventLog& log_;
};

// Mouse input as the host delivers it: window coordinates.
enum class Input { Move, Drag, Press, Release, DoubleClick, Tick };
struct Step {
  Input input;
  int x = 0;
  int y = 0;
  double seconds = 0.0;  // for Tick
};

// Sends one step to a root whose panel sits at `panel` on the screen; x and
// y are GUI coordinates.
inline void send(gui::GuiRoot& root, EventLog& log, const Step& step, gui::Point panel) {
  using namespace platform;
  const std::int64_t at = make_point_lparam(step.x + panel.x, step.y + panel.y);
  switch (step.input) {
    case Input::Move:
      root.mouse_message(WM_MOUSEMOVE, 0, at);
      break;
    case Input::Drag:
      root.mouse_message(WM_MOUSEMOVE, MK_LBUTTON, at);
      break;
    case Input::Press:
      root.mouse_message(WM_LBUTTONDOWN, MK_LBUTTON, at);
      break;
    case Input::Release:
      root.mouse_message(WM_LBUTTONUP, 0, at);
      break;
    case Input::DoubleClick:
      root.mouse_message(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      break;
    case Input::Tick:
      log.clock += step.seconds;
      root.tick(step.seconds);
      break;
  }
}

inline Step move(int x, int y) { return Step{Input::Move, x, y}; }
inline Step drag(int x, int y) { return Step{Input::Drag, x, y}; }
inline Step press(int x, int y) { return Step{Input::Press, x, y}; }
inline Step release(int x, int y) { return Step{Input::Release, x, y}; }
inline Step tick(double seconds) { return Step{Input::Tick, 0, 0, seconds}; }

// The mouse capture goes to a window system that has no display.
struct FakeCapture {
  platform::MessageQueue queue;
  platform::FakeWindowSystem windows{queue};
};

// A strip of `frames` solid frames; frame f has the colour base + f x step
// (0x00RRGGBB).
inline render::PackedDib solid_frames(int width, int frame_height, int frames, std::uint32_t base,
                                      std::uint32_t step) {
  render::PackedDib dib;
  dib.create(width, frame_height * frames, 24);
  for (int y = 0; y < frame_height * frames; ++y) {
    for (int x = 0; x < width; ++x) {
      dib.set_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                    base + static_cast<std::uint32_t>(y / frame_height) * step);
    }
  }
  return dib;
}

// The colours of the test skin's parts, frame 0; each further frame adds
// kFrameStep.
inline constexpr std::uint32_t kFrameStep = 0x000010;
inline constexpr std::uint32_t kButtonRgb = 0x304050;
inline constexpr std::uint32_t kSliderTrackRgb = 0x203020;
inline constexpr std::uint32_t kSliderThumbRgb = 0x605000;

// Small solid skin images in the painter: button 20 x 10, slider track
// 20 x 16 and thumb 10 x 16, scroll buttons 16 x 12, track 16 x 8, thumb
// 16 x 10, combo button and check box 18 x 18, check mark 16 x 16.
struct TestSkin {
  TestSkin() {
    using gui::SkinSlot;
    gui::GuiPainter& p = gui::painter();
    p.skin(SkinSlot::ButtonFace).load(solid_frames(20, 10, 4, kButtonRgb, kFrameStep), 4);
    p.skin(SkinSlot::SliderTrack).load(solid_frames(20, 16, 4, kSliderTrackRgb, kFrameStep), 4);
    p.skin(SkinSlot::SliderThumb).load(solid_frames(10, 16, 4, kSliderThumbRgb, kFrameStep), 4);
    p.skin(SkinSlot::ScrollUp).load(solid_frames(16, 12, 4, 0x400000, kFrameStep), 4);
    p.skin(SkinSlot::ScrollDown).load(solid_frames(16, 12, 4, 0x410000, kFrameStep), 4);
    p.skin(SkinSlot::ScrollTrack).load(solid_frames(16, 8, 1, 0x420000, kFrameStep), 1);
    p.skin(SkinSlot::ScrollThumb).load(solid_frames(16, 10, 4, 0x430000, kFrameStep), 4);
    p.skin(SkinSlot::ComboButton).load(solid_frames(18, 18, 4, 0x440000, kFrameStep), 4);
    p.skin(SkinSlot::CheckBox).load(solid_frames(18, 18, 4, 0x450000, kFrameStep), 4);
    p.skin(SkinSlot::CheckMark).load(solid_frames(16, 16, 2, 0x460000, kFrameStep), 2);
  }
  ~TestSkin() {
    for (std::size_t slot = 0; slot < gui::kSkinSlots; ++slot) gui::painter().skin(static_cast<gui::SkinSlot>(slot)).reset();
  }
};

}  // namespace gui_test
