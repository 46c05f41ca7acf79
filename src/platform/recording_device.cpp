/*
 * Records each graphics device call as one line of text in `calls`, so callers can check which
 * calls were made and in what order, while keeping just enough state to answer queries. Buffers
 * and textures live as byte vectors in maps keyed by ids from one counter shared by all kinds,
 * uniforms are kept by name, and render states by their enum value. Nothing is drawn: read_back
 * returns an image filled with the last color cleared to the render target. The public flags
 * fail_reset, fail_creation and lose_on_present make reset, the create calls and present report
 * failure.
 */
#include "platform/recording_device.h"

#include <algorithm>
#include <cstdio>

namespace gfx {

RecordingDevice::RecordingDevice(const PresentParams& params) : params_(params) {
  // The viewport starts as the whole back buffer with depth range 0 to 1, and each successful
  // reset restores that.
  viewport_ = Viewport{0, 0, params.width, params.height, 0.0f, 1.0f};
}

bool RecordingDevice::reset(const PresentParams& params) {
  // The attempt is recorded, as in "reset 800x600 vsync", before fail_reset is checked. A failed
  // reset keeps the old params_ and viewport.
  calls.push_back("reset " + std::to_string(params.width) + "x" + std::to_string(params.height) +
                  (params.vsync ? " vsync" : ""));
  if (fail_reset) return false;
  params_ = params;
  viewport_ = Viewport{0, 0, params.width, params.height, 0.0f, 1.0f};
  return true;
}

void RecordingDevice::set_viewport(const Viewport& viewport) {
  viewport_ = viewport;
  calls.push_back("viewport " + std::to_string(viewport.x) + " " + std::to_string(viewport.y) + " " +
                  std::to_string(viewport.width) + " " + std::to_string(viewport.height));
}

// Depth and stencil values are ignored. Only a clear with kClearTarget changes the color read_back
// reports.
void RecordingDevice::clear(uint32_t flags, uint32_t color, float, uint32_t) {
  char line[48];
  std::snprintf(line, sizeof line, "clear %u %08X", flags, color);
  calls.emplace_back(line);
  if (flags & kClearTarget) clear_color_ = color;
}

bool RecordingDevice::present() {
  calls.emplace_back("present");
  ++presents;
  // The counter is shared by every RecordingDevice in the process, so comparing last_present_order
  // between two devices shows which presented later; presents counts per device.
  static int presents_made = 0;
  last_present_order = ++presents_made;
  return !lose_on_present;
}

Image RecordingDevice::read_back() {
  Image image;
  // The size comes from params_, so from the constructor or the last successful reset.
  image.width = params_.width;
  image.height = params_.height;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (size_t at = 0; at < image.rgba.size(); at += 4) {
    // clear_color_ is read as ARGB: 0xFF336699 gives the bytes 33 66 99 FF in each pixel.
    image.rgba[at] = static_cast<uint8_t>(clear_color_ >> 16);
    image.rgba[at + 1] = static_cast<uint8_t>(clear_color_ >> 8);
    image.rgba[at + 2] = static_cast<uint8_t>(clear_color_);
    image.rgba[at + 3] = static_cast<uint8_t>(clear_color_ >> 24);
  }
  return image;
}

}  // namespace gfx

