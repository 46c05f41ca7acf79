// Part controls and their per-owner instances: the deformer list, part
// numbers from names, the hinge pulse and the held fin, box waves, morph
// key sequences, the eyes, and the cache of deformer sets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/maths_expect.h"
#include "model/deformer_list.h"
#include "model/deformer_set.h"
#include "model/mesh_builder.h"
#include "model/morph_group.h"
#include "model/part_instances.h"
#include "platform/vertex_format.h"

namespace {

using base::Vec3;
using model::ControlType;

// position_in assumes that vertices of this format take 32 bytes each, with the position in the
// first 12.
constexpr std::uint32_t kFormat = gfx::fvf::kXyz | gfx::fvf::kNormal | gfx::fvf::tex_count(1);
// Radians per degree (pi / 180). It turns the hinge's 90-degree full beat into the radians that
// atan2 returns.
constexpr float kDegrees = 0.017453292f;

// Little-endian words of a parameter record.
struct Record {
  std::vector<std::uint8_t> bytes;
  // Each word goes in lowest byte first, so 0x4 becomes 04 00 00 00. Returning *this lets writes
  // chain, as in Record().u(...).f(...).
  Record& u(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Stores the float's bit pattern unchanged, so 2.0f becomes the word 0x40000000.
  Record& f(float v) { return u(std::bit_cast<std::uint32_t>(v)); }
  // Writes three floats in x, y, z order, 12 bytes in all.
  Record& v3(const Vec3& v) { return f(v.x).f(v.y).f(v.z); }
};

// One deformer-list entry as deformer_list writes it: the name of the frame it controls, a control
// type code, a part number and the raw parameter record.
struct Entry {
  std::string frame;
  std::uint8_t type;
  std::uint8_t part;
  std::vector<std::uint8_t> record;
};

// Layout: a 4-byte entry count, then for each entry a 1-byte name length, the name, the type byte,
// the part byte, a 4-byte record length and the record. For example, {"a", 1, 0, {}} takes 1 + 1 +
// 1 + 1 + 4 = 8 bytes.
std::vector<std::uint8_t> deformer_list(const std::vector<Entry>& entries) {
  Record out;
  out.u(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    // The length is a single byte, so names here stay under 256 characters.
    out.bytes.push_back(static_cast<std::uint8_t>(e.frame.size()));
    out.bytes.insert(out.bytes.end(), e.frame.begin(), e.frame.end());
    out.bytes.push_back(e.type);
    out.bytes.push_back(e.part);
    out.u(static_cast<std::uint32_t>(e.record.size()));
    out.bytes.insert(out.bytes.end(), e.record.begin(), e.record.end());
  }
  return out.bytes;
}

// A frame of the given vertices (one triangle fan, normals along +z).
std::unique_ptr<model::MeshNode> frame_of(const std::string& name, const std::vector<Vec3>& points) {
  model::GeometryBuilder builder(kFormat);
  builder.begin_subset(model::plain_material({1, 1, 1, 1}));
  for (const Vec3& p : points) builder.add_vertex(p, {0, 0, 1});
  // Fan triangles (0, i, i + 1): four points give (0, 1, 2) and (0, 2, 3), and fewer than three
  // points give no triangle.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) builder.add_triangle(0, i, i + 1);
  return builder.build(name);
}

// A model: a root without geometry whose children are the frames, with the
// deformer list as its "DEFO" tag.
std::shared_ptr<model::MeshNode> model_of(std::vector<std::unique_ptr<model::MeshNode>> frames,
                                          const std::vector<Entry>& entries) {
  auto root = std::make_shared<model::MeshNode>();
  root->name = "Model";
  root->is_root = true;
  // slot points at the link still to be filled: first the root's first_child, then each new
  // frame's next_sibling, so the frames form a sibling chain in the order given.
  std::unique_ptr<model::MeshNode>* slot = &root->first_child;
  for (auto& frame : frames) {
    *slot = std::move(frame);
    slot = &(*slot)->next_sibling;
  }
  root->index_tree();
  // Only the root carries the list; the frames themselves get no tag.
  root->tag = model::NodeTag{model::tag_code("DEFO"), deformer_list(entries)};
  return root;
}

// One owner of a model with a single frame and a single control; a morph
// group for the frame is added before the owner attaches.
struct OneFrame {
  // The group is bound to the single frame by its handle and pushed onto the model before attach,
  // so attach already sees it. part defaults to 0.
  OneFrame(const std::string& frame, const std::vector<Vec3>& points, std::uint8_t type,
           std::vector<std::uint8_t> record, std::optional<model::MorphGroup> group = std::nullopt,
           std::uint8_t part = 0) {
    std::vector<std::unique_ptr<model::MeshNode>> frames;
    frames.push_back(frame_of(frame, points));
    mesh = model_of(std::move(frames), {{frame, type, part, std::move(record)}});
    if (group) {
      group->owner = mesh->first_child->handle();
      mesh->morph_groups.push_back(*group);
    }
    parts.attach(mesh, cache);
  }
  // Asks the cache for this model's set. at(0) is the only entry's control and throws
  // std::out_of_range if that entry was dropped.
  const model::PartControl& control() { return cache.acquire(mesh)->controls().at(0); }

