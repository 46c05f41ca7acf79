// The settings panel's generated look: every picture the GUI loads is in
// the "Icons" package with whole frames, the layouts read back with their
// bitmaps, the see-through colour is only outside the panel, and every text
// and rectangle the panel's controls ask for is in the tables.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "forge/language/language_tables.h"
#include "forge/panel/layouts.h"
#include "forge/panel/popup.h"
#include "forge/panel/skin.h"
#include "gui/layout_info.h"
#include "gui/popup_toolbar.h"
#include "render/package_reader.h"
#include "render/packed_dib.h"
#include "render/text_table.h"

namespace {

TEST(PanelContent, EverySkinPictureIsThereWithWholeFrames) {
  const auto package = forge::panel::icons_package();
  ASSERT_TRUE(package);
  render::PackageReader reader;
  ASSERT_TRUE(reader.open_memory(*package));
  const std::map<std::string, int> frames{
      {"Button.tga", 4},  {"CheckBox.tga", 4}, {"Check.tga", 2},   {"SBUp.bmp", 4},    {"SBDw.bmp", 4},
      {"SBTrack.tga", 1}, {"SBThumb.tga", 4},  {"SLTrack.tga", 4}, {"SLThumb.tga", 4}, {"Combo.tga", 4},
      {"NoIcon.bmp", 1},  {"MNote.tga", 1},    {"NoThis.tga", 1},  {"Logo.tga", 1},    {"X0.tga", 4},
      {"X1.tga", 4},      {"X2.tga", 4},       {"X3.tga", 4},      {"X4.tga", 4},      {"X5.tga", 4},
      {"X6.tga", 4},      {"X7.tga", 4}};
  for (const auto& [name, count] : frames) {
    render::PackedDib image;
    ASSERT_TRUE(image.load_image_entry(reader, name)) << name;
    EXPECT_GT(image.width(), 0) << name;
    EXPECT_EQ(image.rows() % static_cast<std::uint32_t>(count), 0u) << name << " has whole frames";
  }
  // The same bytes on every run.
  EXPECT_EQ(*package, *forge::panel::icons_package());
}

render::TextTable table_of(forge::LanguageTable which) {
  const std::string text = forge::language_table_text(which);
  render::TextTable table;
  table.parse(render::Block::copy_of(text));
  return table;
}

TEST(PanelContent, LayoutsReadBackAndOnlyTheirOutsideIsSeeThrough) {
  const auto layouts = forge::panel::panel_layouts();
  ASSERT_EQ(layouts.size(), 2u);
  const std::uint32_t key = static_cast<std::uint32_t>(forge::panel::kLayoutKey[0] << 16 |
                                                       forge::panel::kLayoutKey[1] << 8 | forge::panel::kLayoutKey[2]);
  const render::TextTable rects = table_of(forge::LanguageTable::GuiRect);
  for (const forge::panel::PanelLayout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    render::PackedDib bitmap;
    ASSERT_TRUE(bitmap.load_bmp(layout.bitmap));
    EXPECT_EQ(bitmap.width(), layout.geometry.width);
    EXPECT_EQ(static_cast<int>(bitmap.rows()), layout.geometry.height);
    EXPECT_EQ(bitmap.bits(), layout.name == "Layout01" ? 24 : 8);

    render::TextTable info;
    info.parse(render::Block::copy_of(layout.info));
    gui::LayoutInfo read;
    read.read(info);
    EXPECT_EQ(read.transparent, 0xFF00FFu);
    EXPECT_FALSE(read.page_area.empty());
    EXPECT_FALSE(read.hint_line.empty());

    // The corners are see-through; nothing inside the panel's edge is.
    EXPECT_EQ(bitmap.pixel(0, 0) & 0xFFFFFF, key);
    const int w = layout.geometry.width, h = layout.geometry.height;
    for (int y = 6; y < h - 6; ++y) {
      for (int x = 6; x < w - 6; ++x) {
        ASSERT_NE(bitmap.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 0xFFFFFF, key)
            << x << ", " << y;
      }
    }

    // Everything of the layout lies inside it, and the general options fit
    // in its page area below the page's title.
    const base::Rect gui{0, 0, w, h};
    for (const base::Rect& r : read.page_buttons) EXPECT_TRUE(r.empty() || base::intersect(r, gui) == r);
    for (const base::Rect& r : read.command_buttons) EXPECT_TRUE(r.empty() || base::intersect(r, gui) == r);
    for (int id : {6000, 6001, 6002, 6003, 6004, 6005, 6007}) {
      base::Rect option;
      ASSERT_TRUE(gui::read_xywh(rects, id, option)) << id;
      EXPECT_GE(option.top, 36) << id;
      EXPECT_LE(option.right, read.page_area.width()) << id;
      EXPECT_LE(option.bottom, read.page_area.height()) << id;
    }
  }
}

TEST(PanelContent, EveryTextThePanelReadsIsThere) {
  const render::TextTable texts = table_of(forge::LanguageTable::GuiText);
  const render::TextTable hints = table_of(forge::LanguageTable::GuiHint);
  for (int id = 9010; id <= 9016; ++id) {
    EXPECT_NE(texts.text(id), nullptr) << "page button " << id;
    EXPECT_NE(hints.text(id), nullptr) << "page button " << id;
  }
  for (int id = 9020; id <= 9027; ++id) EXPECT_NE(hints.text(id), nullptr) << "command button " << id;
  for (int id : {6000, 6001, 6002, 6003, 6004, 6005, 6007}) {
    EXPECT_NE(texts.text(id), nullptr) << id;
    EXPECT_NE(hints.text(id), nullptr) << id;
  }
}

TEST(PanelContent, EachToolbarLabelKeepsEveryColumnAtTheWidthOfItsIcon) {
  // The toolbar shows column i of the labels' picture (a fifth of it) as
  // wide as icon i, each pixel reading its nearest texel. The texels read,
  // in order and each once, must hold the label column by column: no column
  // of a letter may fall between two texels the screen reads.
  const forge::panel::Canvas labels = forge::panel::tooltip_labels();
  ASSERT_EQ(labels.width(), 256);
  const std::size_t count = gui::PopupToolbar::kIcons.size();
  for (std::size_t icon = 0; icon < count; ++icon) {
    const int width = gui::PopupToolbar::kIcons[icon].width;
    SCOPED_TRACE(icon);
    std::vector<int> read;
    for (int x = 0; x < width; ++x) {
      const float u =
          (static_cast<float>(icon) + (static_cast<float>(x) + 0.5f) / static_cast<float>(width)) /
          static_cast<float>(count);
      const int texel = static_cast<int>(u * 256.0f);
      if (read.empty() || read.back() != texel) read.push_back(texel);
    }
    EXPECT_EQ(read, forge::panel::tooltip_texels_read(static_cast<int>(icon), width));
    EXPECT_GE(read.size() + 1, static_cast<std::size_t>(width)) << "at most one pixel column doubles";
    const forge::panel::Canvas label =
        forge::panel::tooltip_label(static_cast<int>(icon), static_cast<int>(read.size()));
    int differing = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
      for (int y = 0; y < labels.height(); ++y) {
        const forge::panel::Colour& a = labels.at(read[k], y);
        const forge::panel::Colour& b = label.at(static_cast<int>(k), y);
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
