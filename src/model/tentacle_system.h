#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/crt_random.h"
#include "base/matrix.h"
#include "base/vector.h"
#include "model/collision_grid.h"

namespace model {

// Every tentacle is a chain of six particles, index 0 at the tip and the
// root (index 5) pinned, joined by five springs.
inline constexpr std::size_t kTentacleNodes = 6;
inline constexpr std::size_t kTentacleSprings = 5;
inline constexpr std::size_t kTentacleRoot = 5;

struct Particle {
  float mass = 0.0f;          // 0: the particle never accelerates
  float inverse_mass = 0.0f;  // 1 / mass, 0 for mass 0
  base::Vec3 position;
  base::Vec3 velocity;
  base::Vec3 force;  // gathered during a step
};

// A damped spring between two particles; a is the one nearer the tip.
struct Spring {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  float rest = 0.0f;
  float inverse_rest = 0.0f;  // 0 for a rest length of 0
  float max_length = 0.0f;    // rest x (1 + slack)
  float stiffness = 0.0f;
  float damping = 0.0f;
};

// A tentacle's size against the template, and how pale it is drawn.
struct TentacleScale {
  float height = 1.0f;
  float width = 1.0f;
  float shade = 1.0f;
};

// A slow force of the tentacle's own that eases from start to target.
struct Wander {
  base::Vec3 start;
  base::Vec3 target;
  base::Vec3 delta;
  float phase = 0.0f;
  float rate = 0.0f;
};

// What one tentacle is built from.
struct TentacleShape {
  base::Vec3 growth;                    // the direction it reaches in
  std::optional<TentacleScale> scale;   // none: random
  std::optional<base::Vec3> side;       // none: random, across the growth direction
  float jitter_length = 0.0f;
  std::array<base::Vec3, kTentacleNodes> template_nodes{};  // tip to root
  base::Vec3 base;                      // where the template's origin goes
};

struct Tentacle {
  std::uint32_t first_particle = 0;
  TentacleScale scale;
  base::Vec3 side;
  base::Vec3 jitter;  // growth direction x jitter length
  // The template nodes scaled by (width, height, width), negated.
  std::array<base::Vec3, kTentacleNodes> negated_offsets{};
  // Rows across (the side made square to the growth), along the growth,
  // the third axis, and the root's rest position.
  base::Matrix base_matrix = base::identity();
  Wander wander;
  float hit = 0.0f;  // seconds of stiff drag left after a fish touched it
};

struct TentacleParams {
  float mass = 1.0f;
  float slack = 0.1f;
  float stiffness = 1.0f;
  float damping = 0.0003f;
};

// The anemone's tentacles as particles and springs, moved by Verlet steps
// under spring forces, wander, jitter, drag and the water current; springs
// stretched past their slack are pulled back, and spheres (the fish) push
// particles out of their way. A step allocates nothing.
class TentacleSystem {
 public:
  static constexpr float kDrag = 0.2f;
  static constexpr float kTouchedDrag = 2.6f;
  static constexpr float kHitGrowth = 20.0f;  // per second of hit-decay time
  static constexpr float kMaxHit = 2.0f;
  static constexpr float kRestitution = 0.2f;
  static constexpr std::array<float, 5> kCurrentWeights{0.4f, 0.8f, 1.2f, 1.6f, 2.0f};

  explicit TentacleSystem(base::CrtRandom& random = base::crt_rand()) : random_(random) {}

  // Adds a tentacle: its scales and side (drawn when not given), its jitter
  // vector, its six rest positions, its base matrix and its wander. Call
  // before build().
  void add_tentacle(const TentacleShape& shape);
  // Makes the particles from the rest positions, pins the roots, makes the
  // springs and readies the grid.
  void build(const TentacleParams& params);

  // The frame time: a touched tentacle's hit value runs down by it, and a
  // touch adds 20 times it.
  void set_hit_decay_time(float dt) { hit_decay_time_ = dt; }
  // One step: forces from the springs, the wander (advanced by wander_time),
  // jitter, drag and `current`; integration over dt (nothing moves when dt
  // is 0); over-stretched springs shortened.
  void step(const base::Vec3& current, float wander_time, float dt);
  // The mean spring length after the last step.
  float mean_spring_length() const { return mean_length_; }

  // Files the free particles into the grid and forgets which tentacles were
  // touched; then each sphere test pushes particles out of its sphere.
  void begin_collisions(float cell_size);
  // True when any particle was inside the sphere.
  bool collide_sphere(const base::Vec3& centre, float radius);
  // Whether a sphere pushed one of the tentacle's particles since the last
  // step.
  bool touched(std::size_t tentacle) const { return touched_[tentacle] != 0; }

  std::size_t tentacle_count() const { return tentacles_.size(); }
  std::span<const Tentacle> tentacles() const { return tentacles_; }
  Tentacle& tentacle(std::size_t index) { return tentacles_[index]; }
  // The particles as the last step left them.
  std::span<const Particle> particles() const { return buffers_[next_]; }
  std::span<Particle> particles() { return buffers_[next_]; }
  // The particle k (0 tip .. 5 root) of a tentacle.
  const Particle& particle(std::size_t tentacle, std::size_t k) const {
    return buffers_[next_][tentacles_[tentacle].first_particle + k];
  }
  std::span<const base::Vec3> rest_positions() const { return rest_; }
  std::span<const Spring> springs() const { return springs_; }
  bool pinned(std::size_t particle) const { return pinned_[particle] != 0; }
  const TentacleParams& params() const { return params_; }
  const CollisionGrid& grid() const { return grid_; }

 private:
  void spring_forces(std::vector<Particle>& current);
  void tentacle_forces(std::vector<Particle>& current, const base::Vec3& flow, float wander_time);
  void integrate(float dt);
  void limit_lengths();

  base::CrtRandom& random_;
  TentacleParams params_;
  std::vector<Tentacle> tentacles_;
  std::array<std::vector<Particle>, 3> buffers_;
  std::size_t previous_ = 0;
  std::size_t current_ = 1;
  std::size_t next_ = 2;
  std::vector<base::Vec3> rest_;
  std::vector<std::uint8_t> pinned_;
  std::vector<std::uint8_t> free_;  // not pinned: what the grid files
  std::vector<Spring> springs_;
  std::vector<std::uint8_t> touched_;
  std::vector<base::Vec3> positions_;  // the grid's view of the particles
  CollisionGrid grid_;
  float hit_decay_time_ = 0.0f;
  float mean_length_ = 0.0f;
};

}  // namespace model
