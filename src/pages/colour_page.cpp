/*
 * Lays out and runs the colour page: six light swatches and two rows of six water swatches placed
 * from the first swatch of each row, a hold check box and slider, and an ambient slider. Pressing
 * a swatch opens the picker on it and makes its phase current; the picker reports each change
 * through command with the entry as code. command writes colours, the hold flag, the hold interval
 * and the ambient percent into the user settings, and load_from_settings fills every control back
 * from them.
 */
#include "pages/colour_page.h"

#include "base/interval_scale.h"
#include "base/user_settings.h"
#include "gui/gui_focus.h"
#include "gui/gui_manager.h"
#include "gui/language.h"
#include "gui/look.h"
#include "gui/value_hint.h"
#include "scene/environment.h"

namespace pages {
namespace {

using base::UserSettings;
using scene::Environment;

// Byte offsets of the environment's flags and ambient percent inside the colour block of the user
// settings.
constexpr std::size_t kBlockFlags = std::size_t{UserSettings::kColourBlock} + Environment::kBlockFlags;
constexpr std::size_t kAmbient = std::size_t{UserSettings::kColourBlock} + Environment::kAmbientPercent;

// Each colour table entry takes four bytes, so entry 7 sits at kColourTable + 28.
std::size_t colour_offset(int entry) { return UserSettings::kColourTable + 4 * static_cast<std::size_t>(entry); }

// A label beside a control: its caption alone, left-aligned.
void make_label(gui::GroupCaption& label) {
  label.line_on = false;
  label.no_hover_look = false;
}

}  // namespace

// Pressed and normal swatches get different frame colour pairs; the fill uses only the low 24 bits
// of colour.
void ColourSwatch::draw(render::GdiBitmap& surface, const base::Rect& area) {
  base::Rect inside = area;
  if (state == gui::kStatePressed) {
    gui::draw_frame(surface, inside, 0x000000, 0xFFFFFF);
    gui::draw_frame(surface, inside, 0x7F7F7F, 0xC0C0C0);
  } else {
    gui::draw_frame(surface, inside, 0x000000, 0x000000);
    gui::draw_frame(surface, inside, 0xFFFFFF, 0x7F7F7F);
  }
  gui::fill_area(surface, inside, gui::safe_colour(colour & 0xFFFFFF));
}

ColourPage::ColourPage(gui::GuiManager& manager, const SceneLinks& links)
    : PageFrame(manager, kType), links_(links), picker_(manager) {
  for (gui::GroupCaption* label : {&light_label_, &water_label_, &hold_label_, &ambient_label_}) make_label(*label);
}

void ColourPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // A picker still open from the previous layout is closed before the page is laid out again.
  picker_.close_popup();
  PageFrame::place(x, y, width, height);
  add_control(light_label_, kLightLabel);
  add_control(water_label_, kWaterLabel);
  place_swatches();
  add_control(hold_box_, kHoldBox);
  add_control(hold_label_, kHoldLabel);
  // The hold slider's top is the last duration position minus the hold interval's base position.
  hold_slider_.set_range(0, static_cast<int>(base::kLastDurationPosition -
                                             base::interval_base(base::runtime_state(), base::kColourHoldInterval)));
  add_control(hold_slider_, kHoldSlider);
  add_control(ambient_label_, kAmbientLabel);
  ambient_slider_.set_range(0, 100);
  add_control(ambient_slider_, kAmbientSlider);
  for (gui::GroupCaption* label : {&light_label_, &water_label_, &hold_label_, &ambient_label_}) label->style = 6;
}

// The tables place the first phase's light and top swatches; the bottom one
// sits under the top one and every next phase one swatch width and a gap to
// the right.
void ColourPage::place_swatches() {
  // A row whose first swatch has no rectangle in the layout tables is left out. With light.left
  // 10, width 20 and the gap of 4, phase 2 goes at x = 10 + 2 × 24 = 58.
  base::Rect light, top;
  const bool have_light = gui::control_rect(kFirstLightSwatch, light);
  const bool have_top = gui::control_rect(kFirstWaterSwatch, top);
  for (int phase = 0; phase < kPhases; ++phase) {
    if (have_light) {
      const auto id = static_cast<std::uint16_t>(kFirstLightSwatch + phase);
      const std::int32_t x = light.left + phase * (light.width() + kSwatchGap);
      // A swatch without a hint of its own borrows the first light swatch's hint.
      const char* hint = gui::control_hint(id) != nullptr ? gui::control_hint(id) : gui::control_hint(kFirstLightSwatch);
      swatch(phase).setup(id, x, light.top, light.width(), light.height(), nullptr, hint);
      add_element(&swatch(phase));
    }
    if (have_top) {
      const std::int32_t x = top.left + phase * (top.width() + kSwatchGap);
      for (int part = 0; part < 2; ++part) {
        const auto id = static_cast<std::uint16_t>(kFirstWaterSwatch + 2 * phase + part);
        const std::int32_t y = top.top + part * (top.height() + kSwatchGap);
        const char* hint = gui::control_hint(id) != nullptr ? gui::control_hint(id)
                                                            : gui::control_hint(kFirstWaterSwatch + part);
        // Water swatches follow the six lights in the table: phase 1's bottom swatch has id 3023
        // and entry 6 + 2 + 1 = 9.
        ColourSwatch& s = swatch(kPhases + 2 * phase + part);
        s.setup(id, x, y, top.width(), top.height(), nullptr, hint);
        add_element(&s);
      }
    }
  }
}

