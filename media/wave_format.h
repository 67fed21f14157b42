// RIFF WAVE images: the reader that turns the bytes of an archive entry or a
// loose ".wav" file into a format and its sample data, and a writer of the
// plain form (one "fmt " chunk, one "data" chunk) used by the data builder,
// the tests, and the sound layer, which hands only that plain form on to the
// mixer.
//
//   TWave w = ParseWave(bytes);          // throws TWaveError on bad input
//   std::string img = BuildWave(w);      // canonical RIFF WAVE image
//   std::string img2 = BuildPcmWave(22050, 1, 16, samples);
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zolvane::media {

class TWaveError : public std::runtime_error {
 public:
  explicit TWaveError(const std::string& what) : std::runtime_error(what) {}
};

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;

// The WAVEFORMATEX fields a sound buffer is made from.
struct TWaveFormat {
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// One sound: its format and its sample bytes. Empty when nothing was read
// (a missing archive entry leaves the wave empty).
struct TWave {
  TWaveFormat Format;
  std::string Data;
  bool Empty() const { return Data.empty(); }
};

// Reads a RIFF WAVE image. Accepted: PCM with 8, 16, 24 or 32 bits and IEEE
// float with 32 bits, 1 to 8 channels, 1000 to 192000 samples a second, a
// block alignment that matches; chunks in any order, unknown chunks skipped.
// A trailing partial sample frame is dropped. Anything else throws.
TWave ParseWave(std::string_view bytes);

// The canonical image of a wave: "RIFF", "WAVE", a 16-byte "fmt " chunk and
// the "data" chunk (padded to an even length).
std::string BuildWave(const TWave& wave);

// A PCM wave from interleaved little-endian sample bytes.
std::string BuildPcmWave(uint32_t rate, uint16_t channels, uint16_t bits, std::string_view samples);

}  // namespace zolvane::media
