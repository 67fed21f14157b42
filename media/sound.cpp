// The sound half of the media layer over SDL_mixer: one chunk per sound,
// each on a channel of its own, so that a stopped sound can resume where it
// stopped and a playing one is not started twice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "media/media.h"
#include "media/media_log.h"
#include "media/wave_format.h"

namespace zolvane::media {

struct TSoundBuffer {
  TMediaContext& owner;
  Mix_Chunk* chunk = nullptr;
  int channel = -1;
  explicit TSoundBuffer(TMediaContext& o) : owner(o) {}
  ~TSoundBuffer();
};

int TMediaContext::TakeChannel() {
  auto it = std::find(channels_.begin(), channels_.end(), false);
  int ch = static_cast<int>(it - channels_.begin());
  if (it == channels_.end()) channels_.push_back(true);
  else *it = true;
  int have = Mix_AllocateChannels(-1);
  if (have < static_cast<int>(channels_.size())) Mix_AllocateChannels(static_cast<int>(channels_.size()));
  // Keep the mixer's own free-channel picks (video sound) off our channels.
  Mix_ReserveChannels(static_cast<int>(channels_.size()));
  Mix_Volume(ch, volume_);
  return ch;
}

void TMediaContext::GiveChannel(int ch) {
  if (ch >= 0 && static_cast<size_t>(ch) < channels_.size()) channels_[static_cast<size_t>(ch)] = false;
}

TSoundBuffer::~TSoundBuffer() {
  if (channel >= 0) {
    Mix_HaltChannel(channel);
    owner.GiveChannel(channel);
  }
  if (chunk) Mix_FreeChunk(chunk);
}

void TMediaContext::InitSound() {
  NoSound = false;
  device_ = false;
  TMediaResult result = TMediaResult::Ok;
  try {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw TMediaResult::Uninitialized;
      initedSdlAudio_ = true;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) {
      if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) throw TMediaResult::Allocated;
      openedAudio_ = true;
    }
    device_ = true;
  } catch (TMediaResult r) {
    result = r;
    NoSound = true;
  } catch (...) {
    result = TMediaResult::Generic;
    NoSound = true;
  }
  LogDDError("InitSound", result);
  LogValue("NoSound = ", NoSound);
}

void TMediaContext::ReleaseSound() {
  FreeAllSounds();
  device_ = false;
}

void TMediaContext::ShutDownSound() {
  ReleaseSound();
  if (openedAudio_) {
    Mix_CloseAudio();
    openedAudio_ = false;
  }
  if (initedSdlAudio_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSdlAudio_ = false;
  }
  channels_.clear();
}

TVDWave::TVDWave(TMediaContext& owner) : owner_(owner) {}
TVDWave::~TVDWave() = default;

void TVDWave::LoadFromWave(const TWave& wave) {
  if (owner_.NoSound || !owner_.device_) return;
  try {
    Buffer.reset();
    LogValue("Sound buffer size = ", wave.Data.size());
    TMediaResult result = TMediaResult::Ok;
    Mix_Chunk* chunk = nullptr;
    if (wave.Empty()) {
      result = TMediaResult::InvalidParam;
    } else {
      // The mixer sees only the plain image our own reader has checked.
      std::string image = BuildWave(wave);
      SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
      chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!chunk) result = rw ? TMediaResult::BadFormat : TMediaResult::OutOfMemory;
    }
    Log(DDErrorText(result));
    if (result != TMediaResult::Ok) throw result;
    auto buf = std::make_unique<TSoundBuffer>(owner_);
    buf->chunk = chunk;
    buf->channel = owner_.TakeChannel();
    Buffer = std::move(buf);
  } catch (...) {
    // A sound that cannot be made switches all sound off.
    owner_.NoSound = true;
  }
}

void TVDWave::Play() {
  if (owner_.NoSound || !Buffer) return;
  const int ch = Buffer->channel;
  if (Mix_Playing(ch)) {
    if (Mix_Paused(ch)) Mix_Resume(ch);
    return;
  }
  Mix_PlayChannel(ch, Buffer->chunk, Looping ? -1 : 0);
}

void TVDWave::Stop() {
  if (!Buffer) return;
  if (Mix_Playing(Buffer->channel)) Mix_Pause(Buffer->channel);
}

bool TVDWave::Playing() const {
  return Buffer && Mix_Playing(Buffer->channel) && !Mix_Paused(Buffer->channel);
}

bool TVDWave::Stopped() const {
  return Buffer && Mix_Playing(Buffer->channel) && Mix_Paused(Buffer->channel);
}

TVDWave* TMediaContext::FindSound(std::string_view name) const { return SoundList.Find(name); }

void TMediaContext::LoadSound(std::string_view name) {
  if (NoSound || name.empty() || SoundList.IndexOf(name) >= 0) return;
  auto wave = std::make_unique<TVDWave>(*this);
  // With no archive open the sound is the loose file name + ".wav"; a
  // missing one is reported to the caller.
  TWave data = Res.ArchiveOpen ? Res.LoadWaveRes(name) : Res.LoadWaveRes(std::string(name) + ".wav");
  wave->LoadFromWave(data);
  SoundList.Add(name, std::move(wave));
}

void TMediaContext::PlaySound(std::string_view name) {
  if (NoSound) return;
  if (TVDWave* w = SoundList.Find(name)) w->Play();
}

void TMediaContext::StopSound(std::string_view name) {
  if (NoSound) return;
  if (TVDWave* w = SoundList.Find(name)) w->Stop();
}

void TMediaContext::SetSoundLooping(std::string_view name, bool looping) {
  if (NoSound) return;
  if (TVDWave* w = SoundList.Find(name)) w->SetLooping(looping);
}

void TMediaContext::FreeAllSounds() { SoundList.Clear(); }

void TMediaContext::SetWaveVolume(uint16_t left, uint16_t right) {
  volume_ = static_cast<int>((static_cast<uint32_t>(left) + right) / 2 * MIX_MAX_VOLUME / 65535);
  if (!device_) return;
  for (size_t ch = 0; ch < channels_.size(); ++ch)
    if (channels_[ch]) Mix_Volume(static_cast<int>(ch), volume_);
}

}  // namespace zolvane::media
