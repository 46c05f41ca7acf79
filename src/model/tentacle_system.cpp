#include "model/tentacle_system.h"

#include <algorithm>
#include <cmath>

#include "model/tentacle_maths.h"

namespace model {
namespace {

// The cube around a sphere whose cells the sphere test visits: half a side
// of 1.414236 radii (the float 0x3FB505AF).
constexpr float kSphereReach = 1.414236f;
// How often a random side is drawn again before a fixed one is taken.
constexpr int kSideAttempts = 32;

// A unit vector square to the unit vector `along`.
base::Vec3 any_square_to(const base::Vec3& along) {
  const base::Vec3 other = std::fabs(along.x) < 0.9f ? base::Vec3{1, 0, 0} : base::Vec3{0, 0, 1};
  return base::normalize(base::cross(other, along));
}

// Rows: the side made square to the growth direction, the growth
// direction, their third axis; the fourth row is `origin`.
base::Matrix frame_of(const base::Vec3& growth, const base::Vec3& side, const base::Vec3& origin) {
  base::Vec3 y = base::normalize(growth);
  if (base::length_sq(y) == 0.0f) y = {0, 1, 0};  // no direction: upright
  base::Vec3 z = base::normalize(base::cross(side, y));
  if (base::length_sq(z) == 0.0f) z = any_square_to(y);
  const base::Vec3 x = base::cross(y, z);
  base::Matrix m = base::identity();
  const base::Vec3 rows[4] = {x, y, z, origin};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
  }
  return m;
}

}  // namespace

void TentacleSystem::add_tentacle(const TentacleShape& shape) {
  Tentacle tentacle;
  tentacle.first_particle = static_cast<std::uint32_t>(tentacles_.size() * kTentacleNodes);
  if (shape.scale) {
    tentacle.scale = *shape.scale;
  } else {
    tentacle.scale.shade = 0.7f + 0.3f * random_.unit();
    tentacle.scale.height = 0.7f + 0.3f * random_.unit();
    tentacle.scale.width = 0.7f + 0.3f * random_.unit();
  }
  if (shape.side) {
    tentacle.side = *shape.side;
  } else {
    // A random direction across the growth; a growth of zero length takes
    // whatever the first draw gives (a zero side), so this always ends.
    for (int attempt = 0; attempt < kSideAttempts; ++attempt) {
      const float x = random_.unit() * 2.0f - 1.0f;
      const float y = random_.unit() * 2.0f - 1.0f;
      const float z = random_.unit() * 2.0f - 1.0f;
      tentacle.side = base::normalize(base::cross({x, y, z}, shape.growth));
      if (std::fabs(base::dot(tentacle.side, shape.growth)) < 1e-8f) break;
    }
  }
  tentacle.jitter = shape.growth * shape.jitter_length;

  const TentacleScale& s = tentacle.scale;
  for (std::size_t i = 0; i < kTentacleNodes; ++i) {
    const base::Vec3& node = shape.template_nodes[i];
    const base::Vec3 offset{node.x * s.width, node.y * s.height, node.z * s.width};
    rest_.push_back(shape.base + offset);
    tentacle.negated_offsets[i] = -offset;
  }
  tentacle.base_matrix = frame_of(shape.growth, tentacle.side, rest_.back());

  Wander& wander = tentacle.wander;
  const base::Vec3 start = random_direction(random_);
  wander.start = start * (random_.unit() * 0.13f);
  const base::Vec3 target = random_direction(random_);
  wander.target = target * (random_.unit() * 0.13f);
  wander.delta = {};
  wander.phase = 0.0f;
  wander.rate = random_.unit() * 0.08f;
  tentacles_.push_back(tentacle);
}

