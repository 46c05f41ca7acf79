// The panel over the scene on a real device: pixels of the colour key show
// the scene, all others are 0.85 panel over 0.15 scene; only changes are
// uploaded, each time with the key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/gui_overlay.h"
#include "gui/gui_root.h"
#include "support/gl_window.h"

namespace {

constexpr std::uint32_t kScene = 0xFF204060;     // ARGB
constexpr std::uint32_t kKey = 0xFF00FF;         // magenta, the same as a Windows colour value
constexpr std::uint32_t kPanelRgb = 0xC86432;    // 0x00RRGGBB

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// The colour a panel pixel should have over the scene.
void expect_blend(std::uint32_t seen, std::uint32_t panel_rgb, const char* where) {
  for (int shift : {16, 8, 0}) {
    const double expected = 0.85 * channel(panel_rgb, shift) + 0.15 * channel(kScene, shift);
    EXPECT_LE(std::abs(channel(seen, shift) - expected), 1.0) << where << ", channel at bit " << shift;
  }
}

struct OverlayGlTest : ::testing::Test {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl.open(160, 120, &error, "gui overlay")) << error;
    root.create_surfaces(300, 80);  // two tiles across
    // Left part see-through, the rest one colour.
    root.background_surface().fill(base::Rect{0, 0, 300, 80}, render::colorref_of_rgb(kPanelRgb));
    root.background_surface().fill(base::Rect{0, 0, 40, 80}, kKey);
    root.restore_background(nullptr);
    root.set_screen_size(160, 120);
    ASSERT_TRUE(root.create_overlay(*gl.device, kKey, 0.85f));
    root.show();
    root.move_panel(0, 20);  // wider than the screen: it stays at the left edge
  }

  gfx::Image frame() {
    gl.device->clear(gfx::kClearTarget | gfx::kClearZBuffer, kScene, 1.0f, 0);
    root.render_overlay();
    return gl.device->read_back();
  }

  test_support::GlWindow gl;
  gui::GuiRoot root;
};

TEST_F(OverlayGlTest, KeyPixelsShowTheSceneAndTheRestBlends) {
  const gfx::Image image = frame();
  EXPECT_EQ(image.pixel(20, 60) & 0xFFFFFF, kScene & 0xFFFFFF) << "see-through";
  expect_blend(image.pixel(100, 60), kPanelRgb, "panel");
  EXPECT_EQ(image.pixel(100, 10) & 0xFFFFFF, kScene & 0xFFFFFF) << "above the panel";
  EXPECT_EQ(image.pixel(100, 110) & 0xFFFFFF, kScene & 0xFFFFFF) << "below it";
}

TEST_F(OverlayGlTest, OnlyChangesAreUploadedAndEveryUploadKeepsTheKey) {
  frame();
  const std::uint64_t after_first = root.overlay()->uploads();
  frame();
  frame();
  EXPECT_EQ(root.overlay()->uploads(), after_first) << "nothing changed: nothing uploaded";

  // Part of the panel becomes see-through, another part a new colour.
  root.work_surface().fill(base::Rect{90, 50, 120, 70}, kKey);
  root.work_surface().fill(base::Rect{130, 50, 150, 70}, render::colorref_of_rgb(0x30A0F0));
  const base::Rect changed{90, 50, 150, 70};
  root.present(&changed);
  const gfx::Image image = frame();
  EXPECT_EQ(root.overlay()->uploads(), after_first + 1);
  EXPECT_EQ(image.pixel(100, 80) & 0xFFFFFF, kScene & 0xFFFFFF) << "the key of a later upload is see-through";
  expect_blend(image.pixel(140, 80), 0x30A0F0, "changed colour");
  expect_blend(image.pixel(60, 80), kPanelRgb, "unchanged part");
}

}  // namespace
