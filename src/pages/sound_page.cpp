/*
 * Builds and runs the sound page. place puts each control at the rectangle its id has in the
 * control tables and fills the sound list from the program's Sound folder. command writes the
 * changed control's field of the user settings and calls the GUI host, so the program applies it
 * at once. load_from_settings sets every control back from the settings and then has the host
 * apply them again. Labels copy their control's state through label_of, and each slider's hint
 * pairs its label's caption with its value, a percentage or, for feeding, a duration.
 */
#include "pages/sound_page.h"

#include <algorithm>
#include <strings.h>

#include "base/interval_scale.h"
#include "base/user_settings.h"
#include "gui/gui_manager.h"
#include "gui/value_hint.h"
#include "render/data_folders.h"

namespace pages {
namespace {

using base::UserSettings;

constexpr std::uint16_t kSoundsLabel = 5100, kSounds = 5101, kSoundOff = 5102, kVolumeLabel = 5103, kVolume = 5104,
                        kBackground = 5105, kBubbles = 5111, kSpread = 5112, kFeedingLabel = 5121, kFeeding = 5122;
// Bits of the bubble flags field; kSoundInBackground is a bit of the sound flags field, beside
// UserSettings::kSoundOff.
constexpr std::uint32_t kBubblesRise = 0x1, kBubblesSpread = 0x2;
constexpr std::uint32_t kSoundInBackground = 0x1;
constexpr std::int32_t kSoundRowHeight = 16;

// Clamps a stored value to the sliders' 0 to 100 range, so a stored 250 shows as 100.
int percent(std::uint32_t stored) { return static_cast<int>(std::min<std::uint32_t>(stored, 100)); }

}  // namespace

// sliders_ and labels_ follow this order. Index 0, the bubble emitter, is the slider that the
// spread flag greys out.
const std::array<SoundPage::PercentSlider, 4> SoundPage::kPercentSliders{{
    {5114, UserSettings::kBubbleEmitter},
    {5116, UserSettings::kSmallBubbleRate},
    {5118, UserSettings::kBigBubbleRate},
    {5120, UserSettings::kSpeckCount},
}};

SoundPage::SoundPage(gui::GuiManager& manager) : PageFrame(manager, kType) {}

void SoundPage::place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  PageFrame::place(x, y, width, height);
  add_control(sounds_label_, kSoundsLabel);
  sounds_.set_row_height(kSoundRowHeight);
  add_combo(*this, sounds_, kSounds);
  fill_sounds();
  sound_off_.width_measured = false;
  add_control(sound_off_, kSoundOff);
  add_control(volume_label_, kVolumeLabel);
  add_control(volume_, kVolume);
  background_.width_measured = false;
  add_control(background_, kBackground);
  bubbles_.width_measured = false;
  add_control(bubbles_, kBubbles);
  spread_.width_measured = false;
  add_control(spread_, kSpread);
  for (std::size_t i = 0; i < kPercentSliders.size(); ++i) {
    // Each label's id is its slider's id minus one, so the label of slider 5114 is 5113.
    add_control(labels_[i], static_cast<std::uint16_t>(kPercentSliders[i].id - 1));
    add_control(sliders_[i], kPercentSliders[i].id);
  }
  add_control(feeding_label_, kFeedingLabel);
  add_control(feeding_, kFeeding);
  // The feeding slider runs from 0 up to the last scale position less kFeedingOffset. update_hint
  // passes the same offset to duration_from_position to turn a position into seconds.
  feeding_.set_range(0, static_cast<int>(base::kLastDurationPosition) - kFeedingOffset);
}

void SoundPage::fill_sounds() {
  sounds_.clear(false);
  const std::vector<std::string> names =
      file_names(render::program_folder().str() + "Sound/", ".wav", UserSettings::kSoundNameSize);
  for (std::size_t i = 0; i < names.size(); ++i) sounds_.add(names[i].c_str(), static_cast<std::intptr_t>(i), false);
  const UserSettings& settings = base::user_settings();
  const std::string stored = settings.text(UserSettings::kSoundName, UserSettings::kSoundNameSize);
  // The rows' data is the index in the sorted name list. An empty stored name, or one with no file
  // behind it, leaves nothing selected.
  if (stored.empty() || sounds_.select_by_text(stored.c_str()) < 0) sounds_.select(-1, false);
}

