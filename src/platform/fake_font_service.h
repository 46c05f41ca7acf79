#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/font_service.h"

namespace platform {

// A font whose every visible character is a solid block, so that tests know
// each pixel text covers: for a height h (its absolute value; 0 gives 16)
// the ascent is h * 3 / 4 and the descent the rest; every character from
// the space on advances by `advance` (h / 2 unless set) and every one above
// the space has full coverage over its advance less one column, from the
// top of the cell down to the baseline, except '.', which is one pixel in
// its first column on the row above the baseline.
class FakeFont final : public Font {
 public:
  explicit FakeFont(std::int32_t height, std::int32_t advance = 0);
  const FontMetrics& metrics() const override { return metrics_; }
  const Glyph& glyph(char32_t code) override;

  // How many glyphs were rasterised (each code once).
  int rasterised() const { return rasterised_; }

 private:
  FontMetrics metrics_;
  std::int32_t advance_ = 0;
  std::vector<std::uint8_t> ink_;
  Glyph control_;
  Glyph space_;
  Glyph block_;
  Glyph dot_;
  std::uint8_t dot_ink_ = 255;
  std::array<bool, 0x10000> seen_{};
  int rasterised_ = 0;
};

// Makes FakeFonts and remembers what was asked for.
class FakeFontService final : public FontService {
 public:
  std::unique_ptr<Font> create_font(const FontRequest& request) override;

  std::vector<FontRequest> requests;
  bool refuse = false;
};

}  // namespace platform
