// The anemone node: its "ACTI" data, how it builds its tentacles, its time
// factor, bounds and contact spheres.
#include "scene/anemone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "anemone_fixture.h"
#include "base/maths_expect.h"
#include "model/water_current.h"

namespace {

using base::Vec3;
using base_test::near;
using scene::Anemone;
using scene::AnemoneData;
using scene::AnemoneParams;
using scene_test::anemone_mesh;
using scene_test::AnemoneMesh;
using scene_test::ring_data;

// True only when all three components are finite, so a NaN or an infinity anywhere fails it.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Writes `value` in host byte order over the four bytes at offset word * 4 of a copy, leaving the
// caller's vector as it was; the word must lie inside the vector.
std::vector<std::uint8_t> with_word(std::vector<std::uint8_t> bytes, std::size_t word, std::uint32_t value) {
  std::memcpy(bytes.data() + word * 4, &value, 4);
  return bytes;
}

// The bit pattern of a float, so a check can require an exact stored value rather than one that
// merely compares equal.
std::uint32_t bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(AnemoneData, ParametersOverTheDefaults) {
  AnemoneParams given;
  given.height_scale = {2.0f, 1.5f};
  given.width_scale = {3.0f, 2.5f};
  given.shade_scale = {0.9f, 0.8f};
  given.base_colour = 0x00102030;
  given.glow_colour = 0x00405060;
  given.stiffness = 4.0f;
  // The fully encoded parameters; each case below reads this block whole or altered.
  const auto block = given.encode();
  const std::vector<std::uint8_t> full(block.begin(), block.end());

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    float stiffness;
    float height_max, height_min, width_min, shade_max;
    std::uint32_t base, glow;
  };
  // The default parameters, against which the cases that fall back are checked.
  const AnemoneParams d;
  // The cases show the layout the reader keeps: stiffness sits in word 7, since a 32-byte block
  // (words 0 to 7) still yields 4.0 and the quiet NaN pattern 0x7FC00000 written there brings back
  // the default, while a zero in word 25 sends every field held in words 24 to 31 back to its
  // default.
  const std::vector<Case> cases = {
      {"all given", full, 4.0f, 2.0f, 1.5f, 2.5f, 0.9f, 0x00102030, 0x00405060},
      {"word 25 = 0 takes the defaults of 24 to 31", with_word(full, 25, 0), 4.0f, d.height_scale[0],
       d.height_scale[1], d.width_scale[1], d.shade_scale[0], d.base_colour, d.glow_colour},
      {"a short block keeps the defaults it lacks", std::vector<std::uint8_t>(full.begin(), full.begin() + 32),
       4.0f, d.height_scale[0], d.height_scale[1], d.width_scale[1], d.shade_scale[0], d.base_colour,
       d.glow_colour},
      {"a word that is no number keeps its default", with_word(full, 7, 0x7FC00000u), d.stiffness, 2.0f, 1.5f,
       2.5f, 0.9f, 0x00102030, 0x00405060},
      {"nothing: the defaults", {}, d.stiffness, d.height_scale[0], d.height_scale[1], d.width_scale[1],
       d.shade_scale[0], d.base_colour, d.glow_colour},
  };
  for (const Case& c : cases) {
    const AnemoneParams p = AnemoneParams::read(c.bytes);
    EXPECT_EQ(p.stiffness, c.stiffness) << c.name;
    EXPECT_EQ(p.height_scale[0], c.height_max) << c.name;
    EXPECT_EQ(p.height_scale[1], c.height_min) << c.name;
    EXPECT_EQ(p.width_scale[1], c.width_min) << c.name;
    EXPECT_EQ(p.shade_scale[0], c.shade_max) << c.name;
    EXPECT_EQ(p.base_colour, c.base) << c.name;
    EXPECT_EQ(p.glow_colour, c.glow) << c.name;
  }
  // bones_per_vertex defaults to 4 and damping to exactly the float 0.0003f, compared bit for bit.
  EXPECT_EQ(AnemoneParams::read({}).bones_per_vertex, 4u);
  EXPECT_EQ(bits(AnemoneParams::read({}).damping), bits(0.0003f));
}