void SoundPage::command(std::uint16_t id, int) {
  UserSettings& settings = base::user_settings();
  gui::GuiHost& host = manager().host();
  if (id == kSounds) {
    const char* name = sounds_.text_of(sounds_.selected);
    // Without a name for the selected row, neither the settings nor the host are touched.
    if (name == nullptr) return;
    settings.set_text(UserSettings::kSoundName, UserSettings::kSoundNameSize, name);
    host.ambient_sound_chosen();
  } else if (id == kSoundOff) {
    // The check box is not read: the flag is toggled in the settings, and apply_switch_state then
    // sets the box and greys or restores the list and the volume.
    settings.set_u32(UserSettings::kSoundFlags, settings.u32(UserSettings::kSoundFlags) ^ UserSettings::kSoundOff);
    apply_switch_state();
    host.ambient_sound_switched();
  } else if (id == kBackground) {
    settings.set_u32(UserSettings::kSoundFlags, settings.u32(UserSettings::kSoundFlags) ^ kSoundInBackground);
    background_.set_checked((settings.u32(UserSettings::kSoundFlags) & kSoundInBackground) != 0);
  } else if (id == kVolume) {
    // Stored clamped to 0..100 whatever value the slider reports.
    settings.set_u32(UserSettings::kSoundVolume, static_cast<std::uint32_t>(std::clamp(volume_.value, 0, 100)));
    update_hint(volume_, volume_label_, false);
    host.ambient_volume_changed();
  } else if (id == kBubbles || id == kSpread) {
    const std::uint32_t bit = id == kBubbles ? kBubblesRise : kBubblesSpread;
    settings.set_u32(UserSettings::kBubbleFlags, settings.u32(UserSettings::kBubbleFlags) ^ bit);
    // Read back after the toggle, so the box shows the bit as stored.
    const std::uint32_t flags = settings.u32(UserSettings::kBubbleFlags);
    (id == kBubbles ? bubbles_ : spread_).set_checked((flags & bit) != 0);
    // While spreading is on, the bubble emitter's slider is disabled; load_from_settings applies
    // the same rule.
    if (id == kSpread) enable_element(sliders_[0], (flags & kBubblesSpread) == 0);
    host.water_changed();
  } else if (id == kFeeding) {
    // Negative positions are stored as 0. The stored value is the slider position, without
    // kFeedingOffset.
    settings.set_u32(UserSettings::kFeedingInterval, static_cast<std::uint32_t>(std::max(feeding_.value, 0)));
    update_hint(feeding_, feeding_label_, true);
    host.feeding_interval_changed();
  } else {
    // Any other id is looked up among the percent sliders; an id matching none of them does
    // nothing.
    for (std::size_t i = 0; i < kPercentSliders.size(); ++i) {
      if (kPercentSliders[i].id != id) continue;
      settings.set_u32(kPercentSliders[i].offset, static_cast<std::uint32_t>(std::clamp(sliders_[i].value, 0, 100)));
      update_hint(sliders_[i], labels_[i], false);
      host.water_changed();
    }
  }
}

void SoundPage::update_hint(gui::Slider& slider, const ControlLabel& label, bool feeding) {
  std::string hint;
  if (feeding) {
    const std::int64_t seconds = base::duration_from_position(slider.value, kFeedingOffset);
    hint = gui::value_hint(label.text, base::format_duration(seconds, false));
  } else {
    hint = gui::percent_hint(label.text, slider.value, false);
  }
  // Text that has not changed is not set again, and no hint is shown for it.
  if (hint == slider.hint) return;
  slider.set_hint(hint.c_str());
  // The value's hint follows the thumb while it is under the mouse.
  if (slider.state == gui::kStateHover || slider.state == gui::kStatePressed) {
    manager().show_hint(slider.kind, slider.hint_or_null());
  }
}

void SoundPage::update_hints() {
  update_hint(volume_, volume_label_, false);
  for (std::size_t i = 0; i < kPercentSliders.size(); ++i) update_hint(sliders_[i], labels_[i], false);
  update_hint(feeding_, feeding_label_, true);
}

void SoundPage::apply_switch_state() {
  const bool off = (base::user_settings().u32(UserSettings::kSoundFlags) & UserSettings::kSoundOff) != 0;
  sound_off_.set_checked(off);
  enable_combo(sounds_, !off);
  enable_element(volume_, !off);
  // The label takes the state enable_element just gave the slider.
  label_of(&volume_)->mirror(volume_.state);
  volume_.set_value(percent(base::user_settings().u32(UserSettings::kSoundVolume)), false);
}

ControlLabel* SoundPage::label_of(const gui::GuiElement* element) {
  if (element == &volume_) return &volume_label_;
  if (element == &feeding_) return &feeding_label_;
  // The sound list's label follows the list's drop button, the element whose state changes.
  if (element == &sounds_.drop) return &sounds_label_;
  for (std::size_t i = 0; i < sliders_.size(); ++i) {
    if (element == &sliders_[i]) return &labels_[i];
  }
  return nullptr;
}

void SoundPage::element_changed(gui::GuiElement* element) {
  PageFrame::element_changed(element);
  // Only controls with a label are copied; check boxes get nullptr and pass through.
  if (ControlLabel* label = label_of(element)) label->mirror(element->state);
}

void SoundPage::load_from_settings(bool repaint) {
  const UserSettings& settings = base::user_settings();
  const std::uint32_t sound_flags = settings.u32(UserSettings::kSoundFlags);
  const std::uint32_t bubble_flags = settings.u32(UserSettings::kBubbleFlags);
  // These three boxes take checked directly. The sound-off box is set through apply_switch_state,
  // which also greys the list and volume.
  background_.checked = (sound_flags & kSoundInBackground) != 0;
  bubbles_.checked = (bubble_flags & kBubblesRise) != 0;
  spread_.checked = (bubble_flags & kBubblesSpread) != 0;
  apply_switch_state();
  for (std::size_t i = 0; i < kPercentSliders.size(); ++i) {
    sliders_[i].set_value(percent(settings.u32(kPercentSliders[i].offset)), false);
  }
  enable_element(sliders_[0], (bubble_flags & kBubblesSpread) == 0);
  labels_[0].mirror(sliders_[0].state);
  // Clamped to the slider's maximum, so a stored interval beyond the scale shows at the slider's
  // end.
  feeding_.set_value(static_cast<int>(std::min<std::uint32_t>(settings.u32(UserSettings::kFeedingInterval),
                                                              static_cast<std::uint32_t>(feeding_.maximum))),
                     false);
  const std::string stored = settings.text(UserSettings::kSoundName, UserSettings::kSoundNameSize);
  // Same rule as fill_sounds: without a stored name that is in the list, nothing is selected.
  if (stored.empty() || sounds_.select_by_text(stored.c_str()) < 0) sounds_.select(-1, false);
  update_hints();
  // The program follows the settings once more.
  gui::GuiHost& host = manager().host();
  host.water_changed();
  host.ambient_volume_changed();
  // Without repaint the controls are updated but the page is not painted here.
  if (repaint) paint();
}

}  // namespace pages