// Maps ids 3010 to 3015 onto entries 0 to 5 and 3020 to 3031 onto 6 to 17, so 3023 gives 9; any
// other id gives −1.
int ColourPage::entry_of_id(std::uint16_t id) const {
  if (id >= kFirstLightSwatch && id < kFirstLightSwatch + kPhases) return id - kFirstLightSwatch;
  if (id >= kFirstWaterSwatch && id < kFirstWaterSwatch + 2 * kPhases) return kPhases + (id - kFirstWaterSwatch);
  return -1;
}

// Reads the hold flag from the settings, so it answers even without an environment.
bool ColourPage::holding() const { return (base::user_settings().u32(kBlockFlags) & Environment::kHoldFlag) != 0; }

void ColourPage::make_current(int phase) {
  Environment* environment = links_.environment;
  if (environment == nullptr) return;
  const bool held = environment->holding();
  // The hold is released around set_phase and then put back, so a held cycle ends up holding the
  // chosen phase.
  if (held) environment->toggle_hold();
  environment->set_phase(static_cast<std::uint32_t>(phase));
  if (held) environment->toggle_hold();
}

void ColourPage::open_picker(int entry) {
  // Pressing any swatch while the picker is open only closes it.
  if (picker_.is_open()) {
    picker_.close_popup();
    return;
  }
  ColourSwatch& s = swatch(entry);
  picker_.open(*this, s.rect, entry, s.colour);
  // The swatch's phase becomes current so the tank shows the colours being edited.
  make_current(phase_of_entry(entry));
}

void ColourPage::command(std::uint16_t id, int code) {
  UserSettings& settings = base::user_settings();
  if (const int entry = entry_of_id(id); entry >= 0) {
    open_picker(entry);
    return;
  }
  switch (id) {
    case ColourPicker::kId: {
      // The picker's code is the entry it edits; anything outside the 18 entries is ignored.
      if (code < 0 || code >= kSwatches) return;
      // The colour goes into the settings and the swatch, and its phase is made current again.
      settings.set_u32(colour_offset(code), picker_.colorref());
      swatch(code).colour = picker_.colorref();
      swatch(code).invalidate();
      make_current(phase_of_entry(code));
      break;
    }
    case kHoldBox:
      // With an environment the hold goes through toggle_hold; without one the flag is flipped in
      // the settings directly. Either way the check box is then read back from the settings.
      if (links_.environment != nullptr) {
        links_.environment->toggle_hold();
      } else {
        settings.set_u32(kBlockFlags, settings.u32(kBlockFlags) ^ Environment::kHoldFlag);
      }
      hold_box_.set_checked(holding());
      refresh_hold_slider();
      break;
    case kHoldSlider:
      settings.set_u32(base::kColourHoldInterval, static_cast<std::uint32_t>(hold_slider_.value));
      refresh_hold_slider();
      break;
    case kAmbientSlider:
      settings.set_u32(kAmbient, static_cast<std::uint32_t>(ambient_slider_.value));
      refresh_ambient_hint();
      // The environment, when there is one, applies the new percent at once.
      if (links_.environment != nullptr) links_.environment->apply();
      break;
    default:
      break;
  }
}

void ColourPage::refresh_hold_slider() {
  const UserSettings& settings = base::user_settings();
  const bool held = holding();
  const int wanted = held ? gui::kStateDisabled : gui::kStateNormal;
  // The slider is disabled while a phase is held; its state is set only when it differs from that.
  if ((hold_slider_.state == gui::kStateDisabled) != held) hold_slider_.set_state(wanted);
  // While the user drags, the stored value is not pushed back into the slider.
  if (!hold_slider_.dragging) hold_slider_.set_value(static_cast<int>(settings.u32(base::kColourHoldInterval)), false);
  const std::int64_t seconds = base::interval_seconds(settings, base::kColourHoldInterval, base::runtime_state());
  hold_slider_.set_hint(gui::value_hint(hold_slider_.text, base::format_duration(seconds, false)).c_str());
  // The new hint is shown at once if the pointer is over the slider.
  if (gui::hot_element() == &hold_slider_) manager().show_hint(hold_slider_.kind, hold_slider_.hint_or_null());
}

void ColourPage::refresh_ambient_hint() {
  ambient_slider_.set_hint(gui::percent_hint(ambient_slider_.text, ambient_slider_.value, false).c_str());
  if (gui::hot_element() == &ambient_slider_) manager().show_hint(ambient_slider_.kind, ambient_slider_.hint_or_null());
}

// The labels of the sliders look like their slider: hovered while it is
// hovered or pressed.
void ColourPage::notify_parent(int code, gui::GuiElement* element) {
  gui::GroupCaption* label = element == &hold_slider_      ? &hold_label_
                             : element == &ambient_slider_ ? &ambient_label_
                                                           : nullptr;
  if (label != nullptr) label->set_state(element->state == gui::kStatePressed ? gui::kStateHover : element->state);
  PageFrame::notify_parent(code, element);
}

void ColourPage::load_from_settings(bool repaint) {
  const UserSettings& settings = base::user_settings();
  for (int entry = 0; entry < kSwatches; ++entry) swatch(entry).colour = settings.u32(colour_offset(entry));
  hold_box_.checked = holding();
  refresh_hold_slider();
  // The ambient percent is capped at 100, the slider's top.
  ambient_slider_.set_value(static_cast<int>(std::min<std::uint32_t>(settings.u32(kAmbient), 100)), false);
  refresh_ambient_hint();
  if (repaint) paint();
}

}  // namespace pages
