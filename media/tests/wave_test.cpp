// RIFF WAVE images: good ones parse to their format and samples, broken ones
// are refused.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "media/wave_format.h"

namespace zolvane::media {
namespace {

// A RIFF image from chunks given as (id, body).
std::string Riff(std::vector<std::pair<std::string, std::string>> chunks, int sizeDelta = 0,
                 const char* form = "WAVE") {
  // The form type counts towards the RIFF size, the eight bytes of the RIFF mark and the size
  // field do not.
  ByteWriter body;
  body.Bytes(form);
  for (auto& [id, b] : chunks) {
    body.Bytes(id);
    body.U32(static_cast<uint32_t>(b.size()));
    body.Bytes(b);
    // Chunks start at even offsets. A body of "abc" is written with size 3 and then one zero byte
    // that the size leaves out.
    if (b.size() & 1) body.U8(0);
  }
  ByteWriter w;
  w.Bytes("RIFF");
  // sizeDelta falsifies only this field; the chunks stay as they are.
  w.U32(static_cast<uint32_t>(body.Size() + sizeDelta));
  w.Bytes(body.Data());
  return w.Take();
}

std::string Fmt(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits, int alignDelta = 0, size_t extra = 0) {
  ByteWriter w;
  // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame. alignDelta shifts that to make a
  // header that contradicts itself.
  uint16_t align = static_cast<uint16_t>(ch * bits / 8 + alignDelta);
  w.U16(tag);
  w.U16(ch);
  w.U32(rate);
  w.U32(rate * align);
  w.U16(align);
  w.U16(bits);
  // With extra = 2 the chunk grows from 16 to 18 bytes, and the reader must accept the longer
  // form.
  for (size_t i = 0; i < extra; ++i) w.U8(0);
  return w.Take();
}

TEST(WaveTest, GoodWavesParse) {
  struct Row {
    const char* what;
    std::string bytes;
    uint16_t channels, bits;
    uint32_t rate;
    size_t dataSize;
  } rows[] = {
      {"plain 16-bit stereo", BuildPcmWave(22050, 2, 16, std::string(40, 'x')), 2, 16, 22050, 40},
      {"8-bit mono", BuildPcmWave(11025, 1, 8, std::string(5, 'x')), 1, 8, 11025, 5},
      {"odd data size is padded and kept", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", "abc"}}), 1, 8, 8000, 3},
      {"extra chunks skipped, data first",
       Riff({{"LIST", "info!"}, {"data", "abcd"}, {"fmt ", Fmt(1, 1, 44100, 16, 0, 2)}}), 1, 16, 44100, 4},
      {"partial frame dropped", Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", "123456"}}), 2, 16, 8000, 4},
      {"RIFF size larger than the file", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", "ab"}}, 1000), 1, 8, 8000, 2},
      {"float", Riff({{"fmt ", Fmt(3, 1, 48000, 32)}, {"data", "abcd"}}), 1, 32, 48000, 4},
  };
  for (const auto& r : rows) {
    TWave w = ParseWave(r.bytes);
    EXPECT_EQ(w.Format.Channels, r.channels) << r.what;
    EXPECT_EQ(w.Format.BitsPerSample, r.bits) << r.what;
    EXPECT_EQ(w.Format.SamplesPerSec, r.rate) << r.what;
    // Only whole frames count: six bytes of 16-bit stereo, at four a frame, leave 4. The pad byte
    // after "abc" is not counted, so that row gives 3.
    EXPECT_EQ(w.Data.size(), r.dataSize) << r.what;
  }
}

TEST(WaveTest, BuildWaveIsReadBackTheSame) {
  TWave w = ParseWave(BuildPcmWave(22050, 1, 16, "\x01\x02\x03\x04"));
  TWave again = ParseWave(BuildWave(w));
  EXPECT_EQ(again.Data, "\x01\x02\x03\x04");
  // 22050 frames a second of 2 bytes each.
  EXPECT_EQ(again.Format.AvgBytesPerSec, 44100u);
  // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header make 44, then come the
  // 4 sample bytes.
  EXPECT_EQ(BuildWave(w).size(), 44u + 4u);
}

TEST(WaveTest, BrokenWavesAreRefused) {
  // This image is 48 bytes long. Its first 40 end right after the data chunk's id, so one row cuts
  // the size field off and the last row puts in a size of 0x7FFFFFFF with no data behind it.
  const std::string good = BuildPcmWave(8000, 1, 8, "abcd");
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"empty", ""},
      {"RIFF only", "RIFF"},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not WAVE", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", "ab"}}, 0, "AVI ")},
      {"cut in the data", good.substr(0, good.size() - 1)},
      {"cut in a chunk header", good.substr(0, 40)},
      {"no format chunk", Riff({{"data", "ab"}})},
      {"no data chunk", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}})},
      {"short format chunk", Riff({{"fmt ", Fmt(1, 1, 8000, 8).substr(0, 14)}, {"data", "ab"}})},
      {"compressed", Riff({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", "ab"}})},
      {"no channels", Riff({{"fmt ", Fmt(1, 0, 8000, 8)}, {"data", "ab"}})},
      {"twelve bits", Riff({{"fmt ", Fmt(1, 1, 8000, 12)}, {"data", "ab"}})},
      {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 8)}, {"data", "ab"}})},
      {"block alignment wrong", Riff({{"fmt ", Fmt(1, 1, 8000, 16, 1)}, {"data", "ab"}})},
      {"chunk past the end", good.substr(0, 40) + "\xFF\xFF\xFF\x7F"},
  };
  // The type matters: an out-of-range error escaping from the parser would fail the row, even
  // though the image was refused.
  for (const auto& r : rows) EXPECT_THROW(ParseWave(r.bytes), TWaveError) << r.what;
}

}  // namespace
}  // namespace zolvane::media
