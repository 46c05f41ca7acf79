/*
 * Builds three kinds of coral mesh from parameter structs, each with its own painted texture:
 * branching corals grown as recursive tapered tubes, sea fans drawn as a see-through picture on a
 * cupped grid, and clusters of hollow tube sponges. Every builder fills a Surface, which stores
 * vertices and sets each triangle's winding from an outward direction, then hands everything to
 * GeometryBuilder as one subset with one material. Shapes come from a Random seeded by the
 * parameters, so a seed gives the same mesh only while the order and number of random draws stay
 * the same. add_tube, across and fork_of supply the shared geometry.
 */
#include "forge/scenery/corals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "forge/scenery/noise.h"
#include "forge/scenery/random.h"
#include "model/mesh_builder.h"
#include "platform/vertex_format.h"

namespace forge::scenery {
namespace {

// One full turn in radians.
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
// Position, normal and one texture coordinate, matching the three arguments Surface::build passes
// to add_vertex.
constexpr std::uint32_t kFormat = gfx::fvf::kXyz | gfx::fvf::kNormal | gfx::fvf::tex_count(1);

// Collects vertices and triangles, turning each triangle so that its front
// (clockwise) side faces `outward`.
class Surface {
 public:
  // Normals are normalized here, so callers may pass radial or axis vectors of any length; the
  // returned index is what triangle and quad take.
  std::uint32_t vertex(const base::Vec3& p, const base::Vec3& n, const base::Vec2& uv) {
    positions_.push_back(p);
    normals_.push_back(base::normalize(n));
    uvs_.push_back(uv);
    return static_cast<std::uint32_t>(positions_.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const base::Vec3& outward) {
    // Only the sign of the face normal against outward matters, so a rough outward direction is
    // enough to pick the winding.
    const base::Vec3 face = base::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (base::dot(face, outward) >= 0.0f) {
      triangles_.insert(triangles_.end(), {a, b, c});
    } else {
      triangles_.insert(triangles_.end(), {a, c, b});
    }
  }
  // A quad of two triangles facing outward.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const base::Vec3& outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
  }
  const base::Vec3& position(std::uint32_t i) const { return positions_[i]; }

  // Vertices go to the builder in the order vertex() numbered them, so the stored triangle indices
  // stay valid.
  std::unique_ptr<model::MeshNode> build(const std::string& name, const model::Material& material) const {
    model::GeometryBuilder builder(kFormat);
    builder.begin_subset(material);
    for (std::size_t i = 0; i < positions_.size(); ++i) builder.add_vertex(positions_[i], normals_[i], uvs_[i]);
    for (std::size_t t = 0; t < triangles_.size(); t += 3)
      builder.add_triangle(triangles_[t], triangles_[t + 1], triangles_[t + 2]);
    return builder.build(name);
  }

