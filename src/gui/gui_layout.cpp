// Applying a layout: its info file, its bitmap and a GUI made on them.
#include <algorithm>
#include <strings.h>

#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui/gui_manager.h"
#include "render/data_folders.h"

namespace gui {
namespace {

// The largest GUI a layout bitmap may ask for.
constexpr std::int32_t kMaxGuiExtent = 4096;

// `path` with its extension (after the file name's last '.') replaced.
std::string with_extension(const std::string& path, const char* extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const std::size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, cut) + extension;
}

// The layout bitmap as a 24-bit picture, whatever the file's depth.
bool load_layout_bitmap(const std::string& path, render::GdiBitmap& out) {
  render::PackedDib dib;
  if (!dib.load_image_file(path.c_str())) return false;
  const std::int32_t width = dib.surface_width();
  const std::int32_t height = dib.surface_height();
  if (width <= 0 || height <= 0 || width > kMaxGuiExtent || height > kMaxGuiExtent) return false;
  if (!out.dib_section(width, height, 24)) return false;
  out.blit_from(dib, 0, 0, width, height, 0, 0, render::kSrcCopy);
  return true;
}

// A layout name from the settings or a page: a plain file name.
bool plain_name(const std::string& name) {
  return !name.empty() && name.size() < base::UserSettings::kLayoutNameSize && name.front() != '.' &&
         name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

bool GuiManager::apply_layout(const std::string& bitmap_path, bool reload) {
  const bool was_shown = shown_;
  shown_ = false;
  if (reload || !layout_loaded_) {
    close_open_popup();
    retire_pages();
    layout_read_ = load_layout_info(with_extension(bitmap_path, ".txt"));
    render::GdiBitmap bitmap;
    const bool have_bitmap = layout_read_ && load_layout_bitmap(with_extension(bitmap_path, ".bmp"), bitmap);
    if (!layout_read_) layout_ = LayoutInfo{};
    layout_.width = have_bitmap ? bitmap.width() : metrics_.default_width;
    layout_.height = have_bitmap ? bitmap.height() : metrics_.default_height;
    load_fonts_styles_and_skin();
    layout_loaded_ = true;
    create(have_bitmap ? &bitmap : nullptr);
  }
  shown_ = was_shown;
  if (was_shown) {
    move_panel(panel_.x, panel_.y);
    paint_all(nullptr);
  }
  return layout_read_;
}

bool GuiManager::apply_layout_by_name(const char* name, bool force) {
  base::UserSettings& settings = base::user_settings();
  std::string chosen =
      name != nullptr ? std::string(name) : settings.text(base::UserSettings::kLayoutName, base::UserSettings::kLayoutNameSize);
  if (chosen.empty()) chosen = kDefaultLayout;
  const std::size_t dot = chosen.find_last_of('.');
  if (dot != std::string::npos && dot > 0) chosen.resize(dot);
  if (!plain_name(chosen)) return false;
  settings.set_text(base::UserSettings::kLayoutName, base::UserSettings::kLayoutNameSize, chosen);
  const bool reload = force || strcasecmp(chosen.c_str(), layout_name_.c_str()) != 0;
  const bool read = apply_layout(render::program_folder().str() + "Layout/" + chosen, reload);
  layout_name_ = read ? chosen : std::string();
  return read;
}

}  // namespace gui
