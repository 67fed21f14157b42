/*
 * Runs the sound recipes and the table tune through their encoders and checks the resulting bytes
 * by parsing them back, so the two parsers serve as the yardstick for the writers. Parameterised
 * suites repeat the same checks for each recipe and for single-byte damage to a wave header, while
 * the other tests pin exact lengths, rounding, loop points and refusals. The tests share no
 * mutable state: each builds its own sounds or file image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/audio/dsp.h"
#include "tools/audio/midi_file.h"
#include "tools/audio/sounds.h"
#include "tools/audio/tune.h"
#include "tools/audio/wave_file.h"

namespace zolvane::audio {
namespace {

class EverySound : public ::testing::TestWithParam<SoundRecipe> {};

TEST_P(EverySound, IsMonoPcm16At22050WithConsistentHeader) {
  const SoundRecipe& r = GetParam();
  std::string bytes = EncodeWave(r.make());
  std::string why;
  auto info = ParseWave(bytes, &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out the eight bytes that hold the signature and the size itself.
  EXPECT_EQ(info->riffSize, bytes.size() - 8);
  EXPECT_EQ(info->formatTag, 1);
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(info->sampleRate, 22050u);
  EXPECT_EQ(info->bitsPerSample, 16);
  EXPECT_EQ(info->blockAlign, 2);
  EXPECT_EQ(info->byteRate, 44100u);
  // The samples follow 44 header bytes: 12 for RIFF and WAVE, 24 for the format chunk, 8 for the
  // data chunk's id and size.
  EXPECT_EQ(info->dataBytes + 44, bytes.size());
}

TEST_P(EverySound, PeaksBelowFullScaleAndIsNotSilent) {
  auto info = ParseWave(EncodeWave(GetParam().make()));
  ASSERT_TRUE(info);
  int peak = 0;
  for (int16_t s : info->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // The bounds are about 26213 and 9830. Recipes normalise between 0.45 and 0.75 of full scale,
  // roughly 14745 to 24575, so a new level outside 0.3 to 0.8 fails here.
  EXPECT_LT(peak, 32767 * 0.8);
  EXPECT_GT(peak, 32767 * 0.3);
}

TEST_P(EverySound, LengthFitsItsUse) {
  const SoundRecipe& r = GetParam();
  Buffer b = r.make();
  if (r.loops) {
    // A loop is an exact number of samples and starts and ends near silence,
    // so the repeat neither drifts nor clicks.
    EXPECT_EQ(b.size(), Samples(r.loopSeconds));
    // The two end samples are added as magnitudes, so a positive and a negative offset cannot
    // cancel out and hide a jump at the loop point.
    EXPECT_LT(std::fabs(b.s.front()) + std::fabs(b.s.back()), 0.01f);
  } else {
    EXPECT_GT(b.Seconds(), 0.015);
    EXPECT_LT(b.Seconds(), 2.5);
  }
}

// Makes the sound twice in one run and compares the bytes, which fails if a recipe carries noise
// or oscillator state from one call to the next.
TEST_P(EverySound, IsTheSameOnEveryBuild) { EXPECT_EQ(EncodeWave(GetParam().make()), EncodeWave(GetParam().make())); }

// The suite walks the recipe table itself, so a new entry is covered without changes here. The
// suffix must be unique, which the recipe number provides.
INSTANTIATE_TEST_SUITE_P(Sounds, EverySound, ::testing::ValuesIn(SoundRecipes()),
                         [](const auto& info) { return "snd" + std::to_string(info.param.number); });

TEST(Sounds, SixteenInNumberOrderAndOnlyTheLoopedOnesLoop) {
  const auto& all = SoundRecipes();
  ASSERT_EQ(all.size(), 16u);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(all[i].loops, all[i].number == 7 || all[i].number == 12);
  }
}

TEST(Sounds, ClockTickIsExactlyOneSecond) {
  // Index 11 is sound 12, because numbers run from 1; the order test above guards that mapping.
  auto info = ParseWave(EncodeWave(SoundRecipes()[11].make()));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->samples.size(), 22050u);
}

TEST(Sounds, ButtonClickIsShort) {
  // A sound still playing is not restarted, so quick presses need a short click.
  EXPECT_LT(SoundRecipes()[10].make().Seconds(), 0.05);
}

// One byte to overwrite in a valid header, and the exact message the parser must give for it. The
// name becomes the test's suffix, so it has to stay alphanumeric.
struct BadWave {
  const char* name;
  size_t offset;
  uint8_t value;
  const char* reason;
};

class BrokenWave : public ::testing::TestWithParam<BadWave> {};

TEST_P(BrokenWave, IsRefused) {
  Buffer b(100);
  std::string bytes = EncodeWave(b);
  // Offsets count from the start of the file and fields are little-endian. Zeroing byte 28 turns
  // the rate 44100 (0xAC44) into 44032, and 0x10 in byte 43, the top byte of the data size, claims
  // over 268 million bytes where 200 exist.
  bytes[GetParam().offset] = static_cast<char>(GetParam().value);
  std::string why;
  EXPECT_FALSE(ParseWave(bytes, &why));
  EXPECT_EQ(why, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Waves, BrokenWave,
                         ::testing::Values(BadWave{"Signature", 0, 'X', "no RIFF signature"},
                                           BadWave{"BlockAlign", 32, 4, "block alignment does not match the format"},
                                           BadWave{"ByteRate", 28, 0, "byte rate does not match the format"},
                                           BadWave{"DataRunsOver", 43, 0x10, "chunk runs past the end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Waves, TruncatedAndEmptyAreRefused) {
  std::string bytes = EncodeWave(Buffer(10));
  // Thirty bytes end inside the format chunk, which declares 16 bytes when only 10 remain.
  EXPECT_FALSE(ParseWave(bytes.substr(0, 30)));
  EXPECT_FALSE(ParseWave(EncodeWave(Buffer())));  // an empty wave would switch all sound off
}

TEST(Waves, QuantisationClipsAndRounds) {
  Buffer b(4);
  b.s = {2.0f, -2.0f, 0.5f, 0.0f};
  auto info = ParseWave(EncodeWave(b));
  ASSERT_TRUE(info);
  // Clipping is symmetric, so -32768 never appears. 0.5 scales to 16383.5, which rounds away from
  // zero to 16384.
  EXPECT_EQ(info->samples, (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

TEST(Music, ChunkStructureParsesAsOneFormatZeroTrack) {
  std::string midi = MakeTableTune();
  std::string why;
  auto sum = ParseMidi(midi, &why);
  ASSERT_TRUE(sum) << why;
  EXPECT_EQ(midi.substr(0, 4), "MThd");
  EXPECT_EQ(midi.substr(14, 4), "MTrk");
  uint32_t trackLen = (static_cast<uint8_t>(midi[18]) << 24) | (static_cast<uint8_t>(midi[19]) << 16) |
                      (static_cast<uint8_t>(midi[20]) << 8) | static_cast<uint8_t>(midi[21]);
  // The header chunk takes 14 bytes and the track's id and length 8 more, so equality proves that
  // the track fills the rest of the file.
  EXPECT_EQ(trackLen + 22, midi.size());
  EXPECT_EQ(sum->format, 0);
  EXPECT_EQ(sum->tracks, 1);
  EXPECT_EQ(sum->division, kTicksPerQuarter);
  EXPECT_EQ(sum->tempo, kTuneTempo);
}

TEST(Music, LoopsOnTheBarLineWithEveryNoteReleased) {
  auto sum = ParseMidi(MakeTableTune());
  ASSERT_TRUE(sum);
  // 32 bars of 3 beats at 480 ticks give 46080. A note ringing past the last bar line would move
  // the end-of-track event later and fail this.
  EXPECT_EQ(sum->lastTick, static_cast<uint32_t>(kTuneBars * kBeatsPerBar * kTicksPerQuarter));
  EXPECT_EQ(sum->openNotes, 0);
  EXPECT_EQ(sum->noteOns, sum->noteOffs);
  EXPECT_GE(kTuneBars, 16);
  EXPECT_LE(kTuneBars, 32);
  // General MIDI voices: flute, nylon guitar, bass, strings; no drums.
  EXPECT_EQ(sum->programs[0], 73);
  EXPECT_EQ(sum->programs[1], 24);
  // Channel 9, counted from zero, is the General MIDI percussion channel; -1 means that no program
  // was set on it.
  EXPECT_EQ(sum->programs[9], -1);
}

TEST(Music, RunningStatusAndVarLenDeltasParse) {
  // Hand-made track: a note-on, then a running-status note-on with velocity
  // 0 (a note-off) after a two-byte delta of 200 ticks.
  std::string trk = {0x00, char(0x90), 60, 100, char(0x81), 0x48, 60, 0, 0x00, char(0xFF), 0x2F, 0x00};
  // Explicit lengths keep the embedded zero bytes, which would otherwise end the literals early.
  // The ten header bytes are the length 6, format 0, one track and division 0x01E0, which is 480.
  std::string file = std::string("MThd") + std::string("\0\0\0\x06\0\0\0\x01\x01\xE0", 10) + "MTrk" +
                     std::string("\0\0\0", 3) + char(trk.size()) + trk;
  auto sum = ParseMidi(file);
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->noteOns, 1u);
  EXPECT_EQ(sum->noteOffs, 1u);
  EXPECT_EQ(sum->lastTick, 200u);
}

TEST(Music, BrokenFilesAreRefused) {
  std::string midi = MakeTableTune();
  std::string why;
  EXPECT_FALSE(ParseMidi(midi.substr(0, midi.size() - 3), &why));  // no end of track
  std::string longer = midi;
  longer[21] = static_cast<char>(static_cast<uint8_t>(longer[21]) + 1);  // track length too long
  EXPECT_FALSE(ParseMidi(longer, &why));
  EXPECT_FALSE(ParseMidi("MThd", &why));
}

}  // namespace
}  // namespace zolvane::audio