 private:
  std::vector<base::Vec3> positions_;
  std::vector<base::Vec3> normals_;
  std::vector<base::Vec2> uvs_;
  std::vector<std::uint32_t> triangles_;
};

// Two unit vectors across a direction.
void across(const base::Vec3& axis, base::Vec3& side, base::Vec3& up) {
  // The helper is kept away from the axis so the cross product cannot vanish; with a unit axis, up
  // comes out unit because side is perpendicular to it.
  const base::Vec3 helper = std::abs(axis.y) < 0.9f ? base::Vec3{0, 1, 0} : base::Vec3{1, 0, 0};
  side = base::normalize(base::cross(helper, axis));
  up = base::cross(axis, side);
}

// A tapering tube from `from` along `axis`, its rings of `segments`
// vertices; v of the texture runs from v0 to v1. Closed with a rounded cap
// when `cap`.
void add_tube(Surface& surface, const base::Vec3& from, const base::Vec3& axis, float length, float r0, float r1,
              float v0, float v1, bool cap) {
  // Each ring has kSegments + 1 vertices, the first and last at the same place with u 0 and 1 so
  // the texture wraps; 3 stations give 4 rings, 32 vertices and 42 triangles.
  constexpr int kSegments = 7;
  constexpr int kStations = 3;
  base::Vec3 side;
  base::Vec3 up;
  across(axis, side, up);
  std::vector<std::uint32_t> rings;
  for (int s = 0; s <= kStations; ++s) {
    const float t = static_cast<float>(s) / kStations;
    const base::Vec3 centre = from + axis * (length * t);
    const float r = r0 + (r1 - r0) * t;
    for (int k = 0; k <= kSegments; ++k) {
      const float angle = kTurn * static_cast<float>(k) / kSegments;
      // radial is unit length and doubles as the vertex normal; the taper is not reflected in the
      // normals.
      const base::Vec3 radial = side * std::cos(angle) + up * std::sin(angle);
      rings.push_back(surface.vertex(centre + radial * r, radial, {static_cast<float>(k) / kSegments, v0 + (v1 - v0) * t}));
    }
  }
  const auto at = [&](int s, int k) { return rings[static_cast<std::size_t>(s * (kSegments + 1) + k)]; };
  for (int s = 0; s < kStations; ++s) {
    for (int k = 0; k < kSegments; ++k) {
      // Outward is taken at the middle angle of the segment, so it points out through the quad's
      // centre.
      const float angle = kTurn * (static_cast<float>(k) + 0.5f) / kSegments;
      const base::Vec3 outward = side * std::cos(angle) + up * std::sin(angle);
      surface.quad(at(s, k), at(s, k + 1), at(s + 1, k + 1), at(s + 1, k), outward);
    }
  }
  if (!cap) return;
  // The apex sits 0.8 of the tip radius past the last ring, rounding the end off.
  const base::Vec3 end = from + axis * (length + r1 * 0.8f);
  const std::uint32_t apex = surface.vertex(end, axis, {0.5f, v1});
  for (int k = 0; k < kSegments; ++k) surface.triangle(at(kStations, k), at(kStations, k + 1), apex, axis);
}

// A direction turned `angle` away from `axis` towards `around` radians.
base::Vec3 fork_of(const base::Vec3& axis, float angle, float around) {
  base::Vec3 side;
  base::Vec3 up;
  across(axis, side, up);
  const base::Vec3 out = side * std::cos(around) + up * std::sin(around);
  return base::normalize(axis * std::cos(angle) + out * std::sin(angle));
}

void grow(Surface& surface, Random& random, const BranchingCoral& coral, const base::Vec3& from,
          const base::Vec3& axis, float length, float radius, int generation) {
  // Texture v is split into forks + 1 equal bands by generation: with forks 3 the trunk gets 0 to
  // 0.25 and the tips 0.75 to 1, so coral_texture's base-to-tip blend follows branch depth.
  const bool last = generation >= coral.forks;
  const float v0 = static_cast<float>(generation) / static_cast<float>(coral.forks + 1);
  const float v1 = static_cast<float>(generation + 1) / static_cast<float>(coral.forks + 1);
  // Tips taper harder and are the only tubes capped.
  const float end_radius = radius * (last ? 0.55f : 0.72f);
  add_tube(surface, from, axis, length, radius, end_radius, v0, v1, last);
  if (last) return;
  const base::Vec3 end = from + axis * length;
  // Two children, or three with chance 0.45.
  const int children = 2 + (random.unit() < 0.45f ? 1 : 0);
  const float start = random.range(0.0f, kTurn);
  for (int c = 0; c < children; ++c) {
    // Children are spaced evenly around the parent's axis from a random start, each shifted by up
    // to 0.4 rad.
    const float around = start + kTurn * static_cast<float>(c) / static_cast<float>(children) + random.range(-0.4f, 0.4f);
    // Branches curve back towards upright as they grow, as corals reach for the light.
    base::Vec3 child = fork_of(axis, coral.spread * random.range(0.7f, 1.2f), around);
    child = base::normalize(child + base::Vec3{0, 0.35f, 0});
    // The child starts half its radius back inside the parent's last ring so the joint is hidden,
    // and begins at the parent's end radius so the widths meet.
    grow(surface, random, coral, end - axis * (end_radius * 0.5f), child, length * random.range(0.62f, 0.8f),
         end_radius, generation + 1);
  }
}

Picture coral_texture(const BranchingCoral& coral) {
  constexpr std::uint32_t kWidth = 64;
  constexpr std::uint32_t kHeight = 256;
  Picture picture(kWidth, kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / kHeight;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kWidth;
      // The colour moves from base to tip between v 0.25 and 0.95.
      base::Vec4 colour = mix(coral.base, coral.tip, smoothstep(0.25f, 0.95f, v));
      // Polyps: small pale cups in rows around the branch.
      const float cell_u = u * 10.0f;
      // Cells are 10 around and 40 along; odd columns shift half a cell, e.g. u 0.15 gives cell_u
      // 1.5, column 1, shifted by 0.5.
      const float cell_v = v * 40.0f + static_cast<float>(static_cast<int>(cell_u) % 2) * 0.5f;
      const float du = cell_u - std::floor(cell_u) - 0.5f;
      const float dv = cell_v - std::floor(cell_v) - 0.5f;
      // A cup is full within 0.18 of its cell's centre and gone by 0.32.
      const float cup = smoothstep(0.32f, 0.18f, std::sqrt(du * du + dv * dv));
      colour = mix(colour, shade(colour, 1.35f), cup * 0.6f);
      colour = shade(colour, 1.0f + 0.1f * fractal_noise({u * 6.0f, v * 20.0f, 1.0f}, 2, coral.seed, {6, 0, 0}));
      picture.at(x, y) = colour;
    }
  }
  return picture;
}

}  // namespace

