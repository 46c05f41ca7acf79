/*
 * Holds one instance's moving state for a shared PartControl and writes its deformed vertices into
 * a VertexTarget. The constructor sizes per-instance buffers, and restart resets the clock and
 * draws random choices from the shared random source. update dispatches each frame to the type's
 * step, which reads the control's precomputed tables and writes positions (plus hinge normals).
 * Public fields such as t, speed, weight, mode, transition and the morph weights serve as the
 * instance's clock and inputs. Morphing keeps a key list and key index, and is switched to direct
 * weight control by start_direct instead of play_target.
 */
#include "model/part_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/matrix.h"
#include "model/morph_group.h"

namespace model {
namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

// Clamps value into [-|limit|, |limit|], so a negative limit acts like its magnitude.
float clamp_abs(float value, float limit) {
  const float l = std::fabs(limit);
  return std::clamp(value, -l, l);
}

// A vector turned by an angle (its cosine and sine) about axis 0 (x), 1 (y)
// or 2 (z), as the rotation matrices of those axes turn row vectors.
base::Vec3 turned(const base::Vec3& v, int axis, float c, float s) {
  switch (axis) {
    case 0:
      return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
    case 1:
      return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
    default:
      return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
  }
}

// Keeps a phase clock within one period, so hours of running lose no
// precision; the periodic results stay the same.
float wrap(float value, float period) {
  // A non-positive period returns the value unchanged, or 0 if it is not finite. Otherwise a
  // negative remainder is lifted: wrap(-1, 2 x pi) gives about 5.28.
  if (!(period > 0.0f) || !std::isfinite(value)) return std::isfinite(value) ? value : 0.0f;
  const float wrapped = std::fmod(value, period);
  return wrapped < 0.0f ? wrapped + period : wrapped;
}

}  // namespace

PartInstance::PartInstance(const PartControl& control, base::CrtRandom& random)
    : control_(&control), random_(&random) {
  // Every stored pulse starts at 1, the value a negative mode stores for a pulse of 0.
  if (control.type() == ControlType::Hinge) stored_.assign(control.base_positions().size(), 1.0f);
  if (control.type() == ControlType::Morph) {
    // The longest key list a play can make: 0, 1, ..., n - 1, ..., 1, 0.
    const std::size_t n = target_count();
    // For example, n = 4 gives keys 0, 1, 2, 3, 2, 1, 0, which is seven keys, or 2 x 4 - 1. Any
    // other play uses 0, target, 0.
    keys_.reserve(n > 1 ? 2 * n - 1 : 3);
  }
}

std::size_t PartInstance::target_count() const {
  const MorphGroup* group = control_->group();
  return group != nullptr ? group->frames.size() : 0;
}

void PartInstance::restart() {
  t = 0.0f;
  switch (type()) {
    case ControlType::Static:
      break;
    case ControlType::BoxWave:
      break;
    case ControlType::Hinge:
      mode = 1.0f;
      transition = 0.0f;
      std::fill(stored_.begin(), stored_.end(), 1.0f);
      break;
    case ControlType::Morph: {
      const std::uint32_t flags = control_->record().u(morph::kFlags);
      if ((flags & morph::kRandomTarget) == 0) {
        play_target(1);
        break;
      }
      const auto n = static_cast<float>(target_count());
      // A first draw above 1 plays target 1. Otherwise a second draw picks the target, and a
      // result of 0, or of n or more, leaves play_target with no keys, so that play writes
      // nothing.
      const auto pick = static_cast<std::size_t>(std::floor(random_->unit() * (n + 1.0f)));
      play_target(pick > 1 ? 1 : static_cast<std::size_t>(std::floor(random_->unit() * (n + 1.0f))));
      break;
    }
    case ControlType::Eyes:
      restart_eyes();
      break;
  }
}

