/*
 * Checks a MIDI file, loads it into the mixer and replays it each time it ends. Open must succeed
 * before anything sounds; mode_ then decides what each call may do, and in NotReady the playing
 * calls leave the mixer alone. Poll drives the loop: it sees the mixer fall silent, MIDINotify
 * sets a due time, and a later Poll calls MIDIStartTimer to rewind and play. Close undoes Open and
 * also runs first inside it.
 */
#include "media/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "media/media_log.h"

namespace zolvane::media {

std::vector<std::filesystem::path> DefaultSoundFonts() {
  return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};
}

namespace {

// Music files are small; anything larger is not the game's tune.
constexpr std::uintmax_t kMaxMidiBytes = 4u << 20;

// The casts to uint8_t come first because char may be signed, and a byte such as 0xC0 would
// otherwise spread its sign over the higher bits. The caller makes sure that four bytes exist at
// the position.
uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}
uint16_t Be16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

}  // namespace

// The layout of a standard MIDI file: the header chunk (format 0 to 2, at
// least one track, a non-zero division) and as many track chunks, all
// inside the file. The synthesiser only ever sees files that pass.
bool IsMidiFile(std::string_view b) {
  if (b.size() < 14 || b.substr(0, 4) != "MThd" || Be32(b, 4) < 6) return false;
  const uint16_t format = Be16(b, 8), tracks = Be16(b, 10), division = Be16(b, 12);
  if (format > 2 || tracks == 0 || division == 0) return false;
  // The header's own length field places the first chunk: the usual length 6 gives 8 + 6 = 14.
  size_t at = 8 + size_t{Be32(b, 4)};
  for (int found = 0; found < tracks;) {
    if (at + 8 > b.size()) return false;
    const size_t len = Be32(b, at + 4);
    // Compared by subtraction, which cannot wrap because the check above ensures at + 8 is within
    // the file.
    if (len > b.size() - at - 8) return false;
    // Chunks of other types are stepped over without being counted, and bytes after the last
    // expected track are not looked at.
    if (b.substr(at, 4) == "MTrk") ++found;
    at += 8 + len;
  }
  return true;
}

TMusicPlayer::TMusicPlayer(Hooks hooks) : hooks_(std::move(hooks)), fonts_(DefaultSoundFonts()) {}

TMusicPlayer::~TMusicPlayer() { Close(); }

void TMusicPlayer::LogLine(std::string_view line) {
  if (hooks_.Log) hooks_.Log(line);
  else Log(line);
}

bool TMusicPlayer::Open(const std::filesystem::path& file) {
  Close();
  // With an error code the filesystem calls do not throw; a path that cannot be examined counts as
  // missing.
  std::error_code ec;
  std::string font;
  for (const auto& f : fonts_)
    if (std::filesystem::is_regular_file(f, ec)) {
      font = f.string();
      break;
    }
  if (font.empty()) {
    LogLine("Music: no General MIDI sound font, the music stays silent");
    return false;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    LogLine("Music: " + file.string() + " not found, the music stays silent");
    return false;
  }
  const auto size = std::filesystem::file_size(file, ec);
  std::string bytes;
  // A file over 4 MiB or of unknown size is not read; bytes stays empty and fails the MIDI check
  // below.
  if (!ec && size <= kMaxMidiBytes) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!IsMidiFile(bytes)) {
    LogLine("Music: " + file.string() + " is no MIDI file, the music stays silent");
    return false;
  }
  std::string reason;
  if (!device_.Acquire(reason)) {
    LogLine("Music: no sound device (" + reason + "), the music stays silent");
    return false;
  }
  Mix_Init(MIX_INIT_MID);
  // Must precede the load, because the FluidSynth back-end reads the font list when it loads a
  // tune.
  Mix_SetSoundFonts(font.c_str());
  // The mixer reads the very bytes that were checked; they live as long
  // as the music does.
  midi_ = std::move(bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(midi_.data(), static_cast<int>(midi_.size()));
  // The final 1 hands rw to the mixer, which closes it; the bytes stay with midi_.
  music_ = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
  if (!music_) {
    LogLine("Music: " + file.string() + " cannot be played (" + Mix_GetError() + ")");
    // Close has already left mode_ at NotReady, so only the device has to be given back here.
    device_.Release();
    return false;
  }
  mode_ = TPlayerMode::Stopped;
  Mix_VolumeMusic(MixerVolume(volume_));
  return true;
}

