/*
 * Builds the shared, per-frame side of one deformer entry. bind finds the entry's frame in the
 * model tree and fills a ControlRecord from the type's defaults, overlaid with the stored bytes.
 * It then copies the frame's base positions and normals and runs one type's setup, which
 * precomputes per-vertex tables from base_positions_ and record_. Only a setup that completes, or
 * a morph group that is found, sets active_, so a control whose setup bails out stays inert. Hinge
 * and eyes setups write derived values back into the record and mark it computed.
 */
#include "model/part_control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/mesh_node.h"
#include "model/morph_group.h"
#include "platform/vertex_format.h"

namespace model {
namespace {

constexpr float kPi = 3.1415927f;

float finite_or_zero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// Byte sizes of the stored records. The largest, 68 bytes, is exactly ControlRecord's 17 words. A
// value outside the switch falls through to 0, so no stored bytes are copied for it.
std::size_t record_size(ControlType type) {
  switch (type) {
    case ControlType::Static:
      return 0;
    case ControlType::BoxWave:
      return 60;
    case ControlType::Hinge:
      return 68;
    case ControlType::Morph:
      return 24;
    case ControlType::Eyes:
      return 44;
  }
  return 0;
}

ControlRecord default_record(ControlType type) {
  ControlRecord r;
  switch (type) {
    case ControlType::Static:
    case ControlType::BoxWave:
      break;
    case ControlType::Hinge:
      r.words[hinge::kFlags] = 0x4;
      r.set_f(hinge::kFrequency, 1.0f);
      r.words[hinge::kAxis] = 1;
      r.set_f(hinge::kWaveNumber, 0.04f);
      r.set_f(hinge::kUpRest, 10.0f);
      r.set_f(hinge::kDownRest, 0.0f);
      r.set_f(hinge::kUpFull, 90.0f);
      r.set_f(hinge::kDownFull, 60.0f);
      break;
    case ControlType::Morph:
      // 0x10006 is morph::kRunThrough, kLoop and kEase together.
      r.words[morph::kFlags] = 0x10006;
      // Words kDuration through kHoldMax (1 to 5) all default to 1.0.
      for (std::size_t w = morph::kDuration; w <= morph::kHoldMax; ++w) r.set_f(w, 1.0f);
      break;
    case ControlType::Eyes:
      r.words[eyes::kFlags] = 0x4;
      r.set_f(eyes::kMaxTurn, 0.25f);
      r.set_f(eyes::kMaxTilt, 0.25f);
      r.set_f(eyes::kPauseMin, 0.0f);
      r.set_f(eyes::kPauseMax, 1.0f);
      break;
  }
  return r;
}

bool PartControl::bind(const DeformerEntry& entry, MeshNode& root) {
  MeshNode* frame = root.find(entry.frame);
  if (frame == nullptr) return false;
  type_ = entry.type;
  part_ = entry.part != 0 ? entry.part : part_from_name(entry.frame);
  record_ = default_record(type_);
  // At most the record's own size is taken; the rest keeps the defaults.
  const std::size_t size = std::min(entry.record.size(), record_size(type_));
  // Each stored byte lands in word i / 4 at bit 8 x (i % 4), little-endian. For example, byte 5
  // replaces bits 8..15 of word 1. A short record therefore overwrites only the low bytes of its
  // last word and keeps the default's high bytes.
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t& word = record_.words[i / 4];
    const unsigned shift = 8u * static_cast<unsigned>(i % 4);
    word = (word & ~(0xFFu << shift)) | (std::uint32_t{entry.record[i]} << shift);
  }
  frame_ = frame->handle();
  stride_ = frame->vertex_size;
  // Cleared before the type's setup, which alone sets it. A frame without positions or vertices
  // still binds (returns true) but never writes.
  active_ = false;
  if (!frame->has_positions() || frame->vertex_count == 0) return true;

  const std::optional<gfx::VertexLayout> layout = gfx::decode_vertex_format(frame->fvf);
  // A format that does not decode counts as one without normals.
  normal_offset_ = layout ? layout->normal_offset : -1;
  base_positions_.resize(frame->vertex_count);
  for (std::uint32_t v = 0; v < frame->vertex_count; ++v) base_positions_[v] = frame->position(v);
  if (normal_offset_ >= 0) {
    base_normals_.resize(frame->vertex_count);
    const std::uint8_t* bytes = frame->vertices.bytes().data();
    for (std::uint32_t v = 0; v < frame->vertex_count; ++v) {
      // Normals are read straight from each vertex's bytes at v x stride + offset, so the vertex
      // buffer has to hold vertex_count x stride bytes.
      std::memcpy(&base_normals_[v], bytes + std::size_t{v} * stride_ + static_cast<std::size_t>(normal_offset_),
                  sizeof(base::Vec3));
    }
  }

