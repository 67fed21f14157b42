// The opponents' reactions on the screen: the bubbles drawn by the
// composition, the clips played into the face windows of the primary
// surface, the sounds given up around a clip and taken back after it, and
// the music paused while a result clip plays.
#pragma once

#include <memory>

#include "media/music.h"
#include "media/video.h"
#include "ui/reactions.h"
#include "ui/screen.h"

namespace zolvane {

// Also the result clip's player as the keys work it (Space pauses and goes
// on, Escape stops it).
class TScreenReactions : public IReactionScreen, public IResultClipKeys {
 public:
  // music may be null (no music player: nothing to pause).
  TScreenReactions(TScreen& screen, media::TMusicPlayer* music);
  ~TScreenReactions() override;

  void SetBubbleText(char seat, const std::string& text) override;
  void Redraw() override { screen_.RedrawScreen(); }
  void SetResultClipMode(bool on, int32_t character) override;
  void PauseMusic() override;
  void ResumeMusic() override;
  void ReleaseSounds() override;
  void RestoreSounds() override;
  TClipOutcome PlayClip(const std::filesystem::path& file, const media::TRect& window, int32_t startFrame,
                        const std::function<void(uint32_t)>& pump, const std::function<bool()>& abandoned) override;
  void CaptureFace(char seat) override { screen_.CaptureFace(seat); }

  // Whether a clip is being played now (the music's restart waits for it).
  bool ClipPlaying() const { return playing_; }
  // The clip player (the intro's logo plays on it too).
  media::TClipPlayer& Clips() { return *clips_; }

  // IResultClipKeys: the clip under way.
  bool Playing() const override;
  bool Paused() const override;
  void Pause() override;
  void Resume() override;
  void Stop() override;

 private:
  // The "wave" and "music" volumes of the settings, before a clip and after.
  void ApplyVolumes();

  TScreen& screen_;
  media::TMusicPlayer* music_;
  std::unique_ptr<media::TClipPlayer> clips_;
  bool playing_ = false;
};

}  // namespace zolvane
