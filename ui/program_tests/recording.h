// What a program let its player hear, as SDL's disk audio driver writes it:
// the mixed output in the device's own format, at the pace a sound card
// would take it. The game opens the mixer at 44.1 kHz, signed 16 bits,
// stereo (media/sound.cpp), while its sounds are 22.05 kHz mono waves, so
// a recording is brought to the waves' rate and compared with each of them
// as the data build made it.
//
// A sound is found where the recording, from some sample on, holds the
// wave's opening at the level the mixer gives it: the least-squares gain of
// the wave there is the mixer's (what other sounds add at the same time
// hardly moves it, as the game's sounds are unlike each other), and the
// wave explains a fair share of what is heard there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "media/res_archive.h"
#include "media/wave_format.h"

namespace zolvane::test {

inline constexpr int kDeviceRate = 44100;
inline constexpr int kDeviceFrameBytes = 4;  // two channels of 16 bits
inline constexpr int kWaveRate = 22050;

// Recording positions are bytes of the device's format; these are samples
// at the waves' rate.
inline int64_t WaveSampleAt(uint64_t deviceBytes) {
  return static_cast<int64_t>(deviceBytes / kDeviceFrameBytes / (kDeviceRate / kWaveRate));
}
inline double SecondsAt(int64_t waveSample) { return static_cast<double>(waveSample) / kWaveRate; }

// The level the mixer gives the game's sounds at a sound volume setting:
// the settings' eleven steps, (v div 2) * 5957 of the full 65535.
inline double MixerGain(int soundVolume) { return soundVolume / 2 * 5957 / 65535.0; }

// Device bytes as mono samples at the waves' rate: the mean of both
// channels, every other frame (the mixer's resampling keeps the wave's own
// samples on the even frames). Returns the bytes taken, whole pairs of
// frames only.
inline size_t AppendWaveSamples(std::string_view bytes, std::vector<float>& out) {
  constexpr size_t kPair = 2 * kDeviceFrameBytes;
  const size_t whole = bytes.size() / kPair * kPair;
  for (size_t f = 0; f < whole; f += kPair) {
    int16_t lr[2];
    std::memcpy(lr, bytes.data() + f, sizeof lr);
    out.push_back((static_cast<float>(lr[0]) + static_cast<float>(lr[1])) / 2.0f);
  }
  return whole;
}

// The file the driver writes; its size is how far the recording has got.
class TRecording {
 public:
  explicit TRecording(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& File() const { return file_; }
  uint64_t Bytes() const {
    std::error_code ec;
    const auto n = std::filesystem::file_size(file_, ec);
    return ec ? 0 : n;
  }
  // Waits until the recording holds that many samples at the waves' rate
  // (a guard against a recording that stopped, never a measure of speed).
  bool Reaches(int64_t samples) const {
    for (int i = 0; i < 3000; ++i) {
      if (WaveSampleAt(Bytes()) >= samples) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The whole recording so far, mono at the waves' rate.
  std::vector<float> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    AppendWaveSamples(bytes, out);
    return out;
  }

 private:
  std::filesystem::path file_;
};

// A game sound as the data build made it: mono 16-bit samples.
inline std::vector<float> GameWave(const std::filesystem::path& dataDir, std::string_view name) {
  media::TResArchive res;
  res.SetProgramFolder(dataDir);
  res.OpenResFile("sounds.res");
  const media::TWave wave = res.LoadWaveRes(name);
  res.CloseResFile();
  std::vector<float> out;
  EXPECT_EQ(wave.Format.Channels, 1) << name;
  EXPECT_EQ(wave.Format.BitsPerSample, 16) << name;
  EXPECT_EQ(wave.Format.SamplesPerSec, static_cast<uint32_t>(kWaveRate)) << name;
  for (size_t i = 0; i + 1 < wave.Data.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, wave.Data.data() + i, sizeof s);
    out.push_back(static_cast<float>(s));
  }
  EXPECT_FALSE(out.empty()) << name;
  return out;
}

// Where a sound starts in a recording, and how well it is matched there.
struct TOnset {
  int64_t At = 0;    // sample at the waves' rate
  double Gain = 0;   // the wave's least-squares level there
  double Share = 0;  // the normalised correlation, 0 to 1
};

// The starts of the wave in samples [from, to) of the recording: places
// where its opening (at most maxSeconds of it) is heard at gain within
// `tolerance` of the mixer's, each the best match of its neighbourhood.
inline std::vector<TOnset> FindSound(const std::vector<float>& rec, const std::vector<float>& wave, double gain,
                                     int64_t from, int64_t to, double maxSeconds = 0.15, double tolerance = 0.3) {
  constexpr double kMinShare = 0.35;
  const size_t n = std::min(wave.size(), static_cast<size_t>(maxSeconds * kWaveRate));
  std::vector<TOnset> out;
  if (n == 0 || rec.size() < n) return out;
  double waveEnergy = 0;
  for (size_t i = 0; i < n; ++i) waveEnergy += static_cast<double>(wave[i]) * wave[i];
  const int64_t first = std::max<int64_t>(from, 0);
  const int64_t last = std::min<int64_t>(to, static_cast<int64_t>(rec.size() - n) + 1);
  if (first >= last) return out;
  // Sliding energy of the stretch looked at (a growing recording is read on
  // piece by piece), for the share and to pass over stretches too quiet to
  // hold the wave at that gain.
  std::vector<double> energy(static_cast<size_t>(last - first) + n, 0.0);
  for (size_t i = 0; i + 1 < energy.size(); ++i) {
    const double s = rec[static_cast<size_t>(first) + i];
    energy[i + 1] = energy[i] + s * s;
  }
  const double needed = 0.25 * gain * gain * waveEnergy;
  for (int64_t at = first; at < last; ++at) {
    const size_t k = static_cast<size_t>(at - first);
    const double e = energy[k + n] - energy[k];
    if (e < needed) continue;
    // Plain pointers: the loop runs for most samples of a loud recording,
    // and the sanitizers' unoptimised build would call an accessor each time.
    const float* r = rec.data() + at;
    const float* w = wave.data();
    double dot = 0;
    for (size_t i = 0; i < n; ++i) dot += static_cast<double>(w[i]) * r[i];
    const double g = dot / waveEnergy;
    const double share = dot / std::sqrt(waveEnergy * e);
    if (std::fabs(g / gain - 1.0) > tolerance || share < kMinShare) continue;
    // The best match within half the opening's length is the start.
    if (!out.empty() && at - out.back().At < static_cast<int64_t>(n / 2)) {
      if (share > out.back().Share) out.back() = {at, g, share};
      continue;
    }
    out.push_back({at, g, share});
  }
  return out;
}

// Follows a recording as it grows and finds one sound's starts in what it
// gained, so that a test can wait on what is heard.
class TSoundWatch {
 public:
  TSoundWatch(const TRecording& rec, std::vector<float> wave, double gain)
      : rec_(rec), wave_(std::move(wave)), gain_(gain) {}
  // Reads on; the samples recorded so far.
  int64_t Update() {
    std::ifstream in(rec_.File(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    read_ += AppendWaveSamples(bytes, samples_);
    const int64_t from = std::max<int64_t>(scanned_ - static_cast<int64_t>(wave_.size()), 0);
    for (const TOnset& o : FindSound(samples_, wave_, gain_, from, Samples())) {
      if (!onsets_.empty() && o.At <= onsets_.back().At) continue;
      if (!onsets_.empty() && o.At - onsets_.back().At < kWaveRate / 20) {
        if (o.Share > onsets_.back().Share) onsets_.back() = o;
        continue;
      }
      onsets_.push_back(o);
    }
    scanned_ = Samples();
    return Samples();
  }
  int64_t Samples() const { return static_cast<int64_t>(samples_.size()); }
  // The starts found at or after sample `from`.
  std::vector<TOnset> OnsetsFrom(int64_t from) const {
    std::vector<TOnset> out;
    for (const TOnset& o : onsets_)
      if (o.At >= from) out.push_back(o);
    return out;
  }

 private:
  const TRecording& rec_;
  std::vector<float> wave_;
  double gain_;
  uint64_t read_ = 0;
  int64_t scanned_ = 0;
  std::vector<float> samples_;
  std::vector<TOnset> onsets_;
};

}  // namespace zolvane::test
