// Packing, checking and loading the AI library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ai/engine.h"
#include "ai/loader/ai_loader.h"
#include "ai/tests/deal_builder.h"
#include "base/files.h"
#include "base/tests/temp_dir.h"

namespace zolvane::ai {

// Checks the path from raw library bytes to a callable AI: packing, unpacking against a digest,
// loading through a memory file or a private folder, and checking the entry table. Made-up bytes
// exercise the refusals, while the embedded block declared here is loaded for real and asked to
// play. These declarations stand outside the unnamed namespace because inside it they would get
// internal linkage and never match the embedded data.
extern const unsigned char kPackedAiLibrary[];
extern const std::size_t kPackedAiLibrarySize;
extern const unsigned char kPackedAiDigest[32];

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed afterwards.
struct TempFolder {
  zolvane::test::TempDir dir{"zolvane-ai-test"};
  // Initialised from dir, so it must stay declared after it: members are built in declaration
  // order.
  const fs::path path = dir.Path();
  bool Empty() const { return fs::is_empty(path); }
};

// Repeatable filler. The product alone would repeat every 256 bytes; mixing in i >> 3 stretches
// the pattern to 2048.
std::vector<uint8_t> SomeBytes(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7919) ^ (i >> 3));
  return v;
}

TEST(AiPacking, RoundTrips) {
  for (size_t n : {1u, 1000u, 65536u + 17}) {
    auto bytes = SomeBytes(n);
    PackedAiLibrary p = PackAiLibrary(bytes);
    // The block opens with the unpacked size, low byte first: 65553 is stored as 17, 0, 1, 0.
    EXPECT_EQ(p.Block[0] | p.Block[1] << 8 | p.Block[2] << 16 | p.Block[3] << 24, static_cast<int>(n));
    EXPECT_EQ(UnpackAiLibrary(p.Block, p.Digest), bytes);
  }
}

struct Spoil {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing; each edits the
  // block or the digest in place.
  void (*apply)(std::vector<uint8_t>& block, Sha256Digest& digest);
};

class AiBlockRefused : public ::testing::TestWithParam<Spoil> {};

TEST_P(AiBlockRefused, FailsTheLoadWithAMessage) {
  PackedAiLibrary p = PackAiLibrary(SomeBytes(5000));
  GetParam().apply(p.Block, p.Digest);
  try {
    UnpackAiLibrary(p.Block, p.Digest);
    // FAIL returns from the test, so a block accepted here never gets as far as the full load
    // below.
    FAIL() << "accepted";
  } catch (const AiLoadError& e) {
    EXPECT_GT(std::string(e.what()).size(), 10u);
  }
  // The full load refuses it before anything reaches a folder.
  TempFolder folder;
  AiLoadOptions options{AiLoadPath::PrivateFolder, folder.path};
  EXPECT_THROW(LoadAiLibraryFrom(p.Block, p.Digest, options), AiLoadError);
  EXPECT_TRUE(folder.Empty());
}

