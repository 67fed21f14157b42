// RIFF WAVE files as the game's sound loader takes them: PCM, 16-bit, mono,
// 22 050 Hz, a "fmt " chunk followed by one "data" chunk. The reader is the
// check the build and the tests run over every file written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audio/dsp.h"

namespace zolvane::audio {

// Quantises to 16 bits (values beyond [-1, 1] are clipped) and wraps the
// samples in a complete RIFF WAVE file.
std::string EncodeWave(const Buffer& buffer);

struct WaveInfo {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint32_t riffSize = 0;  // as stored: file length - 8 for a well-formed file
  uint32_t dataBytes = 0;
  std::vector<int16_t> samples;  // filled for 16-bit PCM only
};

// Parses a RIFF WAVE image. Returns nothing, with a reason in *error, when
// the chunks are missing, truncated or inconsistent (a byte rate or block
// alignment that does not match the format, an empty data chunk).
std::optional<WaveInfo> ParseWave(std::string_view bytes, std::string* error = nullptr);

}  // namespace zolvane::audio
