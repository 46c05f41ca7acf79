/*
 * Keeps the monitors the aquarium is drawn on. Entry 0 is the main window and device, and each
 * further entry is an extra adapter with its own window and device. create_outputs chooses
 * adapters and makes hidden windows, build_present_parameters derives each entry's parameters from
 * the main ones, and create_devices makes the extra devices. Per frame come render_extras and
 * present_extras, and reset_extras follows a main reset. viewport_on_output maps the main viewport
 * onto an output of another size.
 */
#include "host/output_list.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// The pixel shader version of an adapter's hardware device; 0 without one.
std::uint32_t hardware_pixel_shader_version(const render::AdapterInfo& adapter) {
  const render::DeviceInfo* device = adapter.device(render::kHardwareDevice);
  // A main adapter without a hardware device gives 0 here, so any candidate with a hardware device
  // passes the comparison below.
  return device != nullptr ? device->caps.pixel_shader_version : 0;
}

}  // namespace

bool OutputList::create_outputs(platform::WindowSystem& windows, platform::Window& main_window,
                                const render::DeviceEnumeration& enumeration) {
  // Starts from an empty list, so calling this again rebuilds it instead of appending.
  destroy_outputs();
  const render::AdapterInfo* main_adapter = enumeration.current_adapter();
  const render::DeviceSettings& main_settings = enumeration.settings();
  const std::vector<render::AdapterInfo>& adapters = enumeration.adapters();
  const std::vector<render::DisplayDevice>& displays = enumeration.display_devices();
  {
    // A reference into the list would not outlive the entries added below.
    Output& main = outputs_.emplace_back();
    main.window = &main_window;
    main.settings = main_settings;
    main.windowed = main_settings.windowed;
    // Without a display device, the main entry keeps its default monitor rect.
    if (main_adapter != nullptr && main_adapter->display_device >= 0) {
      main.monitor = displays[static_cast<std::size_t>(main_adapter->display_device)].rect;
    }
  }
  // Entry 0 exists even when this returns false.
  if (main_adapter == nullptr || adapters.size() <= 1) return false;

  const std::uint32_t main_pixel_shader = hardware_pixel_shader_version(*main_adapter);
  // kMaxOutputs counts entry 0, so there are at most 98 extras. The adapter with the main
  // settings' ordinal is skipped as well.
  for (std::size_t index = 1; index < adapters.size() && outputs_.size() < kMaxOutputs; ++index) {
    const render::AdapterInfo& adapter = adapters[index];
    if (adapter.adapter_ordinal == main_settings.adapter_ordinal) continue;
    if (adapter.display_device < 0) continue;
    const render::DisplayDevice& display = displays[static_cast<std::size_t>(adapter.display_device)];
    // An adapter with a zero monitor handle or an empty desktop rect has nowhere to show.
    if (display.monitor == 0 || display.rect.empty()) continue;
    if (adapter.device(render::kHardwareDevice) == nullptr) continue;
    // An adapter whose hardware pixel shader version is lower than the main one is left out.
    if (hardware_pixel_shader_version(adapter) < main_pixel_shader) continue;
    // The adapter's own settings in its desktop mode, presenting as the
    // main adapter does.
    render::DeviceSettings settings = main_settings;
    settings.full_screen_mode = adapter.desktop_mode;
    // Adapters for which no settings can be chosen are skipped.
    if (!render::choose_settings(adapter, render::kHardwareDevice, settings)) continue;

    platform::WindowDesc desc;
    desc.shape = platform::WindowShape::Output;
    desc.rect = display.rect;
    // The window stays hidden until create_devices decides whether to show it.
    desc.visible = false;
    std::unique_ptr<platform::Window> window = windows.create_window(desc, nullptr);
    // A window that cannot be made skips the adapter without failing the rest.
    if (!window) continue;
    Output& extra = outputs_.emplace_back();
    extra.window = window.get();
    // extra.window stays valid after the move and after the list grows, because only the owning
    // pointer moves and the window object does not.
    extra.own_window = std::move(window);
    extra.settings = settings;
    extra.monitor = display.rect;
  }
  // True only if at least one extra passed every check.
  return outputs_.size() > 1;
}