// The 5000 bytes give a size field of 0x1388, so changing b[0] by one claims 5001 or 4999 without
// a carry, and 0x7F in b[3] claims 2130711432 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, AiBlockRefused,
                         ::testing::Values(Spoil{"stream_byte", [](auto& b, auto&) { b[b.size() / 2] ^= 0x5A; }},
                                           Spoil{"digest_byte", [](auto&, auto& d) { d[7] ^= 1; }},
                                           Spoil{"unpacked_size_plus_one", [](auto& b, auto&) { ++b[0]; }},
                                           Spoil{"unpacked_size_minus_one", [](auto& b, auto&) { --b[0]; }},
                                           Spoil{"packed_size_wrong", [](auto& b, auto&) { ++b[4]; }},
                                           Spoil{"truncated", [](auto& b, auto&) { b.resize(b.size() - 3); }},
                                           Spoil{"header_only", [](auto& b, auto&) { b.resize(5); }},
                                           Spoil{"huge_size", [](auto& b, auto&) { b[3] = 0x7F; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiLoading, NotALibraryIsRefused) {
  // Size and digest match here, so unpacking succeeds and the refusal has to come from a later
  // step. The filler starts with a zero byte and so lacks the ELF signature.
  PackedAiLibrary p = PackAiLibrary(SomeBytes(4096));
  TempFolder folder;
  EXPECT_THROW(LoadAiLibraryFrom(p.Block, p.Digest, {AiLoadPath::MemoryFile, {}}), AiLoadError);
  EXPECT_THROW(LoadAiLibraryFrom(p.Block, p.Digest, {AiLoadPath::PrivateFolder, folder.path}), AiLoadError);
  EXPECT_TRUE(folder.Empty());
}

TEST(AiLoading, ALibraryWithoutTheEntryTableIsRefused) {
  // A real shared library, but not ours: it loads and then lacks the table.
  auto bytes = ReadWholeFile("/usr/lib/x86_64-linux-gnu/libz.so.1");
  if (!bytes) GTEST_SKIP() << "no zlib shared library to try";
  PackedAiLibrary p = PackAiLibrary({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
  try {
    LoadAiLibraryFrom(p.Block, p.Digest, {AiLoadPath::MemoryFile, {}});
    FAIL() << "accepted";
  } catch (const AiLoadError& e) {
    // The wording shows which check refused the library; a failure to load it at all would also be
    // an AiLoadError.
    EXPECT_NE(std::string(e.what()).find("entry table"), std::string::npos) << e.what();
  }
}

TEST(AiLoading, TableChecks) {
  ZolvaneAiTable t{};
  EXPECT_THROW(CheckAiTable(nullptr), AiLoadError);
  EXPECT_THROW(CheckAiTable(&t), AiLoadError);
  t.AbiVersion = ZOLVANE_AI_ABI_VERSION;
  // Version and entry count are now right, so this goes past the all-zero case; a record size of
  // 535 must still be refused.
  t.RecordSize = 535;
  t.EntryCount = ZOLVANE_AI_ENTRY_COUNT;
  EXPECT_THROW(CheckAiTable(&t), AiLoadError);
}

std::span<const uint8_t> Block() { return {kPackedAiLibrary, kPackedAiLibrarySize}; }
std::span<const uint8_t> Digest() { return {kPackedAiDigest, 32}; }

// Callers assert that the library is there before passing it in. Reset comes first so that the
// play starts from a known random state.
void PlaysACard(TAiLibrary& lib) {
  TDealRecord rec = testing::GameRecord("SAKQ C7", "S70 C8", "S98 C9", 'S');
  lib.Table().Reset(1);
  lib.ChooseAction(rec);
  EXPECT_EQ(rec.EngineCards[0].Suit, 'S');
  rec.Answer = -1;
  EXPECT_GE(lib.ForecastTricks(rec), -1);
  // A broken record comes back as the game's AiFailure.
  rec.Roles[1] = 42;
  EXPECT_THROW(lib.ChooseAction(rec), AiFailure);
}

TEST(AiLoading, ThePackedLibraryThroughTheMemoryFile) {
  auto lib = LoadAiLibrary({AiLoadPath::MemoryFile, {}});
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->LoadedBy(), AiLoadPath::MemoryFile);
  PlaysACard(*lib);
}

// The name the dynamic loader knows the loaded library by.
std::string LoadedName(const TAiLibrary& lib) {
  Dl_info info{};
  const void* entry = reinterpret_cast<const void*>(lib.Table().Entries[ZAI_ENTRY_CHOOSE_ACTION]);
  // dladdr returns 0 when no loaded object contains the address; the empty text then fails the
  // caller's prefix check.
  return ::dladdr(entry, &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(AiLoading, ThePackedLibraryThroughAPrivateFolderLeavesNothing) {
  TempFolder folder;
  auto lib = LoadAiLibraryFrom(Block(), Digest(), {AiLoadPath::PrivateFolder, folder.path});
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->LoadedBy(), AiLoadPath::PrivateFolder);
  // The library is still open here: Linux keeps a mapped file usable after its name is removed,
  // which the play below relies on.
  EXPECT_TRUE(folder.Empty());  // file and folder gone right after loading
  // Loaded through the descriptor that was checked, never by a path name
  // that someone could have pointed elsewhere in between.
  EXPECT_EQ(LoadedName(*lib).rfind("/proc/self/fd/", 0), 0u) << LoadedName(*lib);
  PlaysACard(*lib);
}

// Whoever can write to the base folder, or owns it, could rename what the loader puts there. The
// sticky bit limits renaming to the owners and root, so 01777 loads while 0777 does not.
TEST(AiLoading, APrivateFolderBaseThatOthersCouldSwapIsRefused) {
  struct Row {
    const char* what;
    mode_t mode;
    bool foreignOwner;
    bool loads;
  } rows[] = {
      {"private", 0700, false, true},
      {"readable", 0755, false, true},
      {"sticky_world_writable", 01777, false, true},
      {"world_writable", 0777, false, false},
      {"others_write_only", 0703, false, false},
      {"group_writable", 0770, false, false},
      {"someone_elses", 0755, true, false},
  };
  for (const Row& r : rows) {
    TempFolder folder;
    // Giving a folder away needs root, so the foreign-owner row is skipped for other users.
    if (r.foreignOwner && (::geteuid() != 0 || ::chown(folder.path.c_str(), 12345, 12345) != 0)) continue;
    // chmod sets the mode exactly, whereas a mode given at creation would be cut by the umask.
    ASSERT_EQ(::chmod(folder.path.c_str(), r.mode), 0);
    const AiLoadOptions options{AiLoadPath::PrivateFolder, folder.path};
    if (r.loads) {
      auto lib = LoadAiLibraryFrom(Block(), Digest(), options);
      EXPECT_TRUE(lib && lib->LoadedBy() == AiLoadPath::PrivateFolder) << r.what;
    } else {
      try {
        LoadAiLibraryFrom(Block(), Digest(), options);
        // Unlike FAIL, this lets the remaining rows run.
        ADD_FAILURE() << r.what << ": loaded";
      } catch (const AiLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << r.what << ": " << e.what();
      }
    }
    EXPECT_TRUE(folder.Empty()) << r.what;
  }
}

TEST(AiLoading, TheLoadedLibraryHasItsOwnState) {
  // The loaded copy and the statically linked core answer alike.
  auto lib = LoadAiLibrary();
  TDealRecord a = testing::GameRecord("SAKQ C7 D8", "S70 C8 D9", "S98 C9 D0", 'S');
  a.Levels[0] = 3;
  // Copied before either side plays, since ChooseAction writes its answer into the record.
  TDealRecord b = a;
  lib->Table().Reset(5);
  lib->ChooseAction(a);
  Engine engine;
  engine.Reset(5);
  engine.ChooseAction(b);
  // Compares the whole record, so a stray write outside the answer fields shows up too.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // Equal states after the same seed mean that neither side drew more random numbers than the
  // other, even if the cards agree.
  EXPECT_EQ(lib->Table().RandomState(), engine.RandomState());
}

}  // namespace
}  // namespace zolvane::ai
