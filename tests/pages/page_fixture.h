#pragma once
#include <string>
#include <vector>

#include "base/user_settings.h"
#include "forge/language/language_tables.h"
#include "forge/panel/layouts.h"
#include "forge/panel/skin.h"
#include "gui/gui_focus.h"
#include "gui/gui_painter.h"
#include "gui_fixture.h"
#include "pages/aquarium_gui.h"
#include "platform/fake_font_service.h"
#include "program_folder.h"

namespace pages_test {

using namespace gui_test;

// A program folder with the generated panel: both layouts, the skin
// pictures and the language tables, so that a page is tested with the
// rectangles, texts and pictures it is shipped with.
struct ShippedPanel {
  ShippedPanel() {
    for (const forge::panel::PanelLayout& layout : forge::panel::panel_layouts()) {
      folder.write("Layout/" + layout.name + ".bmp", layout.bitmap);
      folder.write("Layout/" + layout.name + ".txt", layout.info);
    }
    for (const forge::panel::PanelFile& file : skin_files()) folder.write("Icons/" + file.name, file.bytes);
    for (forge::LanguageTable table : forge::kLanguageTables) {
      folder.write(forge::language_table_file(table), forge::language_table_text(table));
    }
  }
  // Made once: the pictures take a moment to paint.
  static const std::vector<forge::panel::PanelFile>& skin_files() {
    static const std::vector<forge::panel::PanelFile> files = forge::panel::skin_files();
    return files;
  }

  TestProgramFolder folder;
};

// A host that counts the dialogs a page brackets.
struct CountingHost : gui::GuiHost {
  void begin_modal() override { ++modal_begins; }
  void end_modal() override { ++modal_ends; }
  int modal_begins = 0;
  int modal_ends = 0;
};

// The settings panel open at the middle of an 1280 x 720 screen on one of
// its pages, with the mouse driven through the GUI's routing.
class PanelFixture {
 public:
  explicit PanelFixture(const char* layout = "Layout01") {
    base::user_settings().bytes().fill(0);
    manager.set_font_service(&fonts);
    manager.set_capture_host(&capture.windows);
    manager.set_screen_size(1280, 720);
    layout_read = manager.apply_layout_by_name(layout, false);
    manager.open_at(640, 360);
  }
  ~PanelFixture() {
    manager.destroy();
    base::user_settings().bytes().fill(0);
  }

  template <class Page>
  Page& open_page(int type) {
    manager.select_page(type);
    return dynamic_cast<Page&>(*manager.page(type));
  }

  // GUI coordinates of a point of the current page.
  gui::Point on_page(std::int32_t x, std::int32_t y) const {
    return gui::Point{manager.page_area().left + x, manager.page_area().top + y};
  }
  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) send(manager, log, step, manager.panel_position());
  }
  // A click (move, press, release) at a point of the page.
  void click_page(std::int32_t x, std::int32_t y) {
    const gui::Point at = on_page(x, y);
    run({move(at.x, at.y), press(at.x, at.y), release(at.x, at.y)});
  }
  void click_page(const base::Rect& r) { click_page((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // Presses at one point of the page, drags through the others and
  // releases at the last.
  void drag_page(const std::vector<gui::Point>& path) {
    const gui::Point first = on_page(path.front().x, path.front().y);
    run({move(first.x, first.y), press(first.x, first.y)});
    for (const gui::Point& p : path) {
      const gui::Point at = on_page(p.x, p.y);
      run({drag(at.x, at.y)});
    }
    const gui::Point last = on_page(path.back().x, path.back().y);
    run({release(last.x, last.y)});
  }

  ShippedPanel shipped;
  platform::FakeFontService fonts;
  FakeCapture capture;
  CountingHost host;
  EventLog log;
  pages::AquariumGui manager{host};
  bool layout_read = false;
};

}  // namespace pages_test
