/*
 * Runs the settings GUI drawn over the scene: a single instance, reached through instance(),
 * holding the page buttons, command buttons, hint line, pages made on demand and the pop-up
 * toolbar, and passing what they ask for to the GuiHost. create builds the surfaces and buttons
 * from the loaded layout; set_device loads what needs the graphics device, and the overlay is
 * built once both exist. Mouse messages go to the toolbar while it is visible and to the GuiRoot
 * otherwise. Replaced pages wait in a retired list until the next message or tick frees them.
 */
#include "gui/gui_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui/gui_overlay.h"
#include "gui/language.h"
#include "gui/look.h"
#include "gui/popup_pictures.h"
#include "render/data_folders.h"
#include "render/dib_drawing.h"
#include "platform/window_messages.h"

namespace gui {
namespace {

// Set by the constructor; cleared by the destructor only while it still points at that instance.
GuiManager* g_manager = nullptr;

// The command the zoom icon of the pop-up toolbar sends the host.
constexpr std::uint32_t kZoomCommand = 40005;
// How near the right or bottom edge a resize may leave the toolbar.
constexpr std::int32_t kToolbarEdgeMargin = 20;

// The empty page shown until a page of its own exists.
class EmptyPage final : public SettingsPage {
 public:
  using SettingsPage::SettingsPage;
};

}  // namespace

GuiManager* GuiManager::instance() { return g_manager; }

GuiManager::GuiManager(GuiHost& host) : host_(host) {
  g_manager = this;
  // At most kPageCount pages are retired between two frees, so push_back in retire_pages does not
  // allocate.
  retired_.reserve(kPageCount);
  hint_text_.reserve(256);
}

GuiManager::~GuiManager() {
  // Pages are first taken out of the window list and away from the hot element and the open
  // drop-down, then released.
  retire_pages();
  free_retired_pages();
  if (g_manager == this) g_manager = nullptr;
}

bool GuiManager::create(const render::GdiBitmap* bitmap) {
  const std::int32_t width = bitmap != nullptr ? bitmap->width() : metrics_.default_width;
  const std::int32_t height = bitmap != nullptr ? bitmap->height() : metrics_.default_height;
  if (!create_surfaces(width, height)) return false;
  // The work surface gets the layout picture, then the logo, and is then copied into background_.
  // The background that elements restore under themselves therefore holds the picture and logo but
  // no controls.
  if (bitmap != nullptr) work_.blit_from(*bitmap, 0, 0, width, height, 0, 0, render::kSrcCopy);
  layout_.clamp_to(width, height);
  if (!logo_.empty()) render::draw_strip_frame(logo_, 1, work_, layout_.logo.x, layout_.logo.y, 0);
  background_.blit_from(work_, 0, 0, width, height, 0, 0, render::kSrcCopy);

  // At least one button per toolbar page, so the divisions in show_toolbar_page never see zero.
  const int per_page = std::clamp(metrics_.page_buttons_per_page, 1, LayoutInfo::kPageButtonSlots);
  for (int i = 0; i < per_page; ++i) {
    TextButton& button = page_buttons_[static_cast<std::size_t>(i)];
    const base::Rect& area = layout_.page_buttons[static_cast<std::size_t>(i)];
    button.style = 1;
    button.setup(static_cast<std::uint16_t>(kFirstPageButton + i), area.left, area.top, area.width(), area.height(),
                 nullptr, nullptr);
    add_element(&button);
  }
  const int commands = std::clamp(metrics_.command_buttons, 0, LayoutInfo::kCommandButtonSlots);
  for (int i = 0; i < commands; ++i) create_command_button(static_cast<std::uint16_t>(kFirstCommandButton + i));

  // created_ must be set before select_page, which otherwise only records the index. The toolbar
  // page shown is the one holding current_page_: page 7 at 5 per page gives toolbar page 1.
  created_ = true;
  show_toolbar_page(current_page_ / per_page);
  select_page(current_page_);

  if (!layout_.hint_line.empty()) {
    hint_line_.id = kHintLineId;
    hint_line_.style = 2;
    hint_line_.place(layout_.hint_line);
    add_element(&hint_line_);
  } else {
    // A layout without a hint line takes the element out of the list, so show_hint no longer
    // updates it.
    remove_element(&hint_line_);
  }
  build_overlay();
  return true;
}

void GuiManager::build_overlay() {
  style_balloon_text();
  // The overlay needs both the device and the work surface; set_device builds it again if the
  // device comes after create.
  if (device_ == nullptr || work_.empty()) return;
  create_overlay(*device_, layout_.transparent, metrics_.panel_opacity);
}

void GuiManager::style_balloon_text() {
  if (!balloon_text_) return;
  // Both colours are forced opaque with an alpha of 0xFF.
  balloon_text_->set_colour(0xFF000000u | render::rgb_of_colorref(layout_.balloon_text));
  balloon_text_->set_shadow(true, 0xFF000000u | render::rgb_of_colorref(layout_.style2_shadow), 1, 1);
  // An empty balloon rectangle keeps draw_over_scene from drawing the balloon until build_balloon
  // places it again.
  balloon_rect_ = base::Rect{};
}

void GuiManager::set_device(gfx::Device* device) {
  device_ = device;
  // Losing the device frees everything made on it.
  if (device_ == nullptr) {
    balloon_text_.reset();
    release_overlay();
    pictures_.reset();
    cursors_.release();
    return;
  }
  if (created_) build_overlay();
  load_device_resources();
}

void GuiManager::load_device_resources() {
  // Old resources are freed before new ones load. The balloon text is built on
  // pictures_->program(), so the pictures load first.
  balloon_text_.reset();
  pictures_.reset();
  cursors_.release();
  if (device_ == nullptr) return;
  const std::string folder = render::program_folder().str();
  pictures_ = std::make_unique<PopupPictures>(*device_);
  pictures_->load(folder);
  // The balloon's glyphs go on small pages: a hint is a few words.
  constexpr std::int32_t kBalloonPageSize = 64;
  balloon_text_ = std::make_unique<TextureText>(pictures_->program(), kBalloonPageSize);
  style_balloon_text();
  cursors_.load(folder, metrics_.cursor_count, metrics_.cursor_colour_key);
  // The cursor shown is re-chosen now that the cursor set may have pictures.
  select_cursor_image(false);
}

std::unique_ptr<SettingsPage> GuiManager::create_page(int index) { return std::make_unique<EmptyPage>(*this, index); }

void GuiManager::create_command_button(std::uint16_t id) {
  const int i = id - kFirstCommandButton;
  // Ids outside the command slots are ignored.
  if (i < 0 || i >= LayoutInfo::kCommandButtonSlots) return;
  PictureButton& button = command_buttons_[static_cast<std::size_t>(i)];
  const base::Rect& area = layout_.command_buttons[static_cast<std::size_t>(i)];
  button.style = 5;
  // The pictures are whole round buttons of their own: no face under them.
  button.face_on = false;
  button.setup(id, area.left, area.top, area.width(), area.height(), nullptr, control_hint(id));
  // An empty rectangle in the layout hides the button.
  button.visible = !area.empty();
  if (button.has_icon()) {
    // A new layout: the picture it has is centred on the new rectangle.
    button.set_icon(std::move(button.icon), button.icon_frames, button.icon_override, metrics_.picture_pad_x,
                    metrics_.picture_pad_y);
  } else {
    char name[8];
    // The picture name is "X" and the slot index, e.g. "X3" for slot 3, with 4 frames.
    std::snprintf(name, sizeof name, "X%d", i);
    load_picture(&button, name, 4, 0);
  }
  add_element(&button);
}

GuiElement* GuiManager::set_up_element(GuiElement* element, std::uint16_t id) {
  base::Rect area;
  // An id with no rectangle in the layout leaves the element untouched and gives nullptr.
  if (element == nullptr || !control_rect(id, area)) return nullptr;
  element->setup(id, area.left, area.top, area.width(), area.height(), control_text(id), control_hint(id));
  // The style follows the kind: 5 for buttons, 4 for group captions, 0 for the rest.
  element->style = element->kind == part::kButton ? 5 : element->kind == part::kGroupCaption ? 4 : 0;
  element->invalidate();
  return element;
}

GuiElement* GuiManager::set_up_picture_button(PictureButton* button, std::uint16_t id, const char* picture,
                                              int frames, int state_override) {
  if (set_up_element(button, id) == nullptr) return nullptr;
  button->style = 5;
  load_picture(button, picture, frames, state_override);
  return button;
}

bool GuiManager::load_layout_info(const std::string& path) {
  // The layout is reset first, so a failed read leaves the defaults rather than a half-read
  // layout.
  layout_ = LayoutInfo{};
  return layout_.load(path);
}

bool GuiManager::load_picture(PictureButton* button, const char* name, int frames, int state_override) {
  if (button == nullptr) return false;
  // The skin folder is opened on the first picture asked for.
  if (!skin_folder_.is_open()) skin_folder_.open(render::program_folder().str());
  render::PackedDib image;
  if (!skin_folder_.load(name != nullptr ? name : "!", image)) return false;
  button->set_icon(std::move(image), frames, state_override, metrics_.picture_pad_x, metrics_.picture_pad_y);
  button->invalidate();
  return true;
}

bool GuiManager::load_skin_picture(const char* name, render::PackedDib& out) {
  if (name == nullptr) return false;
  if (!skin_folder_.is_open()) skin_folder_.open(render::program_folder().str());
  render::PackedDib image;
  if (!skin_folder_.load(name, image)) return false;
  // out is replaced only when the load succeeded.
  out = std::move(image);
  return true;
}

void GuiManager::destroy() {
  hide();
  retire_pages();
  free_retired_pages();
  hide_toolbar();
  release_overlay();
  for (TextButton& button : page_buttons_) remove_element(&button);
  for (PictureButton& button : command_buttons_) remove_element(&button);
  remove_element(&hint_line_);
  created_ = false;
  // With layout_loaded_ false, the next apply_layout reads the layout again.
  layout_loaded_ = false;
  layout_name_.clear();
  GuiRoot::destroy();
}

void GuiManager::resize(std::int32_t width, std::int32_t height) {
  set_screen_size(width, height);
  toolbar_.resized(width, height, kToolbarEdgeMargin);
  for (auto& page : pages_) {
    if (page) page->resized();
  }
  // Any hint is dropped, since its balloon was placed for the old screen.
  show_hint(0, nullptr);
  if (!shown_) return;
  // A panel whose corner ends within kEdgeMargin of the new right or bottom edge, or beyond it, is
  // centred again; otherwise it is placed again where it was.
  if (panel_.x > width - kEdgeMargin || panel_.y > height - kEdgeMargin) {
    centre_panel_on(width / 2, height / 2);
  } else {
    move_panel(panel_.x, panel_.y);
  }
}

void GuiManager::close() {
  // The next opening starts without the last hint.
  show_hint(0, nullptr);
  const bool was_shown = shown_;
  // Only a shown panel has a current page that must be left.
  if (was_shown) {
    if (SettingsPage* shown_page = page(current_page_)) shown_page->leave_page();
  }
  hide();
  if (was_shown) host_.gui_visibility_changed();
}

void GuiManager::refresh_pages() {
  for (auto& page : pages_) {
    if (page) page->load_from_settings(false);
  }
  paint_all(nullptr);
}

void GuiManager::command_button(std::uint16_t id) {
  // Each id goes to one host call, or to close for the panel itself; ids not listed do nothing.
  switch (id) {
    case 9020:
      host_.quit();
      break;
    case 9021:
      host_.set_windowed(!host_.windowed());
      break;
    case 9022:
      host_.import_settings();
      break;
    case 9023:
      host_.export_settings();
      break;
    case 9024:
      host_.reset_settings();
      break;
    case 9025:
      close();
      break;
    case 9026:
      host_.run_command(40004);
      break;
    case kMorePagesButton:
      // Past the last toolbar page, show_toolbar_page falls back to 0, so this button cycles
      // through the toolbar pages.
      show_toolbar_page(toolbar_page_ + 1);
      break;
    default:
      break;
  }
}

void GuiManager::page_notification(int, std::intptr_t) {}

void GuiManager::command(std::uint16_t id, int) {
  const int per_page = std::clamp(metrics_.page_buttons_per_page, 1, LayoutInfo::kPageButtonSlots);
  if (id >= kFirstPageButton && id < kFirstPageButton + per_page) {
    // The page is the slot on the current toolbar page: at 5 per page, toolbar page 1, the third
    // button (slot 2) selects page 7.
    select_page(toolbar_page_ * per_page + (id - kFirstPageButton));
  } else if (id >= kFirstCommandButton && id < kFirstCommandButton + LayoutInfo::kCommandButtonSlots) {
    command_button(id);
  }
}

void GuiManager::show_hint(int element_kind, const char* text) {
  const char* value = text != nullptr ? text : "";
  // The timer restarts only when the text changes, so moving within one control keeps its wait
  // going.
  const bool changed = hint_text_ != value;
  hint_kind_ = element_kind;
  if (changed) {
    hint_text_.assign(value);
    hint_timer_.restart(element_kind, !hint_text_.empty());
    balloon_rect_ = base::Rect{};
  }
  if (has_element(&hint_line_)) hint_line_.show_text(text);
}

void GuiManager::mouse_message(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
  using namespace platform;
  // Pages retired while handling the previous message or tick are freed here, at the start of the
  // next one, not inside retire_pages.
  free_retired_pages();
  const std::int32_t x = point_x(lparam);
  const std::int32_t y = point_y(lparam);
  if (message == WM_RBUTTONDOWN) {
    // The press point is kept for placing the balloon and the wait mark. A press the host takes
    // for the desktop does not touch the toolbar.
    raw_ = Point{x, y};
    if (!host_.desktop_click(lparam)) toggle_toolbar(x, y);
    return;
  }
  // The cursor's pressed picture follows the left button, whether or not the GUI takes the press.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) select_cursor_image(true);
  if (message == WM_LBUTTONUP) select_cursor_image(false);
  // While the toolbar is visible, it takes every mouse message and the GuiRoot sees none.
  if (toolbar_.visible()) {
    raw_ = Point{x, y};
    toolbar_mouse(message, x, y);
    return;
  }
  GuiRoot::mouse_message(message, wparam, lparam);
}

void GuiManager::tick(double seconds) {
  free_retired_pages();
  GuiRoot::tick(seconds);
  toolbar_.advance(seconds);
  // The balloon is laid out only when the hint timer says it is due.
  if (hint_timer_.advance(seconds)) build_balloon();
}

void GuiManager::open_at(std::int32_t x, std::int32_t y) {
  hide_toolbar();
  centre_panel_on(x, y);
  const bool was_shown = shown_;
  show();
  // The host hears of it only when the panel goes from hidden to shown.
  if (!was_shown) host_.gui_visibility_changed();
}

bool GuiManager::refresh_layout(const char* name, bool force) {
  // An empty name makes apply_layout_by_name use kDefaultLayout, so a named layout that fails to
  // read falls back to the default one.
  return apply_layout_by_name(name, force) || apply_layout_by_name("", force);
}

void GuiManager::toggle_toolbar(std::int32_t x, std::int32_t y) {
  // A right press cycles: a visible toolbar hides; otherwise a shown panel closes; otherwise the
  // toolbar opens.
  if (toolbar_.visible()) {
    hide_toolbar();
    return;
  }
  if (shown_) {
    close();
    return;
  }
  // The layout is read on the first toolbar opening if it has not been read yet.
  if (!layout_loaded_) refresh_layout(nullptr, false);
  // Without its picture the toolbar never opens.
  if (pictures_ == nullptr || !pictures_->has_toolbar()) return;
  show_hint(0, nullptr);
  toolbar_.open(x, y, metrics_.toolbar_strip_width, metrics_.toolbar_strip_height, screen_width_, screen_height_);
  toolbar_.hover(x, y);
  // The icon already under the cursor gets its hint at once, without waiting for a move.
  if (toolbar_.hovered() >= 0) show_hint(part::kButton, control_hint(kFirstToolbarHint + toolbar_.hovered()));
  host_.gui_visibility_changed();
}

void GuiManager::hide_toolbar() {
  if (!toolbar_.visible()) return;
  toolbar_.hide();
  show_hint(0, nullptr);
  host_.gui_visibility_changed();
}

void GuiManager::toolbar_mouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
  using namespace platform;
  if (message == WM_MOUSEMOVE) {
    // The hint is changed only when hover reports true.
    if (toolbar_.hover(x, y)) {
      const int icon = toolbar_.hovered();
      const int hint_id = kFirstToolbarHint + icon;
      // An icon past toolbar_icon_count gets the button hint kind but no text.
      show_hint(icon >= 0 ? part::kButton : 0, icon >= 0 && icon < metrics_.toolbar_icon_count ? control_hint(hint_id) : nullptr);
    }
  } else if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    const int icon = toolbar_.icon_at(x, y);
    if (icon >= 0) {
      toolbar_command(icon);
    } else {
      // A press on the toolbar off its icons closes it.
      hide_toolbar();
    }
  }
}

