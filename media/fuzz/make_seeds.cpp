// Writes the seed inputs of the fuzz targets: what the data build made (the
// engine archive and its nine streams, a few pictures and sounds taken from
// the other two archives), pictures and waves of every layout the readers
// take, and broken ones made by hand. The seeds are committed; run this
// again only when the readers learn a new layout.
//
//   zolvane_fuzz_seeds <data folder> <archive seeds> <engine stream seeds>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"
#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "media/res_writer.h"
#include "media/wave_format.h"
#include "scene/engine_data.h"

using namespace zolvane;
using namespace zolvane::media;
namespace fs = std::filesystem;

namespace {

// An empty seed teaches nothing the fuzzer does not try first anyway.
void Put(const fs::path& dir, const std::string& name, const std::string& bytes) {
  // An empty input is skipped without an error, and a file of that name from an earlier run stays
  // as it was.
  if (bytes.empty()) return;
  if (!WriteFileAtomic(dir / name, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}

// An opened archive: its directory, and the source that the entries' bytes are still read from, so
// src has to live as long as Image is called.
struct Archive {
  std::vector<std::string> names;
  std::vector<TResInfo> entries;
  std::unique_ptr<IResSource> src;
};

Archive Open(const fs::path& file) {
  Archive a;
  a.src = OpenFileSource(file);
  // Nothing in this program catches a read error here, so a damaged archive from the data build
  // ends the run.
  ReadResDirectory(*a.src, a.names, a.entries);
  return a;
}

std::string Image(Archive& a, const TResInfo& e) {
  return a.src->ReadAt(static_cast<uint64_t>(e.Offset), static_cast<size_t>(e.Size));
}

// The smallest entries of an archive whose names begin with prefix.
std::vector<TResInfo> Smallest(const Archive& a, std::string_view prefix, size_t n) {
  std::vector<TResInfo> out;
  for (const TResInfo& e : a.entries)
    if (e.Name.rfind(prefix, 0) == 0) out.push_back(e);
  std::sort(out.begin(), out.end(), [](const TResInfo& x, const TResInfo& y) { return x.Size < y.Size; });
  // With fewer than n matches all of them are returned, so callers must not count on getting n.
  if (out.size() > n) out.resize(n);
  return out;
}

// Entry names carry folder separators. With them replaced, "bmp\bg\mainfon" gives the one file
// name built_bmp_bg_mainfon.bmp instead of a path.
std::string Safe(std::string name) {
  for (char& c : name)
    if (c == '\\' || c == '/') c = '_';
  return name;
}

// A BMP of any layout the reader takes: header size, depth, compression,
// palette (0xRRGGBB), masks, and the rows as stored.
std::string Bmp(uint32_t header, int32_t w, int32_t h, uint16_t bpp, uint32_t compression,
                const std::vector<uint32_t>& palette, const std::vector<uint32_t>& masks, const std::string& rows) {
  // The 12-byte core header has 16-bit sides, no compression field and palette entries of three
  // bytes; the longer headers share the 40-byte layout and then grow.
  const bool core = header == 12;
  // Masks follow a 40-byte header as separate data. A longer header holds them inside itself, so
  // counting them here would push the pixel offset too far.
  const size_t extra = header == 40 ? masks.size() * 4 : 0;
  // For bmp8_core this is 14 + 12 + 256 * 3 = 794, for bmp16_565 14 + 40 + 12 = 66, and for
  // bmp32_v5 14 + 124 = 138.
  const uint32_t off = static_cast<uint32_t>(14 + header + extra + palette.size() * (core ? 3 : 4));
  ByteWriter b;
  b.U8('B');
  b.U8('M');
  b.U32(static_cast<uint32_t>(off + rows.size()));
  b.U32(0);
  b.U32(off);
  b.U32(header);
  if (core) {
    b.U16(static_cast<uint16_t>(w));
    b.U16(static_cast<uint16_t>(h));
    b.U16(1);
    b.U16(bpp);
  } else {
    b.I32(w);
    // Signed, because a negative height marks rows stored from the top down.
    b.I32(h);
    b.U16(1);
    b.U16(bpp);
    b.U32(compression);
    b.U32(static_cast<uint32_t>(rows.size()));
    b.U32(2835);
    b.U32(2835);
    b.U32(static_cast<uint32_t>(palette.size()));
    b.U32(0);
    // The fields above fill exactly 40 bytes. A 124-byte header with three masks reaches 52 and
    // gets 72 zero bytes; a 40-byte one with masks stands at 52 already and gets none.
    size_t written = 40;
    for (uint32_t m : masks) {
      b.U32(m);
      written += 4;
    }
    for (; written < header; ++written) b.U8(0);
  }
  // Palette entries are stored blue, green, red, so the low byte of 0xRRGGBB goes first; the
  // fourth byte is reserved.
  for (uint32_t c : palette) {
    b.U8(static_cast<uint8_t>(c));
    b.U8(static_cast<uint8_t>(c >> 8));
    b.U8(static_cast<uint8_t>(c >> 16));
    if (!core) b.U8(0);
  }
  b.Bytes(rows);
  return b.Take();
}

// Rows of a w x h picture at bpp with every byte counting up, padded to
// four bytes.
std::string Rows(int w, int h, int bpp) {
  // Bits are rounded up to whole 32-bit words: 9 pixels at 1 bit give 40 / 32 * 4 = 4 bytes, and 3
  // pixels at 24 bits give 103 / 32 * 4 = 12.
  const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
  std::string s(stride * static_cast<size_t>(h), '\0');
  // 37 is odd, so the byte runs through all 256 values before it repeats; the first ones are 11,
  // 48 and 85.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 37 + 11);
  return s;
}

std::string Samples(size_t bytes) {
  std::string s(bytes, '\0');
  // The bytes depend on the position alone, so a second run writes the same seeds. At i = 8 the
  // value is 104 ^ 1 = 105.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 13) ^ (i >> 3));
  return s;
}

// A seed that does not read the way its name says is a mistake here.
void Expect(bool readable, std::string_view name, bool (*reads)(const std::string&), const std::string& bytes) {
  const bool broken = name.rfind("broken_", 0) == 0;
  // Two things must hold: the reader answers as expected, and the name has the "broken_" prefix
  // exactly when it is expected to refuse.
  if (reads(bytes) == readable && broken == !readable) return;
  std::fprintf(stderr, "seed %.*s does not read as its name says\n", static_cast<int>(name.size()), name.data());
  std::exit(1);
}
// Only TBmpError counts as a refusal. Any other exception leaves Expect and ends the run, which
// also shows up a reader that fails in the wrong way.
bool ReadsAsBmp(const std::string& b) {
  try {
    return !DecodeBmp(b).Empty();
  } catch (const TBmpError&) {
    return false;
  }
}
bool ReadsAsWave(const std::string& b) {
  try {
    return !ParseWave(b).Empty();
  } catch (const TWaveError&) {
    return false;
  }
}
// Only the directory is read, not the entries' contents, so an archive full of broken pictures
// still passes while a bad offset or size in the directory has to be refused.
bool ReadsAsArchive(const std::string& b) {
  auto src = MemorySource(b);
  std::vector<std::string> names;
  std::vector<TResInfo> entries;
  try {
    ReadResDirectory(*src, names, entries);
    return true;
  } catch (const TStreamReadError&) {
    return false;
  }
}

// Overwrites four bytes, low byte first, in a copy; bytes past the end are dropped and the length
// never changes. Patching a wave at 32 with 0x00100003 writes 03 00 10 00: a block size of 3, then
// 16 bits per sample.
std::string Patch32(std::string s, size_t pos, uint32_t v) {
  for (int i = 0; i < 4 && pos + i < s.size(); ++i) s[pos + i] = static_cast<char>(v >> (8 * i));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <data folder> <archive seeds> <engine stream seeds>\n", argv[0]);
    // 2 stands for wrong usage; a seed that cannot be written or fails its check exits with 1.
    return 2;
  }
  const fs::path data = argv[1], archiveSeeds = argv[2], streamSeeds = argv[3];
  fs::create_directories(archiveSeeds);
  fs::create_directories(streamSeeds);

  // ---- What the data build made ----
  Put(archiveSeeds, "built_engine.res", ReadWholeFile(data / "engine.res").value());
  Archive engine = Open(data / "engine.res");
  // These have to be written before the end of main, where built_actions.dat is read back to make
  // the cut actions seed.
  for (const TResInfo& e : engine.entries) Put(streamSeeds, "built_" + e.Name, Image(engine, e));
  Archive graphics = Open(data / "graphics.res");
  Archive sounds = Open(data / "sounds.res");
  // Collects the same pictures and sounds that are written singly, so the archive reader also gets
  // a small file with real contents of several kinds.
  TResArchiveWriter built;
  for (const TResInfo& e : Smallest(graphics, "bmp\\", 3)) {
    Put(archiveSeeds, "built_" + Safe(e.Name) + ".bmp", Image(graphics, e));
    built.Add(e.Name, kResKindBmp, Image(graphics, e));
  }
  for (const TResInfo& e : Smallest(sounds, "snd\\", 2)) {
    Put(archiveSeeds, "built_" + Safe(e.Name) + ".wav", Image(sounds, e));
    built.Add(e.Name, kResKindWav, Image(sounds, e));
  }
  // The first engine stream, whichever it is, serves as an entry of no kind. The engine archive
  // must not be empty, or front() has nothing to return.
  built.Add("sounds.dat", kResKindNone, Image(engine, engine.entries.front()));
  Put(archiveSeeds, "built_mixed.res", built.Build());

  // ---- Every picture layout the reader takes ----
  const std::vector<uint32_t> two = {0x000000, 0xFFFFFF};
  // Both are grey ramps from black to white: 15 * 0x111111 and 255 * 0x010101 are each 0xFFFFFF.
  std::vector<uint32_t> sixteen, full;
  for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x111111);
  for (uint32_t i = 0; i < 256; ++i) full.push_back(i * 0x010101);
  struct Pic {
    // The "broken_" prefix is more than a label: the loop below takes from it whether DecodeBmp
    // must accept or refuse the bytes.
    const char* name;
    std::string bytes;
  } pics[] = {
      {"bmp1.bmp", Bmp(40, 9, 3, 1, 0, two, {}, Rows(9, 3, 1))},
      {"bmp4.bmp", Bmp(40, 5, 3, 4, 0, sixteen, {}, Rows(5, 3, 4))},
      {"bmp8.bmp", Bmp(40, 3, 2, 8, 0, full, {}, Rows(3, 2, 8))},
      {"bmp8_core.bmp", Bmp(12, 3, 2, 8, 0, full, {}, Rows(3, 2, 8))},
      {"bmp16_555.bmp", Bmp(40, 3, 2, 16, 0, {}, {}, Rows(3, 2, 16))},
      {"bmp16_565.bmp", Bmp(40, 3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, Rows(3, 2, 16))},
      {"bmp24.bmp", EncodeBmp24(3, 2, std::string(18, '\x5A'))},
      {"bmp24_topdown.bmp", Bmp(40, 3, -2, 24, 0, {}, {}, Rows(3, 2, 24))},
      {"bmp32.bmp", Bmp(40, 2, 2, 32, 0, {}, {}, Rows(2, 2, 32))},
      {"bmp32_v5.bmp", Bmp(124, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}, Rows(2, 2, 32))},
      {"bmp24_v4.bmp", Bmp(108, 2, 1, 24, 0, {}, {}, Rows(2, 1, 24))},
      // Broken by hand.
      {"broken_bmp_cut.bmp", EncodeBmp24(4, 4, std::string(48, '\x11')).substr(0, 70)},
      {"broken_bmp_huge.bmp", Bmp(40, 100000, 100000, 24, 0, {}, {}, Rows(1, 1, 24))},
      {"broken_bmp_palette.bmp", Bmp(40, 2, 2, 4, 0, full, {}, Rows(2, 2, 4))},
      {"broken_bmp_rle.bmp", Bmp(40, 2, 2, 8, 1, two, {}, Rows(2, 2, 8))},
      {"broken_bmp_offset.bmp", Patch32(EncodeBmp24(2, 2, std::string(12, '\x22')), 10, 0xFFFFFFF0)},
  };
  // ---- Every wave layout the reader takes ----
  struct Snd {
    // As with the pictures, the prefix decides what ParseWave is expected to do.
    const char* name;
    std::string bytes;
  } waves[] = {
      {"wav8_mono.wav", BuildPcmWave(8000, 1, 8, Samples(64))},
      {"wav16_stereo.wav", BuildPcmWave(22050, 2, 16, Samples(128))},
      {"wav24.wav", BuildPcmWave(44100, 1, 24, Samples(96))},
      {"wav32.wav", BuildPcmWave(48000, 2, 32, Samples(128))},
      {"wav_float.wav",
       [] {
         TWave w;
         // One channel of 32-bit floats makes a block of 4 bytes, hence 44100 * 4 bytes a second;
         // the 64 bytes of data are 16 samples.
         w.Format = {kWaveFormatFloat, 1, 44100, 44100 * 4, 4, 32};
         w.Data = Samples(64);
         return BuildWave(w);
       }()},
      {"wav_odd_chunks.wav",
       [] {
         // An unknown chunk of odd length before the format, data first.
         ByteWriter b;
         b.Bytes("RIFF");
         // The size counts what follows this field: 4 for "WAVE", 12 for the padded LIST chunk, 12
         // for data and 24 for the format, 52 in all.
         b.U32(4 + 8 + 3 + 1 + 8 + 4 + 8 + 16);
         b.Bytes("WAVE");
         b.Bytes("LIST");
         b.U32(3);
         b.Bytes("abc");
         // Chunks start at even offsets, so an odd one is followed by a pad byte that its length
         // of 3 leaves out. A reader that forgets it looks for "data" one byte too early.
         b.U8(0);
         b.Bytes("data");
         b.U32(4);
         b.Bytes("\x01\x02\x03\x04");
         b.Bytes("fmt ");
         b.U32(16);
         b.U16(kWaveFormatPcm);
         b.U16(1);
         b.U32(11025);
         // 11025 samples a second times the block size of 2 that follows.
         b.U32(22050);
         b.U16(2);
         b.U16(16);
         return b.Take();
       }()},
      // Broken by hand.
      {"broken_wav_cut.wav", BuildPcmWave(8000, 1, 8, Samples(64)).substr(0, 50)},
      {"broken_wav_chunk.wav", Patch32(BuildPcmWave(8000, 1, 16, Samples(32)), 40, 0x7FFFFFFF)},
      {"broken_wav_align.wav", Patch32(BuildPcmWave(8000, 2, 16, Samples(32)), 32, 0x00100003)},
      {"broken_wav_nofmt.wav", std::string("RIFF\x0c\x00\x00\x00WAVEdata\x00\x00\x00\x00", 20)},
  };
  // Takes the broken pictures and waves as well: their damage lies inside the entries, so the
  // archive around them must still read.
  TResArchiveWriter every;
  for (const Pic& p : pics) {
    // The expectation comes from the same prefix that Expect tests, so only the reader's answer
    // can fail here. The check stands before Put so that a wrong seed is not written.
    Expect(std::string_view(p.name).rfind("broken_", 0) != 0, p.name, ReadsAsBmp, p.bytes);
    Put(archiveSeeds, p.name, p.bytes);
    every.Add(std::string("bmp\\") + p.name, kResKindBmp, p.bytes);
  }
  for (const Snd& w : waves) {
    Expect(std::string_view(w.name).rfind("broken_", 0) != 0, w.name, ReadsAsWave, w.bytes);
    Put(archiveSeeds, w.name, w.bytes);
    every.Add(std::string("snd\\") + w.name, kResKindWav, w.bytes);
  }
  const std::string all = every.Build();
  Put(archiveSeeds, "every_layout.res", all);

