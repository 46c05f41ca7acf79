/*
 * Plays one background sound, picked by name in the user settings from a folder of .wav files, and
 * keeps it in step with the stored volume and the sound-off flag. init must come first: it stores
 * the settings and the folder and records whether the backend has a device. load_and_start then
 * takes the named sound from sounds_, which owns every Sound made and hands back the same one for
 * a path already loaded. current_ points into that cache until release empties it.
 */
#include "audio/ambient_sound.h"

#include <algorithm>

#include "audio/volume_curves.h"
#include "base/user_settings.h"

namespace audio {

namespace {

using Settings = base::UserSettings;
constexpr std::size_t kNameCapacity = 32;

}  // namespace

bool AmbientSound::init(std::string folder, Settings& settings) {
  settings_ = &settings;
  folder_ = std::move(folder);
  // The slash lets folder_ + name form a path; an empty folder stays empty, so names are then
  // taken as relative paths.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  // Without a device create_sound makes nothing new, and load_and_start only stops what was
  // playing.
  device_ = backend_.available();
  return device_;
}

bool AmbientSound::sound_off() const {
  return settings_ != nullptr && (settings_->u32(Settings::kSoundFlags) & Settings::kSoundOff) != 0;
}

void AmbientSound::load_and_start() {
  // The old Sound is only stopped; it stays in sounds_ for reuse.
  if (current_ != nullptr) current_->stop(true);
  current_ = nullptr;
  if (!device_ || settings_ == nullptr) return;
  // The name is a file of the sound folder: one that would leave it is no
  // sound at all.
  const std::string name = settings_->text(Settings::kSoundName, kNameCapacity);
  // For example "rain" passes, while "", ".x", "../x", "a/b" and "a\\b" are all refused.
  const bool plain = !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
  current_ = plain ? create_sound(folder_ + name + ".wav") : nullptr;
  // The settings page then shows that no sound is chosen.
  if (current_ == nullptr) settings_->set_text(Settings::kSoundName, kNameCapacity, "");
  apply();
}

void AmbientSound::apply() {
  if (settings_ == nullptr) return;
  // A stored value over 100 is written back as 100, but only while a sound is current, because
  // set_volume returns early otherwise.
  set_volume(static_cast<int>(std::min<uint32_t>(settings_->u32(Settings::kSoundVolume), 100)));
  if (current_ == nullptr) return;
  set_enabled(!sound_off());
}

void AmbientSound::set_enabled(bool enabled) {
  if (current_ == nullptr) return;
  if (!enabled) {
    current_->stop(true);
    return;
  }
  current_->play(true);
  set_volume(static_cast<int>(std::min<uint32_t>(settings_->u32(Settings::kSoundVolume), 100)));
}

void AmbientSound::set_volume(int volume) {
  if (current_ == nullptr || settings_ == nullptr) return;
  // 50 stays 50, is saved, and reaches the sound as ambient_volume_level(0.5); -5 would be saved
  // as 0.
  volume = std::clamp(volume, 0, 100);
  settings_->set_u32(Settings::kSoundVolume, static_cast<uint32_t>(volume));
  current_->set_volume(ambient_volume_level(volume * 0.01));
}

void AmbientSound::release() {
  for (const auto& sound : sounds_) sound->stop(true);
  sounds_.clear();
  current_ = nullptr;
}

Sound* AmbientSound::create_sound(const std::string& path) {
  // The cache is searched before the device check, so a sound loaded earlier is still found.
  for (const auto& sound : sounds_) {
    if (sound->path() == path) return sound.get();
  }
  if (!device_) return nullptr;
  std::unique_ptr<Sound> sound = Sound::create(backend_, path);
  if (!sound) return nullptr;
  sounds_.push_back(std::move(sound));
  return sounds_.back().get();
}

void AmbientSound::on_activate_app(bool active) {
  // With kKeepPlaying set, activation changes leave the sound alone; otherwise it plays only while
  // the app is active and sound is not off.
  if (settings_ == nullptr || (settings_->u32(Settings::kSoundFlags) & Settings::kKeepPlaying) != 0) return;
  set_enabled(active && !sound_off());
}

void AmbientSound::apply_sound_switch() { set_enabled(!sound_off()); }

}  // namespace audio