void PartInstance::update(float dt, VertexTarget& target) {
  // An inactive control or a non-finite step changes nothing, not even the clocks.
  if (!control_->active() || !std::isfinite(dt)) return;
  switch (type()) {
    case ControlType::Static:
      break;
    case ControlType::BoxWave:
      update_box_wave(dt, target);
      break;
    case ControlType::Hinge:
      update_hinge(dt, target);
      break;
    case ControlType::Morph:
      if (direct_) {
        update_direct(dt, target);
      } else {
        update_morph(dt, target);
      }
      break;
    case ControlType::Eyes:
      update_eyes(dt, target);
      break;
  }
}

// --- box wave

void PartInstance::update_box_wave(float dt, VertexTarget& target) {
  const ControlRecord& r = control_->record();
  // The clock advances by speed x the record's kSpeed x dt and is kept within 2 x pi, where the
  // sines repeat.
  t = wrap(t + speed * r.f(box_wave::kSpeed) * dt, kTwoPi);
  // weight scales the record's wave size, so a weight of 0 leaves every vertex at its base
  // position.
  const float size = weight * r.f(box_wave::kWaveSize);
  const float extent = control_->falloff_extent();
  const int wave_axis = control_->wave_axis();
  const int falloff_axis = control_->falloff_axis();
  const std::span<const base::Vec3> base = control_->base_positions();
  const std::span<const float> sines = control_->phase_sines();
  const std::span<const float> cosines = control_->phase_cosines();
  const std::span<const float> falloffs = control_->falloffs();
  const std::size_t stride = control_->stride();
  if (!target.cover(base.size(), stride)) return;
  // sin(phase + t), from the phase's sine and cosine and one of the time.
  const float sin_t = std::sin(t);
  const float cos_t = std::cos(t);
  // The part narrows a little across its falloff axis as it bends; a box
  // with no extent there does not narrow.
  const float narrowing = extent > 0.0f ? 0.1f / extent : 0.0f;
  // The axes as 0/1 masks, so every vertex is worked out in registers.
  const base::Vec3 waves{wave_axis == 0 ? 1.0f : 0.0f, wave_axis == 1 ? 1.0f : 0.0f, wave_axis == 2 ? 1.0f : 0.0f};
  const base::Vec3 narrows{falloff_axis == 0 ? 1.0f : 0.0f, falloff_axis == 1 ? 1.0f : 0.0f,
                           falloff_axis == 2 ? 1.0f : 0.0f};
  for (std::size_t i = 0; i < base.size(); ++i) {
    float e = (sines[i] * cos_t + cosines[i] * sin_t) * size * falloffs[i];
    if (!std::isfinite(e)) e = 0.0f;
    // Narrowing is capped at 10%. With extent 2 and e = 1, shrink is -min(0.05, 0.1) = -0.05, so
    // the falloff coordinate is scaled by 0.95 about the frame's origin.
    const float shrink = -std::min(std::fabs(e) * narrowing, 0.1f);
    const base::Vec3& b = base[i];
    // Only the wave axis gets the offset e and only the falloff axis is scaled; if they are the
    // same axis, both apply.
    const base::Vec3 v{(b.x + e * waves.x) * (1.0f + shrink * narrows.x), (b.y + e * waves.y) * (1.0f + shrink * narrows.y),
                       (b.z + e * waves.z) * (1.0f + shrink * narrows.z)};
    target.put(i * stride, v);
  }
}

// --- hinge

