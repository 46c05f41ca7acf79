// The render states of the transparent pass: nearly clear texels write no
// depth, so leaves behind leaves show, except on the far wall, behind which
// nothing is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "effects_fixture.h"
#include "model/mesh_builder.h"
#include "scene/scene_node.h"

namespace {

class TransparentDraw : public scene_test::SceneEffects {
 protected:
  // The alpha test's state at each draw recorded since the last clear.
  std::vector<std::uint32_t> alpha_test_at_draws() const {
    std::vector<std::uint32_t> states;
    std::uint32_t enabled = device_.render_state(gfx::RenderState::AlphaTestEnable);
    for (const std::string& call : device_.calls) {
      unsigned state = 0, value = 0;
      if (std::sscanf(call.c_str(), "render_state %u %u", &state, &value) == 2 &&
          state == static_cast<unsigned>(gfx::RenderState::AlphaTestEnable)) {
        enabled = value;
      }
      if (call.starts_with("draw")) states.push_back(enabled);
    }
    return states;
  }
};

TEST_F(TransparentDraw, LeavesDrawWithTheAlphaTestTheFarWallWithout) {
  std::shared_ptr<model::MeshNode> leaf =
      model::make_box({1, 1, 1}, model::plain_material({1, 1, 1, 1}), "leaf");
  leaf->transparent_count = 1;
  const scene::SceneNode object(leaf, base::identity(), 0);
  struct Case {
    bool backdrop;
    std::uint32_t alpha_test;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    device_.clear_calls();
    renderer_.draw_transparent(constants_, object, c.backdrop);
    EXPECT_EQ(alpha_test_at_draws(), std::vector<std::uint32_t>{c.alpha_test}) << "backdrop " << c.backdrop;
    EXPECT_EQ(device_.render_state(gfx::RenderState::AlphaTestEnable), 0u) << "off again after the pass";
  }
}

}  // namespace
