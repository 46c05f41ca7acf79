/*
 * Picks the running instances to close: for each of the two titles, the first match that is not a
 * wallpaper, and, when asked, every wallpaper as well. Each one picked is then sent the close
 * message, and the function returns how many were picked.
 */
#include "host/close_instances.h"

#include <vector>

#include "host/instance_check.h"
#include "host/saver_mode.h"

namespace host {

int close_running_instances(platform::InstanceRegistry& instances, int timeout_ms, bool wallpapers) {
  const std::vector<platform::InstanceHandle> running = instances.list();
  std::vector<platform::InstanceHandle> closing;
  for (const char* title : {kWindowTitle, kDesktopTitle}) {
    for (const platform::InstanceHandle& handle : running) {
      if (is_wallpaper(handle.identity)) continue;
      // The window title must also carry the window class; the desktop title is matched with an
      // empty class.
      if (platform::identity_matches(handle.identity, title == kWindowTitle ? kWindowClass : "", title)) {
        closing.push_back(handle);
        // The break keeps it to at most one instance per title, so at most two that are not
        // wallpapers.
        break;
      }
    }
  }
  if (wallpapers) {
    for (const platform::InstanceHandle& handle : running) {
      if (is_wallpaper(handle.identity)) closing.push_back(handle);
    }
  }
  const platform::Message close{MSG_CLOSE_INSTANCE, 0, 0, 0};
  for (const platform::InstanceHandle& handle : closing) instances.send(handle, close, timeout_ms);
  return static_cast<int>(closing.size());
}

}  // namespace host