void PartInstance::update_hinge(float dt, VertexTarget& target) {
  const ControlRecord& r = control_->record();
  const float period = control_->period();
  const float w = period > 0.0f ? 1.0f / period : 0.0f;
  t = wrap(t + dt * speed, period);
  const float q = weight;
  const float up_full = r.f(hinge::kUpFull);
  const float down_full = r.f(hinge::kDownFull);
  // weight q blends each rest angle toward its full angle: q = 1 uses the record's rest value and
  // q = 0 the full one. With the defaults and q = 0.5, up_rest is 50.
  const float up_rest = up_full + (r.f(hinge::kUpRest) - up_full) * q;
  const float down_rest = down_full + (r.f(hinge::kDownRest) - down_full) * q;
  const float side = control_->side();
  const int axis = control_->hinge_axis();
  const base::Vec3& pivot = control_->hinge_point();
  const base::Vec3 outwards{side, 0.0f, 0.0f};
  const std::span<const base::Vec3> base = control_->base_positions();
  const std::span<const base::Vec3> normals = control_->base_normals();
  const std::span<const float> phases = control_->beat_phases();
  const std::span<const float> shares = control_->shares();
  const std::size_t stride = control_->stride();
  const int normal_offset = control_->normal_offset();
  const bool normals_fit = normal_offset >= 0 && normals.size() == base.size() &&
                           static_cast<std::size_t>(normal_offset) + sizeof(base::Vec3) <= stride;
  if (!target.cover(base.size(), stride)) return;
  for (std::size_t i = 0; i < base.size(); ++i) {
    // The beat's pulse: 0 at its ends, 1 (and flat) in its middle. Phases
    // and t both lie within one beat.
    float pulse = 0.0f;
    if (period > 0.0f) {
      float into = phases[i] + t;
      if (into >= period) into -= period;
      // u runs from -0.5 to 0.5 across the beat, and pulse = 1 - |32 u^5|. That gives 0 at u =
      // ±0.5, 1 at u = 0 and about 0.969 at u = 0.25, so the middle stays flat.
      const float u = into * w - 0.5f;
      const float u2 = u * u;
      pulse = 1.0f - std::fabs(32.0f * u2 * u2 * u);
    }
    // While mode is negative, each vertex stores mode x pulse + 1; for example, mode -1 with pulse
    // 1 stores 0. When mode turns non-negative, the last stored values stay for the transition
    // back.
    if (mode < 0.0f) stored_[i] = mode * pulse + 1.0f;
    if (transition > 0.0f) {
      // transition counts down by dt after each update. With mode non-negative, g = transition x w
      // falls toward 0, easing from the stored values back to the live pulse. With mode negative,
      // 1 - transition x w rises toward 1, easing onto the stored values.
      const float g = mode < 0.0f ? 1.0f - transition * w : transition * w;
      pulse += g * (stored_[i] - pulse);
    } else if (mode < 0.0f) {
      pulse = stored_[i];
    }
    // Angles move by pulse from rest to full, then by share from the down angle at s = 0 to the up
    // angle at s = 1. With the defaults, q = 1 and pulse 0, down is 0 and up is 10, so a vertex at
    // s = 0.5 turns 5 degrees.
    const float down = down_rest + (down_full - down_rest) * pulse;
    const float up = up_rest + pulse * (up_full - up_rest);
    const float angle = (down + (up - down) * shares[i]) * side * kDegrees;
    // The vertex turns about the hinge point: it is moved to the point, rotated about the hinge
    // axis and moved back. A non-finite result keeps the base position.
    base::Vec3 p = turned(base[i] - pivot, axis, std::cos(angle), std::sin(angle)) + pivot;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) p = base[i];
    target.put(i * stride, p);
    if (normals_fit) {
      // Normals lean toward (side, 0, 0) by |pulse| x 0.63661975, so a full pulse moves a normal
      // about 64% of the way. They are written only when the normal offset plus a whole Vec3 lies
      // inside the stride.
      base::Vec3 n = normals[i] + (outwards - normals[i]) * (std::fabs(pulse) * 0.63661975f);
      if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) n = normals[i];
      target.put(i * stride + static_cast<std::size_t>(normal_offset), n);
    }
  }
  transition = std::max(transition - dt, 0.0f);
}

// --- morph

void PartInstance::draw_hold_and_speed() {
  const ControlRecord& r = control_->record();
  // Each value falls between its record bounds by one unit() draw; a max below min just reverses
  // the range.
  hold = r.f(morph::kHoldMin) + random_->unit() * (r.f(morph::kHoldMax) - r.f(morph::kHoldMin));
  speed = r.f(morph::kSpeedMin) + random_->unit() * (r.f(morph::kSpeedMax) - r.f(morph::kSpeedMin));
}