  // Members are built in declaration order, so random exists before parts is constructed with it.
  model::DeformerCache cache;
  base::CrtRandom random{1};
  model::PartInstances parts{random};
  std::shared_ptr<model::MeshNode> mesh;
};

// Four points strung along -z: vertex 0 lies nearest the root at z = -1 and vertex 3 is the rear
// edge at z = -3. y runs from -1 to 1 and x is 0 throughout.
const std::vector<Vec3> kTail = {{0, 0, -1}, {0, 1, -2}, {0, -1, -2}, {0, 0, -3}};
// One triangle. The morph tests move vertex 0 and vertex 2 of it.
const std::vector<Vec3> kLips = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};

Vec3 position_in(std::span<const std::uint8_t> bytes, std::uint32_t vertex) {
  Vec3 p;
  // The position is the first 12 bytes of each 32-byte vertex, so vertex 3 starts at byte 96.
  std::memcpy(&p, bytes.data() + std::size_t{vertex} * 32, sizeof p);
  return p;
}

bool all_finite(std::span<const std::uint8_t> bytes) {
  // Every whole 4-byte word is read as a float, normals and texture coordinates included. A tail
  // shorter than 4 bytes is not read.
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    float v = 0.0f;
    std::memcpy(&v, bytes.data() + at, 4);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

TEST(Deformers, PartNumbersComeFromTheFirstTextTheNameHolds) {
  struct Case {
    const char* name;
    std::uint8_t part;
  };
  // The expectations show that matching is case-sensitive ("Mouth" gives 0) and that "fin" alone
  // and the empty name give 0. They also show that "mouth_pel" keeps mouth's 2 rather than
  // pelvic's 3.
  const Case cases[] = {
      {"mouth", 2},     {"mouth_pel", 2}, {"pelvic", 3},  {"fin_per", 4}, {"dorsal", 5}, {"tail", 6},
      {"abfin", 7},     {"abdomen", 5},   {"pyloric", 8},   {"eyes", 1},    {"face", 9},    {"Mouth", 0},  {"fin", 0},
      {"", 0},          {"dopel", 5},     {"tapy", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(model::part_from_name(c.name), c.part) << c.name;
}

TEST(Deformers, TheListSkipsUnknownTypesAndStopsWhereItIsCutShort) {
  // Entry "b" has type 7, which the reader passes over and then goes on. Entry "c" is kept with
  // its type, part and one-byte record.
  std::vector<std::uint8_t> data = deformer_list({{"a", 1, 0, {}}, {"b", 7, 0, {1, 2}}, {"c", 2, 4, {9}}, {"d", 3, 0, {}}});
  data.resize(data.size() - 2);  // "d" runs past the end
  const std::vector<model::DeformerEntry> entries = model::read_deformer_list(data);
  // Dropping two bytes cuts into d's 4-byte record length, so only a and c remain.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].frame, "a");
  EXPECT_EQ(entries[1].frame, "c");
  EXPECT_EQ(entries[1].type, ControlType::Hinge);
  EXPECT_EQ(entries[1].part, 4);
  EXPECT_EQ(entries[1].record, (std::vector<std::uint8_t>{9}));
  // An empty buffer has no count word and gives no entries.
  EXPECT_TRUE(model::read_deformer_list({}).empty());
}

TEST(Deformers, ShortRecordsKeepTheDefaultsAndMissingFramesAreLeftOut) {
  const std::vector<Entry> entries = {
      {"fin", 2, 0, Record().u(0x4).f(2.0f).bytes},  // flags and frequency only
      {"nowhere", 1, 0, {}},
      {"fin", 3, 0, std::vector<std::uint8_t>(40, 0)},  // longer than a morph record
  };
  std::vector<std::unique_ptr<model::MeshNode>> frames;
  frames.push_back(frame_of("fin", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  const auto mesh = model_of(std::move(frames), entries);
  // Built straight from the model, with no cache or owner.
  const model::DeformerSet set(mesh);
  // The "nowhere" entry names no frame in the model, so two controls remain.
  ASSERT_EQ(set.controls().size(), 2u);
  const model::ControlRecord& hinge = set.controls()[0].record();
  EXPECT_EQ(hinge.f(model::hinge::kFrequency), 2.0f);
  // The axis, wave number and full-beat angle were never written; they read back as the defaults
  // 1, 0.04 and 90.
  EXPECT_EQ(hinge.u(model::hinge::kAxis), 1u);
  EXPECT_FLOAT_EQ(hinge.f(model::hinge::kWaveNumber), 0.04f);
  EXPECT_FLOAT_EQ(hinge.f(model::hinge::kUpFull), 90.0f);
  EXPECT_EQ(set.controls()[1].record().u(model::morph::kFlags), 0u) << "the first 24 bytes are taken";
  EXPECT_FALSE(set.controls()[1].active()) << "a morph without a group moves nothing";
}

// --- hinge

// A hinge about y through the origin over a frame whose vertex 1 lies at
// the bottom of its box (share 0), one unit out along +x: with weight 1 and
// down angles of 0 at rest and 90 at full beat, that vertex turns by 90 x
// pulse degrees, which gives the pulse back.
struct HingeRig {
  // Frame "pectoral" with type 2 (a hinge) and part 3. The empty braces leave out the morph group.
  explicit HingeRig(float frequency, float wave_number = 0.0f)
      : owner("pectoral", {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {2, 2, 1}}, 2, record(frequency, wave_number).bytes, {}, 3) {}
  // Flags 0x5, the frequency, axis 1, the wave number and the four angles, followed by three
  // vectors. Rest angles of 0 and full-beat angles of 90 make vertex 1 turn by exactly 90 times
  // the pulse.
  static Record record(float frequency, float wave_number) {
    return Record()
                              .u(0x5)
                              .f(frequency)
                              .u(1)
                              .f(wave_number)
                              .f(0.0f)    // up at rest
                              .f(0.0f)    // down at rest
                              .f(90.0f)   // up at full beat
                              .f(90.0f)   // down at full beat
                              .v3({0, 0, -1})
                              .v3({2, 2, 1})
                              .v3({0, 0, 0});
  }
  // The rig has a single hinge control, so its instance is the first.
  model::PartInstance& fin() { return owner.parts.instances()[0]; }
  // Steps of dt until `time` units passed; the pulse the vertex shows.
  float run(float time, float dt = 0.125f) {
    // Time carries over between calls. The 1e-4 margin keeps float rounding from adding a step:
    // with dt 0.125, a time of 0.5 makes exactly four updates.
    for (float t = 0.0f; t < time - 1e-4f; t += dt) owner.parts.update(dt);
    const Vec3 p = position_in(owner.parts.frame_bytes(0), 1);
    // atan2 of |z| over x is the angle vertex 1 has turned away from +x, whichever way it turns.
    // Dividing by 90 degrees in radians gives the pulse, so (0, 0, -1) reads as 1.
    return std::atan2(std::fabs(p.z), p.x) / (90.0f * kDegrees);
  }

  OneFrame owner;
};

TEST(Deformers, AHingeBeatsWithAPulseFlatInTheMiddleOfEachBeat) {
  struct Case {
    float frequency;
    float time;
    float pulse;
  };
  // The expected pulses fit 1 - 32 d^5, where d is the distance from the beat's middle as a
  // fraction of the beat. At frequency 1 and time 0.125, d = 0.375 and 32 x 0.375^5 = 0.2373,
  // giving 0.7627. At a beat's end d = 0.5 and the pulse is 0.
  const Case cases[] = {
      {1.0f, 0.5f, 1.0f},         // the middle of the first beat
      {1.0f, 0.25f, 0.96875f},    // 1 - 32 x 0.25^5: still nearly open
      {1.0f, 0.125f, 0.76269531f},  // 1 - 32 x 0.375^5
      {1.0f, 1.0f, 0.0f},         // the end of a beat
      {1.0f, 1.875f, 0.76269531f},
      {0.5f, 1.0f, 1.0f},         // frequency 0.5 beats every 2 units
      {0.5f, 2.0f, 0.0f},
      {0.5f, 3.0f, 1.0f},
  };
  for (const Case& c : cases) {
    HingeRig rig(c.frequency);
    // Each case gets a fresh rig, so run starts from time 0.
    EXPECT_NEAR(rig.run(c.time), c.pulse, 2e-3f) << "frequency " << c.frequency << " at " << c.time;
  }
}

TEST(Deformers, AHeldFinSettlesWithinOneBeatAndBlendsBackWhenReleased) {
  HingeRig rig(0.5f);  // one beat lasts 2 units
  // Time 1 is the middle of the first 2-unit beat, where the pulse is 1.
  EXPECT_NEAR(rig.run(1.0f), 1.0f, 2e-3f);
  // A transition as long as the period, 2 units here, makes the blend last one beat. Mode -0.5
  // asks for the held pose checked below.
  rig.fin().transition = rig.fin().control().period();
  rig.fin().mode = -0.5f;
  // Half way through the blend, at a beat's end, the fin is partly open.
  EXPECT_GT(rig.run(1.0f), 0.2f);
  // The time is now 3, so the 2-unit blend that started at time 1 has run its course.
  rig.run(1.0f);
  EXPECT_EQ(rig.fin().transition, 0.0f) << "settled within one beat";
  // Held, it shows 1 - 0.5 x pulse: half open in a beat's middle, open at
  // its end.
  EXPECT_NEAR(rig.run(2.0f), 0.5f, 2e-3f);
  // This run ends at time 6, the end of a beat, where the pulse is 0 and the held fin shows 1.
  EXPECT_NEAR(rig.run(1.0f), 1.0f, 2e-3f);
  // Released, it beats freely again one beat later: closed at a beat's end.
  rig.fin().transition = rig.fin().control().period();
  rig.fin().mode = 1.0f;
  // The time is now 8, the end of a beat, where a free fin would show 0.
  EXPECT_GT(rig.run(2.0f), 0.0f) << "still blending back";
  // At time 10 the blend is over and the fin shows closed at the beat's end.
  EXPECT_NEAR(rig.run(2.0f), 0.0f, 2e-3f);
}

TEST(Deformers, AHingeWithoutFrequencyStaysAtRestWithoutNotANumber) {
  // Each frequency is driven through a blend toward the held mode for 3 units, and every float of
  // the frame must stay finite.
  for (float frequency : {0.0f, -1.0f, std::nanf("")}) {
    HingeRig rig(frequency);
    rig.fin().transition = 1.0f;
    rig.fin().mode = -0.5f;
    rig.run(3.0f);
    EXPECT_TRUE(all_finite(rig.owner.parts.frame_bytes(0))) << frequency;
  }
}

// --- box wave

TEST(Deformers, BoxWavesWithNothingToRunOverWriteNoNotANumber) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> record;
    bool active;
  };
  // Each record holds six floats, then three axis words, then optionally two vectors; an empty
  // record leaves every field at its default. A main axis of 3 or a wave axis of 0x80000000 makes
  // the control inactive. The other records stay active even with zero lengths or a flat box.
  const std::vector<Case> cases = {
      {"the default record (all 0)", {}, true},
      {"sizes without lengths", Record().f(0.5f).f(1.0f).f(0.0f).f(2.0f).f(3.0f).f(1.0f).u(2).u(1).u(0).bytes, true},
      {"a negative shear over a flat box",
       Record().f(-0.5f).f(1.0f).f(0.0f).f(2.0f).f(3.0f).f(1.0f).u(0).u(1).u(2).v3({}).v3({}).bytes, true},
      {"a main axis of 3", Record().f(0).f(0).f(1.0f).f(1.0f).f(1.0f).f(1.0f).u(3).u(0).u(0).bytes, false},
      {"a wave axis far out", Record().f(0).f(0).f(1.0f).f(1.0f).f(1.0f).f(1.0f).u(0).u(0).u(0x80000000u).bytes,
       false},
  };
  for (const Case& c : cases) {
    OneFrame tail("tail", kTail, 1, c.record);
    EXPECT_EQ(tail.control().active(), c.active) << c.what;
    // An inactive control makes no instance.
    EXPECT_EQ(tail.parts.instances().size(), c.active ? 1u : 0u) << c.what;
    // Fifty steps of 0.1 run the wave for 5 units, and every frame there is must hold only finite
    // floats.
    for (int i = 0; i < 50; ++i) tail.parts.update(0.1f);
    for (std::size_t f = 0; f < tail.parts.frame_count(); ++f) {
      EXPECT_TRUE(all_finite(tail.parts.frame_bytes(f))) << c.what;
    }
  }
}

TEST(Deformers, ABoxWaveMovesItsPartAlongTheWaveAxisMostWhereItFallsOffLeast) {
  // Main and falloff axis z, waving along x: strongest at the box's minimum z.
  const Record record = Record()
                            .f(0.0f)   // second ratio
                            .f(-1.0f)  // falloff ratio
                            .f(2.0f)   // main length
                            .f(0.5f)   // wave size
                            .f(1.0f)   // speed
                            .f(1.0f)   // half waves per length
                            .u(2)
                            .u(2)
                            .u(0)
                            .v3({0, -1, -3})
                            .v3({0, 1, -1});
  // The two vectors equal kTail's bounds, so the rear vertex 3 lies at the box's minimum z.
  OneFrame tail("tail", kTail, 1, record.bytes);
  // One update of 1 unit at speed 1 makes the expected x of vertex 3 equal 0.5 x sin(1), about
  // 0.4207.
  tail.parts.update(1.0f);
  const std::span<const std::uint8_t> moved = tail.parts.frame_bytes(0);
  EXPECT_NEAR(position_in(moved, 0).x, 0.0f, 1e-6f) << "no movement at the root of the tail";
  // The rear edge, at the box's minimum z: phase 0, the full wave size.
  EXPECT_NEAR(position_in(moved, 3).x, std::sin(1.0f) * 0.5f, 1e-5f);
  EXPECT_EQ(position_in(tail.mesh->first_child->vertices.bytes(), 3).x, 0.0f) << "the model's own vertices stay";
}

// --- morph

TEST(Deformers, MorphsPlayTheirKeysThereAndBack) {
  struct Case {
    std::size_t targets;
    std::uint32_t flags;
    std::size_t play;
    std::vector<std::uint16_t> keys;
  };
  // With flags 0x10000, target 1 of four walks 0 to 3 and back, while target 2 gives {0, 2, 0}.
  // Flags 0 go straight to the target and back. Target 0, target 4 of four and a one-target group
  // give no keys.
  const Case cases[] = {
      {4, 0x10000, 1, {0, 1, 2, 3, 2, 1, 0}},
      {4, 0x10006, 1, {0, 1, 2, 3, 2, 1, 0}},
      {4, 0x0, 1, {0, 1, 0}},
      {4, 0x10000, 2, {0, 2, 0}},
      {2, 0x10000, 1, {0, 1, 0}},
      {4, 0x10000, 0, {}},
      {4, 0x10000, 4, {}},
      {1, 0x10000, 1, {}},
  };
  for (const Case& c : cases) {
    model::MorphGroup group;
    group.name = "lips";
    group.vertex_indices = {0, 1, 2};
    // Point 0 is vertex 0 and point 1 covers vertices 1 and 2, so a target moves vertex 2 just as
    // it moves vertex 1.
    group.point_sizes = {1, 2};
    for (std::size_t t = 0; t < c.targets; ++t) {
      const float f = static_cast<float>(t);
      // Target t moves point 0 to (t, 0, 0) and point 1 to (0, t, 0), so the written position
      // names the target.
      group.frames.push_back({{f, 0, 0}, {0, f, 0}});
    }
    // Type 3 on part 2 with a 24-byte record: the flags word, then 6.0, which segment divides
    // among the steps between keys, then four more floats.
    OneFrame lips("lips", kLips, 3, Record().u(c.flags).f(6.0f).f(1).f(1).f(0.5f).f(0.5f).bytes, group, 2);
    model::PartInstances& parts = lips.parts;
    ASSERT_EQ(parts.instances().size(), 1u);
    model::PartInstance& morph = parts.instances()[0];
    morph.play_target(c.play);
    const std::vector<std::uint16_t> keys(morph.keys().begin(), morph.keys().end());
    EXPECT_EQ(keys, c.keys) << c.targets << " targets, flags " << c.flags << ", target " << c.play;
    if (keys.empty()) {
      EXPECT_EQ(morph.segment, 0.0f) << "stopped";
      parts.update(1.0f);
      continue;
    }
    // Seven keys make six steps of 6 / 6 = 1 each. Three keys make two steps of 3 each.
    EXPECT_FLOAT_EQ(morph.segment, 6.0f / static_cast<float>(keys.size() - 1));
    // Played through, it holds at the middle key with that target written.
    morph.hold = 0.0f;
    bool held = false;
    // Up to 200 steps of 0.05 give 10 units, more than the 6 units the play takes.
    for (int frame = 0; frame < 200 && !held; ++frame) {
      parts.update(0.05f);
      held = morph.holding_middle();
    }
    ASSERT_TRUE(held);
    // keys[size / 2] is the middle key: index 3 of seven keys is target 3, and index 1 of three
    // keys is the played target.
    const float middle = static_cast<float>(keys[keys.size() / 2]);
    EXPECT_TRUE(base_test::near(position_in(parts.frame_bytes(0), 0), {middle, 0, 0}));
    EXPECT_TRUE(base_test::near(position_in(parts.frame_bytes(0), 2), {0, middle, 0})) << "every vertex of a point";
  }
}

TEST(Deformers, AMouthOpensHoldsClosesAndStopsUnlessItLoops) {
  for (std::uint32_t flags : {0x2u, 0x6u}) {
    model::MorphGroup group;
    group.name = "lips";
    group.vertex_indices = {0};
    group.point_sizes = {1};
    // Target 0 is the rest position and target 1 moves vertex 0 down by 1, so opening() reads -y
    // as how far the mouth is open.
    group.frames = {{{0, 0, 0}}, {{0, -1, 0}}};
    // One play lasts 1 unit (0.5 each way), holds 0.25.
    OneFrame lips("lips", kLips, 3, Record().u(flags).f(1.0f).f(1).f(1).f(0.25f).f(0.25f).bytes, group);
    model::PartInstances& parts = lips.parts;
    model::PartInstance& mouth = parts.instances()[0];
    mouth.hold = 0.0f;
    const auto opening = [&] { return -position_in(parts.frame_bytes(0), 0).y; };
    parts.update(0.25f);
    // At 0.25 units, half of the 0.5-unit opening, the expected opening is sin(0.5 x pi / 2),
    // about 0.7071: eased, not linear.
    EXPECT_NEAR(opening(), std::sin(0.5f * 1.5707964f), 1e-5f) << "eased half way open";
    // At 0.55 units the opening is complete and the 0.25-unit hold has begun.
    parts.update(0.3f);
    EXPECT_TRUE(mouth.holding_middle());
    EXPECT_NEAR(opening(), 1.0f, 1e-6f);
    parts.update(0.3f);  // the hold runs out
    // Twelve steps of 0.05 bring the time from 0.85 to 1.45, past 0.5 + 0.25 + 0.5 = 1.25, when
    // closing ends.
    for (int i = 0; i < 12; ++i) parts.update(0.05f);
    EXPECT_NEAR(opening(), 0.0f, 1e-6f) << "closed again";
    // The two runs differ only in flag 0x4: with it the morph starts over, and without it segment
    // drops to 0.
    if ((flags & 0x4u) == 0) {
      EXPECT_EQ(mouth.segment, 0.0f) << "stopped";
    } else {
      EXPECT_GT(mouth.segment, 0.0f) << "plays again";
    }
  }
}

// --- eyes

TEST(Deformers, EyesGlanceAboutTheirCentresAndStillEyesNeverMove) {
  // Every point has x >= 0, so there is no left eye.
  const std::vector<Vec3> right_only = {{1, 0, 0}, {2, 0, 0}, {1.5f, 1, 0}, {1.5f, 0, 1}};
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    Record record;
    bool moves;
  };
  // Each record is flags 0x4 followed by four floats. The last case sets all four to 0 and must
  // leave the frame untouched.
  const std::vector<Case> cases = {
      {"both eyes", {{-2, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.5f, 1, 0}}, Record().u(0x4).f(0.5f).f(0.5f).f(0.0f).f(0.1f), true},
      {"no left eye", right_only, Record().u(0x4).f(0.5f).f(0.5f).f(0.0f).f(0.1f), true},
      {"no angles, no pause", right_only, Record().u(0x4).f(0.0f).f(0.0f).f(0.0f).f(0.0f), false},
  };
  for (const Case& c : cases) {
    OneFrame eyes("eyes", c.points, 4, c.record.bytes);
    model::PartInstances& parts = eyes.parts;
    const model::PartControl& control = eyes.control();
    std::vector<Vec3> left;
    std::vector<Vec3> right;
    // The points are split on the sign of x, and the control's centres are checked against the
    // means of the two sides. An empty side has the zero vector as its mean.
    for (const Vec3& p : c.points) (p.x < 0.0f ? left : right).push_back(p);
    EXPECT_TRUE(base_test::near(control.left_centre(), model::mean_position(left))) << c.what;
    EXPECT_TRUE(base_test::near(control.right_centre(), model::mean_position(right))) << c.what;
    // A copy of the frame taken before 2 units of updates; any changed byte counts as movement.
    const std::vector<std::uint8_t> before(parts.frame_bytes(0).begin(), parts.frame_bytes(0).end());
    for (int i = 0; i < 40; ++i) parts.update(0.05f);
    EXPECT_TRUE(all_finite(parts.frame_bytes(0))) << c.what;
    const bool moved = !std::equal(before.begin(), before.end(), parts.frame_bytes(0).begin());
    EXPECT_EQ(moved, c.moves) << c.what;
  }
}

// --- sets and owners

TEST(Deformers, OwnersOfOneModelShareItsSetButNotTheirVertices) {
  model::DeformerCache cache;
  // Builds the same two-frame model on each call: a tail with a box wave and a static body.
  const auto make = [] {
    std::vector<std::unique_ptr<model::MeshNode>> frames;
    frames.push_back(frame_of("tail", {{0, 0, -1}, {0, 1, -2}, {0, -1, -2}, {0, 0, -3}}));
    frames.push_back(frame_of("body", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}));
    const Record wave = Record().f(0).f(0).f(2.0f).f(0.5f).f(1.0f).f(1.0f).u(2).u(2).u(0).v3({0, -1, -3}).v3({0, 1, -1});
    return model_of(std::move(frames), {{"tail", 1, 0, wave.bytes}, {"body", 0, 0, {}}});
  };
  std::shared_ptr<model::MeshNode> mesh = make();
  base::CrtRandom random(1);
  model::PartInstances first(random);
  model::PartInstances second(random);
  first.attach(mesh, cache);
  second.attach(mesh, cache);
  // Both owners hold the one set the cache built for this model.
  EXPECT_EQ(first.set(), second.set());
  EXPECT_EQ(cache.live(), 1u);
  EXPECT_EQ(first.instances().size(), 1u) << "a static control makes no instance";
  // Only the tail gets its own vertex copy.
  ASSERT_EQ(first.frame_count(), 1u);
  EXPECT_EQ(first.vertices_of(mesh->find("body")->handle()), nullptr) << "nothing writes the body";

  first.update(0.7f);
  const std::uint32_t tail = mesh->find("tail")->handle();
  // After 0.7 units, the rear vertex of the first owner's tail has moved off x = 0.
  EXPECT_NE(position_in(first.vertices_of(tail)->bytes(), 3).x, 0.0f);
  EXPECT_EQ(position_in(second.vertices_of(tail)->bytes(), 3).x, 0.0f) << "the other owner's tail stays";
  EXPECT_EQ(position_in(mesh->find("tail")->vertices.bytes(), 3).x, 0.0f) << "the model's stays";

  // The set keeps its model; once its owners are gone, so is the set, and
  // a model loaded again gets a set of its own.
  first.clear();
  second.clear();
  mesh.reset();
  // Once both owners are cleared and the model is released, the cache holds no set.
  EXPECT_EQ(cache.live(), 0u);
  std::shared_ptr<model::MeshNode> again = make();
  // A new model object gets a new set, and that set refers back to it.
  const std::shared_ptr<const model::DeformerSet> fresh = cache.acquire(again);
  EXPECT_EQ(fresh->model(), again);
  EXPECT_EQ(cache.live(), 1u);
}

TEST(MorphGroups, WritesFollowTheStrideAndFrameHelpersHandleEmptyFrames) {
  model::MorphGroup group;
  group.vertex_indices = {4, 5, 9, 300};
  group.point_sizes = {2, 1, 3};  // the last point runs past the indices
  group.set_stride(32);
  // Each write is a point and a byte offset, vertex index x stride. Point 0 covers vertices 4 and
  // 5 (128 and 160) and point 1 covers vertex 9 (288). Point 2 covers only vertex 300 (9600),
  // since two of its three entries fall past the list.
  const std::vector<model::MorphGroup::Write> expected = {{0, 128}, {0, 160}, {1, 288}, {2, 9600}};
  EXPECT_EQ(group.writes, expected);
  group.writes.clear();
  group.set_stride(32);
  EXPECT_TRUE(group.writes.empty()) << "the same stride rebuilds nothing";
  // A new stride rebuilds all four writes.
  group.set_stride(40);
  EXPECT_EQ(group.writes.size(), 4u);

  EXPECT_EQ(model::mean_position({}), Vec3{});
  const std::vector<Vec3> frame = {{1, -4, 2}, {-3, 2, 0.5f}, {2, 1, -1}};
  // The mean is (1 - 3 + 2, -4 + 2 + 1, 2 + 0.5 - 1) / 3 = (0, -1/3, 0.5).
  EXPECT_TRUE(base_test::near(model::mean_position(frame), {0, -1.0f / 3.0f, 0.5f}));
  // The box takes the least and greatest value of each coordinate separately.
  const model::Box box = model::frame_box(frame);
  EXPECT_EQ(box.min, (Vec3{-3, -4, -1}));
  EXPECT_EQ(box.max, (Vec3{2, 2, 2}));
  // Here axis 1 returns the point with the greatest x and axis 2 the point with the greatest y,
  // while axis 3 returns the zero vector.
  EXPECT_EQ(model::extreme_on_axis(frame, 1), (Vec3{2, 1, -1}));
  EXPECT_EQ(model::extreme_on_axis(frame, 2), (Vec3{-3, 2, 0.5f}));
  EXPECT_EQ(model::extreme_on_axis(frame, 3), Vec3{});

  const std::unique_ptr<model::MeshNode> node = frame_of("lips", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  model::MorphGroup on_node;
  on_node.vertex_indices = {2, 7};
  // Index 2 reads the +z normal that frame_of gave it.
  const std::vector<Vec3> normals = model::read_normals(*node, on_node);
  EXPECT_EQ(normals, (std::vector<Vec3>{{0, 0, 1}, {0, 0, 0}})) << "an index past the vertices reads (0, 0, 0)";
}

}  // namespace