namespace gfx {

namespace {

std::string line(const char* format, auto... values) {
  char text[160];
  // Text longer than 159 characters is cut short.
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

bool write_into(std::map<std::uint32_t, std::vector<std::uint8_t>>& buffers, std::uint32_t id,
                std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  auto found = buffers.find(id);
  if (found == buffers.end()) return false;
  std::vector<std::uint8_t>& buffer = found->second;
  // The check subtracts rather than adding offset and size, so it cannot overflow. For a 16-byte
  // buffer at offset 12, 4 bytes fit and 5 are refused, leaving the buffer untouched.
  if (offset > buffer.size() || bytes.size() > buffer.size() - offset) return false;
  std::copy(bytes.begin(), bytes.end(), buffer.begin() + offset);
  return true;
}

}  // namespace

int RecordingDevice::count_calls(std::string_view prefix) const {
  int count = 0;
  // Counts lines that start with the prefix: "update_" matches the vertex, index, texture and
  // uniform buffer updates alike.
  for (const std::string& call : calls) count += call.starts_with(prefix) ? 1 : 0;
  return count;
}

VertexBufferHandle RecordingDevice::create_vertex_buffer(std::uint32_t bytes) {
  // A refused creation records nothing and uses no id.
  if (fail_creation || bytes == 0) return {};
  const std::uint32_t id = next_id_++;
  vertex_buffers[id].assign(bytes, 0);
  calls.push_back(line("create_vertex_buffer %u %u", id, bytes));
  return VertexBufferHandle{id};
}

bool RecordingDevice::update_vertex_buffer(VertexBufferHandle buffer, std::uint32_t offset,
                                           std::span<const std::uint8_t> bytes) {
  // Recorded before the handle and range are checked, so refused updates still appear.
  calls.push_back(line("update_vertex_buffer %u %u %zu", buffer.id, offset, bytes.size()));
  return write_into(vertex_buffers, buffer.id, offset, bytes);
}

void RecordingDevice::release_vertex_buffer(VertexBufferHandle buffer) {
  // A null handle is neither recorded nor released; an unknown id is recorded and erasing it
  // changes nothing.
  if (!buffer) return;
  calls.push_back(line("release_vertex_buffer %u", buffer.id));
  vertex_buffers.erase(buffer.id);
}

IndexBufferHandle RecordingDevice::create_index_buffer(std::uint32_t bytes) {
  if (fail_creation || bytes == 0) return {};
  const std::uint32_t id = next_id_++;
  index_buffers[id].assign(bytes, 0);
  calls.push_back(line("create_index_buffer %u %u", id, bytes));
  return IndexBufferHandle{id};
}

bool RecordingDevice::update_index_buffer(IndexBufferHandle buffer, std::uint32_t offset,
                                          std::span<const std::uint8_t> bytes) {
  calls.push_back(line("update_index_buffer %u %u %zu", buffer.id, offset, bytes.size()));
  return write_into(index_buffers, buffer.id, offset, bytes);
}

void RecordingDevice::release_index_buffer(IndexBufferHandle buffer) {
  if (!buffer) return;
  calls.push_back(line("release_index_buffer %u", buffer.id));
  index_buffers.erase(buffer.id);
}

TextureHandle RecordingDevice::create_texture(const TextureDesc& desc, PixelOrder,
                                              std::span<const std::uint8_t> pixels) {
  if (fail_creation || desc.width <= 0 || desc.height <= 0) return {};
  // Pixels, when given, must cover the whole texture: 4x2 needs exactly 32 bytes. Empty pixels
  // give a zero-filled texture.
  if (!pixels.empty() && pixels.size() != static_cast<std::size_t>(desc.width) * desc.height * 4) return {};
  const std::uint32_t id = next_id_++;
  textures[id] = desc;
  std::vector<std::uint8_t>& texels = texture_pixels[id];
  if (pixels.empty()) {
    texels.assign(static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) * 4, 0);
  } else {
    texels.assign(pixels.begin(), pixels.end());
  }
  // Levels are only recorded; only level 0 texels are stored.
  calls.push_back(line("create_texture %u %dx%d %d", id, desc.width, desc.height, desc.levels));
  return TextureHandle{id};
}

bool RecordingDevice::update_texture(TextureHandle texture, int level, int x, int y, int width, int height,
                                     PixelOrder, std::span<const std::uint8_t> pixels) {
  // Recorded before validation, so refused updates still appear.
  calls.push_back(line("update_texture %u %d %d %d %d %d", texture.id, level, x, y, width, height));
  auto found = textures.find(texture.id);
  if (found == textures.end() || width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  const TextureDesc& desc = found->second;
  // Other levels pass the size check and are accepted without storing anything.
  if (level != 0) return true;
  // Written as x > width minus region width so the region stays inside: in an 8-wide texture, a
  // 3-wide region may start at x 0 to 5.
  if (x < 0 || y < 0 || x > desc.width - width || y > desc.height - height) return false;
  std::vector<std::uint8_t>& texels = texture_pixels[texture.id];
  // Copied row by row because source rows are width * 4 bytes apart and destination rows
  // desc.width * 4.
  for (int row = 0; row < height; ++row) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * width * 4, static_cast<std::size_t>(width) * 4,
                texels.begin() + (static_cast<std::ptrdiff_t>(y + row) * desc.width + x) * 4);
  }
  return true;
}