void PartInstance::play_target(std::size_t target) {
  direct_ = false;
  keys_.clear();
  key_index_ = 0;
  t = 0.0f;
  segment = 0.0f;
  const std::size_t n = target_count();
  // A target of 0, or one past the last frame, leaves no keys and segment 0, so update_morph does
  // nothing until another play starts.
  if (target == 0 || target >= n) return;
  const std::uint32_t flags = control_->record().u(morph::kFlags);
  keys_.push_back(0);
  if (target == 1 && (flags & morph::kRunThrough) != 0 && n > 2) {
    for (std::size_t k = 1; k < n; ++k) keys_.push_back(static_cast<std::uint16_t>(k));
    for (std::size_t k = n - 1; k-- > 1;) keys_.push_back(static_cast<std::uint16_t>(k));
  } else {
    keys_.push_back(static_cast<std::uint16_t>(target));
  }
  keys_.push_back(0);
  draw_hold_and_speed();
  const float duration = control_->record().f(morph::kDuration);
  // Each key step gets an equal share of the duration: duration 1 with keys 0, t, 0 gives segment
  // 0.5. A negative or non-finite share becomes 0, which stops the play.
  const float step = duration / static_cast<float>(keys_.size() - 1);
  segment = std::isfinite(step) ? std::max(step, 0.0f) : 0.0f;
}

bool PartInstance::start_direct() {
  keys_.clear();
  key_index_ = 0;
  t = 0.0f;
  direct_ = true;
  // -1 makes the first update_direct write even if the weight stays at 0.
  written_weight_ = -1.0f;
  morph_weight = 0.0f;
  morph_target = 0.0f;
  morph_rate = 0.0f;
  segment = 0.0f;
  if (target_count() < 2) return false;
  keys_.push_back(0);
  keys_.push_back(1);
  const float duration = control_->record().f(morph::kDuration);
  segment = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  return true;
}

bool PartInstance::holding_middle() const {
  // The middle key is index keys.size() / 2. That is 1 for 0, t, 0, and n - 1 (the last frame) for
  // a run-through of 2n - 1 keys.
  return !direct_ && segment > 0.0f && hold > 0.0f && !keys_.empty() && key_index_ == keys_.size() / 2;
}

void PartInstance::write_key(std::size_t key, VertexTarget& target) const {
  const MorphGroup& group = *control_->group();
  write_morph_frame(group, group.frames[keys_[key]], target.bytes, &target.first, &target.end);
}

void PartInstance::write_blend(std::size_t from, std::size_t to, float h, VertexTarget& target) const {
  const MorphGroup& group = *control_->group();
  const std::vector<base::Vec3>& a = group.frames[keys_[from]];
  const std::vector<base::Vec3>& b = group.frames[keys_[to]];
  for (const MorphGroup::Write& write : group.writes) {
    // A point is written only where both frames have it.
    if (write.point < a.size() && write.point < b.size()) {
      target.write(write.offset, a[write.point] + (b[write.point] - a[write.point]) * h);
    }
  }
}

void PartInstance::update_morph(float dt, VertexTarget& target) {
  if (!(segment > 0.0f) || keys_.size() < 2) return;
  // The hold runs before the clock moves, both at the start of a play and at the middle key.
  // Nothing is written while holding.
  if (hold > 0.0f) {
    hold -= dt;
    return;
  }
  t += dt * speed;
  // The overshoot carries into the next segment, except at the middle key, where it is dropped.
  if (t > segment) {
    t -= segment;
    ++key_index_;
    // At the last key the rest frame is written exactly. A looping play restarts, and may draw a
    // new target; otherwise segment 0 ends the play.
    if (key_index_ + 1 >= keys_.size()) {
      key_index_ = keys_.size() - 1;
      write_key(key_index_, target);
      if ((control_->record().u(morph::kFlags) & morph::kLoop) != 0) {
        restart();
      } else {
        segment = 0.0f;
      }
      return;
    }
    if (key_index_ == keys_.size() / 2) {
      t = 0.0f;
      draw_hold_and_speed();
      write_key(key_index_, target);
      return;
    }
  }
  float h = std::min(t / segment, 1.0f);
  // kEase bends h by a quarter sine, so motion slows into each key: h = 0.5 becomes about 0.707.
  if ((control_->record().u(morph::kFlags) & morph::kEase) != 0) h = std::sin(h * 1.5707964f);
  write_blend(key_index_, key_index_ + 1, h, target);
}

