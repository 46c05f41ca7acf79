#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/buttons.h"
#include "gui/cursor_set.h"
#include "gui/gui_host.h"
#include "gui/gui_metrics.h"
#include "gui/gui_root.h"
#include "gui/hint_balloon.h"
#include "gui/hint_line.h"
#include "gui/layout_info.h"
#include "gui/popup_toolbar.h"
#include "gui/settings_page.h"
#include "gui/skin_folder.h"
#include "gui/texture_text.h"
#include "render/gdi_bitmap.h"
#include "render/packed_dib.h"

namespace platform {
class FontService;
}

namespace gui {

class PopupPictures;

// The one GUI object of the program: the settings panel. It gives the root
// its look (fonts, text styles and skin images, the layout's bitmap,
// rectangles and colours) and its frame around the pages: the page buttons,
// the command buttons and the hint line. Pages are made by create_page the
// first time they are selected and kept until the layout changes or the
// GUI is destroyed.
class GuiManager : public GuiRoot {
 public:
  static constexpr int kPageCount = 7;
  static constexpr std::uint16_t kPageAreaId = 9008;
  static constexpr std::uint16_t kHintLineId = 9009;
  static constexpr std::uint16_t kFirstPageButton = 9010;
  static constexpr std::uint16_t kMorePagesButton = 9027;
  static constexpr std::uint16_t kFirstCommandButton = 9020;
  // Hints of the pop-up toolbar's icons: this id plus the icon.
  static constexpr std::uint16_t kFirstToolbarHint = 9990;
  // Cursor modes: what a left click in the scene does.
  static constexpr int kCursorDropFood = 1;
  static constexpr int kCursorStartle = 2;
  static constexpr std::int32_t kEdgeMargin = 20;
  // The name of the layout used when none is stored.
  static constexpr const char* kDefaultLayout = "Layout01";
  // Where see-through pixels of the skin images are marked.
  static constexpr std::uint32_t kSkinTransparent = 0xFF00FF;

  explicit GuiManager(GuiHost& host);
  ~GuiManager() override;

  // The program's GUI, or nullptr.
  static GuiManager* instance();

  // Operations added to those of GuiRoot, in their fixed order.
  // Makes the GUI on the layout bitmap (a blank one of the layout's size for
  // nullptr): surfaces, buttons, the current page, the hint line, and the
  // overlay when a device exists.
  virtual bool create(const render::GdiBitmap* bitmap);
  // Fonts, styles and skin images on the first call; the layout's colours
  // on every call.
  virtual void load_fonts_styles_and_skin();
  // One bold font, one style and the button face.
  virtual void minimal_skin();
  virtual void load_skin_images();
  // A page of the given type (0 to 6); the base makes empty pages.
  virtual std::unique_ptr<SettingsPage> create_page(int index);
  virtual void create_command_button(std::uint16_t id);
  // Gives an element its rectangle, caption and hint from the tables:
  // nullptr (the element untouched) without a rectangle for the id.
  virtual GuiElement* set_up_element(GuiElement* element, std::uint16_t id);
  virtual GuiElement* set_up_picture_button(PictureButton* button, std::uint16_t id, const char* picture, int frames,
                                            int state_override);
  GuiElement* set_up_picture_button(PictureButton* button, std::uint16_t id, const char* picture) {
    return set_up_picture_button(button, id, picture, 4, 0);
  }
  virtual bool load_layout_info(const std::string& path);
  // A picture of the "Icons" folder on the button ("!" for nullptr),
  // centred; whether one was loaded.
  virtual bool load_picture(PictureButton* button, const char* name, int frames, int state_override);
  bool load_picture(PictureButton* button, const char* name) { return load_picture(button, name, 4, 0); }
  // A picture of the "Icons" folder for a page to draw itself; false (and
  // `out` untouched) when it is not there.
  bool load_skin_picture(const char* name, render::PackedDib& out);
  // What the device holds besides the overlay: the toolbar, tooltip and
  // balloon pictures and the cursors.
  virtual void load_device_resources();
  void destroy() override;
  // The screen (the back buffer) has a new size.
  virtual void resize(std::int32_t width, std::int32_t height);
  // Closes the settings panel.
  virtual void close();
  // Every page reads the settings again, then everything is drawn again.
  virtual void refresh_pages();
  virtual void command_button(std::uint16_t id);
  // Passes a notification from elsewhere in the program to the pages.
  virtual void page_notification(int code, std::intptr_t value);
  // The layout whose bitmap is at `bitmap_path` (its info file beside it);
  // false when its info file cannot be read (a blank GUI of the default
  // size is made then).
  virtual bool apply_layout(const std::string& bitmap_path, bool reload);
  // "Layout/<name>" of the program folder; nullptr for the stored name, ""
  // for the default. The name is stored in the settings.
  virtual bool apply_layout_by_name(const char* name, bool force);

  void command(std::uint16_t id, int code) override;
  void show_hint(int kind, const char* text) override;
  void mouse_message(std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) override;
  void tick(double seconds) override;

