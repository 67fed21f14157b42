// The background music: "Music.mid" on the mixer's music channel, rendered
// by its FluidSynth back-end with a General MIDI sound font.
//
// The player works like the media player it stands in for: Open, Play,
// Pause, Rewind, Close, a mode, and a one-shot notification that reports
// the end of a Play. On top of it sit the game's uses:
//   - the intro starts it (StartMusic: open, play, notification on);
//   - when a Play ends with the notification on, MIDINotify starts the
//     100 ms restart timer; MIDIStartTimer then rewinds and plays again,
//     waiting while a clip plays, so the music loops for ever;
//   - a task switch pauses it (OnDeactivate), the return plays it on
//     (OnRestore);
//   - the result clip pauses and resumes it.
// Poll() must be called on the main thread every few tens of milliseconds
// (any timer of the main window): it notices the end of a Play and runs
// the restart timer's ticks on the given clock.
//
// Without a sound device, a sound font or a readable file the game runs
// silent: Open writes one line to the log and every later call does
// nothing until the next Open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/audio_device.h"

struct _Mix_Music;

namespace zolvane::media {

// The General MIDI sound fonts of the distribution, the first one that
// exists wins.
std::vector<std::filesystem::path> DefaultSoundFonts();

// Whether bytes have the layout of a standard MIDI file (header chunk and
// all its track chunks inside the file).
bool IsMidiFile(std::string_view bytes);

// The period of the restart timer.
inline constexpr uint32_t kMusicRestartMs = 100;

class TMusicPlayer {
 public:
  struct Hooks {
    std::function<uint64_t()> NowMs;            // the game's clock (milliseconds)
    std::function<bool()> ClipPlaying;          // the restart waits while this holds
    std::function<void(std::string_view)> Log;  // empty: the diagnostic log
  };

  explicit TMusicPlayer(Hooks hooks);
  ~TMusicPlayer();
  TMusicPlayer(const TMusicPlayer&) = delete;
  TMusicPlayer& operator=(const TMusicPlayer&) = delete;

  void SetSoundFonts(std::vector<std::filesystem::path> fonts) { fonts_ = std::move(fonts); }

  // Loads the file (closing what was open). False, with one log line, when
  // there is no device, no sound font or the file cannot be loaded.
  bool Open(const std::filesystem::path& file);
  // Starts from the beginning when stopped, goes on when paused.
  void Play();
  void Pause();
  // Back to the beginning, stopped.
  void Rewind();
  void Close();
  TPlayerMode Mode() const { return mode_; }
  // The next end of a Play is reported to MIDINotify (once).
  void SetNotify(bool on) { notify_ = on; }
  bool Notify() const { return notify_; }
  // Volume setting 0 to 20; kept for later Opens.
  void SetVolume(int setting);

  // The intro's start: open, play, notification on (failures leave the
  // game silent).
  void StartMusic(const std::filesystem::path& file);
  // The end of a Play was reported: when stopped, start the restart timer;
  // in every case the notification goes on again.
  void MIDINotify();
  // One tick of the restart timer: nothing while a clip plays; otherwise
  // the timer stops and the music plays again from its start.
  void MIDIStartTimer();
  bool RestartTimerRunning() const { return restartRunning_; }
  // Notices the end of a Play and runs the restart timer. Main thread.
  void Poll();

  // The program was switched away from: pause when playing.
  void OnDeactivate();
  // Back in the game: play on and switch the notification on.
  void OnRestore();

 private:
  void LogLine(std::string_view line);
  void Halt();

  Hooks hooks_;
  std::vector<std::filesystem::path> fonts_;
  TAudioDeviceHold device_;
  std::string midi_;  // the file the music plays from
  _Mix_Music* music_ = nullptr;
  TPlayerMode mode_ = TPlayerMode::NotReady;
  bool notify_ = false;
  int volume_ = 5;
  bool restartRunning_ = false;
  uint64_t restartDueMs_ = 0;
};

}  // namespace zolvane::media