  // ---- Broken archives ----
  TResArchiveWriter small;
  small.Add("bmp\\bg\\mainfon", kResKindBmp, EncodeBmp24(1, 1, "abc"));
  // An entry without bytes, so that the directory also holds a size of zero.
  small.Add("Sounds.dat", kResKindNone, "");
  const std::string good = small.Build();
  // 2 + 4 + name table + 4 + directory: the first entry's fields follow.
  const uint32_t tableSize = static_cast<uint8_t>(good[2]) | static_cast<uint8_t>(good[3]) << 8;
  // The first entry has two single bytes, three 2-byte name indexes for bmp, bg and mainfon, and a
  // kind byte, which puts its offset at dir + 9 and its size at dir + 13. The patches below rely
  // on a three-part name coming first.
  const size_t dir = 10 + tableSize;
  struct Bad {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"broken_res_cut.res", good.substr(0, good.size() - 5)},
      {"broken_res_table.res", Patch32(good, 2, 0xFFFF)},
      {"broken_res_directory.res", Patch32(good, 6 + tableSize, 0x10000)},
      {"broken_res_index.res", Patch32(good, dir + 2, 0x00630063)},
      {"broken_res_offset.res", Patch32(good, dir + 2 + 2 * 3 + 1, 0x7FFFFF00)},
      {"broken_res_size.res", Patch32(good, dir + 2 + 2 * 3 + 5, 0x80000000)},
      {"broken_res_empty_directory.res", good.substr(0, 6 + tableSize) + std::string(4, '\0')},
      {"broken_res_long_names.res",
       [] {
         // Entries that join 255 copies of a 255-byte name.
         ByteWriter b;
         b.U16(0);
         // One length byte and 255 characters: the table holds a single name.
         b.U32(256);
         b.U8(255);
         b.Bytes(std::string(255, 'n'));
         // 1 + 1 + 510 + 1 + 4 + 4 = 521 bytes an entry, so the directory takes 2084.
         const size_t entry = 1 + 1 + 2 * 255 + 1 + 4 + 4;
         b.U32(static_cast<uint32_t>(4 * entry));
         for (int e = 0; e < 4; ++e) {
           b.U8(0);
           b.U8(255);
           // Each index points to the same name, so one entry joins to more than 65025 characters
           // and the four to over 260000, from a file of 2350 bytes.
           for (int i = 0; i < 255; ++i) b.U16(0);
           b.U8(0);
           b.I32(0);
           b.I32(0);
         }
         return b.Take();
       }()},
  };
  for (const Bad& b : bad) {
    Expect(false, b.name, ReadsAsArchive, b.bytes);
    Put(archiveSeeds, b.name, b.bytes);
  }
  // Checked after the file is written, so a failure here leaves it in the folder.
  Expect(true, "every_layout.res", ReadsAsArchive, all);

  // ---- Engine streams made by hand ----
  // Animations whose frames play another one (in other letter case), the
  // animation itself, and none; then that stream cut inside a frame, and
  // with a negative frame count.
  TEngineData d;
  // Only the pause and the animation played differ between frames; the position and the picture
  // are the same in each.
  auto frame = [](int32_t pause, const char* plays) {
    auto k = std::make_unique<TGEKadr>();
    k->Pause = pause;
    k->PlayAnime = plays;
    k->X = 3;
    k->BackImage = "back";
    return k;
  };
  auto& leaf = d.Add(std::make_unique<TGEAnime>());
  leaf.Name = "leaf";
  leaf.Kadrs.push_back(frame(30, ""));
  leaf.Kadrs.push_back(frame(20, ""));
  auto& outer = d.Add(std::make_unique<TGEAnime>());
  outer.Name = "outer";
  outer.WendoY = 7;
  outer.Kadrs.push_back(frame(100, "LEAF"));
  // A frame that plays its own animation: code that follows PlayAnime without a limit would never
  // come back.
  outer.Kadrs.push_back(frame(75, "outer"));
  outer.Kadrs.push_back(frame(10, "nosuch"));
  const std::string animes = d.SaveStream(EKind::Animes);
  Put(streamSeeds, "hand_animes_nested.dat", animes);
  Put(streamSeeds, "broken_animes_cut.dat", animes.substr(0, animes.size() - 7));
  // The frame count is the last field of the animation's fixed part, and 0xFFFFFFFF reads as -1
  // when signed.
  Put(streamSeeds, "broken_animes_count.dat", Patch32(animes, TGEAnime::kFixedSize - 4, 0xFFFFFFFF));
  // A missing file gives an empty string, and the cut seed is then left out instead of ending the
  // run.
  const std::string actions = ReadWholeFile(streamSeeds / "built_actions.dat").value_or("");
  // Half the stream and one byte more: 100 bytes are cut to 51.
  if (!actions.empty()) Put(streamSeeds, "broken_actions_cut.dat", actions.substr(0, actions.size() / 2 + 1));

  // Counts whatever lies in the two folders, files of earlier runs included, not just what this
  // run wrote.
  std::printf("archive seeds: %zu, engine stream seeds: %zu\n",
              static_cast<size_t>(std::distance(fs::directory_iterator(archiveSeeds), fs::directory_iterator())),
              static_cast<size_t>(std::distance(fs::directory_iterator(streamSeeds), fs::directory_iterator())));
  return 0;
}