void GuiManager::toolbar_command(int icon) {
  // The centre is taken before anything hides the toolbar, so icon 3 opens the panel where the
  // toolbar was.
  const Point opened = toolbar_.centre();
  switch (icon) {
    case 0:
      set_cursor_mode(kCursorStartle);
      break;
    case 1:
      set_cursor_mode(kCursorDropFood);
      break;
    case 2:
      host_.run_command(kZoomCommand);
      break;
    case 3:
      hide_toolbar();
      refresh_layout(nullptr, false);
      open_at(opened.x, opened.y);
      break;
    case 4:
      host_.quit();
      break;
    default:
      break;
  }
  // Every icon ends by hiding the toolbar. After icon 3 it is already hidden, and hide_toolbar
  // returns at once.
  hide_toolbar();
  select_cursor_image(false);
  host_.restart_idle_time();
}

void GuiManager::set_cursor_mode(int mode) {
  cursor_mode_ = mode;
  select_cursor_image(false);
}

void GuiManager::select_cursor_image(bool pressed) {
  const bool own = base::user_settings().flag(base::UserSettings::kOwnCursor);
  // With the own-cursor flag set, the window's cursor is shown. Otherwise cursor_mode_ picks the
  // picture, and an index without one also gives nullptr.
  host_.set_cursor_image(own ? nullptr : cursors_.image(cursor_mode_, pressed));
}

