/*
 * Puts a reaction clip on the game's screen and moves the sound out of its way and back. PlayClip
 * does not touch the sound device itself: its caller has ReleaseSounds to free the game's sounds
 * before a clip and RestoreSounds to load them again after it. PlayClip returns only when the clip
 * has ended, and pausing, resuming and stopping take effect only while that call runs.
 */
#include "ui/reaction_screen.h"

#include "game/sounds.h"
#include "media/media_log.h"

namespace zolvane {

TScreenReactions::TScreenReactions(TScreen& screen, media::TMusicPlayer* music) : screen_(screen), music_(music) {
  media::TClipHooks hooks;
  hooks.NowMs = [this] { return screen_.Game().Clock->NowMs(); };
  // Face clips do not pump: each frame goes to the window as it is drawn.
  hooks.Present = [this](const media::TRect& r) { screen_.PresentPrimaryNow(r); };
  clips_ = std::make_unique<media::TClipPlayer>(hooks);
  screen_.SetResultClip(this);
}

// Undoes the constructor's SetResultClip, so the screen is not left with a pointer to a dead
// object.
TScreenReactions::~TScreenReactions() { screen_.DropResultClip(this); }

bool TScreenReactions::Playing() const { return playing_ && clips_->Mode() == media::TPlayerMode::Playing; }

bool TScreenReactions::Paused() const { return playing_ && clips_->Mode() == media::TPlayerMode::Paused; }

void TScreenReactions::Pause() {
  if (playing_) clips_->Pause();
}

void TScreenReactions::Resume() {
  if (playing_) clips_->Play();
}

void TScreenReactions::Stop() {
  if (playing_) clips_->Stop();
}

void TScreenReactions::SetBubbleText(char seat, const std::string& text) { screen_.SetBubbleText(seat, text); }

void TScreenReactions::SetResultClipMode(bool on, int32_t character) {
  screen_.SetResultClipMode(on, character);
  screen_.Scenes().LoadScenePictures();
}

void TScreenReactions::PauseMusic() {
  // The music player is optional: with a null pointer, pausing and resuming do nothing.
  if (music_) music_->Pause();
}

void TScreenReactions::ResumeMusic() {
  if (music_) music_->Play();
}

void TScreenReactions::ReleaseSounds() {
  media::TMediaContext& m = screen_.Media();
  m.FreeAllSounds();
  m.ReleaseSound();
  // The clip is heard at the player's levels.
  ApplyVolumes();
}

void TScreenReactions::ApplyVolumes() {
  screen_.ApplyVolume("wave");
  screen_.ApplyVolume("music");
}

void TScreenReactions::RestoreSounds() {
  media::TMediaContext& m = screen_.Media();
  m.InitSound();
  ApplyVolumes();
  // The sounds come from their own archive; the pictures' one is opened
  // again after them.
  const bool archives = m.Res.ArchiveOpen;
  // The two archives are opened in separate try blocks, so a failure among the sounds, which skips
  // the rest of them, is logged and the picture archive is still opened again.
  try {
    if (archives) m.Res.OpenResFile("sounds.res");
    for (std::string_view name : kGameSounds) m.LoadSound(name);
  } catch (const std::exception& e) {
    media::Log(std::string("Sounds after a clip: ") + e.what());
  }
  try {
    if (archives) m.Res.OpenResFile("graphics.res");
  } catch (const std::exception& e) {
    media::Log(std::string("Pictures after a clip: ") + e.what());
  }
}

TClipOutcome TScreenReactions::PlayClip(const std::filesystem::path& file, const media::TRect& window,
                                        int32_t startFrame, const std::function<void(uint32_t)>& pump,
                                        const std::function<bool()>& abandoned) {
  media::TMediaContext& m = screen_.Media();
  // With no surface to draw on, the clip fails before playing_ is set.
  if (!m.PrimarySurface) return TClipOutcome::Failed;
  clips_->SetVolume(screen_.ScreenState().SoundVolume);
  media::TClipWait wait;
  if (pump) wait.Idle = pump;
  wait.Abort = abandoned;
  playing_ = true;
  const media::TClipEnd end = media::PlayClipFile(*clips_, file, *m.PrimarySurface, window, startFrame, wait);
  playing_ = false;
  switch (end) {
    case media::TClipEnd::Failed: return TClipOutcome::Failed;
    case media::TClipEnd::Aborted: return TClipOutcome::Abandoned;
    // Every end but a failure or an abort counts as played.
    default: return TClipOutcome::Played;
  }
}

}  // namespace zolvane
