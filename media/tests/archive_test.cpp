// The resource archive: writer layout, reader look-ups, loose files and bad
// archives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "base/bytes.h"
#include "base/cp1251.h"
#include "media/media.h"
#include "media/media_log.h"
#include "media/res_archive.h"
#include "media/res_writer.h"
#include "media_test_util.h"

namespace zolvane::media {
namespace {

using test::ScratchDir;

// Two digits and a space per byte, so a mismatch between binary strings can be read in the test's
// output. The loop variable is unsigned because a plain char over 127 could be negative and would
// index d out of range.
std::string Hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
    out += ' ';
  }
  return out;
}

// An archive laid out by hand: names, then entries of (lead, indexes,
// kind, offset, size), then raw bytes appended after the directory.
struct RawEntry {
  // Positions in the name table, counted from 0; the reader joins the names they point to with
  // "\". The count goes into a single byte, so an entry can hold at most 255 of them.
  std::vector<uint16_t> idx;
  // Counted from the start of the archive, not from the end of the directory, so a caller has to
  // work out the size of what precedes the image.
  int32_t offset;
  int32_t size;
  uint8_t lead = 0;
  uint8_t kind = 0;
};
// Nothing is checked here, so a test can lay out archives TResArchiveWriter would refuse. The name
// table and the directory are built apart from the output because the size in bytes of each is
// written in front of it. With names {"a"} and one entry of one index, the table takes 2 bytes and
// the directory 13, so the tail begins at 2 + 4 + 2 + 4 + 13 = 25.
std::string RawArchive(const std::vector<std::string>& names, const std::vector<RawEntry>& entries,
                       std::string_view tail, uint8_t h1 = 0, uint8_t h2 = 0) {
  ByteWriter nt, dir, out;
  for (const auto& n : names) {
    nt.U8(static_cast<uint8_t>(n.size()));
    nt.Bytes(n);
  }
  for (const auto& e : entries) {
    dir.U8(e.lead);
    dir.U8(static_cast<uint8_t>(e.idx.size()));
    for (uint16_t i : e.idx) dir.U16(i);
    dir.U8(e.kind);
    dir.I32(e.offset);
    dir.I32(e.size);
  }
  out.U8(h1);
  out.U8(h2);
  out.U32(static_cast<uint32_t>(nt.Size()));
  out.Bytes(nt.Data());
  out.U32(static_cast<uint32_t>(dir.Size()));
  out.Bytes(dir.Data());
  out.Bytes(tail);
  return out.Take();
}

class ArchiveTest : public ::testing::Test {
 protected:
  TMediaContext M;
  void SetUp() override {
    // Loose files and archives opened by name are looked for in this folder, so a test sees just
    // the files it wrote itself.
    M.Res.SetProgramFolder(dir_.Path());
    M.Res.CloseResFile();
  }
  void TearDown() override {
    // A test may have set a log sink that refers to its own local variables. They are gone by the
    // time this runs, so the sink must not stay in use.
    M.Res.CloseResFile();
    LogDiscard();
  }
  ScratchDir dir_;
};

// The name table takes 4 + 3 + 8 + 11 = 26 bytes (1A) and the directory 17 + 13 = 30 (1E). The
// first image therefore starts at 2 + 4 + 26 + 4 + 30 = 66 (42) and the second 3 bytes on, at 69
// (45). The literal is given its length, 71, since it holds zero bytes, and is split after the
// length bytes so that a following letter such as "b" is not read as part of the hex escape.
TEST_F(ArchiveTest, WriterLayoutByteByByte) {
  TResArchiveWriter w;
  // The capitals are there to show the folding: the table must hold "bg" and "mainfon". The image
  // need not be a real picture, as its bytes are stored untouched.
  w.Add("bmp\\BG\\MainFon", kResKindBmp, "BMx");
  w.Add("Scenes.dat", kResKindNone, "ab");
  // clang-format off
  const std::string expected = std::string(
      "\x00\x00"
      "\x1A\x00\x00\x00"
      "\x03" "bmp" "\x02" "bg" "\x07" "mainfon" "\x0A" "scenes.dat"
      "\x1E\x00\x00\x00"
      "\x00\x03\x00\x00\x01\x00\x02\x00\x02\x42\x00\x00\x00\x03\x00\x00\x00"
      "\x00\x01\x03\x00\x00\x45\x00\x00\x00\x02\x00\x00\x00"
      "BMx" "ab", 71);
  // clang-format on
  EXPECT_EQ(Hex(w.Build()), Hex(expected));
}

