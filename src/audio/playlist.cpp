/*
 * Keeps the music list and drives a MusicPlayer through it. Entries hold a path and a lazily
 * measured duration, and are loaded from and saved to a text list file. They are added through
 * file, list-import and folder dialogs, and played with shuffle, repeat, pause and volume taken
 * from the user settings. Each entry is heap-allocated, so current_ and the references add returns
 * stay valid while the vector grows or is reordered. load, remove and clear reset current_ when
 * its entry goes. Changes set modified_, which save_if_modified clears after writing list_file_.
 * init must run before settings are used; until then, reads of settings fall back to defaults.
 */
#include "audio/playlist.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>

#include "audio/music_folder.h"
#include "audio/playlist_text.h"
#include "audio/playlist_view.h"
#include "base/feature_locks.h"
#include "base/file_io.h"
#include "base/user_settings.h"
#include "platform/dialogs.h"

namespace audio {

namespace {

using Settings = base::UserSettings;

// measure reports lengths in these units; for example 1,800,000,000 units make 180 s.
constexpr int64_t kUnitsPerSecond = 10'000'000;

// A music list longer than this is not one the program wrote: it is left
// alone and the list starts empty.
constexpr std::size_t kMaxListFileBytes = 4u << 20;

// A regular file we may read.
bool readable_file(const std::string& path) {
  std::error_code error;
  // Only checks that the file is a regular file and can be opened; nothing is read.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

std::string with_txt_extension(const std::string& path) {
  // Only '/' separates folders here. "/m/list.m3u" gives "/m/list.txt". "/m.d/list" keeps its
  // name, because the dot lies before the file name, and gives "/m.d/list.txt".
  const std::size_t name = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const std::size_t dot = path.rfind('.');
  const std::string stem = (dot != std::string::npos && dot >= name) ? path.substr(0, dot) : path;
  return stem + ".txt";
}

std::vector<std::string> audio_patterns() {
  std::vector<std::string> patterns;
  for (const char* extension : kMusicExtensions) {
    const std::string_view ext = extension;
    // The MIDI extensions are left out, because add_files gives them a filter of their own.
    if (ext != "mid" && ext != "midi" && ext != "rmi") patterns.push_back("*." + std::string(ext));
  }
  return patterns;
}

std::string pattern_list(const std::vector<std::string>& patterns) {
  std::string text;
  // {"*.x", "*.y"} gives "*.x; *.y".
  for (const std::string& pattern : patterns) text += (text.empty() ? "" : "; ") + pattern;
  return text;
}

// The result is stored as an entry's duration, and duration_text shows any negative duration as a
// failure text.
int failure_code(platform::MediaResult result) {
  switch (result) {
    case platform::MediaResult::CannotOpen:
      return PlaylistEntry::kCannotOpen;
    case platform::MediaResult::Unsupported:
      return PlaylistEntry::kUnsupported;
    case platform::MediaResult::OutOfMemory:
      return PlaylistEntry::kOutOfMemory;
    default:
      return PlaylistEntry::kOtherFailure;
  }
}

}  // namespace

Playlist::Playlist(platform::MusicBackend& backend, platform::Dialogs& dialogs)
    : dialogs_(dialogs),
      player_(backend),
      shuffle_random_(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count())) {}

Playlist::~Playlist() = default;

void Playlist::init(platform::MessageQueue& queue, uint32_t event_message, uint32_t next_message,
                    std::string list_file, Settings& settings) {
  settings_ = &settings;
  list_file_ = std::move(list_file);
  player_.init(&queue, event_message, next_message);
  // While music is locked, the list is not read and stays empty; save_if_modified then writes
  // nothing either.
  if (!base::feature_locks().music_locked()) load(list_file_);
}

uint32_t Playlist::music_flags() const {
  return settings_ != nullptr ? settings_->u32(Settings::kMusicFlags) : 0;
}

int Playlist::stored_volume() const {
  if (settings_ == nullptr) return 100;
  // Stored values over 100 count as 100; with no settings, full volume.
  return static_cast<int>(std::min<uint32_t>(settings_->u32(Settings::kMusicVolume), 100));
}

std::string Playlist::text(int id) const { return texts_ ? texts_(id) : std::string(); }

// Matches by pointer identity, so it finds the entry even after swaps and moves; the result is -1
// when the entry is not listed.
int Playlist::index_of(const PlaylistEntry* entry) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].get() == entry) return static_cast<int>(i);
  }
  return -1;
}

