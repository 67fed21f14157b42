/*
 * Turns RIFF WAVE bytes into a format with sample data, and back. The reader checks the two file
 * tags, walks the chunks until it has both a format and data, and only then trims the data to
 * whole sample frames. What ParseWave reports, short reads from ByteReader included, leaves as
 * TWaveError. The writing side runs no format check.
 */
#include "media/wave_format.h"

#include "base/bytes.h"

namespace zolvane::media {
namespace {

// Packs four characters with the first in the lowest byte, so "RIFF" gives 0x46464952. The array
// parameter takes five chars, four letters and the closing zero, so a literal of another length
// does not compile.
uint32_t Tag(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

// ParseWave divides by BlockAlign later; the limits here keep it at 1 or more (one channel of 8
// bits).
void CheckFormat(const TWaveFormat& f) {
  bool pcm = f.FormatTag == kWaveFormatPcm &&
             (f.BitsPerSample == 8 || f.BitsPerSample == 16 || f.BitsPerSample == 24 || f.BitsPerSample == 32);
  bool flt = f.FormatTag == kWaveFormatFloat && f.BitsPerSample == 32;
  if (!pcm && !flt) throw TWaveError("unsupported wave format");
  if (f.Channels < 1 || f.Channels > 8) throw TWaveError("unsupported channel count");
  if (f.SamplesPerSec < 1000 || f.SamplesPerSec > 192000) throw TWaveError("unsupported sample rate");
  if (f.BlockAlign != f.Channels * (f.BitsPerSample / 8)) throw TWaveError("bad block alignment");
}

}  // namespace

TWave ParseWave(std::string_view bytes) {
  try {
    ByteReader r(bytes);
    if (r.U32() != Tag("RIFF")) throw TWaveError("not a RIFF file");
    uint32_t riffSize = r.U32();
    if (r.U32() != Tag("WAVE")) throw TWaveError("not a WAVE file");
    // The chunks end with the RIFF size or with the bytes, whichever is first.
    size_t end = bytes.size();
    // riffSize leaves out the first 8 bytes. The sum is compared in 64 bits, as 0xFFFFFFFF + 8
    // would wrap to 7 in 32. A size below 4 is ignored.
    if (riffSize >= 4 && static_cast<uint64_t>(riffSize) + 8 < end) end = riffSize + 8;
    bool haveFmt = false, haveData = false;
    TWave wave;
    while (r.Pos() + 8 <= end && !(haveFmt && haveData)) {
      uint32_t id = r.U32();
      uint32_t size = r.U32();
      // The loop condition left room for the 8 header bytes, so the subtraction cannot go below
      // zero.
      if (size > end - r.Pos()) throw TWaveError("chunk runs past the end");
      size_t next = r.Pos() + size;
      if (id == Tag("fmt ")) {
        if (size < 16) throw TWaveError("short format chunk");
        wave.Format.FormatTag = r.U16();
        wave.Format.Channels = r.U16();
        wave.Format.SamplesPerSec = r.U32();
        wave.Format.AvgBytesPerSec = r.U32();
        wave.Format.BlockAlign = r.U16();
        wave.Format.BitsPerSample = r.U16();
        CheckFormat(wave.Format);
        haveFmt = true;
      } else if (id == Tag("data")) {
        wave.Data = r.Bytes(size);
        haveData = true;
      }
      // Seeking from the stated size skips unknown chunks and the extra fields of a format chunk
      // longer than 16 bytes.
      r.Seek(next);
      if ((size & 1) && r.Pos() < end) r.Skip(1);
    }
    if (!haveFmt) throw TWaveError("no format chunk");
    if (!haveData) throw TWaveError("no data chunk");
    // Done after the loop because data may come before the format. With a BlockAlign of 4, 10
    // bytes become 8.
    wave.Data.resize(wave.Data.size() - wave.Data.size() % wave.Format.BlockAlign);
    return wave;
  } catch (const ShortRead&) {
    throw TWaveError("truncated wave");
  }
}

std::string BuildWave(const TWave& wave) {
  ByteWriter w;
  size_t data = wave.Data.size();
  size_t pad = data & 1;
  w.Bytes("RIFF");
  // Three data bytes need one pad byte, so this field is 40 and the image 48 bytes long. The data
  // chunk's own size stays 3.
  w.U32(static_cast<uint32_t>(4 + 8 + 16 + 8 + data + pad));
  w.Bytes("WAVE");
  w.Bytes("fmt ");
  w.U32(16);
  w.U16(wave.Format.FormatTag);
  w.U16(wave.Format.Channels);
  w.U32(wave.Format.SamplesPerSec);
  w.U32(wave.Format.AvgBytesPerSec);
  w.U16(wave.Format.BlockAlign);
  w.U16(wave.Format.BitsPerSample);
  w.Bytes("data");
  w.U32(static_cast<uint32_t>(data));
  w.Bytes(wave.Data);
  if (pad) w.U8(0);
  return w.Take();
}

std::string BuildPcmWave(uint32_t rate, uint16_t channels, uint16_t bits, std::string_view samples) {
  TWave w;
  w.Format.FormatTag = kWaveFormatPcm;
  w.Format.Channels = channels;
  w.Format.SamplesPerSec = rate;
  w.Format.BlockAlign = static_cast<uint16_t>(channels * (bits / 8));
  w.Format.AvgBytesPerSec = rate * w.Format.BlockAlign;
  w.Format.BitsPerSample = bits;
  w.Data = std::string(samples);
  return BuildWave(w);
}

}  // namespace zolvane::media
