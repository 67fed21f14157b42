// The deal flow's sounds on this machine: what the game asks to hear (the
// deal, the cards, the sheet, another player's typing) played through the
// media layer's sounds, the same ones the screens play, so that the sound
// switch and the sound volume hold for both alike.
#pragma once

#include <string_view>

#include "game/table_port.h"
#include "media/media.h"

namespace zolvane {

class TGameSounds : public ISoundPort {
 public:
  explicit TGameSounds(media::TMediaContext& media) : media_(media) {}

  // Each call plays in the mode it asks for: a sound under way in the other
  // mode goes on from where it stands in this one.
  void Play(std::string_view name) override { Start(name, false); }
  void PlayLooped(std::string_view name) override { Start(name, true); }
  // Stops where it is; the next call goes on from there.
  void Stop(std::string_view name) override { media_.StopSound(name); }

 private:
  void Start(std::string_view name, bool looped) {
    media_.SetSoundLooping(name, looped);
    media_.PlaySound(name);
  }
  media::TMediaContext& media_;
};

}  // namespace zolvane
