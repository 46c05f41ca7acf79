#pragma once
#include <cstdint>

namespace gui {

// Sizes, counts and times of the GUI.
struct GuiMetrics {
  int cursor_count = 5;
  std::uint32_t cursor_colour_key = 0xFF00FF00;  // ARGB
  int toolbar_icon_count = 10;
  int toolbar_strip_width = 256;
  int toolbar_strip_height = 64;
  int tooltip_width = 64;
  int tooltip_height = 16;
  int page_buttons_per_page = 10;
  int command_buttons = 10;
  int default_width = 600;  // without a layout
  int default_height = 280;
  float panel_opacity = 0.85f;
  float hint_delay = 1.0f;            // seconds
  float hint_wait_fraction = 0.5f;    // of the delay, before the wait indicator grows
  float hint_wait_size = 36.0f;
  int hint_text_x = 12;  // the text's offset in the balloon
  int hint_text_y = 6;
  int balloon_pad_x = 24;
  int balloon_pad_y = 16;
  int picture_pad_x = 0;  // added when a picture is centred on its button
  int picture_pad_y = 0;

  // The values this program uses.
  static GuiMetrics application() {
    GuiMetrics metrics;
    metrics.cursor_count = 3;
    metrics.toolbar_icon_count = 5;
    metrics.page_buttons_per_page = 6;
    metrics.command_buttons = 8;
    return metrics;
  }
};

}  // namespace gui