void TMusicPlayer::Halt() {
  // The mixer counts paused music as playing, so this halts a paused tune too.
  if (Mix_PlayingMusic()) Mix_HaltMusic();
}

void TMusicPlayer::Play() {
  if (mode_ == TPlayerMode::Paused) {
    Mix_ResumeMusic();
    mode_ = TPlayerMode::Playing;
  } else if (mode_ == TPlayerMode::Stopped) {
    // One pass only: looping is left to Poll, which needs the tune to end. On failure the mode
    // stays Stopped, so Play can be tried again.
    if (Mix_PlayMusic(music_, 1) != 0) {
      LogLine(std::string("Music: cannot play (") + Mix_GetError() + ")");
      return;
    }
    Mix_VolumeMusic(MixerVolume(volume_));
    mode_ = TPlayerMode::Playing;
  }
}

void TMusicPlayer::Pause() {
  if (mode_ != TPlayerMode::Playing) return;
  Mix_PauseMusic();
  mode_ = TPlayerMode::Paused;
}

void TMusicPlayer::Rewind() {
  if (mode_ == TPlayerMode::NotReady) return;
  Halt();
  Mix_ResumeMusic();  // a halted music must not start paused next time
  mode_ = TPlayerMode::Stopped;
}

void TMusicPlayer::Close() {
  restartRunning_ = false;
  notify_ = false;
  if (music_) {
    Halt();
    Mix_ResumeMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  // Cleared only after the music is freed, since the mixer reads from these bytes while the music
  // exists.
  midi_.clear();
  device_.Release();
  mode_ = TPlayerMode::NotReady;
}

void TMusicPlayer::SetVolume(int setting) {
  volume_ = setting;
  if (mode_ != TPlayerMode::NotReady) Mix_VolumeMusic(MixerVolume(volume_));
}

void TMusicPlayer::StartMusic(const std::filesystem::path& file) {
  if (!Open(file)) return;
  Play();
  SetNotify(true);
}

void TMusicPlayer::MIDINotify() {
  // A timer already running keeps its due time, so repeated notifications do not put off the
  // restart.
  if (mode_ == TPlayerMode::Stopped && !restartRunning_) {
    restartRunning_ = true;
    restartDueMs_ = (hooks_.NowMs ? hooks_.NowMs() : 0) + kMusicRestartMs;
  }
  notify_ = true;
}

void TMusicPlayer::MIDIStartTimer() {
  if (hooks_.ClipPlaying && hooks_.ClipPlaying()) return;
  restartRunning_ = false;
  Rewind();
  Play();
}

void TMusicPlayer::Poll() {
  // The mode must become Stopped before MIDINotify is called, or no restart would be scheduled. A
  // paused tune is not examined.
  if (mode_ == TPlayerMode::Playing && !Mix_PlayingMusic()) {
    // The Play ran to its end.
    mode_ = TPlayerMode::Stopped;
    if (notify_) {
      notify_ = false;
      MIDINotify();
    }
  }
  if (restartRunning_) {
    // Without a clock the timer counts as due at once.
    const uint64_t now = hooks_.NowMs ? hooks_.NowMs() : restartDueMs_;
    if (now >= restartDueMs_) {
      // The next tick is set before the call, because a playing clip makes MIDIStartTimer return
      // with the timer still running. An end seen at 1000 is due at 1100; a Poll at 1130 during a
      // clip moves that to 1230.
      restartDueMs_ = now + kMusicRestartMs;
      MIDIStartTimer();
    }
  }
}

void TMusicPlayer::OnDeactivate() { Pause(); }

void TMusicPlayer::OnRestore() {
  Play();
  SetNotify(true);
}

}  // namespace zolvane::media