void GuiManager::build_balloon() {
  // The rectangle is emptied first, so each early return leaves no balloon to draw.
  balloon_rect_ = base::Rect{};
  platform::Font* font = painter().font(4);
  if (balloon_text_ == nullptr || font == nullptr || hint_text_.empty()) return;
  const char* direction = table(TableType::GuiInfo).text(1004);
  // Entry 1004 of the GuiInfo table is read as a number; anything nonzero lays the hint out right
  // to left.
  const bool right_to_left = direction != nullptr && std::atoi(direction) != 0;
  balloon_display_text(hint_text_, right_to_left, balloon_display_);
  // Built once with every printable ASCII glyph, so that a new hint in
  // those letters only lays out again: no new pages, no allocation.
  static constexpr std::string_view kAsciiGlyphs =
      "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  // The first call builds the glyph pages; later calls only set new text. Failing either leaves
  // the balloon empty.
  if (!balloon_text_->built() ? !balloon_text_->build(balloon_display_, nullptr, *font, kAsciiGlyphs)
                              : !balloon_text_->set_text(balloon_display_)) {
    return;
  }
  const render::TextSize size = balloon_text_->extent();
  // The balloon is placed from the last press point and the text size, within the screen.
  balloon_rect_ = gui::balloon_rect(raw_.x, raw_.y, size.cx, size.cy, metrics_.balloon_pad_x, metrics_.balloon_pad_y,
                                    screen_width_, screen_height_);
  balloon_text_->move_to(balloon_rect_.left + metrics_.hint_text_x, balloon_rect_.top + metrics_.hint_text_y, false);
  if (pictures_) pictures_->place_balloon(balloon_rect_);
}

