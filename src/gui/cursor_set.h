#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/window_system.h"

namespace gui {

// The cursor pictures of the "System" resources: "Cursor<d>.bmp" for each
// cursor index, each holding two images stacked (normal, pressed) whose
// colour-key pixels are see-through. An index without a readable picture
// has none, and the window keeps its own cursor for it.
class CursorSet {
 public:
  void load(std::string_view program_folder, int count, std::uint32_t colour_key);
  void release() { cursors_.clear(); }
  // The picture of a cursor index, nullptr when there is none.
  const platform::CursorImage* image(int index, bool pressed) const;
  int count() const { return static_cast<int>(cursors_.size()); }

 private:
  struct Pair {
    bool loaded = false;
    platform::CursorImage normal;
    platform::CursorImage pressed;
  };
  std::vector<Pair> cursors_;
};

}  // namespace gui
