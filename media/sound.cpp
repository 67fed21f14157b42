// The sound half of the media layer over SDL_mixer: one chunk per sound,
// each on a channel of its own, so that a stopped sound can resume where it
// stopped and a playing one is not started twice.
//
// The mixer fixes a channel's loop count when the channel starts, while a
// sound's loop mode must take effect at the next Play even part-way through.
// So each channel counts the bytes the mixer takes from it (an effect that
// only looks), which tells where the sound stands; a Play in the other mode
// starts the channel again at that point: for one pass, on the rest of the
// sound; looped, on the sound turned round to begin there, which played in
// a loop is the same as the sound looped from that point.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "media/media.h"
#include "media/media_log.h"
#include "media/wave_format.h"

namespace zolvane::media {

struct TSoundBuffer {
  TMediaContext& owner;
  Mix_Chunk* chunk = nullptr;  // the whole sound
  int channel = -1;
  // What the channel was last started on: the whole chunk, or a chunk over
  // part of it (part), or over the sound turned round (part on turned).
  Mix_Chunk* part = nullptr;
  std::vector<Uint8> turned;
  Uint32 start = 0;              // the byte of the sound the channel was started at
  bool looped = false;           // the mode the channel was started in
  std::atomic<uint64_t> fed{0};  // bytes taken by the mixer since then (its thread adds)

  explicit TSoundBuffer(TMediaContext& o) : owner(o) {}
  ~TSoundBuffer();
  uint64_t Position() const;
  void Start(Uint32 from, bool loop);
  void FreePart();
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
  FreePart();
  if (chunk) Mix_FreeChunk(chunk);
}

namespace {

// Runs on the mixer's thread for every piece of the channel it mixes.
void CountFed(int, void*, int len, void* udata) {
  static_cast<TSoundBuffer*>(udata)->fed.fetch_add(static_cast<uint64_t>(len), std::memory_order_relaxed);
}

// The bytes of one sample frame in the mixer's format.
Uint32 FrameBytes() {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels) || channels < 1) return 1;
  return static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
}

}  // namespace

void TSoundBuffer::FreePart() {
  if (part) Mix_FreeChunk(part);  // made over memory it does not own
  part = nullptr;
  turned.clear();
  turned.shrink_to_fit();
}

uint64_t TSoundBuffer::Position() const {
  if (!chunk || chunk->alen == 0 || !Mix_Playing(channel)) return 0;
  const uint64_t at = start + fed.load(std::memory_order_relaxed);
  return looped ? at % chunk->alen : std::min<uint64_t>(at, chunk->alen);
}

void TSoundBuffer::Start(Uint32 from, bool loop) {
  // Halting drops the channel's effects and ends its use of any part.
  Mix_HaltChannel(channel);
  FreePart();
  const Uint32 frame = FrameBytes();
  from -= from % frame;
  if (loop && from >= chunk->alen) from = 0;
  start = from;
  looped = loop;
  fed.store(0, std::memory_order_relaxed);
  if (from >= chunk->alen) return;  // a pass that is already over
  Mix_Chunk* play = chunk;
  if (from > 0) {
    if (loop) {
      turned.assign(chunk->abuf + from, chunk->abuf + chunk->alen);
      turned.insert(turned.end(), chunk->abuf, chunk->abuf + from);
      part = Mix_QuickLoad_RAW(turned.data(), static_cast<Uint32>(turned.size()));
    } else {
      part = Mix_QuickLoad_RAW(chunk->abuf + from, chunk->alen - from);
    }
    if (!part) return;
    part->volume = chunk->volume;
    play = part;
  }
  Mix_RegisterEffect(channel, CountFed, nullptr, this);
  Mix_PlayChannel(channel, play, loop ? -1 : 0);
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
    if (!openedAudio_) {
      // A device another player opened (the intro's music) is shared: the
      // same format once more only counts one more open, so that it stays
      // open until the last of its users closes it.
      const bool open = Mix_QuerySpec(&freq, &format, &channels) != 0;
      const int rc =
          open ? Mix_OpenAudio(freq, format, channels, 1024) : Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
      if (rc != 0) throw TMediaResult::Allocated;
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
    // Under way (perhaps stopped): it goes on from where it stands, in the
    // mode it is asked for now.
    if (Buffer->looped != Looping) {
      Buffer->Start(static_cast<Uint32>(Buffer->Position()), Looping);
      return;
    }
    if (Mix_Paused(ch)) Mix_Resume(ch);
    return;
  }
  Buffer->Start(0, Looping);
}

void TVDWave::Stop() {
  if (!Buffer) return;
  if (Mix_Playing(Buffer->channel)) Mix_Pause(Buffer->channel);
}

bool TVDWave::Playing() const { return Buffer && Mix_Playing(Buffer->channel) && !Mix_Paused(Buffer->channel); }

bool TVDWave::Stopped() const { return Buffer && Mix_Playing(Buffer->channel) && Mix_Paused(Buffer->channel); }

uint64_t TVDWave::Position() const { return Buffer ? Buffer->Position() : 0; }

uint64_t TVDWave::Length() const { return Buffer && Buffer->chunk ? Buffer->chunk->alen : 0; }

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