TEST_F(ArchiveTest, WriterReaderRoundTrip) {
  TResArchiveWriter w;
  const std::string bmp = test::SolidBmp(3, 2, 0x123456);
  w.Add("bmp\\bg\\mainfon", kResKindBmp, bmp);
  w.Add("bmp\\bg\\pylafon", kResKindBmp, "second");
  w.Add("snd\\snd1", kResKindWav, test::SilentWave(10));
  // An empty image added last has an offset equal to the length of the archive. The reader must
  // accept that, since no byte is read there.
  w.Add("Sounds.dat", kResKindNone, "");
  M.Res.OpenResMemory("graphics.res", w.Build());
  ASSERT_TRUE(M.Res.ArchiveOpen);
  ASSERT_EQ(M.Res.ResEntries.size(), 4u);
  EXPECT_EQ(M.Res.ResEntries[0].Name, "bmp\\bg\\mainfon");
  EXPECT_EQ(M.Res.ResEntries[0].Kind, kResKindBmp);
  EXPECT_EQ(M.Res.ResEntries[3].Name, "sounds.dat");
  // Nine components make seven names: "bmp" and "bg" are shared by the first two entries. The
  // names stand in the order of their first use.
  EXPECT_EQ(M.Res.ResNames, (std::vector<std::string>{"bmp", "bg", "mainfon", "pylafon", "snd", "snd1", "sounds.dat"}));
  EXPECT_EQ(M.Res.ReadResEntry(0), bmp);
  EXPECT_EQ(M.Res.ReadResEntry(1), "second");
  EXPECT_EQ(M.Res.ReadResEntry(3), "");
  EXPECT_EQ(M.Res.LoadWaveRes("snd\\snd1").Data.size(), 10u);
}

TEST_F(ArchiveTest, WriterRefusesNamesTheReaderCouldNotFind) {
  TResArchiveWriter w;
  // Needed for the "BMP\A" row below, which folds to this same name and so counts as given twice.
  // The other rows have an empty name, an empty component at the end, the start or the middle, and
  // a component too long for its length byte.
  w.Add("bmp\\a", kResKindBmp, "x");
  for (const std::string& bad : std::vector<std::string>{"", "bmp\\", "\\a", "a\\\\b", "BMP\\A", std::string(256, 'n')})
    EXPECT_THROW(w.Add(bad, 0, "y"), std::invalid_argument) << bad;
  EXPECT_THROW(TResArchiveWriter().Build(), std::logic_error);
}

// Two entries whose images lie in the opposite order of the directory: the
// scene stream at 66, the table picture after it at 97.
TEST_F(ArchiveTest, ReaderOnTheTwoEntryLayout) {
  const std::string bmp = test::SolidBmp(2, 2, 0x00FF00);
  // clang-format off
  const std::string scene = std::string("mainscene\0\0\0\0\0\0" "mainfon\0\0\0\0\0\0\0\0" "\0", 31);
  ByteWriter w;
  // These 49 bytes stop just before the size field of the first entry: 2 + 4 + 26 + 4, then 13
  // bytes of the entry up to its offset. The size is written separately because it depends on the
  // picture made above.
  w.Bytes(std::string("\x00\x00" "\x1A\x00\x00\x00"
                      "\x03" "bmp" "\x02" "bg" "\x07" "mainfon" "\x0A" "scenes.dat"
                      "\x1E\x00\x00\x00"
                      "\x00\x03\x00\x00\x01\x00\x02\x00\x02\x61\x00\x00\x00",
                      49));
  // clang-format on
  w.I32(static_cast<int32_t>(bmp.size()));
  w.Bytes(std::string("\x00\x01\x03\x00\x00\x42\x00\x00\x00\x1F\x00\x00\x00", 13));
  ASSERT_EQ(w.Size(), 66u);
  // The scene is 15 + 15 + 1 = 31 bytes (1F), so the picture after it starts at 66 + 31 = 97 (61),
  // the offset given in the first entry.
  w.Bytes(scene);
  w.Bytes(bmp);
  M.Res.OpenResMemory("engine.res", w.Take());
  ASSERT_TRUE(M.Res.ArchiveOpen);
  ASSERT_EQ(M.Res.ResEntries.size(), 2u);
  // TResInfo lists the size before the offset, the reverse of their order in the directory.
  EXPECT_EQ(M.Res.ResEntries[0], (TResInfo{"bmp\\bg\\mainfon", 2, static_cast<int32_t>(bmp.size()), 97}));
  EXPECT_EQ(M.Res.ResEntries[1], (TResInfo{"scenes.dat", 0, 31, 66}));
  EXPECT_EQ(M.Res.ReadResEntry(M.Res.FindResEntry("scenes.dat")), scene);
  EXPECT_EQ(M.Res.ReadResEntry(M.Res.FindResEntry("bmp\\bg\\mainfon")), bmp);
}

