#pragma once
#include <array>
#include <cstdint>

#include "gui/buttons.h"
#include "pages/page_frame.h"

namespace pages {

// The general options: one check box per bit of the settings flags. A box
// shows its bit; pressing it flips the bit and tells the program, which
// applies the options that act at once (window on top, key lock, pointer).
class GeneralOptionsPage : public PageFrame {
 public:
  struct Option {
    std::uint16_t id;
    std::uint32_t flag;
  };
  static const std::array<Option, 7> kOptions;
  static constexpr int kType = 6;

  explicit GeneralOptionsPage(gui::GuiManager& manager);

  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void command(std::uint16_t id, int code) override;
  void load_from_settings(bool repaint) override;

  gui::CheckBox& box(std::size_t index) { return boxes_[index]; }

 private:
  std::array<gui::CheckBox, kOptions.size()> boxes_;
};

}  // namespace pages