int Playlist::current_index() const { return current_ != nullptr ? index_of(current_) : -1; }

bool Playlist::load(const std::string& path) {
  // Media is released before the entries it may belong to are destroyed.
  player_.release_media();
  entries_.clear();
  current_ = nullptr;
  const std::optional<std::vector<uint8_t>> bytes = base::read_regular_file(path, kMaxListFileBytes);
  if (bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    for (std::string& line : list_lines(text)) {
      entries_.push_back(std::make_unique<PlaylistEntry>(PlaylistEntry{std::move(line), std::nullopt}));
    }
  }
  modified_ = false;
  // The saved track index is restored when it is in range, for example 2 of 5 entries; -1 or an
  // index past the end leaves no current entry. Nothing starts playing here.
  const int32_t stored = settings_ != nullptr ? settings_->i32(Settings::kMusicTrack) : 0;
  if (stored >= 0 && static_cast<std::size_t>(stored) < entries_.size()) current_ = entries_[stored].get();
  player_.set_loop((music_flags() & Settings::kRepeat) != 0);
  // A missing, unreadable or oversized file leaves the list empty and returns false.
  return bytes.has_value();
}

bool Playlist::save(const std::string& path) const {
  std::vector<std::string> paths;
  paths.reserve(entries_.size());
  for (const auto& entry : entries_) paths.push_back(entry->path);
  // Only the paths are written. modified_ is left as it was, so save_as does not count as saving
  // the list file.
  const std::string text = music_list_text(paths);
  return base::write_file_atomically(path,
                                     std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Playlist::save_as() {
  platform::FileDialogRequest request;
  request.save = true;
  request.title = text(kSaveTitle);
  request.filters = {{"TXT Playlist (*.txt)", {"*.txt"}}};
  request.folder = last_folder_;
  request.file_name = list_file_;
  const std::optional<std::string> chosen = dialogs_.choose_file(request);
  if (!chosen || chosen->empty()) return false;
  // The chosen name always gets .txt, whatever extension was typed.
  const std::string path = with_txt_extension(*chosen);
  last_folder_ = folder_of(path);
  return save(path);
}

void Playlist::save_if_modified() {
  if (base::feature_locks().music_locked() || !modified_) return;
  save(list_file_);
  modified_ = false;
}

PlaylistEntry& Playlist::add(PlaylistView* view, const std::string& path) {
  // Paths are compared as exact strings. A duplicate returns the existing entry without touching
  // the view or modified_.
  const int existing = find(path);
  if (existing >= 0) return *entries_[existing];
  entries_.push_back(std::make_unique<PlaylistEntry>(PlaylistEntry{path, std::nullopt}));
  PlaylistEntry& entry = *entries_.back();
  if (view != nullptr) view->append_row(entry);
  modified_ = true;
  return entry;
}

int Playlist::find(const std::string& path) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->path == path) return static_cast<int>(i);
  }
  return -1;
}

int Playlist::remove(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return -1;
  if (entries_[index].get() == current_) {
    // play(-1) releases the player's media, because that entry is about to be destroyed.
    play(-1);
    current_ = nullptr;
  }
  entries_.erase(entries_.begin() + index);
  modified_ = true;
  return index;
}

// Marks the list modified even when it was already empty.
void Playlist::clear() {
  player_.release_media();
  entries_.clear();
  current_ = nullptr;
  modified_ = true;
}

bool Playlist::swap(int a, int b) {
  const int count = static_cast<int>(entries_.size());
  if (a < 0 || b < 0 || a >= count || b >= count) return false;
  std::swap(entries_[a], entries_[b]);
  modified_ = true;
  return true;
}

bool Playlist::move(int from, int to) {
  const int count = static_cast<int>(entries_.size());
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  // Shifts the entries in between by one place. For [A,B,C,D], move(1,3) gives [A,C,D,B] and
  // move(3,1) gives [A,D,B,C]; current_ still points to the same entry.
  if (from < to) {
    std::rotate(entries_.begin() + from, entries_.begin() + from + 1, entries_.begin() + to + 1);
  } else {
    std::rotate(entries_.begin() + to, entries_.begin() + from, entries_.begin() + from + 1);
  }
  modified_ = true;
  return true;
}