std::uint32_t RecordingDevice::texel(TextureHandle texture, int x, int y) const {
  auto found = textures.find(texture.id);
  // An unknown handle or a point outside the texture also gives 0.
  if (found == textures.end() || x < 0 || y < 0 || x >= found->second.width || y >= found->second.height) return 0;
  const std::uint8_t* p =
      texture_pixels.at(texture.id).data() + (static_cast<std::size_t>(y) * found->second.width + x) * 4;
  // Stored bytes 11 22 33 44 come back as 0x44332211.
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

void RecordingDevice::release_texture(TextureHandle texture) {
  if (!texture) return;
  calls.push_back(line("release_texture %u", texture.id));
  textures.erase(texture.id);
  texture_pixels.erase(texture.id);
}

void RecordingDevice::set_texture(int stage, TextureHandle texture) {
  calls.push_back(line("set_texture %d %u", stage, texture.id));
}

ProgramHandle RecordingDevice::create_program(std::string_view, std::string_view, std::string* error) {
  if (fail_creation) {
    // The message is written only when error is non-null; the shader sources are ignored.
    if (error != nullptr) *error = "recording device: creation fails";
    return {};
  }
  const std::uint32_t id = next_id_++;
  calls.push_back(line("create_program %u", id));
  return ProgramHandle{id};
}

void RecordingDevice::release_program(ProgramHandle program) {
  // Only the call is recorded; no program state is kept.
  if (program) calls.push_back(line("release_program %u", program.id));
}

void RecordingDevice::set_program(ProgramHandle program) { calls.push_back(line("set_program %u", program.id)); }

UniformHandle RecordingDevice::find_uniform(ProgramHandle program, std::string_view name) {
  // Names are shared by all programs; the program is only checked for being non-null. Handle id i
  // + 1 stands for uniform_names_[i], and a repeated name returns its earlier handle.
  if (!program || name.empty()) return {};
  for (std::size_t i = 0; i < uniform_names_.size(); ++i) {
    if (uniform_names_[i] == name) return UniformHandle{static_cast<std::uint32_t>(i + 1)};
  }
  uniform_names_.emplace_back(name);
  return UniformHandle{static_cast<std::uint32_t>(uniform_names_.size())};
}

void RecordingDevice::set_uniform(UniformHandle uniform, std::span<const float> values) {
  // An unknown handle is ignored without being recorded. Values replace any earlier ones under the
  // same name.
  if (!uniform || uniform.id > uniform_names_.size()) return;
  const std::string& name = uniform_names_[uniform.id - 1];
  calls.push_back("uniform " + name);
  uniforms[name].assign(values.begin(), values.end());
}

void RecordingDevice::set_uniform(UniformHandle uniform, std::span<const std::int32_t> values) {
  // Integers are stored as floats, so they read back as floats.
  std::vector<float> floats(values.begin(), values.end());
  set_uniform(uniform, std::span<const float>(floats));
}

void RecordingDevice::set_uniform(UniformHandle uniform, std::span<const base::Vec4> values) {
  // Each Vec4 is taken as four consecutive floats starting at x.
  set_uniform(uniform, std::span<const float>(&values.data()->x, values.size() * 4));
}

void RecordingDevice::set_uniform(UniformHandle uniform, std::span<const base::Matrix> values) {
  // Each Matrix is taken as 16 consecutive floats starting at m[0][0].
  set_uniform(uniform, std::span<const float>(&values.data()->m[0][0], values.size() * 16));
}

UniformBufferHandle RecordingDevice::create_uniform_buffer(std::uint32_t bytes) {
  if (fail_creation || bytes == 0) return {};
  const std::uint32_t id = next_id_++;
  uniform_buffers[id].assign(bytes, 0);
  calls.push_back(line("create_uniform_buffer %u %u", id, bytes));
  return UniformBufferHandle{id};
}

bool RecordingDevice::update_uniform_buffer(UniformBufferHandle buffer, std::uint32_t offset,
                                            std::span<const std::uint8_t> bytes) {
  calls.push_back(line("update_uniform_buffer %u %u %zu", buffer.id, offset, bytes.size()));
  return write_into(uniform_buffers, buffer.id, offset, bytes);
}

void RecordingDevice::release_uniform_buffer(UniformBufferHandle buffer) {
  if (!buffer) return;
  calls.push_back(line("release_uniform_buffer %u", buffer.id));
  uniform_buffers.erase(buffer.id);
}

bool RecordingDevice::bind_uniform_block(ProgramHandle program, std::string_view block_name, int binding) {
  // The call is recorded whatever the result; only a non-null program with a binding in [0,
  // kUniformBufferBindings) is accepted.
  calls.push_back(line("bind_uniform_block %u %d ", program.id, binding) + std::string(block_name));
  return program && binding >= 0 && binding < kUniformBufferBindings;
}

void RecordingDevice::set_uniform_buffer(int binding, UniformBufferHandle buffer) {
  calls.push_back(line("set_uniform_buffer %d %u", binding, buffer.id));
}

void RecordingDevice::set_render_state(RenderState state, std::uint32_t value) {
  calls.push_back(line("render_state %u %u", static_cast<std::uint32_t>(state), value));
  // Only the last value per state is kept.
  render_states_[static_cast<std::uint32_t>(state)] = value;
}

std::uint32_t RecordingDevice::render_state(RenderState state) const {
  auto found = render_states_.find(static_cast<std::uint32_t>(state));
  // States never set report their default.
  return found != render_states_.end() ? found->second : default_render_state(state);
}

// The format is recorded in uppercase hexadecimal.
void RecordingDevice::set_vertex_format(std::uint32_t fvf) { calls.push_back(line("vertex_format %X", fvf)); }

void RecordingDevice::set_vertex_buffer(VertexBufferHandle buffer) {
  calls.push_back(line("vertex_buffer %u", buffer.id));
}

void RecordingDevice::set_index_buffer(IndexBufferHandle buffer) {
  calls.push_back(line("index_buffer %u", buffer.id));
}

void RecordingDevice::draw_indexed(PrimitiveType type, std::int32_t base_vertex, std::uint32_t first_index,
                                   std::uint32_t primitive_count) {
  // The primitive type is recorded as its numeric enum value.
  calls.push_back(line("draw_indexed %u %d %u %u", static_cast<std::uint32_t>(type), base_vertex, first_index,
                       primitive_count));
}

void RecordingDevice::draw(PrimitiveType type, std::uint32_t first_vertex, std::uint32_t primitive_count) {
  calls.push_back(line("draw %u %u %u", static_cast<std::uint32_t>(type), first_vertex, primitive_count));
}

}  // namespace gfx