// The reader takes images anywhere, any header and lead bytes, and names
// exactly as stored.
TEST_F(ArchiveTest, ReaderOnHandMadeArchive) {
  const std::vector<std::string> names = {"bmp", "bg", "mainfon", ToCp1251("фон"), "x"};
  // Directory: 5 entries; images after it in reverse order.
  const int32_t base = 2 + 4 + (4 + 3 + 8 + 4 + 2) + 4 + (17 + 15 + 11 + 13 + 13);
  // With k indexes an entry takes 11 + 2k bytes, which gives the 17, 15, 11, 13 and 13 summed in
  // base; base comes to 100. The images may overlap: in "FONEBMP" the second entry takes "FONE",
  // the two named "x" take its "F" and its "O", and the first entry takes "BMP" from base + 4.
  std::vector<RawEntry> entries = {
      {{0, 1, 2}, base + 4, 3, 0xAB, 9},  // bmp\bg\mainfon
      {{0, 3}, base, 4, 0xFF},            // bmp\фон
      {{}, base, 0},                      // K = 0: the empty name
      {{4}, base, 1},                     // x (first)
      {{4}, base + 1, 1},                 // x (second)
  };
  M.Res.OpenResMemory("t.res", RawArchive(names, entries, "FONEBMP", 0x7F, 0x80));
  ASSERT_EQ(M.Res.ResEntries.size(), 5u);
  // Kind 9 comes back as stored, though it is none of the kinds the writer's tests use; the lead
  // byte AB leaves no trace in the entry.
  EXPECT_EQ(M.Res.ResEntries[0], (TResInfo{"bmp\\bg\\mainfon", 9, 3, base + 4}));
  EXPECT_EQ(M.Res.ResEntries[2].Name, "");
  EXPECT_EQ(M.Res.ReadResEntry(0), "BMP");
  EXPECT_EQ(M.Res.ReadResEntry(M.Res.FindResEntry("x")), "F");

  struct Row {
    std::string asked;
    int found;
  } rows[] = {
      {"bmp\\bg\\mainfon", 0},
      {"bmp\\BG\\MainFon", 0},  // A..Z folded
      {"BMP\\BG\\MAINFON", 0},
      {ToCp1251("bmp\\фон"), 1},
      {ToCp1251("bmp\\ФОН"), -1},  // Cyrillic never folded
      {ToCp1251("bmp\\Фон"), -1},
      {"", 2},
      {"X", 3},  // a name twice: the first
      {"bmp\\bg", -1},
      {"bmp\\bg\\mainfon\\", -1},
  };
  // Folding is the caller's part of a look-up. Only A..Z change, so a Cyrillic name must be asked
  // for in the very case it was stored in.
  for (const auto& r : rows) EXPECT_EQ(M.Res.FindResEntry(LowerResName(r.asked)), r.found) << r.asked;
  // FindResEntry itself compares exactly.
  EXPECT_EQ(M.Res.FindResEntry("BMP\\bg\\mainfon"), -1);
}

struct BadArchive {
  const char* what;
  std::string bytes;
};