TEST(AnemoneData, RootsOnlyWhenTheirCountFitsTheData) {
  AnemoneData data = ring_data(3);
  data.node_heights = {0.9f, 0.7f, 0.5f, 0.3f, 0.1f, 0.0f};
  const std::vector<std::uint8_t> bytes = data.encode();
  // A 156-byte header followed by 24 bytes per root, six floats of position and direction; three
  // roots make 228 bytes.
  ASSERT_EQ(bytes.size(), 156u + 3 * 24);

  const AnemoneData read = AnemoneData::read(bytes);
  ASSERT_EQ(read.roots.size(), 3u);
  EXPECT_TRUE(near(read.roots[1].position, data.roots[1].position));
  EXPECT_TRUE(near(read.roots[2].direction, {0, 1, 0}));
  EXPECT_EQ(read.node_heights, data.node_heights);

  // Word 38 (byte 152, the last header word) holds the root count. Four asks for more roots than
  // the bytes hold; 0x0AAAAAAB times 24 is 0x100000008, which wraps to 8 in 32 bits; 0xFFFFFFFF is
  // the largest count. All must yield no roots.
  for (std::uint32_t count : {4u, 0x0AAAAAABu, 0xFFFFFFFFu}) {
    const AnemoneData bad = AnemoneData::read(with_word(bytes, 38, count));
    EXPECT_TRUE(bad.roots.empty()) << count;
  }
  std::vector<std::uint8_t> broken = bytes;
  // Four 0xFF bytes make a NaN float inside the root data; the root holding it is dropped whole
  // and the later roots move up one place.
  std::memset(broken.data() + 156 + 12, 0xFF, 4);  // root 1's x: not a number
  const AnemoneData without = AnemoneData::read(broken);
  ASSERT_EQ(without.roots.size(), 2u) << "the broken root is left out";
  EXPECT_TRUE(near(without.roots[1].position, data.roots[2].position));
  // One byte short of 228: the count still says 3, the three roots no longer fit, so none are
  // read.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
  EXPECT_TRUE(AnemoneData::read(cut).roots.empty()) << "one byte short";
  // 140 bytes end at word 34. The six heights sit in words 32 to 37, so the first three are read
  // and the last three keep their defaults.
  EXPECT_EQ(AnemoneData::read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 140)).node_heights,
            (std::array<float, 6>{0.9f, 0.7f, 0.5f, 0.41f, 0.24f, 0.001f}))
      << "heights cut short keep their defaults";
}