  // Shows the panel centred on (x, y), kept on the screen; the pop-up
  // toolbar hides.
  void open_at(std::int32_t x, std::int32_t y);
  // The stored layout (nullptr), a named one, or the default when that
  // fails; whether a layout could be read.
  bool refresh_layout(const char* name, bool force);

  // The pop-up toolbar. A right press in the scene hides a visible toolbar,
  // closes a shown panel, or opens the toolbar centred on the cursor.
  void toggle_toolbar(std::int32_t x, std::int32_t y);
  void hide_toolbar();
  // Runs an icon's command (0 startle, 1 drop food, 2 zoom, 3 settings,
  // 4 quit); then the toolbar hides.
  void toolbar_command(int icon);
  bool toolbar_visible() const { return toolbar_.visible(); }
  const PopupToolbar& toolbar() const { return toolbar_; }
  // What a left click in the scene does, and the cursor picture that goes
  // with it (the normal one).
  int cursor_mode() const { return cursor_mode_; }
  void set_cursor_mode(int mode);
  // Hands the host the cursor picture of the current mode (pressed or
  // not), or the window's own cursor when the settings ask for it.
  void select_cursor_image(bool pressed);
  const CursorSet& cursors() const { return cursors_; }
  // Draws over the scene, once per frame: the toolbar, or the panel; and
  // the hint balloon or its wait indicator.
  void draw_over_scene();
  const HintTimer& hint_timer() const { return hint_timer_; }
  // The balloon's rectangle on the screen (empty until one is built).
  const base::Rect& balloon_rect() const { return balloon_rect_; }
  // Page switching.
  void select_page(int index);
  void show_toolbar_page(int toolbar_page);
  int current_page() const { return current_page_; }
  int toolbar_page() const { return toolbar_page_; }
  SettingsPage* page(int index) const;
  // The area pages are placed in (GUI coordinates).
  const base::Rect& page_area() const { return layout_.page_area; }

  // The rendering device: the overlay is made with it; nullptr drops it.
  void set_device(gfx::Device* device);
  void set_font_service(platform::FontService* fonts) { fonts_ = fonts; }

  GuiHost& host() const { return host_; }
  const GuiMetrics& metrics() const { return metrics_; }
  const LayoutInfo& layout() const { return layout_; }
  bool layout_loaded() const { return layout_loaded_; }
  const std::string& layout_name() const { return layout_name_; }
  TextButton& page_button(int i) { return page_buttons_[static_cast<std::size_t>(i)]; }
  PictureButton& command_button_element(int i) { return command_buttons_[static_cast<std::size_t>(i)]; }
  HintLine& hint_line() { return hint_line_; }
  // The hint shown last (also when there is no hint line to show it).
  const std::string& hint_text() const { return hint_text_; }
  int hint_kind() const { return hint_kind_; }
  // The text of the hint balloon, set up in the layout's colours while a
  // device exists; nullptr without one.
  TextureText* balloon_text() { return balloon_text_.get(); }
  // Pictures of the skin that pages show.
  const render::PackedDib& no_icon_picture() const { return no_icon_; }
  const render::PackedDib& note_picture() const { return note_; }
  const render::PackedDib& unavailable_picture() const { return unavailable_; }

 protected:
  // Takes the pages out of the GUI; they are freed when no handler of
  // theirs can still be running.
  void retire_pages();
  void free_retired_pages();
  // The styles' colours may not be the colour key.
  void keep_styles_off_key();
  void build_overlay();
  // The balloon's text in the layout's colours.
  void style_balloon_text();
  // Routes a message while the pop-up toolbar shows.
  void toolbar_mouse(std::uint32_t message, std::int32_t x, std::int32_t y);
  void build_balloon();

  GuiHost& host_;
  GuiMetrics metrics_ = GuiMetrics::application();
  LayoutInfo layout_;
  bool layout_loaded_ = false;
  bool layout_read_ = false;  // the loaded layout's info file could be read
  bool fonts_loaded_ = false;
  std::string layout_name_;
  std::array<TextButton, LayoutInfo::kPageButtonSlots> page_buttons_;
  std::array<PictureButton, LayoutInfo::kCommandButtonSlots> command_buttons_;
  HintLine hint_line_;
  std::string hint_text_;
  std::string balloon_display_;  // the hint as the balloon draws it
  int hint_kind_ = 0;
  std::array<std::unique_ptr<SettingsPage>, kPageCount> pages_;
  std::vector<std::unique_ptr<SettingsPage>> retired_;
  int current_page_ = 0;
  int toolbar_page_ = 0;
  bool created_ = false;
  gfx::Device* device_ = nullptr;
  platform::FontService* fonts_ = nullptr;
  SkinFolder skin_folder_;
  render::PackedDib logo_;
  render::PackedDib no_icon_;
  render::PackedDib note_;
  render::PackedDib unavailable_;
  // The balloon's text draws with the pictures' program: it goes first.
  std::unique_ptr<PopupPictures> pictures_;
  std::unique_ptr<TextureText> balloon_text_;
  PopupToolbar toolbar_;
  HintTimer hint_timer_{metrics_.hint_delay, metrics_.hint_wait_fraction};
  base::Rect balloon_rect_;
  CursorSet cursors_;
  int cursor_mode_ = kCursorDropFood;
};

}  // namespace gui
