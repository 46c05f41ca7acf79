#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/rect.h"

namespace test_support {

// A connection to the test's X server for playing the user and the desktop:
// making parent windows, pressing keys, moving the pointer, and looking at
// the windows other processes made.
class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  // A mapped top-level window of the given size at (x, y).
  uint64_t create_window(int x, int y, int width, int height);
  void destroy_window(uint64_t window);
  // The children of a window, and a window's size and position in its parent.
  std::vector<uint64_t> children(uint64_t window);
  std::optional<base::Rect> geometry(uint64_t window);
  // A top-level window (or a child of one) whose name is `title`.
  std::optional<uint64_t> find_window(const std::string& title);
  uint64_t root() const;
  void resize_window(uint64_t window, int width, int height);
  // A window's client area in screen coordinates.
  std::optional<base::Rect> screen_rect(uint64_t window);
  // The names of the atoms of a window's atom-list property
  // ("_NET_WM_WINDOW_TYPE", "_NET_WM_STATE").
  std::vector<std::string> atom_property(uint64_t window, const char* property);
  // The window manager's clients, bottom to top (_NET_CLIENT_LIST_STACKING).
  std::vector<uint64_t> stacking_order();
  // The window with the focus (_NET_ACTIVE_WINDOW), 0 when none.
  uint64_t active_window();

  void press_key(const char* key_name);  // "Escape", "s", "Next", ...
  void move_pointer(int x, int y);
  // Moves the pointer to (x, y) and clicks a button there (1 left, 3
  // right).
  void click(int x, int y, unsigned button = 1);
  void sync();

 private:
  void* display_ = nullptr;
};

}  // namespace test_support