void TentacleSystem::build(const TentacleParams& params) {
  params_ = params;
  const float inverse_mass = params.mass > 0.0f && std::isfinite(params.mass) ? 1.0f / params.mass : 0.0f;
  std::vector<Particle> particles(rest_.size());
  pinned_.assign(rest_.size(), 0);
  free_.assign(rest_.size(), 1);
  for (std::size_t i = 0; i < rest_.size(); ++i) {
    particles[i].mass = params.mass;
    particles[i].inverse_mass = inverse_mass;
    particles[i].position = rest_[i];
  }
  springs_.clear();
  for (const Tentacle& tentacle : tentacles_) {
    const std::uint32_t first = tentacle.first_particle;
    pinned_[first + kTentacleRoot] = 1;
    free_[first + kTentacleRoot] = 0;
    for (std::uint32_t j = 1; j < kTentacleNodes; ++j) {
      Spring spring;
      spring.a = first + j - 1;
      spring.b = first + j;
      spring.rest = base::length(rest_[spring.a] - rest_[spring.b]);
      spring.inverse_rest = spring.rest > 0.0f ? 1.0f / spring.rest : 0.0f;
      spring.max_length = spring.rest * std::max(1.0f + params.slack, 0.0f);
      spring.stiffness = params.stiffness;
      spring.damping = params.damping;
      springs_.push_back(spring);
    }
  }
  for (std::vector<Particle>& buffer : buffers_) buffer = particles;
  previous_ = 0;
  current_ = 1;
  next_ = 2;
  touched_.assign(tentacles_.size(), 0);
  positions_.assign(rest_.size(), {});
  grid_.reserve(rest_.size());
  mean_length_ = 0.0f;
  for (const Spring& spring : springs_) mean_length_ += spring.rest;
  if (!springs_.empty()) mean_length_ /= static_cast<float>(springs_.size());
}

void TentacleSystem::step(const base::Vec3& current, float wander_time, float dt) {
  // The buffers turn: the last result becomes the current state.
  const std::size_t oldest = previous_;
  previous_ = current_;
  current_ = next_;
  next_ = oldest;

  std::fill(touched_.begin(), touched_.end(), std::uint8_t{0});
  std::vector<Particle>& now = buffers_[current_];
  for (Particle& p : now) p.force = {};
  spring_forces(now);
  tentacle_forces(now, current, wander_time);
  integrate(std::isfinite(dt) ? dt : 0.0f);
  limit_lengths();
}

void TentacleSystem::spring_forces(std::vector<Particle>& now) {
  for (const Spring& spring : springs_) {
    Particle& a = now[spring.a];
    Particle& b = now[spring.b];
    const base::Vec3 d = a.position - b.position;
    const float length = std::max(fast_length(base::length_sq(d)), 0.0001f);
    // A pinned end moves with the anemone: it brings no velocity of its own.
    const base::Vec3 va = pinned_[spring.a] ? base::Vec3{} : a.velocity;
    const base::Vec3 vb = pinned_[spring.b] ? base::Vec3{} : b.velocity;
    const float f =
        -(base::dot(va - vb, d) * spring.damping / length + (length - spring.rest) * spring.stiffness) / length;
    a.force += d * f;
    b.force -= d * f;
  }
}

void TentacleSystem::tentacle_forces(std::vector<Particle>& now, const base::Vec3& flow, float wander_time) {
  for (Tentacle& tentacle : tentacles_) {
    Particle* p = &now[tentacle.first_particle];
    Wander& wander = tentacle.wander;
    if (wander.phase <= 1.0f) {
      const float s = (3.0f - 2.0f * wander.phase) * wander.phase * wander.phase;
      const base::Vec3 w = wander.start + wander.delta * s;
      p[0].force += w;
      const float r = random_.unit();
      p[4].force += w * (0.3f * r);
      p[3].force += w * (0.5f * r);
      p[2].force += w * (0.2f * r);
    } else {
      wander.phase = 0.0f;
      p[0].force += wander.target;
      wander.start = wander.target;
      const base::Vec3 direction = random_direction(random_);
      wander.target = direction * (random_.unit() * 0.15f);
      wander.delta = wander.target - wander.start;
      wander.rate = random_.unit() * 0.014f;
    }
    wander.phase += wander_time * wander.rate * 8.0f;

    float drag = kDrag;
    if (tentacle.hit > 0.0f) {
      tentacle.hit -= hit_decay_time_;
      drag = kTouchedDrag;
    }
    for (std::size_t k = 0; k < kTentacleRoot; ++k) {
      p[k].force += tentacle.jitter * (random_.unit() * p[k].mass);
      p[k].force -= p[k].velocity * drag;
      p[k].force += flow * kCurrentWeights[k];
    }
  }
}

void TentacleSystem::integrate(float dt) {
  const std::vector<Particle>& before = buffers_[previous_];
  const std::vector<Particle>& now = buffers_[current_];
  std::vector<Particle>& after = buffers_[next_];
  const float dt_sq = dt * dt;
  const float half_inverse_dt = dt != 0.0f ? 0.5f / dt : 0.0f;
  for (std::size_t i = 0; i < now.size(); ++i) {
    Particle& n = after[i];
    const Particle& c = now[i];
    n.mass = c.mass;
    n.inverse_mass = c.inverse_mass;
    n.force = c.force;
    if (pinned_[i]) {
      n.position = c.position;
      n.velocity = {};
    } else if (dt == 0.0f) {
      n.position = c.position;
      n.velocity = c.velocity;
    } else {
      n.position = c.position * 2.0f - before[i].position + c.force * (dt_sq * c.inverse_mass);
      n.velocity = (n.position - before[i].position) * half_inverse_dt;
    }
  }
}

