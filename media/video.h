// The clip player: an AVI (any container and codec FFmpeg reads) decoded
// frame by frame into a rectangle of a surface, on the game's clock, with
// its sound on a channel of the mixer.
//
// It works like the media player it stands in for: Open, a display
// (surface and window), a start frame, Play, Pause, Stop, Close, a mode and
// a position. The owner either calls Advance() often (the intro's logo,
// which plays while the main loop runs) or hands the time to Wait(), the
// player's own wait, which draws the frames as they fall due and between
// them idles through a callback (one turn of the event pump, or a sleep)
// until the clip ends, is stopped, or the abort predicate says so.
//
// A frame is drawn at the window's top-left in the clip's own size, cut to
// the window and the surface; after each drawn frame the Present hook is
// told which rectangle changed.
//
// A missing file, an unknown codec or a clip that cannot be decoded plays
// nothing: Open writes one line to the log and returns false. A clip that
// breaks part-way plays up to the break and ends there, with one line in
// the log. A clip without sound, or with no sound device, plays silent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "media/audio_device.h"
#include "media/surface.h"

namespace zolvane::media {

struct TClipHooks {
  std::function<uint64_t()> NowMs;            // the game's clock (milliseconds); required
  std::function<void(const TRect&)> Present;  // a frame was drawn into this rectangle
  std::function<void(std::string_view)> Log;  // empty: the diagnostic log
};

// How Wait spends the time between frames and when it gives up.
struct TClipWait {
  // Called when the next frame is not due yet, with the milliseconds until
  // it is (at least 1): pump the events once, or sleep. Empty: sleep.
  std::function<void(uint32_t ms)> Idle;
  // True ends the wait at once (the clip is stopped). Empty: never.
  std::function<bool()> Abort;
};

enum class TClipEnd {
  Finished,  // played to its end
  Stopped,   // Stop was called (for example by a key handler the pump ran)
  Aborted,   // the abort predicate ended the wait
  Failed,    // nothing could be played
};

class TClipPlayer {
 public:
  explicit TClipPlayer(TClipHooks hooks);
  ~TClipPlayer();
  TClipPlayer(const TClipPlayer&) = delete;
  TClipPlayer& operator=(const TClipPlayer&) = delete;

  // Opens the clip and decodes its first frame (closing what was open).
  // False, with one log line, when nothing can be played.
  bool Open(const std::filesystem::path& file);
  void Close();
  // Where the frames go; the surface must outlive the playing.
  void SetDisplay(TSurface* surface, TRect window);
  // The next Play starts at this frame (0 the first; negative: the first).
  // A frame past the end leaves nothing to play.
  void SetStartFrame(int64_t frame);
  // Starts, or goes on after Pause.
  void Play();
  void Pause();
  // Stops where it is; the frame shown stays.
  void Stop();
  TPlayerMode Mode() const { return mode_; }

  // Draws the frame due now when it is not the one shown; at the end of the
  // clip the mode becomes Stopped.
  void Advance();
  // Plays on until the clip ends, is stopped or the wait is aborted; a
  // paused clip keeps the wait going.
  TClipEnd Wait(const TClipWait& wait);

  // The clip's picture size and length; 0 with nothing open.
  int Width() const;
  int Height() const;
  int64_t FrameCount() const;
  int64_t LengthMs() const;
  // Playing position; LengthMs() once the clip has ended.
  int64_t PositionMs() const;
  // The frame shown last (-1 before the first).
  int64_t CurrentFrame() const { return shown_; }
  bool HasSound() const;
  // Volume setting 0 to 20 of the clip's sound.
  void SetVolume(int setting);

 private:
  struct Decoder;
  void LogLine(std::string_view line);
  uint64_t Now() const { return hooks_.NowMs ? hooks_.NowMs() : 0; }
  int64_t ElapsedMs() const;
  void DrawShown();
  void StartSound();
  void EndSound();

  TClipHooks hooks_;
  std::unique_ptr<Decoder> dec_;
  TAudioDeviceHold device_;
  TSurface* surface_ = nullptr;
  TRect window_{};
  TPlayerMode mode_ = TPlayerMode::NotReady;
  int64_t startFrame_ = 0;
  int64_t shown_ = -1;
  bool ended_ = false;
  bool started_ = false;  // the start frame has been sought
  uint64_t playStartMs_ = 0;
  int64_t elapsedBeforeMs_ = 0;  // playing time before the last Pause
  int channel_ = -1;
  int volume_ = 5;
  std::string name_;
};

// Open, display, start frame, Play, Wait, Close: one clip played through.
TClipEnd PlayClipFile(TClipPlayer& player, const std::filesystem::path& file, TSurface& surface, TRect window,
                      int64_t startFrame, const TClipWait& wait);

}  // namespace zolvane::media