void PartInstance::update_direct(float dt, VertexTarget& target) {
  if (!(segment > 0.0f) || keys_.size() < 2) return;
  const float step = std::fabs(dt * morph_rate);
  // The weight moves toward morph_target by |morph_rate| x dt without passing it. For example,
  // weight 0, target 1, rate 2 and dt 0.1 give 0.2.
  if (morph_weight < morph_target) {
    morph_weight = std::min(morph_weight + step, morph_target);
  } else if (morph_weight > morph_target) {
    morph_weight = std::max(morph_weight - step, morph_target);
  }
  if (!std::isfinite(morph_weight)) morph_weight = morph_target;
  // The group's vertices change only when the weight does.
  if (morph_weight == written_weight_) return;
  written_weight_ = morph_weight;
  write_blend(0, 1, morph_weight, target);
}

// --- eyes

void PartInstance::restart_eyes() {
  const ControlRecord& r = control_->record();
  const float max_turn = r.f(eyes::kMaxTurn);
  const float max_tilt = r.f(eyes::kMaxTilt);
  float r1 = random_->unit();
  float r2 = random_->unit();
  // Each glance angle is the difference of two unit() draws scaled by its limit, then clamped to
  // plus or minus the limit's magnitude.
  next_glance.x = clamp_abs((r1 - r2) * max_turn, max_turn);
  r1 = random_->unit();
  r2 = random_->unit();
  next_glance.y = clamp_abs((r1 - r2) * max_tilt, max_tilt);
  pause = r.f(eyes::kPauseMin) + random_->unit() * (r.f(eyes::kPauseMax) - r.f(eyes::kPauseMin));
}

void PartInstance::update_eyes(float dt, VertexTarget& target) {
  // Nothing happens while the glance already equals the next one. With both limits 0, every draw
  // is (0, 0), so once glance is (0, 0) the eyes are never written again.
  if (glance.x == next_glance.x && glance.y == next_glance.y) return;
  if (pause > 0.0f) {
    pause -= dt;
    if (pause > 0.0f) return;
  }
  // When the pause runs out, the eyes jump to the new glance in one write with no easing, and the
  // next glance and pause are drawn.
  glance = next_glance;
  write_glance(target);
  restart_eyes();
}

void PartInstance::write_glance(VertexTarget& target) const {
  const float a = std::isfinite(glance.x) ? glance.x : 0.0f;
  const float b = std::isfinite(glance.y) ? glance.y : 0.0f;
  // The left eye gets the negated angles, so the two eyes turn mirrored about x = 0.
  const base::Matrix left = base::rotation_yaw_pitch_roll(-a, 0.0f, -b);
  const base::Matrix right = base::rotation_yaw_pitch_roll(a, 0.0f, b);
  const base::Vec3 left_centre = control_->left_centre();
  const base::Vec3 right_centre = control_->right_centre();
  const std::span<const base::Vec3> base = control_->base_positions();
  const std::size_t stride = control_->stride();
  if (!target.cover(base.size(), stride)) return;
  for (std::size_t i = 0; i < base.size(); ++i) {
    // Each vertex turns about its own eye's centre, chosen by the same x < 0 split as set_up_eyes.
    // A non-finite result keeps the base position.
    const bool is_left = base[i].x < 0.0f;
    const base::Vec3& centre = is_left ? left_centre : right_centre;
    base::Vec3 p = base::transform_coord(base[i] - centre, is_left ? left : right) + centre;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) p = base[i];
    target.put(i * stride, p);
  }
}

}  // namespace model