void TentacleSystem::limit_lengths() {
  std::vector<Particle>& after = buffers_[next_];
  for (const Spring& spring : springs_) {
    Particle& a = after[spring.a];
    Particle& b = after[spring.b];
    const base::Vec3 d = a.position - b.position;
    const float inverse = fast_inverse_sqrt(base::length_sq(d));
    // Stretched beyond the slack, (length - rest) / rest > slack, is
    // length > max length: no division, so a rest length of 0 is no fault.
    if (!(base::length_sq(d) * inverse > spring.max_length)) continue;
    const base::Vec3 direction = d * inverse;
    const bool a_free = pinned_[spring.a] == 0;
    const bool b_free = pinned_[spring.b] == 0;
    if (a_free && b_free) {
      const base::Vec3 middle = (a.position + b.position) * 0.5f;
      a.position = middle + direction * (0.5f * spring.max_length);
      b.position = middle - direction * (0.5f * spring.max_length);
    } else if (a_free) {
      a.position = b.position + direction * spring.max_length;
    } else if (b_free) {
      b.position = a.position - direction * spring.max_length;
    }
  }
  // Shortening one spring can stretch its neighbour towards the tip again,
  // so one pass leaves a chain pulled hard along its length up to half as
  // long again as its slack allows. A second pass from each root out to the
  // tip brings back only the particles still too far from the one before:
  // afterwards no particle is beyond its reach.
  float sum = 0.0f;
  for (const Tentacle& tentacle : tentacles_) {
    for (std::size_t j = kTentacleSprings; j-- > 0;) {
      const Spring& spring = springs_[tentacle.first_particle / kTentacleNodes * kTentacleSprings + j];
      Particle& a = after[spring.a];
      const Particle& b = after[spring.b];
      const base::Vec3 d = a.position - b.position;
      const float inverse = fast_inverse_sqrt(base::length_sq(d));
      float length = base::length_sq(d) * inverse;
      if (length > spring.max_length && pinned_[spring.a] == 0) {
        a.position = b.position + d * (inverse * spring.max_length);
        length = spring.max_length;
      }
      sum += length;
    }
  }
  mean_length_ = springs_.empty() ? 0.0f : sum / static_cast<float>(springs_.size());
}

void TentacleSystem::begin_collisions(float cell_size) {
  const std::vector<Particle>& after = buffers_[next_];
  for (std::size_t i = 0; i < after.size(); ++i) positions_[i] = after[i].position;
  grid_.rebuild(positions_, free_, cell_size);
  std::fill(touched_.begin(), touched_.end(), std::uint8_t{0});
}

bool TentacleSystem::collide_sphere(const base::Vec3& centre, float radius) {
  if (!(radius > 0.0f) || !std::isfinite(radius)) return false;
  std::vector<Particle>& after = buffers_[next_];
  const float reach = kSphereReach * radius;
  const base::Vec3 half{reach, reach, reach};
  const float radius_sq = radius * radius;
  bool inside = false;
  grid_.visit_box(centre - half, centre + half, [&](std::size_t i) {
    Particle& p = after[i];
    const base::Vec3 offset = p.position - centre;
    const float distance_sq = base::length_sq(offset);
    if (!(distance_sq < radius_sq)) return;
    inside = true;
    // A particle at the very centre has no way out of its own: it leaves
    // upwards.
    const base::Vec3 out = distance_sq > 0.0f ? offset * fast_inverse_sqrt(distance_sq) : base::Vec3{0, 1, 0};
    p.position = centre + out * radius;
    const float vn = base::dot(p.velocity, out);
    if (vn < 0.0f) p.velocity = p.velocity - out * vn - out * (kRestitution * vn);
    const std::size_t tentacle = i / kTentacleNodes;
    if (!touched_[tentacle]) {
      touched_[tentacle] = 1;
      Tentacle& t = tentacles_[tentacle];
      t.hit = std::min(t.hit + kHitGrowth * hit_decay_time_, kMaxHit);
    }
  });
  return inside;
}

}  // namespace model