std::unique_ptr<model::MeshNode> make_branching_coral(const BranchingCoral& coral) {
  Random random(coral.seed);
  Surface surface;
  // A few trunks from one foot, leaning apart.
  const int trunks = 3;
  for (int t = 0; t < trunks; ++t) {
    const float around = kTurn * static_cast<float>(t) / trunks + random.range(-0.3f, 0.3f);
    // Each trunk leans 0.2 to 0.45 rad from upright.
    const base::Vec3 axis = fork_of({0, 1, 0}, random.range(0.2f, 0.45f), around);
    // All trunks share one foot at y -0.5 and start at the coral's full radius as generation 0.
    grow(surface, random, coral, {0, -0.5f, 0}, axis, coral.length * random.range(0.8f, 1.0f), coral.radius, 0);
  }
  return surface.build(coral.name, textured_material(coral.name + ".png", coral_texture(coral)));
}

std::unique_ptr<model::MeshNode> make_sea_fan(const SeaFan& fan) {
  // The picture: branches fanning out from the stalk, thinning, with a fine
  // net between them near the rim.
  constexpr std::uint32_t kSize = 256;
  // Starts fully transparent, so only the strokes and the net give alpha.
  Picture picture(kSize, kSize, {0, 0, 0, 0});
  Random random(fan.seed);
  struct Stroke {
    base::Vec2 a, b;
    float width;
  };
  std::vector<Stroke> strokes;
  // The lambda passes itself to recurse; each call adds one stroke and, above depth 0, two
  // children turned either way by 0.15 to 0.45 rad, 0.7 to 0.85 as long and 0.72 as wide. Depth 6
  // from the stalk gives 127 strokes.
  const auto branch = [&](auto&& self, base::Vec2 from, float angle, float length, float width, int depth) -> void {
    const base::Vec2 to{from.x + std::sin(angle) * length, from.y + std::cos(angle) * length};
    strokes.push_back({from, to, width});
    if (depth == 0) return;
    self(self, to, angle + random.range(0.15f, 0.45f), length * random.range(0.7f, 0.85f), width * 0.72f, depth - 1);
    self(self, to, angle - random.range(0.15f, 0.45f), length * random.range(0.7f, 0.85f), width * 0.72f, depth - 1);
  };
  // In picture space: x 0..1 across, y 0..1 from the foot up.
  branch(branch, {0.5f, 0.0f}, 0.0f, 0.16f, 0.022f, 6);
  const base::Vec4 rim = shade(fan.colour, 1.3f);
  for (std::uint32_t py = 0; py < kSize; ++py) {
    // Row 0 is the top of the picture, so y is flipped to run up from the foot.
    const float y = 1.0f - (static_cast<float>(py) + 0.5f) / kSize;
    for (std::uint32_t px = 0; px < kSize; ++px) {
      const float x = (static_cast<float>(px) + 0.5f) / kSize;
      float cover = 0.0f;
      for (const Stroke& s : strokes) {
        const base::Vec2 ab{s.b.x - s.a.x, s.b.y - s.a.y};
        // t projects the pixel onto the stroke, clamped to its ends, giving the nearest point on
        // the segment; the 1e-9 guards a zero-length stroke.
        const float t = std::clamp(((x - s.a.x) * ab.x + (y - s.a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y + 1e-9f),
                                   0.0f, 1.0f);
        const float dx = x - (s.a.x + ab.x * t);
        const float dy = y - (s.a.y + ab.y * t);
        // Full within half the width less 0.002, fading out by 0.004 past it.
        cover = std::max(cover, smoothstep(s.width * 0.5f + 0.004f, s.width * 0.5f - 0.002f, std::sqrt(dx * dx + dy * dy)));
      }
      // The net: a fine mesh inside the fan's rounded outline.
      const float ox = (x - 0.5f) / 0.5f;
      const float oy = (y - 0.5f) / 0.48f;
      // The outline is an ellipse about the centre with half-axes 0.5 and 0.48, softened over its
      // last tenth; the net is kept off the bottom below y 0.08 to 0.2 so the stalk stands alone.
      const float inside = smoothstep(1.0f, 0.9f, std::sqrt(ox * ox + oy * oy)) * smoothstep(0.08f, 0.2f, y);
      const float net_u = std::abs(std::sin(x * 90.0f + 3.0f * std::sin(y * 7.0f)));
      const float net_v = std::abs(std::sin(y * 90.0f + 3.0f * std::sin(x * 5.0f)));
      // |sin(90x)| returns to zero every pi/90, about 0.035 or 9 pixels at this size, so the net
      // lines repeat at that spacing, bent by the slow sine terms.
      const float net = std::max(smoothstep(0.2f, 0.0f, net_u), smoothstep(0.2f, 0.0f, net_v)) * inside * 0.85f;
      base::Vec4 colour = mix(fan.colour, rim, smoothstep(0.3f, 1.0f, std::sqrt(ox * ox + oy * oy)));
      colour.w = std::max(cover, net);
      picture.at(px, py) = colour;
    }
  }
  // The sheet: a grid across and up, cupped a little towards -z.
  constexpr int kColumns = 7;
  constexpr int kRows = 6;
  Surface surface;
  std::vector<std::uint32_t> grid;
  for (int r = 0; r <= kRows; ++r) {
    const float v = static_cast<float>(r) / kRows;
    for (int c = 0; c <= kColumns; ++c) {
      const float u = static_cast<float>(c) / kColumns;
      const float x = (u - 0.5f) * fan.width;
      // At the edges (u 0 or 1) the cup term is -0.12 times the width; the sine bends the sheet
      // more with height.
      const float z = -0.12f * fan.width * (u - 0.5f) * (u - 0.5f) * 4.0f + 0.6f * std::sin(v * 3.0f);
      // Every vertex shares one normal tilted up and towards -z; texture v is flipped so the
      // sheet's foot samples the bottom rows, where the strokes start.
      grid.push_back(surface.vertex({x, v * fan.height - 0.4f, z}, {0, 0.6f, -1.0f}, {u, 1.0f - v}));
    }
  }
  const auto at = [&](int r, int c) { return grid[static_cast<std::size_t>(r * (kColumns + 1) + c)]; };
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) surface.quad(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c), {0, 0, -1});
  }
  return surface.build(fan.name, leaf_material(fan.name + ".png", picture));
}

