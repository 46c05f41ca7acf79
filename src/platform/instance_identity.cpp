/*
 * Picks the first listed instance whose window class and title both match, ignoring ASCII case,
 * where an empty name matches anything.
 */
#include "platform/instance_identity.h"

#include "platform/ascii.h"
#include "platform/instance_registry.h"

namespace platform {

bool identity_matches(const InstanceIdentity& identity, std::string_view window_class,
                      std::string_view title) {
  return (window_class.empty() || equals_ignore_ascii_case(identity.window_class, window_class)) &&
         (title.empty() || equals_ignore_ascii_case(identity.title, title));
}

std::optional<InstanceHandle> InstanceRegistry::find(std::string_view window_class, std::string_view title) {
  for (InstanceHandle& handle : list()) {
    // The list is a temporary kept alive only by this loop, so the matching handle can be moved
    // out instead of copied.
    if (identity_matches(handle.identity, window_class, title)) return std::move(handle);
  }
  return std::nullopt;
}

}  // namespace platform
