/*
 * Loads the cursor pictures, one bitmap per cursor index, each cut into a normal and a pressed
 * image, and hands them out by index and button state. load fills the list and image reads it.
 * release empties it, so every index then has no picture.
 */
#include "gui/cursor_set.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "render/cursor_image.h"
#include "render/packed_dib.h"
#include "render/system_resource.h"

namespace gui {
namespace {

bool cursor_frame(const render::PackedDib& dib, int frame, std::uint32_t colour_key, platform::CursorImage& out) {
  // Frame 0 or 1 of the two stacked frames; colour_key pixels come out see-through.
  const std::optional<render::IconImage> image = render::cursor_frame_image(dib, frame, 2, colour_key);
  if (!image) return false;
  const render::CursorPixels pixels = render::cursor_pixels(*image);
  // The copy length is checked at compile time against the destination's size.
  static_assert(sizeof pixels.pixels == sizeof out.pixels);
  std::copy(std::begin(pixels.pixels), std::end(pixels.pixels), std::begin(out.pixels));
  out.hot_x = pixels.hot_x;
  out.hot_y = pixels.hot_y;
  return true;
}

}  // namespace

void CursorSet::load(std::string_view program_folder, int count, std::uint32_t colour_key) {
  // The list is sized before any file is read. An index whose file is missing or unreadable keeps
  // an unloaded pair, and image then returns nullptr for it. A negative count gives an empty list.
  cursors_.assign(static_cast<std::size_t>(std::max(0, count)), Pair{});
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Cursor%d.bmp", i);
    const std::optional<render::Block> file = render::read_system_resource(program_folder, name);
    render::PackedDib dib;
    if (!file || !dib.load_bmp(file->bytes())) continue;
    Pair& pair = cursors_[static_cast<std::size_t>(i)];
    // Both frames must convert. If the first fails, && skips the second and the pair stays
    // unloaded.
    pair.loaded = cursor_frame(dib, 0, colour_key, pair.normal) && cursor_frame(dib, 1, colour_key, pair.pressed);
  }
}

const platform::CursorImage* CursorSet::image(int index, bool pressed) const {
  if (index < 0 || index >= count()) return nullptr;
  const Pair& pair = cursors_[static_cast<std::size_t>(index)];
  if (!pair.loaded) return nullptr;
  return pressed ? &pair.pressed : &pair.normal;
}

}  // namespace gui
