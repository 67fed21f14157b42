/*
 * Converts a sample buffer to a 16-bit mono PCM wave image and reads such an image back, checking
 * its structure. The writer emits a fixed 44-byte header followed by the samples; the parser
 * instead walks the chunks, so it accepts extra ones before the data. Format fields are collected
 * first and compared with each other only after the walk, and a refusal carries its reason through
 * one helper.
 */
#include "tools/audio/wave_file.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"

namespace zolvane::audio {

std::string EncodeWave(const Buffer& buffer) {
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  constexpr uint16_t kBlockAlign = kChannels * kBits / 8;
  const uint32_t dataBytes = static_cast<uint32_t>(buffer.size() * kBlockAlign);

  ByteWriter w;
  w.Bytes("RIFF");
  // Counts what follows this field: 100 samples make 4 + 24 + 208 = 236, in a file of 244 bytes.
  w.U32(4 + (8 + 16) + (8 + dataBytes));
  w.Bytes("WAVE");
  w.Bytes("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(kChannels);
  w.U32(kSampleRate);
  w.U32(kSampleRate * kBlockAlign);
  w.U16(kBlockAlign);
  w.U16(kBits);
  w.Bytes("data");
  w.U32(dataBytes);
  for (float v : buffer.s) {
    // Clamping comes before scaling, since a value beyond full scale would wrap to the opposite
    // sign in the 16-bit cast.
    double x = std::clamp(static_cast<double>(v), -1.0, 1.0);
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767.0))));
  }
  return w.Take();
}

namespace {
std::optional<WaveInfo> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}
}  // namespace

std::optional<WaveInfo> ParseWave(std::string_view bytes, std::string* error) {
  try {
    ByteReader r(bytes);
    WaveInfo info;
    if (r.Bytes(4) != "RIFF") return Fail(error, "no RIFF signature");
    info.riffSize = r.U32();
    if (r.Bytes(4) != "WAVE") return Fail(error, "not a WAVE file");
    bool haveFormat = false;
    bool haveData = false;
    while (!r.AtEnd() && !haveData) {
      std::string id = r.Bytes(4);
      uint32_t size = r.U32();
      if (size > r.Remaining()) return Fail(error, "chunk runs past the end");
      // An odd-sized chunk is followed by a pad byte its size leaves out, so 5 bytes advance by 6.
      size_t next = r.Pos() + size + (size & 1);
      if (id == "fmt ") {
        if (size < 16) return Fail(error, "format chunk too short");
        info.formatTag = r.U16();
        info.channels = r.U16();
        info.sampleRate = r.U32();
        info.byteRate = r.U32();
        info.blockAlign = r.U16();
        info.bitsPerSample = r.U16();
        haveFormat = true;
      } else if (id == "data") {
        if (!haveFormat) return Fail(error, "data before format");
        info.dataBytes = size;
        // Other formats are still checked and reported, but their samples stay empty.
        if (info.formatTag == 1 && info.bitsPerSample == 16) {
          info.samples.resize(size / 2);
          for (auto& s : info.samples) s = static_cast<int16_t>(r.U16());
        }
        haveData = true;
      }
      // Skips unknown chunks and unread format extras. The minimum tolerates a final odd chunk
      // without its pad byte.
      r.Seek(std::min(next, r.Size()));
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no data chunk");
    if (info.channels == 0 || info.bitsPerSample == 0) return Fail(error, "empty format");
    // With zero channels and zero bits already refused, a match here means a non-zero alignment,
    // which the remainder below divides by.
    if (info.blockAlign != info.channels * ((info.bitsPerSample + 7) / 8))
      return Fail(error, "block alignment does not match the format");
    if (info.byteRate != info.sampleRate * info.blockAlign) return Fail(error, "byte rate does not match the format");
    if (info.dataBytes == 0) return Fail(error, "empty data chunk");
    if (info.dataBytes % info.blockAlign != 0) return Fail(error, "partial sample frame");
    return info;
  } catch (const ShortRead&) {
    return Fail(error, "truncated");
  }
}

}  // namespace zolvane::audio
