// The sound and music volumes and the remembered player name, kept in the
// program's settings.
#include <algorithm>

#include "game/sounds.h"
#include "media/media_log.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace zolvane {

uint16_t TScreen::VolumeLevel(int32_t setting) {
  // Eleven steps: settings 0..20 in pairs, 5957 a step, up to 59570.
  return static_cast<uint16_t>(std::clamp(setting, kMinVolume, kMaxVolume) / 2 * 5957);
}

void TScreen::ApplyVolume(std::string_view kind) {
  if (!kind.empty() && kind.front() == 'w') {
    const uint16_t level = VolumeLevel(state_.SoundVolume);
    // The game's own sounds only, never the desktop's mixer; the media layer
    // keeps the level for when it next holds the device.
    media_.SetWaveVolume(level, level);
  } else if (MusicVolumeHook) {
    MusicVolumeHook(VolumeLevel(state_.MusicVolume));
  }
}

void TScreen::SaveMusicVolume() {
  state_.MusicVolume = std::clamp(state_.MusicVolume, kMinVolume, kMaxVolume);
  ApplyVolume("midi");
  if (SettingsStore) SettingsStore->WriteInt("musicvolume", state_.MusicVolume);
  media::LogValue("Save music volume ", state_.MusicVolume);
}

void TScreen::SaveSoundVolume() {
  state_.SoundVolume = std::clamp(state_.SoundVolume, kMinVolume, kMaxVolume);
  ApplyVolume("wave");
  // On the settings screen the new level is heard at once.
  const std::vector<std::string>& stack = game_.SceneStack;
  if (stack.size() == 2 && stack[1] == "setupscene") media_.PlaySound(kSoundLevelSample);
  if (SettingsStore) SettingsStore->WriteInt("soundvolume", state_.SoundVolume);
  media::LogValue("Save sound volume ", state_.SoundVolume);
}

void TScreen::SaveLastName(std::string_view cp1251) {
  if (SettingsStore) SettingsStore->WriteString("lastname", cp1251);
}

std::string TScreen::LoadLastName() const {
  if (!SettingsStore || !SettingsStore->KeyExists()) return std::string();
  return SettingsStore->ReadString("lastname").value_or(std::string());
}

}  // namespace zolvane