std::unique_ptr<model::MeshNode> make_tube_sponges(const TubeSponges& sponges) {
  constexpr std::uint32_t kWidth = 64;
  constexpr std::uint32_t kHeight = 128;
  // The texture: the outer wall (v 0..0.75, pores), the rim, then the dark
  // inside (v 0.8..1).
  Picture picture(kWidth, kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / kHeight;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kWidth;
      // The wall lightens from 0.8 at the foot to about 1.1 near the rim.
      base::Vec4 colour = shade(sponges.colour, 0.8f + 0.3f * v);
      const float pores = ridged_noise({u * 12.0f, v * 24.0f, 2.0f}, 2, sponges.seed, {12, 0, 0});
      colour = shade(colour, 1.05f - 0.35f * smoothstep(0.75f, 0.95f, pores));
      if (v > 0.78f) colour = mix(shade(sponges.colour, 1.15f), shade(sponges.colour, 0.18f), smoothstep(0.78f, 0.86f, v));
      picture.at(x, y) = colour;
    }
  }
  Random random(sponges.seed);
  Surface surface;
  for (int t = 0; t < sponges.tubes; ++t) {
    const float angle = random.range(0.0f, kTurn);
    // The square root spreads feet evenly over a disc of 1.6 times the sponge radius instead of
    // bunching them at the centre.
    const float spot = sponges.radius * 1.6f * std::sqrt(random.unit());
    const base::Vec3 foot{std::sin(angle) * spot, -0.6f, std::cos(angle) * spot};
    // The tilt follows the foot's own angle, so each tube leans away from the cluster's middle.
    const base::Vec3 axis = fork_of({0, 1, 0}, random.range(0.05f, 0.25f), angle);
    const float height = random.range(sponges.min_height, sponges.max_height);
    const float radius = sponges.radius * random.range(0.75f, 1.15f);
    // Outer wall, flaring a little, then the inner wall going back down.
    add_tube(surface, foot, axis, height, radius * 0.85f, radius, 0.0f, 0.78f, false);
    base::Vec3 side;
    base::Vec3 up;
    across(axis, side, up);
    constexpr int kSegments = 7;
    const base::Vec3 top = foot + axis * height;
    std::vector<std::uint32_t> outer;
    std::vector<std::uint32_t> inner;
    for (int k = 0; k <= kSegments; ++k) {
      const float a = kTurn * static_cast<float>(k) / kSegments;
      const base::Vec3 radial = side * std::cos(a) + up * std::sin(a);
      const float u = static_cast<float>(k) / kSegments;
      // The rim ring repeats add_tube's last ring positions but with axis normals, so the rim
      // shades flat; the inner edge sits at 0.7 of the radius and 0.1 lower.
      outer.push_back(surface.vertex(top + radial * radius, axis, {u, 0.8f}));
      inner.push_back(surface.vertex(top + radial * (radius * 0.7f) - axis * 0.1f, axis, {u, 0.84f}));
    }
    // The inside funnels down to one point half the height below the mouth, at v 1, the darkest
    // row.
    const std::uint32_t bottom = surface.vertex(top - axis * (height * 0.5f), axis, {0.5f, 1.0f});
    for (int k = 0; k < kSegments; ++k) {
      // With the axis as outward, the rim and the funnel face up out of the mouth.
      surface.quad(outer[k], outer[k + 1], inner[k + 1], inner[k], axis);
      surface.triangle(inner[k], inner[k + 1], bottom, axis);
    }
  }
  return surface.build(sponges.name, textured_material(sponges.name + ".png", picture));
}

}  // namespace forge::scenery