  switch (type_) {
    case ControlType::Static:
      break;
    case ControlType::BoxWave:
      set_up_box_wave();
      break;
    case ControlType::Hinge:
      set_up_hinge(*frame);
      break;
    case ControlType::Morph: {
      MorphGroup* group = nullptr;
      // A group owned by this frame's handle wins over one matched by name.
      for (MorphGroup& g : root.morph_groups) {
        if (g.owner == frame_) {
          group = &g;
          break;
        }
      }
      if (group == nullptr) group = find_morph_group(root.morph_groups, frame->name);
      // A group with no frames leaves the control inactive. set_stride makes the group's writes
      // match this frame's vertex size before any instance uses them.
      if (group != nullptr && !group->frames.empty()) {
        group->set_stride(stride_);
        group_ = group;
        active_ = true;
      }
      break;
    }
    case ControlType::Eyes:
      set_up_eyes();
      break;
  }
  return true;
}

void PartControl::set_up_box_wave() {
  using namespace box_wave;
  // Any axis outside 0..2 leaves the control inactive with no per-vertex tables.
  if (record_.u(kMainAxis) > 2 || record_.u(kFalloffAxis) > 2 || record_.u(kWaveAxis) > 2) return;
  main_axis_ = static_cast<int>(record_.u(kMainAxis));
  falloff_axis_ = static_cast<int>(record_.u(kFalloffAxis));
  wave_axis_ = static_cast<int>(record_.u(kWaveAxis));
  const base::Vec3 low = record_.vec3(kMin);
  const base::Vec3 high = record_.vec3(kMax);
  const float length = record_.f(kMainLength);
  const float freq = record_.f(kFreq);
  const float second = record_.f(kSecondRatio);
  const float ratio = record_.f(kFalloffRatio);
  const float across = axis_of(high, falloff_axis_) - axis_of(low, falloff_axis_);
  falloff_extent_ = finite_or_zero(std::fabs(across));

  phases_.resize(base_positions_.size());
  falloffs_.resize(base_positions_.size());
  for (std::size_t i = 0; i < base_positions_.size(); ++i) {
    const base::Vec3& v = base_positions_[i];
    // along is measured from the box's low end on the main axis. For example, freq 2, length 10
    // and along 5 give phase 2 x pi x 5 / 10 = pi.
    const float along = axis_of(v, main_axis_) - axis_of(low, main_axis_);
    // A wave length of 0 (the default record) puts every vertex at phase 0.
    phases_[i] = length != 0.0f ? finite_or_zero(freq * kPi * along / length) : 0.0f;
    float weight = 1.0f;
    if (ratio != 0.0f) {
      const float from_low = axis_of(v, falloff_axis_) - axis_of(low, falloff_axis_);
      // Where the gradient has no extent to run over, the vertex sits at
      // its start.
      const auto share = [](float numerator, float denominator) {
        return denominator != 0.0f ? numerator / denominator : 0.0f;
      };
      float c = 0.0f;
      // c is the vertex's fraction of the way across the falloff axis from the box's low side. A
      // nonzero second ratio tilts that starting line along the main axis by shifting both
      // numerator and denominator.
      if (second == 0.0f) {
        c = share(from_low, across);
      } else if (second > 0.0f) {
        c = share(from_low - second * along, across - second * length);
      } else {
        c = share(from_low + second * (length - along), across + second * length);
      }
      // For ratio >= 0, d = 1 - ratio x (1 - c): 1 at c = 1 and 1 - ratio at c = 0. For a negative
      // ratio, d = 1 + ratio x c, which is 1 at c = 0. Example: ratio 0.5 and c 0.5 give d = 0.75
      // and weight 0.5625, since values inside 0..1 are squared.
      float d = ratio * c + 1.0f;
      if (ratio >= 0.0f) d -= ratio;
      weight = d > 1.0f ? 1.0f : d < 0.0f ? 0.0f : d * d;
      weight = finite_or_zero(weight);
    }
    falloffs_[i] = weight;
  }
  phase_sines_.resize(phases_.size());
  phase_cosines_.resize(phases_.size());
  for (std::size_t i = 0; i < phases_.size(); ++i) {
    phase_sines_[i] = std::sin(phases_[i]);
    phase_cosines_[i] = std::cos(phases_[i]);
  }
  active_ = true;
}

void PartControl::set_up_hinge(const MeshNode& frame) {
  using namespace hinge;
  // An axis above 2 leaves the hinge inactive.
  if (record_.u(kAxis) > 2) return;
  main_axis_ = static_cast<int>(record_.u(kAxis));
  if ((record_.u(kFlags) & kComputed) == 0) {
    // The frame's box, and as the hinge the vertex nearest the body's
    // middle plane: where a fin meets the body.
    record_.set_vec3(kBoxMin, frame.box.min);
    record_.set_vec3(kBoxMax, frame.box.max);
    // The hinge point is chosen by x (axis 0) whatever the hinge axis is.
    record_.set_vec3(kPoint, extreme_on_axis(base_positions_, 0));
    // A stored record already carrying kComputed skips this block and keeps its own box and point.
    record_.words[kFlags] |= kComputed;
  }
  // The default frequency 1.0 gives a period of 1, and a frequency of 4 gives 0.25.
  const float w = record_.f(kFrequency);
  // A frequency of 0 (or one that is no number) gives a fin that does not
  // beat instead of an endless period.
  period_ = std::isfinite(w) && w > 0.0f && std::isfinite(1.0f / w) ? 1.0f / w : 0.0f;
  const float k = finite_or_zero(record_.f(kWaveNumber));
  const base::Vec3 low = record_.vec3(kBoxMin);
  const base::Vec3 high = record_.vec3(kBoxMax);
  hinge_point_ = record_.vec3(kPoint);
  const float extent = std::fabs(axis_of(high, main_axis_) - axis_of(low, main_axis_));
  // A flat box, or one too thin to invert, uses 1, so shares become raw distances from the low
  // side.
  const float inverse = extent > 0.0f && std::isfinite(1.0f / extent) ? 1.0f / extent : 1.0f;
  shares_.resize(base_positions_.size());
  phases_.resize(base_positions_.size());
  beat_phases_.resize(base_positions_.size());
  for (std::size_t i = 0; i < base_positions_.size(); ++i) {
    // s runs from 0 at the box's low side to 1 at its high side on the hinge axis. With the
    // default k of 0.04, a vertex at s = 1 gets phase about 0.126.
    const float s = finite_or_zero((axis_of(base_positions_[i], main_axis_) - axis_of(low, main_axis_)) * inverse);
    shares_[i] = s;
    phases_[i] = finite_or_zero(k * kPi * s);
    // fmod keeps the sign of the phase, so a negative result is lifted by one period. A sum that
    // rounds up to the period itself is stored as 0, which keeps every value in [0, period).
    float beat = period_ > 0.0f ? std::fmod(phases_[i], period_) : 0.0f;
    if (beat < 0.0f) beat += period_;
    beat_phases_[i] = beat < period_ ? beat : 0.0f;
  }
  // Instances multiply each angle by this sign, so fins on either side of the hinge point turn
  // mirrored.
  side_ = (low.x + high.x) * 0.5f > hinge_point_.x ? 1.0f : -1.0f;
  active_ = true;
}

void PartControl::set_up_eyes() {
  using namespace eyes;
  if ((record_.u(kFlags) & kComputed) == 0) {
    base::Vec3 sums[2];
    int counts[2] = {0, 0};
    for (const base::Vec3& v : base_positions_) {
      // Vertices with x < 0 form the left eye and the rest, x = 0 included, form the right;
      // write_glance splits them the same way.
      const int side = v.x < 0.0f ? 0 : 1;
      sums[side] += v;
      ++counts[side];
    }
    // An eye with no vertices on its side turns nothing: its centre is
    // left at the origin instead of dividing by no vertices.
    for (int side = 0; side < 2; ++side) {
      const base::Vec3 centre = counts[side] > 0 ? sums[side] * (1.0f / static_cast<float>(counts[side])) : base::Vec3{};
      record_.set_vec3(side == 0 ? kLeftCentre : kRightCentre, centre);
    }
    record_.words[kFlags] |= kComputed;
  }
  active_ = true;
}

}  // namespace model