// Most rows spoil one field of a small good archive, so that a refusal can be put down to that
// field.
std::vector<BadArchive> BadArchives() {
  const std::string good = [] {
    TResArchiveWriter w;
    w.Add("a\\b", 0, "xyz");
    return w.Build();
  }();
  // Overwrites four bytes of a copy, low byte first. Position 2 is the size of the name table and
  // 10 that of the directory. The image starts at 29, so an offset of 30 with the size left at 3
  // ends at 33, one byte past the 32 of the archive.
  auto patch32 = [&](size_t pos, uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[pos + i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  // good: 2 + 4 + 4 (names "a","b") + 4 + 15 (entry) + 3 (image) = 32 bytes;
  // the entry's offset field is at 14 + 2 + 4 + 1 = 21, its size at 25.
  std::vector<BadArchive> rows = {
      {"empty file", ""},
      {"header only", good.substr(0, 5)},
      {"name table past the end", patch32(2, 1000)},
      {"cut in the name table", good.substr(0, 8)},
      {"cut before the directory size", good.substr(0, 11)},
      {"directory past the end", patch32(10, 1000)},
      {"image past the end", good.substr(0, 31)},
      {"offset past the end", patch32(21, 30)},
      {"negative offset", patch32(21, 0xFFFFFFFF)},
      {"negative size", patch32(25, 0x80000000)},
      {"huge size", patch32(25, 0x7FFFFFFF)},
      {"empty directory", RawArchive({"a"}, {}, "")},
      {"entry cut short", std::string("\x00\x00\x02\x00\x00\x00\x01"
                                      "a"
                                      "\x03\x00\x00\x00\x00\x01\x00",
                                      15)},
      {"name length past the table", RawArchive({"a"}, {{{0}, 0, 0}}, "").replace(6, 1, "\x05")},
      {"name index past the table", RawArchive({"a"}, {{{1}, 0, 0}}, "")},
  };
  {
    // Two entries that each join 255 copies of a 255-byte name: 130 KB of
    // names from a 1 KB file.
    RawEntry longest{std::vector<uint16_t>(255, 0), 0, 0};
    // Offset 0 with size 0 lies inside the archive, so the joined names are what gets this row
    // refused: 255 * 255 letters and 254 separators, 65279 bytes for each entry.
    rows.push_back({"names far longer than the file", RawArchive({std::string(255, 'n')}, {longest, longest}, "")});
  }
  // The directory says one entry is longer than it is.
  std::string cut = RawArchive({"a"}, {{{0}, 0, 0}, {{0}, 0, 0}}, "");
  // The bytes cut off the second entry are still in the file, so the reader has to stop at the
  // directory size and cannot rely on reaching the end of the data.
  cut[2 + 4 + 2] = 20;  // DirectorySize = 20 < 26, and 20 - 13 = 7 bytes of a second entry
  rows.push_back({"second entry cut by the directory size", cut});
  return rows;
}

TEST_F(ArchiveTest, BadArchivesAreRefusedWithNothingLeftOpen) {
  TResArchiveWriter w;
  w.Add("sounds.dat", 0, "old");
  for (const auto& row : BadArchives()) {
    // Opened afresh for each row, so that there is an earlier archive whose entries could wrongly
    // survive the failed open.
    M.Res.OpenResMemory("good.res", w.Build());
    ASSERT_TRUE(M.Res.ArchiveOpen);
    EXPECT_THROW(M.Res.OpenResMemory("bad.res", row.bytes), TStreamReadError) << row.what;
    EXPECT_FALSE(M.Res.ArchiveOpen) << row.what;
    EXPECT_TRUE(M.Res.ResEntries.empty()) << row.what;
    EXPECT_EQ(M.Res.FindResEntry("sounds.dat"), -1) << row.what;
    EXPECT_FALSE(M.Res.LoadStreamRes("sounds.dat")) << row.what;
  }
}

// The peak resident memory a piece of work adds, measured in a child process
// so that nothing else this process holds or frees blurs the figure.
int64_t PeakGrowthInChild(const std::function<void()>& work) {
  // Reads the peak resident size Linux reports for the calling process. The figure is in
  // kilobytes; stoll skips the blanks before the number and stops at the unit after it.
  auto highWater = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return static_cast<int64_t>(std::stoll(line.substr(6))) * 1024;
    return int64_t{-1};
  };
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it never returns into the test runner and does not run the
  // exit handlers or flush the output buffers it inherited.
  if (pid == 0) {
    ::close(fds[0]);
    const int64_t before = highWater();
    work();
    const int64_t growth = highWater() - before;
    (void)!::write(fds[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(fds[1]);
  int64_t growth = -1;
  // The parent has closed its own write end, so if the child ends without writing, the read
  // returns 0 instead of waiting for ever, and the result is -1.
  if (pid < 0 || ::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(fds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  return growth;
}

TEST(ArchiveMemory, ADirectoryCostsASmallMultipleOfItsArchive) {
  constexpr size_t kArchive = 4u << 20;
  struct Row {
    const char* what;
    std::vector<std::string> names;
    RawEntry entry;
    bool opens;
  } rows[] = {
      // 521 bytes of directory per entry, each a 65 KB name if it were let be.
      {"longest names", {std::string(255, 'n')}, {std::vector<uint16_t>(255, 0), 0, 0}, false},
      // The shortest real entries: a quarter of a million of them.
      {"many short entries", {"bmp", "bg", "mainfon"}, {{0, 1, 2}, 0, 0}, true},
  };
  for (const Row& r : rows) {
    // Lead, count and kind take a byte each, offset and size four each, and an index two. That
    // gives 521 bytes and 8050 entries for the long names, 17 bytes and 246723 entries for the
    // short ones. Unrefused, the long names would come to about 525 MB, far over the limit of 64
    // MB checked below.
    const size_t entrySize = 11 + 2 * r.entry.idx.size();
    std::string bytes = RawArchive(r.names, std::vector<RawEntry>(kArchive / entrySize, r.entry), "");
    // Made before the fork, so the archive's own bytes are already in memory when the child takes
    // its first figure and do not count as growth.
    auto src = MemorySource(std::move(bytes));
    // The child sets its own copy of this; the parent's stays false. A wrong outcome can therefore
    // reach the parent only as a child that ends without writing its figure.
    bool opened = false;
    const int64_t growth = PeakGrowthInChild([&] {
      std::vector<std::string> names;
      std::vector<TResInfo> entries;
      try {
        ReadResDirectory(*src, names, entries);
        opened = true;
      } catch (const TStreamReadError&) {
      }
      if (opened != r.opens) ::_exit(1);  // reported as a missing figure
    });
    ASSERT_GE(growth, 0) << r.what << ": the child did not report (opened the wrong way?)";
    EXPECT_LT(growth, static_cast<int64_t>(16 * kArchive)) << r.what;
    RecordProperty(std::string("peak_growth_MB_") + (r.opens ? "opens" : "refused"), std::to_string(growth >> 20));
  }
}

TEST_F(ArchiveTest, OpenResFileFromProgramFolderAndLogs) {
  std::vector<std::string> lines;
  SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  TResArchiveWriter g;
  g.Add("bmp\\bg\\mainfon", kResKindBmp, "pic");
  const std::string graphics = g.Build();
  dir_.Write("graphics.res", graphics);
  TResArchiveWriter s;
  s.Add("snd\\snd1", kResKindWav, test::SilentWave(4));
  const std::string sounds = s.Build();
  // Asked for below as "sounds.res": the file must be found whatever its case, and the log shows
  // the name as asked for.
  dir_.Write("Sounds.res", sounds);  // letter case of the file differs

  M.Res.OpenResFile("graphics.res");
  EXPECT_EQ(M.Res.FindResEntry("bmp\\bg\\mainfon"), 0);
  M.Res.OpenResFile("sounds.res");  // closes graphics.res
  EXPECT_EQ(M.Res.FindResEntry("bmp\\bg\\mainfon"), -1);
  TBitmap565 between;  // read from sounds.res: no entry, stays empty
  M.LoadBitmapRes(between, "bmp\\bg\\mainfon");
  EXPECT_TRUE(between.Empty());
  EXPECT_EQ(M.Res.FindResEntry("snd\\snd1"), 0);
  // The exact list also shows that closing an archive and asking for a missing picture log
  // nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "VDR Opengraphics.res", "VDR Opened graphics.res size =" + std::to_string(graphics.size()),
                       "VDR Opensounds.res", "VDR Opened sounds.res size =" + std::to_string(sounds.size())}));

  // The archive that was open is closed even though the new one cannot be opened, so a failed open
  // does not leave the old entries in reach.
  EXPECT_THROW(M.Res.OpenResFile("engine.res"), TFileOpenError);
  EXPECT_FALSE(M.Res.ArchiveOpen);
  EXPECT_EQ(M.Res.FindResEntry("snd\\snd1"), -1);
}

TEST_F(ArchiveTest, LoadStreamResEntryThenLooseFileThenNothing) {
  dir_.Write("Buttons.dat", "loose buttons");
  dir_.Write("keys.dat", "loose keys");
  EXPECT_EQ(M.Res.LoadStreamRes("Buttons.dat"), "loose buttons");  // no archive open
  EXPECT_EQ(M.Res.LoadStreamRes("Keys.dat"), "loose keys");        // file case differs
  EXPECT_FALSE(M.Res.LoadStreamRes("Acts.dat"));

  TResArchiveWriter w;
  w.Add("buttons.dat", 0, "archived buttons");
  w.Add("acts.dat", 0, "");
  M.Res.OpenResMemory("engine.res", w.Build());
  // Both an entry and a loose file have this name, and the entry wins. The loose file is used when
  // the archive lacks the name, as with "Keys.dat" below.
  EXPECT_EQ(M.Res.LoadStreamRes("Buttons.dat"), "archived buttons");
  EXPECT_EQ(M.Res.LoadStreamRes("Acts.dat"), "");  // an empty entry is not a missing one
  EXPECT_EQ(M.Res.LoadStreamRes("Keys.dat"), "loose keys");
  EXPECT_FALSE(M.Res.LoadStreamRes("Things.dat"));
}

TEST_F(ArchiveTest, WaveLoaderRules) {
  TResArchiveWriter w;
  w.Add("snd\\snd1", kResKindWav, test::SilentWave(100));
  w.Add("snd\\bad", kResKindWav, "RIFF junk");
  M.Res.OpenResMemory("sounds.res", w.Build());
  // The loader folds the name itself, unlike FindResEntry.
  EXPECT_EQ(M.Res.LoadWaveRes("SND\\Snd1").Data.size(), 100u);
  EXPECT_TRUE(M.Res.LoadWaveRes("snd\\snd2").Empty());  // missing entry: empty, no error
  EXPECT_TRUE(M.Res.LoadWaveRes("snd\\bad").Empty());
  M.Res.CloseResFile();

  dir_.Write("snd/snd3.wav", test::SilentWave(7));
  dir_.Write("snd/bad.wav", "not a wave");
  // With no archive open the name is that of a file, so it carries the ".wav" that LoadSound adds.
  // A missing file throws, while a missing entry gave an empty wave; damaged data gives an empty
  // wave either way.
  EXPECT_EQ(M.Res.LoadWaveRes("snd\\snd3.wav").Data.size(), 7u);
  EXPECT_TRUE(M.Res.LoadWaveRes("snd\\bad.wav").Empty());
  EXPECT_THROW(M.Res.LoadWaveRes("snd\\snd4.wav"), TFileOpenError);
}

TEST_F(ArchiveTest, LooseFilePathsStayInsideTheFolder) {
  dir_.Write("BMP/Bg/MainFon.bmp", "x");
  auto p = LooseFilePath(dir_.Path(), "bmp\\bg\\mainfon.bmp");
  ASSERT_TRUE(p);
  // The path comes back in the spelling found on disk, which a case-sensitive file system needs to
  // open it.
  EXPECT_EQ(*p, dir_.Path() / "BMP/Bg/MainFon.bmp");
  EXPECT_EQ(ReadLooseFile(dir_.Path(), "bmp/BG/mainfon.BMP"), "x");
  // Refused are the empty name, "..", "." and empty components, and paths from the root, with
  // either separator.
  for (const char* bad :
       {"", "..\\secret", "bmp\\..\\..\\x", "\\etc\\passwd", "/etc/passwd", "bmp\\\\x", "bmp\\.\\x", "bmp\\"})
    EXPECT_FALSE(LooseFilePath(dir_.Path(), bad)) << bad;
  // A refused path raises the same error as a file that is not there.
  EXPECT_THROW(ReadLooseFile(dir_.Path(), "..\\x"), TFileOpenError);
}

// Separators are replaced too, so the result is a single component: the dots of "..\..\x" stay but
// no longer lead to a parent folder. Control characters are replaced one for one, and Cyrillic
// bytes are kept.
TEST(SafeFileNameTest, ReservedCharactersBecomeUnderscores) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"Vasya", "Vasya"},
      {"..\\..\\x", ".._.._x"},
      {"a/b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {std::string("t\tab\x01", 5), "t_ab_"},
      {ToCp1251("Петя"), ToCp1251("Петя")},
  };
  for (const auto& r : rows) EXPECT_EQ(SafeFileName(r.in), r.out) << r.in;
}

}  // namespace
}  // namespace zolvane::media
