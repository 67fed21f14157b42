#include "media/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace zolvane::media {

bool TAudioDeviceHold::Acquire(std::string& reason) {
  if (held_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Asking for the format the device already has only counts one more
  // open; any other format would close and reopen it under the other users.
  const bool open = Mix_QuerySpec(&freq, &format, &channels) != 0;
  const int rc = open ? Mix_OpenAudio(freq, format, channels, 1024) : Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  if (rc != 0) {
    reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  held_ = true;
  return true;
}

void TAudioDeviceHold::Release() {
  if (!held_) return;
  held_ = false;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerVolume(int setting) {
  const int v = std::clamp(setting, 0, 20);
  const int level = (v / 2) * 5957;  // of 65535
  return (level * MIX_MAX_VOLUME + 65535 / 2) / 65535;
}

}  // namespace zolvane::media