bool Playlist::play(int index) {
  // Playback is stopped before the index is checked, so play(-1) is the way to stop.
  player_.release_media();
  current_ = nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return false;
  PlaylistEntry& entry = *entries_[index];
  if (!readable_file(entry.path)) return false;
  // A file that exists but cannot be played counts as a failure, so that
  // play_next goes on to the following entry.
  const bool started = player_.open_and_run(entry.path);
  if (started) {
    current_ = &entry;
    // Volume is sent only for a started track.
    set_volume(stored_volume());
  }
  // Called whether or not the track started, so with music switched off a new track is paused at
  // once.
  set_paused((music_flags() & Settings::kMusicOff) != 0);
  return started;
}

// Picks the next entry and plays the first one that starts, beginning there and wrapping round. If
// none starts, playback stays stopped.
void Playlist::play_next() {
  const int count = static_cast<int>(entries_.size());
  if (count == 0) {
    play(-1);
    return;
  }
  const uint32_t flags = music_flags();
  const int64_t saved_position = settings_ != nullptr ? settings_->i64(Settings::kMusicPosition) : 0;
  int a = current_index();
  // After a relaunch the stored entry itself resumes where it was.
  const int resume = saved_position != 0 ? a : -1;
  if (count > 1) {
    int step = 1;
    // Resuming plays the same entry again (step 0), and its saved position is sought below.
    if (resume >= 0) {
      step = 0;
    } else if ((flags & Settings::kShuffle) != 0) {
      // The largest draw would pick one past the end; it takes the last entry.
      const int b = std::min(
          static_cast<int>(static_cast<double>(shuffle_random_.next()) * (1.0 / 32767.0) * count), count - 1);
      step = b == a ? 1 : 0;
      a = b;
    } else if ((flags & Settings::kRepeat) != 0) {
      // Repeat replays the current entry; with none current, a is -1 and wraps to 0.
      step = 0;
    }
    a += step;
    // No current entry (-1) plus step 1 gives 0, and stepping past the last entry wraps to the
    // first.
    if (a >= count || a < 0) a = 0;
  } else {
    a = 0;
  }
  for (int tried = 0; tried < count; ++tried) {
    if (play((a + tried) % count)) break;
  }
  if (saved_position != 0) {
    // The seek is made only if the resumed entry itself started. The stored position is cleared
    // either way, so a resume happens once.
    if (resume >= 0 && current_index() == resume) player_.seek(saved_position);
    settings_->set_i64(Settings::kMusicPosition, 0);
  }
}

void Playlist::save_position() {
  if (settings_ == nullptr) return;
  // These two values are what load (the track) and play_next (the position) read back after a
  // relaunch; -1 stores no track.
  settings_->set_i32(Settings::kMusicTrack, current_index());
  settings_->set_i64(Settings::kMusicPosition, player_.has_media() ? player_.position() : 0);
}

void Playlist::set_paused(bool paused) {
  const MusicPlayer::State state = player_.state();
  // A stopped player counts as paused, so toggling happens only when the wanted state differs from
  // the player's.
  const bool player_paused = state == MusicPlayer::kStopped || state == MusicPlayer::kPaused;
  if (paused == player_paused) return;
  player_.toggle_pause();
  // Resuming sends the stored volume again.
  if (!paused) set_volume(stored_volume());
}

void Playlist::set_volume(int volume) {
  volume = std::clamp(volume, 0, 100);
  if (settings_ != nullptr) settings_->set_u32(Settings::kMusicVolume, static_cast<uint32_t>(volume));
  // 75 reaches the player as 0.75.
  player_.set_volume(volume * 0.01);
}

void Playlist::after_adding(PlaylistView* view, int first_new) {
  // Nothing new (all cancelled or already listed) leaves the player alone.
  if (first_new >= 0 && player_.state() != MusicPlayer::kRunning) play(first_new);
  if (view == nullptr) return;
  if (!view->has_selection()) view->select_first_row();
  view->refresh();
}