void GuiManager::draw_over_scene() {
  // The toolbar is drawn before the panel; with neither shown, nothing is drawn, not even the
  // hint.
  if (toolbar_.visible()) {
    if (pictures_) {
      pictures_->draw_toolbar(toolbar_, metrics_.toolbar_icon_count, metrics_.toolbar_strip_height,
                              metrics_.tooltip_height);
    }
  } else if (shown_) {
    render_overlay();
  } else {
    return;
  }
  if (hint_text_.empty()) return;
  // Until the balloon is due, a wait mark at the press point shows how far the timer has run.
  if (hint_timer_.balloon_due()) {
    if (balloon_rect_.empty()) return;
    if (pictures_) pictures_->draw_balloon();
    if (balloon_text_ && pictures_) {
      // The text is drawn between applying the overlay state and restoring the program's state.
      pictures_->program().apply_overlay_state();
      balloon_text_->draw();
      pictures_->program().restore_state();
    }
  } else if (pictures_) {
    pictures_->draw_wait(raw_.x, raw_.y, hint_timer_.wait_progress(), metrics_.hint_wait_size);
  }
}

SettingsPage* GuiManager::page(int index) const {
  // nullptr for an index out of range or a page not made yet.
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

void GuiManager::show_toolbar_page(int toolbar_page) {
  const int per_page = std::clamp(metrics_.page_buttons_per_page, 1, LayoutInfo::kPageButtonSlots);
  // Rounded-up division: 12 pages at 5 per page give 3 toolbar pages.
  const int toolbar_pages = (kPageCount + per_page - 1) / per_page;
  // Any out-of-range toolbar page falls back to 0.
  if (toolbar_page < 0 || toolbar_page >= toolbar_pages) toolbar_page = 0;
  toolbar_page_ = toolbar_page;
  const int end = std::min((toolbar_page + 1) * per_page, kPageCount);
  for (int i = 0; i < per_page; ++i) {
    TextButton& button = page_buttons_[static_cast<std::size_t>(i)];
    const int shown_page = toolbar_page * per_page + i;
    // Slots past the last page and slots with empty rectangles are hidden and lose their text and
    // hint.
    button.visible = shown_page < end && !button.rect.empty();
    const std::uint16_t text_id = static_cast<std::uint16_t>(kFirstPageButton + shown_page);
    button.set_text(button.visible ? control_text(text_id) : nullptr);
    button.set_hint(button.visible ? control_hint(text_id) : nullptr);
    // The state is set directly without set_state, since paint_all below draws every button
    // anyway.
    button.state = shown_page == current_page_ ? kStateSelected : kStateNormal;
  }
  paint_all(nullptr);
}

void GuiManager::select_page(int index) {
  index = std::clamp(index, 0, kPageCount - 1);
  if (!created_) {
    current_page_ = index;
    return;
  }
  std::unique_ptr<SettingsPage>& slot = pages_[static_cast<std::size_t>(index)];
  // Each page is made on its first selection and then kept in its slot until retired.
  const bool made = !slot;
  if (made) slot = create_page(index);
  SettingsPage* previous = page(current_page_);
  // Reselecting the current page keeps it in the window list.
  if (previous != nullptr && previous != slot.get()) {
    previous->leave_page();
    remove_window(previous);
  }

  const int per_page = std::clamp(metrics_.page_buttons_per_page, 1, LayoutInfo::kPageButtonSlots);
  // nullptr for a page whose button is not on the current toolbar page.
  auto button_of = [&](int page_index) -> TextButton* {
    const int i = page_index - toolbar_page_ * per_page;
    return i >= 0 && i < per_page ? &page_buttons_[static_cast<std::size_t>(i)] : nullptr;
  };
  // Only a selected button is reset, so one put into another state is left alone.
  if (TextButton* button = button_of(current_page_); button != nullptr && button->state == kStateSelected) {
    button->set_state(kStateNormal);
  }
  current_page_ = index;
  if (TextButton* button = button_of(index)) button->set_state(kStateSelected);

  if (slot) {
    const base::Rect& area = layout_.page_area;
    slot->place(area.left, area.top, area.width(), area.height());
    // adjust_for_mode runs only once, when the page is first made; the settings are loaded again
    // on every selection.
    if (made) slot->adjust_for_mode();
    slot->load_from_settings(false);
    add_window(slot.get());
    slot->paint();
  }
  // A new page starts without the last hint.
  show_hint(0, nullptr);
}

void GuiManager::retire_pages() {
  for (auto& slot : pages_) {
    if (!slot) continue;
    GuiElement* hot = hot_element();
    // The hot element is released if the page is anywhere in its holder chain.
    if (hot != nullptr && hot->root() == this) {
      // The hot element may sit inside the page: let it go now.
      for (GuiWindow* window = hot->holder(); window != nullptr; window = window->parent()) {
        if (window == slot.get()) {
          set_hot_element(nullptr);
          break;
        }
      }
    }
    GuiWindow* popup = open_popup();
    // Likewise, the open drop-down is closed if it sits inside the page.
    for (GuiWindow* window = popup; window != nullptr; window = window->parent()) {
      if (window == slot.get()) {
        close_open_popup();
        break;
      }
    }
    remove_window(slot.get());
    // The page leaves its slot empty and is freed at the next free_retired_pages.
    retired_.push_back(std::move(slot));
  }
}

void GuiManager::free_retired_pages() { retired_.clear(); }

}  // namespace gui
