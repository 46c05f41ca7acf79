// What the overlays cost at 1280 x 720 on the headless display: a frame
// with the logo and both text boxes against the same frame without them,
// the information box taking a new rate, and a small change of a GUI-sized
// surface reaching its tiles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "host/aquarium_overlays.h"
#include "host/app_harness.h"
#include "render/gdi_bitmap.h"
#include "support/gl_window.h"
#include "support/headless_display.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const char* const kHelp =
    "Esc: close the aquarium\nF1: show or hide this help\nSpace: open or close the settings; Enter: show the "
    "toolbar\nS: show details and the frame rate; W: wire-frame view\nF: switch between a window and full "
    "screen\nF3: a click drops food; F2: a click startles the fish\nM: music on or off\nB: water sound on or off\n"
    "T: keep the window on top of the others\nPage Up / Page Down: the previous or next tank\nLeft / Right: move "
    "the bubbles; Up / Down: bubbles on or off; C: spread them out\nL: hold the colours or let them change\nZ: "
    "zoom in or out\nR: new random fish\n";

bool open(test_support::GlWindow& gl, benchmark::State& state) {
  std::string why;
  if (!test_support::ensure_display(&why) || !gl.open(kWidth, kHeight, &why, "overlay bench")) {
    state.SkipWithError(why.c_str());
    return false;
  }
  return true;
}

// A frame is a clear and a read-back (which waits for the drawing), with
// the overlays of the argument's bits drawn in between: 1 the logo, 2 the
// information box (its rate changing once every 60 frames, as it does once
// a second), 4 the help box. With LP_NUM_THREADS=0 Mesa's software renderer
// draws on the calling thread, so the CPU column holds the drawing too.
void BM_Frame(benchmark::State& state) {
  test_support::GlWindow gl;
  if (!open(gl, state)) return;
  auto fonts = platform::create_system_font_service();
  host::AquariumOverlays overlays(*gl.device, *fonts, "Arial");
  overlays.load_logo(host_test::AppHarness::program_folder());
  overlays.place(base::Rect{0, 0, kWidth, kHeight}, kWidth, kHeight);
  overlays.set_help_text(kHelp);
  const bool drawn = state.range(0) != 0;
  char info[256];
  int frame = 0;
  for (auto _ : state) {
    gl.device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF204060, 1.0f, 0);
    if (drawn) {
      std::snprintf(info, sizeof info, "Pelorin Tessaly - press S again to hide this.\n1280x720x32 FPS:%.02f\nHAL",
                    60.0 + frame++ / 60);
      overlays.set_info_text(info);
      overlays.draw(state.range(0) & 2, state.range(0) & 4);
    }
    benchmark::DoNotOptimize(gl.device->read_back());
  }
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

// A button-sized change (120 x 30 over a tile border) of a 1280 x 720
// surface: marked and uploaded to the two tiles it touches.
void BM_DirtyUpload(benchmark::State& state) {
  test_support::GlWindow gl;
  if (!open(gl, state)) return;
  gui::ScreenProgram program(*gl.device);
  gui::SpriteImage sprite(program);
  render::GdiBitmap surface;
  surface.dib_section(kWidth, kHeight, 32);
  const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(surface.pixels().data()),
                                                   surface.pixels().size() * 4);
  const gui::PixelSource source{bytes, kWidth, kHeight, render::PixelFormat::X8R8G8B8, 0};
  sprite.load_from_memory(source, nullptr, 0, 256);
  const base::Rect button{200, 240, 320, 270};
  for (auto _ : state) {
    sprite.mark_dirty(&button);
    sprite.upload_from_memory(source, 0);
  }
  benchmark::DoNotOptimize(gl.device->read_back());
}
BENCHMARK(BM_DirtyUpload)->Unit(benchmark::kMicrosecond);

}  // namespace