TEST(AnemoneTimeFactor, FollowsTheFrameTimeAndFallsSlowly) {
  struct Case {
    float dt;
    float previous;
    float expected;
  };
  // The factor is 75 times dt, at most 3.75 (1/60 s gives 1.25, 1/20 s gives 3.75); a zero or NaN
  // dt gives the maximum. It rises at once (1.25 to 1.5 at 0.02 s), but falls only by the fraction
  // dt of the gap.
  const std::vector<Case> cases = {
      {1.0f / 60.0f, 0.0f, 1.25f},
      {1.0f / 20.0f, 0.0f, 3.75f},
      {0.5f, 1.25f, 3.75f},
      {0.0f, 0.0f, 3.75f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 3.75f},
      // A sudden drop from 3.75: down by the fraction dt of the gap.
      {1.0f / 60.0f, 3.75f, 1.25f + 2.5f * (1.0f - 1.0f / 60.0f)},
      {0.02f, 1.25f, 1.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(scene::tentacle_time_factor(c.dt, c.previous), c.expected, 1e-5f) << c.dt << " " << c.previous;
  }
  // The integration step follows: 0.05 at 1/60 s, 0.15 at 1/20 s.
  EXPECT_NEAR(scene::tentacle_time_factor(1.0f / 60.0f, 0.0f) * AnemoneParams{}.time_step, 0.05f, 1e-6f);
  // With the default time_step of 0.04, a factor of 1.25 gives a step of 0.05 and a factor of 3.75
  // one of 0.15.
  EXPECT_NEAR(scene::tentacle_time_factor(1.0f / 20.0f, 0.0f) * AnemoneParams{}.time_step, 0.15f, 1e-6f);
}

TEST(AnemoneBuild, SidesOfTheTentacles) {
  struct Case {
    const char* name;
    float spread;
    bool root_at_mean;
  };
  // With no spread every side is (1, 0, 0); otherwise it lies within the spread's angle of the
  // root's outward horizontal direction, or inward when the spread is negative, and has unit
  // length.
  const std::vector<Case> cases = {
      {"no spread: all (1, 0, 0)", 0.0f, false},
      {"spread: round the crown", 0.3f, false},
      {"negative spread: inwards", -0.3f, false},
      {"a root at the mean: (1, 0, 0)", 0.3f, true},
  };
  for (const Case& c : cases) {
    AnemoneParams params;
    params.side_spread = c.spread;
    AnemoneData data = ring_data(6, params);
    // Both layouts are centred on the origin, so a root's horizontal position is also its offset
    // from the mean of all roots; the fifth root here has a zero offset and gets (1, 0, 0).
    if (c.root_at_mean) {
      // Four roots round a fifth, placed so their mean is exactly the fifth.
      data.roots = {{{0.5f, 0.5f, 0}, {0, 1, 0}},
                    {{-0.5f, 0.5f, 0}, {0, 1, 0}},
                    {{0, 0.5f, 0.5f}, {0, 1, 0}},
                    {{0, 0.5f, -0.5f}, {0, 1, 0}},
                    {{0, 0.5f, 0}, {0, 1, 0}}};
    }
    // A seeded generator, so each run draws the same random tentacles.
    base::CrtRandom random(4);
    Anemone anemone(anemone_mesh({data}), base::identity(), model::kKindActinia, random);
    ASSERT_EQ(anemone.tentacles().tentacle_count(), data.roots.size()) << c.name;
    for (std::size_t i = 0; i < data.roots.size(); ++i) {
      const Vec3 side = anemone.tentacles().tentacles()[i].side;
      const Vec3 out = Vec3{data.roots[i].position.x, 0, data.roots[i].position.z};
      if (c.spread == 0.0f || base::length_sq(out) == 0.0f) {
        EXPECT_EQ(side, (Vec3{1, 0, 0})) << c.name << " " << i;
      } else {
        // Turned from the outward direction by at most the spread.
        const float along = base::dot(side, base::normalize(out)) * (c.spread < 0 ? -1.0f : 1.0f);
        EXPECT_GE(along, std::cos(std::fabs(c.spread)) - 1e-5f) << c.name << " " << i;
        EXPECT_NEAR(base::length(side), 1.0f, 1e-5f) << c.name;
      }
    }
  }
}

TEST(AnemoneBuild, TentaclesTheirOrderColoursAndBatches) {
  AnemoneParams params;
  params.height_scale = {1.0f, 0.6f};
  params.base_colour = 0x00FF8000;
  params.glow_colour = 0x000080FF;
  params.bones_per_vertex = 2;
  base::CrtRandom random(8);
  // Seven roots with a hand 2 units high.
  Anemone anemone(anemone_mesh({ring_data(7, params), 2.0f}), base::identity(), model::kKindActinia, random);

  EXPECT_FLOAT_EQ(anemone.hand_height(), 2.0f);
  // Node 2 of the template stands at 0.63 of the hand height.
  EXPECT_FLOAT_EQ(anemone.inverse_hand_height(), 0.5f);
  EXPECT_TRUE(near(anemone.template_nodes()[2], {0, 2.0f * 0.63f, 0}));
  ASSERT_EQ(anemone.draw_order().size(), 7u);
  // Tentacles are drawn in ascending z of their base matrix's translation row.
  for (std::size_t i = 1; i < 7; ++i) {
    const auto z = [&](std::size_t at) {
      return anemone.tentacles().tentacles()[anemone.draw_order()[at]].base_matrix.m[3][2];
    };
    EXPECT_LE(z(i - 1), z(i)) << "by root z, ascending";
  }
  for (const model::Tentacle& t : anemone.tentacles().tentacles()) {
    EXPECT_GE(t.scale.height, 0.6f);
    EXPECT_LE(t.scale.height, 1.0f);
  }
  // The colour words keep red in the low byte: 0x00FF8000 gives red 0, green 128/255 and blue 1.
  EXPECT_TRUE(near(anemone.base_colour(), {0, 128 / 255.0f, 1, 1}));
  EXPECT_TRUE(near(anemone.glow_colour(), {1, 128 / 255.0f, 0, 1}));

  // Three copies of the hand: the bone numbers of copy k raised by 6 k,
  // the indices of copy k by k vertices.
  ASSERT_EQ(anemone.batch_size(), 3u);
  const std::uint32_t vertices = anemone.hand_vertex_count();
  const auto layout = gfx::decode_vertex_format(Anemone::kBatchFormat);
  ASSERT_TRUE(layout);
  const std::vector<std::uint8_t>& bytes = anemone.batch_vertices().bytes();
  ASSERT_EQ(bytes.size(), 3u * vertices * layout->stride);
  // The prism adds its upper ring last, so the final vertex belongs to it.
  const std::uint32_t top = vertices - 1;  // a vertex of the upper ring
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::uint8_t* vertex = bytes.data() + (k * vertices + top) * layout->stride;
    EXPECT_EQ(vertex[layout->indices_offset], anemone.hand_weights()[top].bones[0] + 6 * k);
    std::uint16_t index = 0;
    // Indices are 16-bit; copy k starts k times the hand's index count in, and each of its indices
    // is raised by k times the vertex count.
    std::memcpy(&index, anemone.batch_indices().bytes().data() + (k * anemone.hand()->index_count) * 2, 2);
    EXPECT_EQ(index, anemone.hand()->vertex_index(0) + k * vertices);
  }
}