bool Playlist::add_files(PlaylistView* view) {
  platform::FileDialogRequest request;
  request.title = text(kAddFilesTitle);
  const std::vector<std::string> patterns = audio_patterns();
  request.filters = {{"Audio Files (" + pattern_list(patterns) + ")", patterns},
                     {"MIDI Files (*.mid; *.midi; *.rmi)", {"*.mid", "*.midi", "*.rmi"}}};
  request.folder = last_folder_;
  const std::vector<std::string> chosen = dialogs_.choose_files(request);
  if (chosen.empty()) return false;
  last_folder_ = folder_of(chosen.front());
  // The first file that was not listed yet starts; when all were, the first
  // chosen one.
  const std::size_t before = entries_.size();
  // For example, 3 listed entries and a choice of [X (already listed as 1), Y]: Y lands at 3 and
  // plays, unless something is already running. If all were listed, entry 1 plays instead.
  const int first_chosen = index_of(&add(view, chosen.front()));
  for (std::size_t i = 1; i < chosen.size(); ++i) add(view, chosen[i]);
  after_adding(view, entries_.size() > before ? static_cast<int>(before) : first_chosen);
  return true;
}

bool Playlist::import_list(PlaylistView* view) {
  platform::FileDialogRequest request;
  request.title = text(kImportTitle);
  request.filters = {{"TXT Playlist (*.txt)", {"*.txt"}},
                     {"M3U Playlist (*.m3u)", {"*.m3u"}},
                     {"PLS Playlist (*.pls)", {"*.pls"}}};
  request.folder = last_folder_;
  const std::optional<std::string> chosen = dialogs_.choose_file(request);
  if (!chosen || chosen->empty()) return false;
  last_folder_ = folder_of(*chosen);
  const std::size_t before = entries_.size();
  if (const std::optional<std::vector<uint8_t>> bytes = base::read_regular_file(*chosen, kMaxListFileBytes)) {
    const std::string_view list(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Each name may give several candidate paths, tried against the list's own folder; the first
    // readable one is added, and a name with none is skipped.
    for (const std::string& name : list_entry_names(list, list_kind_of(*chosen))) {
      for (const std::string& candidate : candidate_paths(name, last_folder_)) {
        if (!readable_file(candidate)) continue;
        add(view, candidate);
        break;
      }
    }
  }
  // A list file that cannot be read adds nothing, but the dialog still counts as done.
  after_adding(view, entries_.size() > before ? static_cast<int>(before) : -1);
  return true;
}

bool Playlist::add_folder(PlaylistView* view) {
  platform::FolderDialogRequest request;
  request.title = text(kFolderDialogTitle);
  request.text = text(kFolderDialogText);
  request.folder = last_folder_;
  const std::optional<std::string> chosen = dialogs_.choose_folder(request);
  if (!chosen || chosen->empty()) return false;
  last_folder_ = *chosen;
  if (last_folder_.back() != '/') last_folder_ += '/';
  const std::size_t before = entries_.size();
  // Files are added in the order music_files_in_folder gives; ones already listed are skipped by
  // add.
  for (const std::string& path : music_files_in_folder(last_folder_)) add(view, path);
  after_adding(view, entries_.size() > before ? static_cast<int>(before) : -1);
  return true;
}

std::string Playlist::duration_text(PlaylistEntry& entry) {
  // The duration is measured once per entry, and failures are cached too, so a file that becomes
  // readable later still shows its failure.
  if (!entry.duration) {
    if (!readable_file(entry.path)) {
      entry.duration = PlaylistEntry::kCannotOpen;
    } else {
      int64_t length = 0;
      const platform::MediaResult result = player_.measure(entry.path, length);
      entry.duration = result == platform::MediaResult::Ok
                           ? static_cast<int>(std::clamp<int64_t>(length / kUnitsPerSecond, 0, INT32_MAX))
                           : failure_code(result);
    }
  }
  std::string shown(file_name_of(entry.path));
  shown += '*';
  if (*entry.duration < 0) {
    // A failure code d maps to text kCannotOpenText - 1 - d: -1 gives kCannotOpenText, -2 the next
    // text.
    shown += text(kCannotOpenText - 1 - *entry.duration);
  } else {
    shown += format_duration(*entry.duration);
  }
  return shown;
}

void Playlist::on_activate_app(bool active) {
  const uint32_t flags = music_flags();
  if ((flags & Settings::kKeepPlaying) != 0) return;
  // Music pauses while the app is inactive or music is switched off, unless kKeepPlaying is set.
  set_paused(!active || (flags & Settings::kMusicOff) != 0);
}

void Playlist::apply_music_switch() { set_paused((music_flags() & Settings::kMusicOff) != 0); }

}  // namespace audio
