/*
 * Recognises other running instances by title, class and parent. It then decides whether a new
 * process starts, closes the other instance or defers to it. running_instance picks the one to
 * deal with, and check_running_instance acts on it through the registry.
 */
#include "host/instance_check.h"

#include "platform/ascii.h"

namespace host {

SaverMode instance_mode_of(const platform::InstanceIdentity& identity) {
  if (platform::equals_ignore_ascii_case(identity.title, kWindowTitle)) {
    return identity.has_parent ? SaverMode::Preview : SaverMode::Standalone;
  }
  if (platform::equals_ignore_ascii_case(identity.title, kDesktopTitle)) return SaverMode::ActiveDesktop;
  return SaverMode::None;
}

bool is_wallpaper(const platform::InstanceIdentity& identity) {
  // A desktop-titled instance that has a parent window is not a wallpaper.
  return instance_mode_of(identity) == SaverMode::ActiveDesktop && !identity.has_parent;
}

std::optional<platform::InstanceHandle> running_instance(std::span<const platform::InstanceHandle> running,
                                                         bool wallpaper) {
  const auto first = [&](const char* window_class, const char* title) -> const platform::InstanceHandle* {
    for (const platform::InstanceHandle& handle : running) {
      // Wallpapers and the other instances are searched apart, so neither one finds the other.
      if (is_wallpaper(handle.identity) != wallpaper) continue;
      if (platform::identity_matches(handle.identity, window_class, title)) return &handle;
    }
    return nullptr;
  };
  const platform::InstanceHandle* found = first(kWindowClass, kWindowTitle);
  // A desktop-titled instance is matched with an empty class, and only when no window-class match
  // was found.
  if (found == nullptr) found = first("", kDesktopTitle);
  if (found == nullptr) return std::nullopt;
  return *found;
}

bool check_running_instance(platform::InstanceRegistry& instances, SaverMode mode, bool wallpaper) {
  const std::vector<platform::InstanceHandle> running = instances.list();
  auto found = running_instance(running, wallpaper);
  // Nothing is running, so this process starts.
  if (!found) return true;
  if (mode == SaverMode::FullScreenSaver) return false;
  SaverMode found_mode = instance_mode_of(found->identity);
  // When this process is not a preview and the modes differ, the other one is closed. For example,
  // a Standalone start finding a Preview closes it. A preview, or a match in the same mode, is
  // brought to the front and this process quits.
  if (mode != SaverMode::Preview && found_mode != mode) {
    instances.send(*found, platform::Message{MSG_CLOSE_INSTANCE, 0, 0, 0}, kCloseInstanceTimeoutMs);
    return true;
  }
  instances.bring_to_front(*found);
  return false;
}

}  // namespace host
