// Fonts through fontconfig (which face file a name and weight give) and
// FreeType (the glyphs).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/font_service.h"

namespace platform {
namespace {

// Turns a font request into a sized FreeType face and caches the glyphs it renders. create_font
// asks fontconfig, through find_face, for the file and face index that best match the family,
// weight and slant. It opens that face on the FreeType library the service shares with all its
// fonts, sizes it with set_height and only then hands it out. Glyphs are rendered the first time
// they are asked for and kept for the font's lifetime, so the references that glyph returns stay
// valid until the font is destroyed.
constexpr std::int32_t kDefaultHeight = 16;

// A glyph with the storage of its coverage.
struct StoredGlyph {
  Glyph glyph;
  std::vector<std::uint8_t> coverage;
};

// The FreeType library, shared by every font of the service.
struct Library {
  // Left null when initialisation fails; create_font then returns nullptr for every request.
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  ~Library() {
    if (handle != nullptr) FT_Done_FreeType(handle);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

class FreeTypeFont final : public Font {
 public:
  FreeTypeFont(std::shared_ptr<Library> library, FT_Face face, bool embolden)
      : library_(std::move(library)), face_(face), embolden_(embolden) {}
  // Members are destroyed after this body runs, so the shared library outlives the face released
  // here.
  ~FreeTypeFont() override { FT_Done_Face(face_); }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  // Sizes the face and takes its line metrics.
  bool set_height(std::int32_t height) {
    // Zero asks for the default: an em of 16 pixels.
    if (height == 0) height = -kDefaultHeight;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const double units = face_->units_per_EM > 0 ? face_->units_per_EM : 2048.0;
    // The OS/2 table's Windows ascent and descent are used when present, else the face's ascender
    // and descender (the descender is negative, hence the sign change).
    double win_ascent = os2 != nullptr && os2->usWinAscent > 0 ? os2->usWinAscent : face_->ascender;
    double win_descent = os2 != nullptr && os2->usWinAscent > 0 ? os2->usWinDescent : -face_->descender;
    if (win_ascent + win_descent <= 0) {
      // With no usable metrics, ascent and descent are taken as 0.9 and 0.2 of the em.
      win_ascent = units * 0.9;
      win_descent = units * 0.2;
    }
    // A positive height is the cell: the em shrinks so ascent plus descent
    // fill it.
    double em = height < 0 ? -static_cast<double>(height)
                           : static_cast<double>(height) * units / (win_ascent + win_descent);
    // Example: 2048 units, ascent 1900, descent 500 and height 24 give an em of 24 * 2048 / 2400 =
    // 20.48, rounded to 20 pixels; a height of -20 gives 20 directly. At least one pixel is asked
    // for.
    const FT_UInt pixels = static_cast<FT_UInt>(std::max(1.0, std::round(em)));
    if (FT_Set_Pixel_Sizes(face_, 0, pixels) != 0) return false;
    const double scale = static_cast<double>(pixels) / units;
    // In the example, 1900 * 20 / 2048 = 18.55 gives an ascent of 19, and the descent comes to 5.
    // The 0.01 keeps a product just above a whole number, such as 18.004, from rounding up.
    metrics_.ascent = static_cast<std::int32_t>(std::ceil(win_ascent * scale - 0.01));
    metrics_.descent = static_cast<std::int32_t>(std::ceil(win_descent * scale - 0.01));
    return true;
  }

  const FontMetrics& metrics() const override { return metrics_; }

  const Glyph& glyph(char32_t code) override {
    if (code < 32) return empty_;
    // Codes 32..255 are cached in the array and all others in the map. A failed render caches an
    // empty glyph, which is never retried.
    if (code < latin_.size()) {
      std::unique_ptr<StoredGlyph>& slot = latin_[code];
      if (!slot) slot = render(code);
      return slot->glyph;
    }
    std::unique_ptr<StoredGlyph>& slot = others_[code];
    if (!slot) slot = render(code);
    return slot->glyph;
  }

 private:
  std::unique_ptr<StoredGlyph> render(char32_t code) {
    auto stored = std::make_unique<StoredGlyph>();
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    // On a load or render failure the glyph keeps its default, empty fields.
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return stored;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return stored;
    Glyph& glyph = stored->glyph;
    // The advance is in 26.6 fixed point, and adding 32 rounds it to the nearest pixel: 640 + 32 =
    // 672, shifted right by 6, gives 10.
    glyph.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    // Only 8-bit grey bitmaps are copied. Any other mode, or a blank glyph such as a space, leaves
    // the glyph with just an advance.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0) {
      glyph.width = static_cast<std::int32_t>(bitmap.width);
      glyph.height = static_cast<std::int32_t>(bitmap.rows);
      glyph.left = slot->bitmap_left;
      // top is measured down from the top of the line (the ascent), while bitmap_top is measured
      // up from the baseline.
      glyph.top = metrics_.ascent - slot->bitmap_top;
      stored->coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
      // Rows are copied one at a time because the pitch may differ from the width; the stored
      // coverage is packed width by height.
      for (std::int32_t y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + glyph.width, stored->coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
      }
      glyph.coverage = stored->coverage;
    }
    return stored;
  }

  std::shared_ptr<Library> library_;
  FT_Face face_;
  bool embolden_;
  FontMetrics metrics_;
  Glyph empty_;
  std::array<std::unique_ptr<StoredGlyph>, 256> latin_{};
  std::unordered_map<char32_t, std::unique_ptr<StoredGlyph>> others_;
};

// The face file fontconfig picks for a family name, weight and slant.
struct FaceFile {
  std::string path;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
};

bool find_face(const FontRequest& request, FaceFile& out) {
  // FcInit runs once per process; FcFini is registered only when FcInit succeeded.
  static std::once_flag init;
  std::call_once(init, [] {
    // The library's configuration lives until the program ends.
    if (FcInit() == FcTrue) std::atexit(FcFini);
  });
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(request.face.empty() ? "Arial" : request.face.c_str()));
  // A weight of 0 or less means regular (400); other weights are clamped to 1..1000 and converted
  // from the OpenType scale to fontconfig's.
  const int weight = request.weight <= 0 ? 400 : std::clamp(request.weight, 1, 1000);
  FcPatternAddInteger(pattern, FC_WEIGHT, static_cast<int>(FcWeightFromOpenTypeDouble(weight)));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Only scalable faces are accepted, since fonts are sized to any pixel height.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    out.path = reinterpret_cast<const char*>(file);
    // The index picks a face within a collection file, and is 0 when unstated; the weight stays on
    // fontconfig's scale.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight) != FcResultMatch) out.weight = FC_WEIGHT_REGULAR;
  }
  FcPatternDestroy(match);
  return found;
}

class FreeTypeFontService final : public FontService {
 public:
  std::unique_ptr<Font> create_font(const FontRequest& request) override {
    if (library_->handle == nullptr) return nullptr;
    FaceFile file;
    if (!find_face(request, file)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_->handle, file.path.c_str(), file.index, &face) != 0) return nullptr;
    // GDI makes bold from a regular face when the family has no bold one.
    const bool embolden = request.weight >= 600 && file.weight < FC_WEIGHT_DEMIBOLD;
    auto font = std::make_unique<FreeTypeFont>(library_, face, embolden);
    // On failure the font is destroyed, and with it the face.
    if (!font->set_height(request.height)) return nullptr;
    return font;
  }

 private:
  std::shared_ptr<Library> library_ = std::make_shared<Library>();
};

}  // namespace

std::unique_ptr<FontService> create_system_font_service() { return std::make_unique<FreeTypeFontService>(); }

}  // namespace platform
