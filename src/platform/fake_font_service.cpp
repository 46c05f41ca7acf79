/*
 * Builds the test font's four fixed glyphs once and hands them out by code point, counting each
 * first request of a code below 0x10000; the service records every request before deciding whether
 * to refuse.
 */
#include "platform/fake_font_service.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

FakeFont::FakeFont(std::int32_t height, std::int32_t advance) {
  // Height -20 gives h 20: ascent 15, descent 5, advance 10 unless given, and a block 9 wide and
  // 15 tall.
  const std::int32_t h = height == 0 ? 16 : std::abs(height);
  metrics_.ascent = h * 3 / 4;
  metrics_.descent = h - metrics_.ascent;
  advance_ = advance > 0 ? advance : std::max(h / 2, 2);
  space_.advance = advance_;
  block_.advance = advance_;
  block_.width = advance_ - 1;
  block_.height = metrics_.ascent;
  ink_.assign(static_cast<std::size_t>(block_.width) * static_cast<std::size_t>(block_.height), 255);
  block_.coverage = ink_;
  dot_.advance = advance_;
  dot_.width = 1;
  dot_.height = 1;
  dot_.top = metrics_.ascent - 1;
  dot_.coverage = std::span<const std::uint8_t>(&dot_ink_, 1);
}

const Glyph& FakeFont::glyph(char32_t code) {
  // Only codes below 0x10000 fit the seen table, so higher ones are never counted.
  if (code < 0x10000 && !seen_[code]) {
    seen_[code] = true;
    ++rasterised_;
  }
  if (code < 32) return control_;
  if (code == 32) return space_;
  if (code == '.') return dot_;
  return block_;
}

std::unique_ptr<Font> FakeFontService::create_font(const FontRequest& request) {
  requests.push_back(request);
  if (refuse) return nullptr;
  return std::make_unique<FakeFont>(request.height);
}

}  // namespace platform
