/*
 * Implements the rendering device on an OpenGL 3.3 core context made through SDL. Buffers,
 * textures, programs and uniforms live in slot tables whose 1-based ids are the handles. Each call
 * that touches GL first makes this device's context current, because several devices may share the
 * thread. Most render states reach GL as soon as they are set. The vertex layout, the alpha-test
 * uniforms, the choice between a program's two builds and the mip-filter samplers wait for
 * prepare_draw at each draw. create_gl_device builds the device and runs init before handing it
 * out.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <optional>

#include "base/mip_level.h"
#include "platform/gfx_device.h"
#include "platform/sdl_window.h"
#include "platform/vertex_format.h"

namespace gfx {
namespace {

// Device objects live in tables indexed by handle id - 1; freed slots are
// reused.
template <class T>
class SlotTable {
 public:
  // Reuses the first free slot before growing, so with slots A, free, C a new value gets id 2. Ids
  // are index + 1 so that 0 never names a value, and a released id may later name a different
  // object.
  std::uint32_t add(const T& value) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) {
        slots_[i] = value;
        return static_cast<std::uint32_t>(i + 1);
      }
    }
    slots_.push_back(value);
    return static_cast<std::uint32_t>(slots_.size());
  }
  T* find(std::uint32_t id) {
    // Ids of 0, past the end or of a freed slot give nullptr. The pointer stays valid only until
    // the next add, which may grow the vector.
    if (id == 0 || id > slots_.size() || !slots_[id - 1]) return nullptr;
    return &*slots_[id - 1];
  }
  void remove(std::uint32_t id) {
    // Unknown and already freed ids are ignored.
    if (find(id) != nullptr) slots_[id - 1].reset();
  }
  template <class F>
  void for_each(F f) {
    for (auto& slot : slots_) {
      if (slot) f(*slot);
    }
  }
  // The id of the first live value that pred accepts, or 0.
  template <class F>
  std::uint32_t find_id(F pred) const {
    // Scans in id order, so the lowest matching id wins.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] && pred(*slots_[i])) return static_cast<std::uint32_t>(i + 1);
    }
    return 0;
  }

 private:
  std::vector<std::optional<T>> slots_;
};

struct GlBuffer {
  GLuint name = 0;
  // Size in bytes; it bounds every update and every indexed draw.
  std::uint32_t size = 0;
};

struct GlTexture {
  GLuint name = 0;
  int width = 0;
  int height = 0;
  // The levels actually allocated, after clamping to the full chain.
  int levels = 1;
  bool linear_wrap = true;  // TextureSampling::LinearWrap
};

struct GlProgram {
  GLuint name = 0;
  // The same program built without the alpha test, drawn with while the test
  // is off; 0 when the fragment shader has no alpha test to leave out.
  GLuint untested = 0;
  GLint alpha_func = -1;  // locations of the alpha-test uniforms, -1 when absent
  GLint alpha_ref = -1;
  // The alpha-test values last written into the tested build. -1 matches no real value, so the
  // first draw writes both.
  std::int32_t last_func = -1;
  float last_ref = -1.0f;
};

struct GlUniform {
  std::uint32_t program = 0;  // program handle id
  // Reset to -1 when the program is released.
  GLint location = -1;
  GLint untested_location = -1;  // in the program's build without the alpha test
  std::string name;
};

GLenum gl_blend(std::uint32_t blend) {
  switch (blend) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    // Unknown blend values fall back to one.
    default: return GL_ONE;
  }
}

GLenum gl_primitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

// The order fixes each state's slot in states_.
constexpr std::array<RenderState, 11> kAllStates = {
    RenderState::ZEnable,          RenderState::FillMode, RenderState::ZWriteEnable,
    RenderState::AlphaTestEnable,  RenderState::SrcBlend, RenderState::DestBlend,
    RenderState::CullMode,         RenderState::AlphaRef, RenderState::AlphaFunc,
    RenderState::AlphaBlendEnable, RenderState::MipFilter};

// The index of a state in kAllStates, or kAllStates.size() for a number that
// is no state the device knows.
std::size_t state_index(RenderState state) {
  for (std::size_t i = 0; i < kAllStates.size(); ++i) {
    if (kAllStates[i] == state) return i;
  }
  return kAllStates.size();
}

// The texture unit used while creating and filling textures, so that the
// stages' bindings stay as they were set.
constexpr int kScratchUnit = kTextureStages;

// The fragment source with kNoAlphaTestDefine defined after its #version
// line, or empty when the source has no alpha test to leave out.
std::string without_alpha_test(std::string_view fragment_source) {
  // Only a source that mentions the define, as kAlphaTestGlsl does, gets a second build.
  if (fragment_source.find(kNoAlphaTestDefine) == std::string_view::npos) return {};
  std::size_t start = 0;
  // GLSL needs #version first, so the define goes right after that line: "#version 330" is
  // followed by "#define GFX_NO_ALPHA_TEST" and then the rest. Without a #version line the define
  // goes at the very start.
  if (fragment_source.starts_with("#version")) {
    const std::size_t end = fragment_source.find('\n');
    start = end == std::string_view::npos ? fragment_source.size() : end + 1;
  }
  std::string source(fragment_source.substr(0, start));
  // A #version line that ends the source without a newline gets one, so that the define starts its
  // own line.
  if (!source.empty() && source.back() != '\n') source += '\n';
  source += "#define ";
  source += kNoAlphaTestDefine;
  source += '\n';
  source += fragment_source.substr(start);
  return source;
}

bool compile_shader(GLuint shader, std::string_view source, std::string* error, const char* what) {
  const GLchar* text = source.data();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  GLint log_length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_length);
  // At least one byte, so the buffer is writable even when the driver reports no log; the resize
  // then drops the terminator and whatever follows it.
  std::string log(static_cast<std::size_t>(std::max(log_length, 1)), '\0');
  glGetShaderInfoLog(shader, log_length, nullptr, log.data());
  log.resize(std::char_traits<char>::length(log.c_str()));
  *error = std::string(what) + " shader: " + log;
  return false;
}

// Compiles the fragment shader and links it with the compiled vertex shader;
// 0 with the reason in *error when either fails.
GLuint link_program(GLuint vertex, std::string_view fragment_source, std::string* error) {
  // The caller compiles the vertex shader, which may be linked into two programs; only the
  // fragment shader is made here.
  GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
  GLuint name = 0;
  if (compile_shader(fragment, fragment_source, error, "fragment")) {
    name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      GLint log_length = 0;
      glGetProgramiv(name, GL_INFO_LOG_LENGTH, &log_length);
      std::string log(static_cast<std::size_t>(std::max(log_length, 1)), '\0');
      glGetProgramInfoLog(name, log_length, nullptr, log.data());
      log.resize(std::char_traits<char>::length(log.c_str()));
      *error = "link: " + log;
      glDeleteProgram(name);
      name = 0;
    }
  }
  // Deleted on every path, including a failed compile; a linked program no longer needs its
  // shader.
  glDeleteShader(fragment);
  return name;
}

class GlDevice final : public Device {
 public:
  GlDevice(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
    // Making a context makes it current.
    current_device = this;
    // SDL's offscreen driver draws into a pbuffer, whose swap does nothing:
    // without a wait per frame the driver queues every frame's commands and
    // memory grows without bound.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Only the offscreen driver pays for the glFinish in present.
    finish_each_frame_ = driver != nullptr && SDL_strcmp(driver, "offscreen") == 0;
  }
  ~GlDevice() override {
    // Clears the shared pointer so that no later device is taken to be current just because it
    // ends up at the same address.
    if (current_device == this) current_device = nullptr;
    SDL_GL_DeleteContext(context_);
  }

  bool init(const PresentParams& params) {
    make_current();
    // The scissor is kept equal to the viewport, so clear touches only the viewport.
    glEnable(GL_SCISSOR_TEST);
    // A core profile draws nothing without a bound vertex array.
    glGenVertexArrays(1, &vertex_array_);
    glBindVertexArray(vertex_array_);
    // Texture uploads read rows tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clockwise triangles face the viewer. The picture reaches the window
    // with rows in the same order as the scene code counts them (read_back
    // turns GL's bottom-up rows round), so winding on screen is not mirrored.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    // The two samplers that MipFilter swaps in for linearly filtered, mipmapped textures.
    point_mip_sampler_ = make_linear_wrap_sampler(GL_LINEAR_MIPMAP_NEAREST);
    first_level_sampler_ = make_linear_wrap_sampler(GL_LINEAR);
    // Writes every default into states_ and applies it to GL, so that the two agree from the
    // start.
    for (RenderState state : kAllStates) {
      states_[state_index(state)] = default_render_state(state);
      apply_state(state);
    }
    // Records the drawable size as the old size, so reset swaps only when the requested size
    // differs from it.
    SDL_GL_GetDrawableSize(window_, &params_.width, &params_.height);
    return reset(params);
  }

  bool reset(const PresentParams& params) override {
    make_current();
    int old_width = params_.width, old_height = params_.height;
    params_ = params;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // A size of 0 or less takes the drawable's size.
    if (params_.width <= 0) params_.width = width;
    if (params_.height <= 0) params_.height = height;
    if (params_.width != old_width || params_.height != old_height) {
      // Software drivers learn a window's new size only at a swap; swap once
      // so the back buffer drawn next has the new size.
      SDL_GL_SwapWindow(window_);
    }
    // Adaptive vsync first, then plain vsync; without vsync, immediate.
    if (params_.vsync) {
      // A swap interval of -1 is adaptive vsync; a driver that refuses it gets plain vsync
      // instead.
      if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
      SDL_GL_SetSwapInterval(0);
    }
    // Resets the viewport to the whole back buffer and drops any viewport the caller had set.
    set_viewport(Viewport{0, 0, params_.width, params_.height, 0.0f, 1.0f});
    // glGetError reports any error recorded since it was last read, so an earlier failed call also
    // makes reset return false.
    return glGetError() == GL_NO_ERROR;
  }

  PresentParams params() const override { return params_; }

  DeviceInfo info() const override {
    make_current();
    DeviceInfo info;
    auto text = [](GLenum name) {
      const GLubyte* value = glGetString(name);
      // A null string reads as an empty one.
      return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    info.renderer = text(GL_RENDERER);
    info.version = text(GL_VERSION);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info.max_texture_size);
    glGetIntegerv(GL_MAX_SAMPLES, &info.max_samples);
    return info;
  }

  void set_viewport(const Viewport& viewport) override {
    make_current();
    viewport_ = viewport;
    // GL counts rows from the bottom.
    int y = params_.height - viewport.y - viewport.height;
    // Example: a back buffer 600 high and a viewport at y 0 that is 100 high give a GL y of 500.
    glViewport(viewport.x, y, viewport.width, viewport.height);
    glScissor(viewport.x, y, viewport.width, viewport.height);
    glDepthRange(viewport.min_z, viewport.max_z);
  }

  Viewport viewport() const override { return viewport_; }

  void clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override {
    make_current();
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      // Unpacks 0xAARRGGBB to red, green, blue and alpha in 0..1: 0xFF336699 gives (0.2, 0.4, 0.6,
      // 1.0).
      glClearColor(
          static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
          static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 24) & 0xFF) / 255.0f);
      // Nothing else in the device changes the colour or stencil masks, so they are not restored
      // after the clear.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      glClearDepth(depth);
      glDepthMask(GL_TRUE);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
      glClearStencil(static_cast<GLint>(stencil));
      glStencilMask(0xFF);
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) glClear(mask);
    // A depth clear opens the depth mask; here it goes back to what ZWriteEnable says.
    glDepthMask(state(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
  }

  bool present() override {
    make_current();
    SDL_GL_SwapWindow(window_);
    // Waits for the GPU only under the offscreen driver; see the constructor.
    if (finish_each_frame_) glFinish();
    return true;
  }

  Image read_back() override {
    make_current();
    Image image;
    // Reads the whole back buffer at the size params_ holds, whatever the viewport is.
    image.width = params_.width;
    image.height = params_.height;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    glReadBuffer(GL_BACK);
    // Pack alignment 1 keeps the rows tightly packed at width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's first row is the bottom one.
    size_t row = static_cast<size_t>(image.width) * 4;
    // Swaps rows from both ends toward the middle: with 4 rows, 0 with 3 and 1 with 2. A middle
    // row of an odd count stays put.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(top)),
                       image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(top + 1)),
                       image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(bottom)));
    }
    return image;
  }

  VertexBufferHandle create_vertex_buffer(std::uint32_t bytes) override {
    make_current();
    return VertexBufferHandle{create_buffer(bytes)};
  }
  bool update_vertex_buffer(VertexBufferHandle buffer, std::uint32_t offset,
                            std::span<const std::uint8_t> bytes) override {
    make_current();
    return update_buffer(buffer.id, offset, bytes);
  }
  void release_vertex_buffer(VertexBufferHandle buffer) override {
    make_current();
    // A released buffer that is still set is dropped first, so the next draw finds no vertex
    // buffer rather than a dead id.
    if (buffer == vertex_buffer_) set_vertex_buffer({});
    release_buffer(buffer.id);
  }
  IndexBufferHandle create_index_buffer(std::uint32_t bytes) override {
    make_current();
    return IndexBufferHandle{create_buffer(bytes)};
  }
  bool update_index_buffer(IndexBufferHandle buffer, std::uint32_t offset,
                           std::span<const std::uint8_t> bytes) override {
    make_current();
    return update_buffer(buffer.id, offset, bytes);
  }
  void release_index_buffer(IndexBufferHandle buffer) override {
    make_current();
    // Also clears GL's element array binding.
    if (buffer == index_buffer_) set_index_buffer({});
    release_buffer(buffer.id);
  }

  TextureHandle create_texture(const TextureDesc& desc, PixelOrder order,
                               std::span<const std::uint8_t> pixels) override {
    make_current();
    // Zero or negative sizes and negative level counts give handle 0.
    if (desc.width <= 0 || desc.height <= 0 || desc.levels < 0) return {};
    const std::size_t expected = static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) * 4;
    // Pixels, when given, must be exactly width * height * 4 bytes.
    if (!pixels.empty() && pixels.size() != expected) return {};
    int full_chain = 1;
    // Counts levels down to 1x1 along the longer side: 256x64 halves through 256, 128, ..., 2 and
    // gives 9 levels.
    for (int size = std::max(desc.width, desc.height); size > 1; size /= 2) ++full_chain;
    GlTexture texture;
    texture.width = desc.width;
    texture.height = desc.height;
    // 0 asks for the whole chain; a count beyond the chain is cut to it.
    texture.levels = desc.levels == 0 ? full_chain : std::min(desc.levels, full_chain);
    // Works on the scratch unit so that the eight stages keep their bindings.
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, gl_order(order), GL_UNSIGNED_BYTE,
                 pixels.empty() ? nullptr : pixels.data());
    upload_lower_levels(texture, order, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // MAX_LEVEL stops at the last allocated level, so a texture with fewer levels than the full
    // chain is still complete and can be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.levels - 1);
    const bool point = desc.sampling == TextureSampling::PointClamp;
    // Remembered so that apply_mip_filter leaves point-sampled textures to their own nearest
    // filtering.
    texture.linear_wrap = !point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? (texture.levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                          : (texture.levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, point ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, point ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    // Any GL error since the last check, including one from an earlier call, deletes the texture
    // and gives handle 0.
    if (glGetError() != GL_NO_ERROR) {
      glDeleteTextures(1, &texture.name);
      return {};
    }
    return TextureHandle{textures_.add(texture)};
  }

  bool update_texture(TextureHandle handle, int level, int x, int y, int width, int height, PixelOrder order,
                      std::span<const std::uint8_t> pixels) override {
    make_current();
    GlTexture* texture = textures_.find(handle.id);
    if (texture == nullptr || level < 0 || level >= texture->levels || width <= 0 || height <= 0) return false;
    // Level sizes halve with a floor of 1: level 2 of 100x60 is 25x15.
    const int level_width = std::max(1, texture->width >> level);
    const int level_height = std::max(1, texture->height >> level);
    // Compared as x > level_width - width rather than as a sum, so x + width cannot overflow.
    if (x < 0 || y < 0 || x > level_width - width || y > level_height - height) return false;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, gl_order(order), GL_UNSIGNED_BYTE, pixels.data());
    // Writing level 0 of a mipmapped texture reads the whole level back and rebuilds every lower
    // level from it, so a small update costs as much as the whole texture.
    if (level == 0 && texture->levels > 1) {
      std::vector<std::uint8_t> top(static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // Read back in the caller's order, so that upload_lower_levels writes in that same order.
      glGetTexImage(GL_TEXTURE_2D, 0, gl_order(order), GL_UNSIGNED_BYTE, top.data());
      upload_lower_levels(*texture, order, top);
    }
    return glGetError() == GL_NO_ERROR;
  }

  // Levels 1 and on of the bound texture, halved from `top` (level 0), or
  // left undefined when there is no picture. glGenerateMipmap would have the
  // driver draw into the texture; a software driver remembers what it drew
  // into until it reuses that batch, and binding such a texture later makes it
  // wait for all queued drawing, in the middle of every frame.
  static void upload_lower_levels(const GlTexture& texture, PixelOrder order, std::span<const std::uint8_t> top) {
    // Each level is made from the one above it. above holds the newest level and below is reused
    // as the output, so only two buffers are ever allocated.
    std::vector<std::uint8_t> above, below;
    std::span<const std::uint8_t> source = top;
    for (int level = 1; level < texture.levels; ++level) {
      const int w = std::max(1, texture.width >> level);
      const int h = std::max(1, texture.height >> level);
      const void* data = nullptr;
      // Without a picture each level is still allocated, with undefined contents.
      if (!source.empty()) {
        const int above_width = std::max(1, texture.width >> (level - 1));
        const int above_height = std::max(1, texture.height >> (level - 1));
        base::next_mip_level(source, above_width, above_height, below);
        std::swap(above, below);
        source = above;
        data = above.data();
      }
      // Acts on the texture bound to the active unit; both callers bind it on the scratch unit
      // first.
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, gl_order(order), GL_UNSIGNED_BYTE, data);
    }
  }

  void release_texture(TextureHandle handle) override {
    make_current();
    GlTexture* texture = textures_.find(handle.id);
    if (texture == nullptr) return;
    // Stages that hold the texture are cleared; GL itself drops a deleted texture's bindings in
    // the current context.
    for (TextureHandle& bound : stage_textures_) {
      if (bound == handle) bound = {};
    }
    glDeleteTextures(1, &texture->name);
    textures_.remove(handle.id);
  }

  void set_texture(int stage, TextureHandle handle) override {
    make_current();
    if (stage < 0 || stage >= kTextureStages) return;
    GlTexture* texture = textures_.find(handle.id);
    // An unknown handle binds no texture, and the stage records none.
    stage_textures_[static_cast<std::size_t>(stage)] = texture != nullptr ? handle : TextureHandle{};
    // Leaves this stage as the active unit; texture creation and updates select the scratch unit
    // themselves.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->name : 0);
  }

  ProgramHandle create_program(std::string_view vertex_source, std::string_view fragment_source,
                               std::string* error) override {
    make_current();
    std::string ignored;
    // A null error pointer sends messages to a local string.
    if (error == nullptr) error = &ignored;
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint name = 0;
    GLuint untested = 0;
    if (compile_shader(vertex, vertex_source, error, "vertex")) {
      name = link_program(vertex, fragment_source, error);
      // Should the build without the test fail, every draw uses the first one,
      // whose test uniforms then say "off" while the test is off.
      const std::string untested_source = without_alpha_test(fragment_source);
      std::string untested_error;
      // The second build is tried only after the first links, and its error message is dropped.
      if (name != 0 && !untested_source.empty())
        untested = link_program(vertex, untested_source, &untested_error);
    }
    glDeleteShader(vertex);
    if (name == 0) return {};

    GlProgram program;
    program.name = name;
    program.untested = untested;
    // Alpha-test locations are read from the tested build only; the other build leaves those
    // uniforms out.
    program.alpha_func = glGetUniformLocation(name, "gfx_alpha_func");
    program.alpha_ref = glGetUniformLocation(name, "gfx_alpha_ref");
    for (GLuint built : {name, untested}) {
      if (built == 0) continue;
      // Each build's gfx_stage0..7 sampler is fixed to its stage once. GL 3.3 sets uniforms only
      // on the program in use, hence glUseProgram.
      glUseProgram(built);
      for (int stage = 0; stage < kTextureStages; ++stage) {
        const std::string sampler = "gfx_stage" + std::to_string(stage);
        const GLint location = glGetUniformLocation(built, sampler.c_str());
        if (location >= 0) glUniform1i(location, stage);
      }
    }
    // Puts back the build that was in use before.
    glUseProgram(bound_program_);
    return ProgramHandle{programs_.add(program)};
  }

  UniformBufferHandle create_uniform_buffer(std::uint32_t bytes) override {
    make_current();
    // Uniform buffers share the one buffer table with vertex and index buffers.
    return UniformBufferHandle{create_buffer(bytes)};
  }
  bool update_uniform_buffer(UniformBufferHandle buffer, std::uint32_t offset,
                             std::span<const std::uint8_t> bytes) override {
    make_current();
    return update_buffer(buffer.id, offset, bytes);
  }
  void release_uniform_buffer(UniformBufferHandle buffer) override {
    make_current();
    if (!buffer) return;
    // Binding points that hold the buffer are emptied first.
    for (std::size_t binding = 0; binding < uniform_bindings_.size(); ++binding) {
      if (uniform_bindings_[binding] == buffer) set_uniform_buffer(static_cast<int>(binding), {});
    }
    release_buffer(buffer.id);
  }
  bool bind_uniform_block(ProgramHandle handle, std::string_view block_name, int binding) override {
    make_current();
    GlProgram* program = programs_.find(handle.id);
    if (program == nullptr || binding < 0 || binding >= kUniformBufferBindings) return false;
    const std::string text(block_name);
    const GLuint index = glGetUniformBlockIndex(program->name, text.c_str());
    // A program without the block fails and changes nothing.
    if (index == GL_INVALID_INDEX) return false;
    glUniformBlockBinding(program->name, index, static_cast<GLuint>(binding));
    // The untested build gets the same binding; a build that lacks the block is not a failure.
    if (program->untested != 0) {
      const GLuint untested_index = glGetUniformBlockIndex(program->untested, text.c_str());
      if (untested_index != GL_INVALID_INDEX)
        glUniformBlockBinding(program->untested, untested_index, static_cast<GLuint>(binding));
    }
    return glGetError() == GL_NO_ERROR;
  }
  void set_uniform_buffer(int binding, UniformBufferHandle handle) override {
    make_current();
    if (binding < 0 || binding >= kUniformBufferBindings) return;
    GlBuffer* buffer = buffers_.find(handle.id);
    // An unknown handle empties the binding point.
    uniform_bindings_[static_cast<std::size_t>(binding)] = buffer != nullptr ? handle : UniformBufferHandle{};
    glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(binding), buffer != nullptr ? buffer->name : 0);
  }

  void release_program(ProgramHandle handle) override {
    make_current();
    GlProgram* program = programs_.find(handle.id);
    if (program == nullptr) return;
    // Dropped as current first, leaving program_ and GL's binding at 0.
    if (handle == program_) set_program({});
    glDeleteProgram(program->name);
    if (program->untested != 0) glDeleteProgram(program->untested);
    programs_.remove(handle.id);
    // The released program's uniforms stay in the table, belonging to no
    // program, so that handles still held set nothing; a program that takes
    // the freed slot finds uniforms of its own.
    uniforms_.for_each([&](GlUniform& uniform) {
      if (uniform.program != handle.id) return;
      uniform.program = 0;
      uniform.location = -1;
      uniform.untested_location = -1;
    });
  }

  void set_program(ProgramHandle handle) override {
    make_current();
    GlProgram* program = programs_.find(handle.id);
    // Records the program and puts its first build in use; prepare_draw picks the build for each
    // draw.
    program_ = program != nullptr ? handle : ProgramHandle{};
    use_program(program != nullptr ? program->name : 0);
  }

  UniformHandle find_uniform(ProgramHandle handle, std::string_view name) override {
    make_current();
    GlProgram* program = programs_.find(handle.id);
    if (program == nullptr || name.empty()) return {};
    // Asking again for a name already found returns the same handle. Uniforms of a released
    // program have program 0, which no live handle has.
    const std::uint32_t known = uniforms_.find_id(
        [&](const GlUniform& uniform) { return uniform.program == handle.id && uniform.name == name; });
    if (known != 0) return UniformHandle{known};
    std::string text(name);
    const GLint location = glGetUniformLocation(program->name, text.c_str());
    // The name must be active in the first build. The untested build may lack it, as it lacks the
    // alpha-test uniforms, and then its location stays -1.
    if (location < 0) return {};
    const GLint untested_location =
        program->untested != 0 ? glGetUniformLocation(program->untested, text.c_str()) : -1;
    return UniformHandle{uniforms_.add(GlUniform{handle.id, location, untested_location, std::move(text)})};
  }

  void set_uniform(UniformHandle handle, std::span<const float> values) override {
    make_current();
    with_uniform(handle, [&](GLint location) {
      glUniform1fv(location, static_cast<GLsizei>(values.size()), values.data());
    });
  }
  void set_uniform(UniformHandle handle, std::span<const std::int32_t> values) override {
    make_current();
    with_uniform(handle, [&](GLint location) {
      glUniform1iv(location, static_cast<GLsizei>(values.size()), values.data());
    });
  }
  void set_uniform(UniformHandle handle, std::span<const base::Vec4> values) override {
    make_current();
    with_uniform(handle, [&](GLint location) {
      glUniform4fv(location, static_cast<GLsizei>(values.size()), &values.data()->x);
    });
  }
  void set_uniform(UniformHandle handle, std::span<const base::Matrix> values) override {
    make_current();
    // Transposed on the way in, so that GLSL's mat4 has the same rows and
    // columns as base::Matrix.
    with_uniform(handle, [&](GLint location) {
      glUniformMatrix4fv(location, static_cast<GLsizei>(values.size()), GL_TRUE, &values.data()->m[0][0]);
    });
  }

  void set_render_state(RenderState which, std::uint32_t value) override {
    make_current();
    const std::size_t index = state_index(which);
    // Numbers that are no known state are ignored; they read back as 0.
    if (index == kAllStates.size()) return;
    states_[index] = value;
    apply_state(which);
  }
  std::uint32_t render_state(RenderState which) const override { return state(which); }

  void set_vertex_format(std::uint32_t fvf) override {
    // Only marks the layout; the attribute pointers are set at the next draw, with the vertex
    // buffer bound.
    if (fvf != fvf_) layout_dirty_ = true;
    fvf_ = fvf;
  }
  void set_vertex_buffer(VertexBufferHandle handle) override {
    // Makes no GL call; an unknown handle leaves no vertex buffer.
    vertex_buffer_ = buffers_.find(handle.id) != nullptr ? handle : VertexBufferHandle{};
    layout_dirty_ = true;
  }
  void set_index_buffer(IndexBufferHandle handle) override {
    make_current();
    GlBuffer* buffer = buffers_.find(handle.id);
    index_buffer_ = buffer != nullptr ? handle : IndexBufferHandle{};
    // The element array binding belongs to the single vertex array object bound in init.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer != nullptr ? buffer->name : 0);
  }

  void draw_indexed(PrimitiveType type, std::int32_t base_vertex, std::uint32_t first_index,
                    std::uint32_t primitive_count) override {
    make_current();
    const std::uint32_t count = primitive_vertex_count(type, primitive_count);
    GlBuffer* indices = buffers_.find(index_buffer_.id);
    // Nothing is drawn when the count is 0, when no index buffer is set, or when prepare_draw
    // fails.
    if (count == 0 || indices == nullptr || !prepare_draw()) return;
    // Checked in index counts (size / 2) without overflow: a 600-byte buffer holds 300 indices, so
    // 12 indices from 290 are skipped because 12 > 10.
    if (first_index > indices->size / 2 || count > indices->size / 2 - first_index) return;
    // The offset into the index buffer is in bytes, two per index.
    glDrawElementsBaseVertex(gl_primitive(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first_index) * 2),
                             base_vertex);
  }

  void draw(PrimitiveType type, std::uint32_t first_vertex, std::uint32_t primitive_count) override {
    make_current();
    const std::uint32_t count = primitive_vertex_count(type, primitive_count);
    if (count == 0 || !prepare_draw()) return;
    glDrawArrays(gl_primitive(type), static_cast<GLint>(first_vertex), static_cast<GLsizei>(count));
  }

 private:
  // Each device has a context of its own (one per monitor), and every
  // operation may come after another device's: an operation makes its
  // device's context current first. Only the main thread draws.
  void make_current() const {
    // current_device tracks whose context is current across all devices, so the SDL call is made
    // only on a change.
    if (current_device == this) return;
    SDL_GL_MakeCurrent(window_, context_);
    current_device = this;
  }
  // A plain static without locking, because only the main thread draws.
  static inline const GlDevice* current_device = nullptr;

  static GLenum gl_order(PixelOrder order) { return order == PixelOrder::Bgra ? GL_BGRA : GL_RGBA; }

  std::uint32_t state(RenderState which) const {
    const std::size_t index = state_index(which);
    // Unknown states read as 0.
    return index < kAllStates.size() ? states_[index] : 0;
  }

  void apply_state(RenderState which) {
    const std::uint32_t value = state(which);
    switch (which) {
      case RenderState::ZEnable:
        value != 0 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
      case RenderState::ZWriteEnable:
        glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
        break;
      case RenderState::FillMode:
        glPolygonMode(GL_FRONT_AND_BACK, value == kFillPoint ? GL_POINT : value == kFillWireframe ? GL_LINE : GL_FILL);
        break;
      case RenderState::AlphaBlendEnable:
        value != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
      case RenderState::SrcBlend:
      case RenderState::DestBlend:
        // Both factors are set from the stored pair, so changing one keeps the other.
        glBlendFunc(gl_blend(state(RenderState::SrcBlend)), gl_blend(state(RenderState::DestBlend)));
        break;
      case RenderState::CullMode:
        // Only the two culling values turn culling on; kCullNone and any other value turn it off.
        // The default, counter-clockwise, culls GL_BACK faces, the counter-clockwise ones.
        if (value == kCullClockwise || value == kCullCounterClockwise) {
          glEnable(GL_CULL_FACE);
          // Front faces are the clockwise ones (glFrontFace(GL_CW)).
          glCullFace(value == kCullClockwise ? GL_FRONT : GL_BACK);
        } else {
          glDisable(GL_CULL_FACE);
        }
        break;
      case RenderState::AlphaTestEnable:
      case RenderState::AlphaRef:
      case RenderState::AlphaFunc:
        break;  // reaches the shaders at the next draw
      case RenderState::MipFilter:
        break;  // reaches the texture stages at the next draw
    }
  }

  std::uint32_t create_buffer(std::uint32_t bytes) {
    // A size of 0 gives handle 0.
    if (bytes == 0) return 0;
    GlBuffer buffer;
    buffer.size = bytes;
    glGenBuffers(1, &buffer.name);
    // The copy target leaves the vertex and index bindings alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name);
    glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
      glDeleteBuffers(1, &buffer.name);
      return 0;
    }
    return buffers_.add(buffer);
  }

  bool update_buffer(std::uint32_t id, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    GlBuffer* buffer = buffers_.find(id);
    // Checked as bytes.size() > size - offset, so the sum cannot overflow: 20 bytes at offset 90
    // of a 100-byte buffer fail.
    if (buffer == nullptr || offset > buffer->size || bytes.size() > buffer->size - offset) return false;
    // An empty write that lies inside the buffer succeeds without touching GL.
    if (bytes.empty()) return true;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    return true;
  }

  void release_buffer(std::uint32_t id) {
    GlBuffer* buffer = buffers_.find(id);
    if (buffer == nullptr) return;
    glDeleteBuffers(1, &buffer->name);
    buffers_.remove(id);
  }

  void use_program(GLuint name) {
    // bound_program_ mirrors GL's program binding, so repeated draws with one build skip
    // glUseProgram.
    if (name == bound_program_) return;
    glUseProgram(name);
    bound_program_ = name;
  }

  // Sets a uniform in both builds of its program.
  template <class F>
  void with_uniform(UniformHandle handle, F set) {
    GlUniform* uniform = uniforms_.find(handle.id);
    // A negative location marks a uniform whose program was released.
    if (uniform == nullptr || uniform->location < 0) return;
    GlProgram* program = programs_.find(uniform->program);
    if (program == nullptr) return;
    const auto set_in = [&](GLuint name, GLint location) {
      if (name == 0 || location < 0) return;
      // A uniform is set on the build in use, so each build is put in use for the call and the
      // previous build is restored after.
      if (name != bound_program_) glUseProgram(name);
      set(location);
      if (name != bound_program_) glUseProgram(bound_program_);
    };
    set_in(program->name, uniform->location);
    // Skipped when there is no untested build or it lacks the uniform.
    set_in(program->untested, uniform->untested_location);
  }

  // Points the attributes at the vertex buffer and brings the program's
  // alpha-test uniforms up to date; false when there is nothing to draw with.
  bool prepare_draw() {
    GlProgram* program = programs_.find(program_.id);
    GlBuffer* vertices = buffers_.find(vertex_buffer_.id);
    // Needs both a current program and a vertex buffer.
    if (program == nullptr || vertices == nullptr) return false;
    if (layout_dirty_) {
      // Rebuilt only after the format or buffer changed. An undecodable format leaves the layout
      // dirty, so every draw fails until a valid format is set.
      std::optional<VertexLayout> layout = decode_vertex_format(fvf_);
      if (!layout || layout->stride == 0) return false;
      apply_layout(*layout, vertices->name);
      layout_dirty_ = false;
    }
    // 0 while the test is off, else the Compare value. kCompareAlways (8) matches none of the
    // shader's branches, so it passes every fragment, as 0 does.
    const std::int32_t func = state(RenderState::AlphaTestEnable) != 0
                                  ? static_cast<std::int32_t>(state(RenderState::AlphaFunc))
                                  : 0;
    // With the test off, the untested build draws if there is one; without it, the tested build
    // draws with func 0 and passes everything.
    const bool untested = func == 0 && program->untested != 0;
    use_program(untested ? program->untested : program->name);
    if (!untested && (program->alpha_func >= 0 || program->alpha_ref >= 0)) {
      // Only the low byte of AlphaRef counts: 128 gives 128 / 255, about 0.502.
      const float ref = static_cast<float>(state(RenderState::AlphaRef) & 0xFF) / 255.0f;
      // Written only when the value differs from the one last written to this program's tested
      // build.
      if (func != program->last_func && program->alpha_func >= 0) glUniform1i(program->alpha_func, func);
      if (ref != program->last_ref && program->alpha_ref >= 0) glUniform1f(program->alpha_ref, ref);
      program->last_func = func;
      program->last_ref = ref;
    }
    // Runs at every draw, since stage textures and MipFilter may both have changed.
    apply_mip_filter();
    return true;
  }

  static GLuint make_linear_wrap_sampler(GLint min_filter) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    // GL_LINEAR_MIPMAP_NEAREST filters linearly within the nearest level; plain GL_LINEAR reads
    // the base level alone.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return sampler;
  }

  // A stage holding a linearly filtered, mipmapped texture reads it through
  // the point-mip or the first-level sampler while MipFilter asks for one;
  // every other stage reads its texture's own filtering.
  void apply_mip_filter() {
    const std::uint32_t filter = state(RenderState::MipFilter);
    // kMipLinear, and any value other than point or none, binds no sampler.
    const GLuint wanted = filter == kMipPoint  ? point_mip_sampler_
                          : filter == kMipNone ? first_level_sampler_
                                               : 0;
    for (std::size_t stage = 0; stage < stage_textures_.size(); ++stage) {
      const GlTexture* texture = wanted != 0 ? textures_.find(stage_textures_[stage].id) : nullptr;
      // Point-clamp textures and single-level textures keep their own filtering; a bound sampler
      // object would override a texture's parameters.
      const GLuint sampler = texture != nullptr && texture->linear_wrap && texture->levels > 1 ? wanted : 0;
      // stage_samplers_ mirrors GL's sampler bindings, so stages that have not changed make no
      // call.
      if (stage_samplers_[stage] == sampler) continue;
      glBindSampler(static_cast<GLuint>(stage), sampler);
      stage_samplers_[stage] = sampler;
    }
  }

  void apply_layout(const VertexLayout& layout, GLuint buffer) {
    // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER, hence the bind first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = static_cast<GLsizei>(layout.stride);
    bool used[attribute::kTexCoord0 + kMaxTextureSets] = {};
    auto floats = [&](int location, int count, int offset) {
      // A negative offset or a count of 0 means the format lacks the field.
      if (offset < 0 || count <= 0) return;
      glEnableVertexAttribArray(static_cast<GLuint>(location));
      glVertexAttribPointer(static_cast<GLuint>(location), count, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
      used[location] = true;
    };
    auto colour = [&](int location, int offset) {
      if (offset < 0) return;
      glEnableVertexAttribArray(static_cast<GLuint>(location));
      // Colour values are stored as bytes B, G, R, A.
      glVertexAttribPointer(static_cast<GLuint>(location), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
      used[location] = true;
    };
    // Position sits at offset 0.
    floats(attribute::kPosition, layout.position_floats, 0);
    floats(attribute::kBlendWeights, layout.blend_weights, layout.blend_offset);
    if (layout.blend_indices) {
      glEnableVertexAttribArray(attribute::kBlendIndices);
      // Not normalised, so the shader sees each byte's value as a float, in memory order.
      glVertexAttribPointer(attribute::kBlendIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(layout.indices_offset)));
      used[attribute::kBlendIndices] = true;
    }
    floats(attribute::kNormal, 3, layout.normal_offset);
    floats(attribute::kPointSize, 1, layout.point_size_offset);
    colour(attribute::kDiffuse, layout.diffuse_offset);
    colour(attribute::kSpecular, layout.specular_offset);
    for (int set = 0; set < layout.texture_sets; ++set)
      floats(attribute::kTexCoord0 + set, layout.texture_floats[set], layout.texture_offset[set]);
    // Locations the format lacks are disabled and read GL's current attribute value, (0, 0, 0, 1),
    // which the device never changes.
    for (int location = 0; location < attribute::kTexCoord0 + kMaxTextureSets; ++location) {
      if (!used[location]) glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  bool finish_each_frame_ = false;
  GLuint vertex_array_ = 0;
  PresentParams params_;
  Viewport viewport_;

  // Indexed by state_index, in kAllStates order.
  std::array<std::uint32_t, kAllStates.size()> states_{};
  SlotTable<GlBuffer> buffers_;
  SlotTable<GlTexture> textures_;
  SlotTable<GlProgram> programs_;
  SlotTable<GlUniform> uniforms_;
  std::array<TextureHandle, kTextureStages> stage_textures_{};
  GLuint point_mip_sampler_ = 0;
  GLuint first_level_sampler_ = 0;
  // The sampler that apply_mip_filter bound at each stage, 0 for none.
  std::array<GLuint, kTextureStages> stage_samplers_{};
  std::array<UniformBufferHandle, kUniformBufferBindings> uniform_bindings_{};
  ProgramHandle program_;
  GLuint bound_program_ = 0;  // the build of program_ in use, or 0
  VertexBufferHandle vertex_buffer_;
  IndexBufferHandle index_buffer_;
  std::uint32_t fvf_ = 0;
  // True at the start, so the first draw sets the layout.
  bool layout_dirty_ = true;
};

}  // namespace

std::unique_ptr<Device> create_gl_device(platform::Window& window, const PresentParams& params,
                                         std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // A window of another window system gives null.
  SDL_Window* sdl = platform::sdl_window_of(window);
  if (sdl == nullptr) {
    *error = "the window does not belong to the SDL window system";
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (context == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(sdl, context);
  // A failed init destroys the device, and with it the context.
  if (!device->init(params)) {
    *error = "the OpenGL context could not be set up";
    return nullptr;
  }
  return device;
}

}  // namespace gfx