TEST(AnemoneBuild, MissingPartsLeaveASafeAnemone) {
  struct Case {
    const char* name;
    AnemoneMesh mesh;
    std::size_t tentacles;
    std::uint32_t batch;
  };
  // A missing hand leaves tentacles simulated but an empty batch; a flat hand of height 0 must
  // still give a finite inverse height; no roots and no base give no tentacles; a base gives four
  // roots from its corners.
  const std::vector<Case> cases = {
      {"no hand: simulated, not drawn", {ring_data(3), 1.0f, false}, 3, 0},
      {"a flat hand", {ring_data(3), 0.0f}, 3, 3},
      {"no roots and no base: no tentacles", {ring_data(0)}, 0, 3},
      {"roots from the base's corners", {ring_data(0), 1.0f, true, true}, 4, 3},
  };
  for (const Case& c : cases) {
    base::CrtRandom random(2);
    Anemone anemone(anemone_mesh(c.mesh), base::translation(1, 2, 3), model::kKindActinia, random);
    EXPECT_EQ(anemone.tentacles().tentacle_count(), c.tentacles) << c.name;
    EXPECT_EQ(anemone.batch_size(), c.batch) << c.name;
    EXPECT_TRUE(std::isfinite(anemone.inverse_hand_height())) << c.name;
    ASSERT_EQ(anemone.parts().size(), 1u) << c.name << ": only the body draws as a part";
    EXPECT_EQ(anemone.parts()[0].node->name, "body") << c.name;
    anemone.add_contact_sphere({false, 0.4f, {1, 2.5f, 3}});
    // Thirty frames at 1/30 s with a contact sphere near the tentacles; every particle must stay
    // finite.
    for (int frame = 0; frame < 30; ++frame) anemone.update(1.0f / 30.0f);
    for (const model::Particle& p : anemone.tentacles().particles()) EXPECT_TRUE(finite(p.position)) << c.name;
  }
  // The base's corners: exactly equal positions make one root, its
  // direction the mean normal as it is.
  base::CrtRandom random(2);
  // The base's six vertices sit at four places. (0,0,0) appears with normals (0,1,0) and (1,0,0),
  // so its direction is their mean (0.5, 0.5, 0), left unnormalized; (1,0,0) appears once, with
  // (0,1,0).
  Anemone anemone(anemone_mesh({ring_data(0), 1.0f, true, true}), base::identity(), model::kKindActinia, random);
  ASSERT_EQ(anemone.data().roots.size(), 4u);
  EXPECT_TRUE(near(anemone.data().roots[0].position, {0, 0, 0}));
  EXPECT_TRUE(near(anemone.data().roots[0].direction, {0.5f, 0.5f, 0}));
  EXPECT_TRUE(near(anemone.data().roots[2].direction, {0, 1, 0}));
}

