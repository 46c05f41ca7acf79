#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "base/rect.h"
#include "host/app_services.h"
#include "platform/gfx_device.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "render/device_enumeration.h"

namespace host {

// One monitor the aquarium is shown on, with its window and device.
struct Output {
  platform::Window* window = nullptr;  // entry 0: the main window
  gfx::Device* device = nullptr;       // entry 0: the main device
  render::DeviceSettings settings;     // the adapter's
  base::Rect monitor;                  // the adapter's monitor on the desktop
  gfx::PresentParams present;
  bool windowed = true;
  bool needs_reset = false;  // a present failed; reset before drawing again
  // What an extra output owns; the main window and device belong to the
  // application.
  std::unique_ptr<platform::Window> own_window;
  std::unique_ptr<gfx::Device> own_device;
};

// The monitors the aquarium covers: entry 0 is the main window on the main
// adapter, every other entry a further monitor whose adapter is good enough.
// Extras are drawn after the main frame and presented before it, only while
// the main output is full screen; windowed, their windows are hidden.
// Device indices of the drawing code are entry indices.
class OutputList {
 public:
  static constexpr std::size_t kMaxOutputs = 99;

  OutputList() = default;
  ~OutputList() { destroy_outputs(); }
  OutputList(const OutputList&) = delete;
  OutputList& operator=(const OutputList&) = delete;

  // Entry 0 for the main window and settings, then an entry with a window
  // (hidden until its device exists) for each further adapter with a
  // monitor, a hardware device and pixel shaders at least as good as the
  // main adapter's, up to kMaxOutputs entries. True when an extra exists.
  bool create_outputs(platform::WindowSystem& windows, platform::Window& main_window,
                      const render::DeviceEnumeration& enumeration);
  // Copies the main parameters to entry 0 and gives each extra its own: its
  // monitor's size, no multisampling, and no waiting for the vertical
  // blank, so that only the main present waits for it.
  void build_present_parameters(const gfx::PresentParams& main, bool windowed);
  // Makes the extra devices; an extra whose device cannot be made is
  // removed. The others show their windows in full screen and hide them
  // when windowed.
  void create_devices(gfx::Device& main_device, const DeviceFactory& create_device);
  // Whether extras are drawn: the first extra (and so the main output) is
  // full screen.
  void update_render_flag();
  // After the main device's reset: each extra shows or hides its window
  // and is reset with its parameters.
  void reset_extras();
  // Calls draw(index) for each extra while extras are drawn; an extra
  // whose present failed is reset first and skipped while that fails.
  template <class Draw>
  void render_extras(Draw&& draw);
  // Presents every drawn extra; a failed present marks it for a reset.
  void present_extras();
  // Releases the extra devices and windows, and empties the list.
  void destroy_outputs();

  std::size_t size() const { return outputs_.size(); }
  std::size_t extra_count() const { return outputs_.empty() ? 0 : outputs_.size() - 1; }
  const Output& operator[](std::size_t index) const { return outputs_[index]; }
  bool drawing_extras() const { return render_extras_; }
  // The devices of every entry, the main device first.
  std::vector<gfx::Device*> devices() const;

 private:
  void show_or_hide(Output& output) const;
  bool reset_extra(Output& output) const;

  std::vector<Output> outputs_;
  bool render_extras_ = false;
};

template <class Draw>
void OutputList::render_extras(Draw&& draw) {
  if (!render_extras_) return;
  for (std::size_t index = 1; index < outputs_.size(); ++index) {
    Output& output = outputs_[index];
    if (output.needs_reset) {
      if (!reset_extra(output)) continue;
      output.needs_reset = false;
    }
    draw(index);
  }
}

// The viewport on an output of another size that shows the main frame's
// viewport: the main back buffer scaled to fit the output, kept in its
// proportions and centred.
gfx::Viewport viewport_on_output(const gfx::Viewport& main_view, int main_width, int main_height,
                                 int output_width, int output_height);

}  // namespace host