void OutputList::build_present_parameters(const gfx::PresentParams& main, bool windowed) {
  if (outputs_.empty()) return;
  outputs_[0].present = main;
  outputs_[0].windowed = windowed;
  for (std::size_t index = 1; index < outputs_.size(); ++index) {
    Output& extra = outputs_[index];
    // Depth-stencil format and vertex processing follow the main entry's settings.
    const render::DeviceSettings& main_settings = outputs_[0].settings;
    extra.settings.depth_stencil_format = main_settings.depth_stencil_format;
    extra.settings.vertex_processing = main_settings.vertex_processing;
    // Multisampling is turned off on every extra, whatever the main output uses.
    extra.settings.multisample_type = 0;
    extra.settings.multisample_quality = 0;
    extra.settings.windowed = windowed;
    extra.windowed = windowed;
    // Windowed, the size comes from the monitor rect; in full screen, from the adapter's desktop
    // mode chosen in create_outputs.
    if (windowed) {
      extra.present.width = extra.monitor.width();
      extra.present.height = extra.monitor.height();
    } else {
      extra.present.width = extra.settings.full_screen_mode.width;
      extra.present.height = extra.settings.full_screen_mode.height;
    }
    // The main present waits for the vertical blank when asked; the extras
    // are presented just before it and never wait, or every monitor would
    // cost a wait of its own.
    extra.present.vsync = false;
    extra.present.multisample = 0;
  }
}

void OutputList::create_devices(gfx::Device& main_device, const DeviceFactory& create_device) {
  if (outputs_.empty()) return;
  outputs_[0].device = &main_device;
  // The index is not advanced after an erase, so the entry that moved into its place is tried
  // next.
  for (std::size_t index = 1; index < outputs_.size();) {
    Output& extra = outputs_[index];
    std::unique_ptr<gfx::Device> device;
    // With no factory, every extra is removed and only entry 0 remains.
    if (create_device) device = create_device(*extra.window, extra.present, nullptr);
    if (!device) {
      // The entries behind it move down.
      outputs_.erase(outputs_.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    extra.device = device.get();
    extra.own_device = std::move(device);
    // The window is shown or hidden before the reset.
    show_or_hide(extra);
    // A failed reset is not fatal: it marks the entry, and render_extras retries before drawing.
    extra.needs_reset = !extra.device->reset(extra.present);
    ++index;
  }
}

void OutputList::update_render_flag() {
  // With only entry 0, the flag keeps whatever value it had before.
  if (outputs_.size() > 1) render_extras_ = !outputs_[1].windowed;
}

void OutputList::reset_extras() {
  for (std::size_t index = 1; index < outputs_.size(); ++index) {
    Output& extra = outputs_[index];
    // Every extra is reset, including those already marked, and each result replaces the earlier
    // mark.
    extra.needs_reset = !reset_extra(extra);
  }
}

void OutputList::present_extras() {
  if (!render_extras_) return;
  for (std::size_t index = 1; index < outputs_.size(); ++index) {
    Output& extra = outputs_[index];
    // Extras waiting for a reset are not presented; a present that fails marks the extra for one.
    if (!extra.needs_reset && !extra.device->present()) extra.needs_reset = true;
  }
}

void OutputList::destroy_outputs() {
  // Devices go before their windows.
  for (Output& output : outputs_) output.own_device.reset();
  // Clearing drops the windows after their devices are gone.
  outputs_.clear();
  render_extras_ = false;
}

std::vector<gfx::Device*> OutputList::devices() const {
  std::vector<gfx::Device*> list;
  list.reserve(outputs_.size());
  // Positions match entry indices, and these shift when create_devices removes an extra.
  for (const Output& output : outputs_) list.push_back(output.device);
  return list;
}

void OutputList::show_or_hide(Output& output) const {
  if (output.windowed) {
    // A windowed output shows nothing on the extras, so their windows are hidden.
    output.window->hide();
  } else {
    output.window->show();
  }
}

bool OutputList::reset_extra(Output& output) const {
  show_or_hide(output);
  return output.device->reset(output.present);
}

gfx::Viewport viewport_on_output(const gfx::Viewport& main_view, int main_width, int main_height,
                                 int output_width, int output_height) {
  // Degenerate sizes give the whole output, with negative sizes clamped to 0.
  if (main_width <= 0 || main_height <= 0 || output_width <= 0 || output_height <= 0) {
    return gfx::Viewport{0, 0, std::max(output_width, 0), std::max(output_height, 0), main_view.min_z,
                         main_view.max_z};
  }
  // For an 800 x 600 main buffer on a 1920 x 1080 output, scale is min(2.4, 1.8) = 1.8, giving
  // 1440 x 1080 with left 240 and top 0. A full main view then spans x from 240 to 1680.
  const double scale = std::min(static_cast<double>(output_width) / main_width,
                                static_cast<double>(output_height) / main_height);
  const double left = (output_width - main_width * scale) / 2.0;
  const double top = (output_height - main_height * scale) / 2.0;
  const auto edge = [](double value) { return static_cast<int>(std::lround(value)); };
  const int x0 = edge(left + main_view.x * scale);
  const int y0 = edge(top + main_view.y * scale);
  const int x1 = edge(left + (main_view.x + main_view.width) * scale);
  const int y1 = edge(top + (main_view.y + main_view.height) * scale);
  // Width and height come from the rounded edges, so neighbouring viewports meet without gaps.
  return gfx::Viewport{x0, y0, x1 - x0, y1 - y0, main_view.min_z, main_view.max_z};
}

}  // namespace host