TEST(AnemoneBounds, ReachBoxSphereAndScale) {
  AnemoneParams params;
  params.slack = 0.25f;
  const auto mesh = anemone_mesh({ring_data(4, params), 2.0f});
  // Scaled by 3 and moved: the sphere is in the world.
  const base::Matrix placement = base::scaling(3, 3, 3) * base::translation(10, 0, -5);
  Anemone anemone(mesh, placement, model::kKindActinia);
  // Body box (-1, -0.5, -1)..(1, 0.5, 1); reach 2 x 1.25 = 2.5.
  EXPECT_TRUE(near(anemone.reach_box().min, {-3.5f, -0.5f, -3.5f}));
  EXPECT_TRUE(near(anemone.reach_box().max, {3.5f, 0.5f - 2.0f + 2.5f, 3.5f}));
  EXPECT_TRUE(near(anemone.bounding_centre(), {10, 0.75f, -5}, 1e-4f));
  EXPECT_NEAR(anemone.bounding_radius(), 3.0f * std::sqrt(3.5f * 3.5f * 2 + 0.75f * 0.75f), 1e-3f);
  EXPECT_NEAR(anemone.inverse_scale(), 1.0f / 3.0f, 1e-6f);

  // A zero scale gives an inverse scale of 0, not infinity, and an update with a sphere must still
  // leave every particle finite.
  Anemone flat(mesh, base::scaling(0, 0, 0), model::kKindActinia);
  EXPECT_EQ(flat.inverse_scale(), 0.0f) << "a node of scale 0 divides by nothing";
  flat.add_contact_sphere({false, 1.0f, {0, 0, 0}});
  flat.update(0.02f);
  for (const model::Particle& p : flat.tentacles().particles()) EXPECT_TRUE(finite(p.position));
}

TEST(AnemoneUpdate, SpheresPushTentaclesInModelSpaceThenGo) {
  // One tentacle standing on the origin, the anemone scaled by 4 at x 100.
  AnemoneData data = ring_data(0);
  data.roots.push_back({{0, 0, 0}, {0, 1, 0}});
  // No jitter, so the single tentacle stands straight up the y axis.
  data.params.jitter_length = 0.0f;
  base::CrtRandom random(6);
  Anemone anemone(anemone_mesh({data, 1.0f}), base::scaling(4, 4, 4) * base::translation(100, 0, 0),
                  model::kKindActinia, random);
  model::water_current().setup();
  const Vec3 middle = anemone.tentacles().particles()[3].position;  // about (0, 0.41, 0)

  // A sphere of world radius 0.8 around the middle particle's world place:
  // radius 0.2 in model space.
  anemone.add_contact_sphere({false, 0.8f, base::transform_coord(middle + Vec3{0.05f, 0, 0}, anemone.world())});
  // This sphere is at model x (-50 - 100) / 4 = -37.5, far from the tentacle.
  anemone.add_contact_sphere({false, 0.8f, {-50, 0, 0}});
  anemone.update(1.0f / 60.0f);
  EXPECT_TRUE(anemone.contact_spheres().empty()) << "the spheres last one frame";
  const Vec3 pushed = anemone.tentacles().particles()[3].position;
  // After one frame the particle lies at least the model radius 0.2 from the sphere's centre, to
  // within 0.2 percent.
  EXPECT_GE(base::length(pushed - (middle + Vec3{0.05f, 0, 0})), 0.2f * 0.998f);
  EXPECT_GT(anemone.tentacles().tentacles()[0].hit, 0.0f);
}

}  // namespace
