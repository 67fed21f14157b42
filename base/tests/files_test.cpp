// Reading files that may not be what they claim, and what an interrupted
// atomic write leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/files.h"
#include "base/tests/temp_dir.h"

using namespace zolvane;
namespace fs = std::filesystem;

namespace {

struct Folder {
  test::TempDir dir{"zolvane-files"};
  const fs::path path = dir.Path();
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
};

void MakeOld(const fs::path& p) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

TEST(ReadFileChecked, TellsMissingFromUnreadable) {
  Folder f;
  f.Put("file", "12345");
  f.Put("empty", "");
  fs::create_directory(f.path / "folder");
  ASSERT_EQ(::mkfifo((f.path / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", f.path / "device");
  fs::create_symlink(f.path / "file", f.path / "link");
  fs::create_symlink(f.path / "nowhere", f.path / "dangling");

  struct Row {
    const char* name;
    size_t cap;
    FileRead want;
    const char* bytes;
  } rows[] = {
      {"file", 5, FileRead::Read, "12345"},
      {"empty", 0, FileRead::Read, ""},
      {"link", 64, FileRead::Read, "12345"},  // a link to a regular file is followed
      {"missing", 64, FileRead::Missing, ""},
      {"dangling", 64, FileRead::Missing, ""},
      {"file/below", 64, FileRead::Missing, ""},  // a file where a folder should be
      {"file", 4, FileRead::Unreadable, ""},      // over the cap
      {"folder", 64, FileRead::Unreadable, ""},
      {"fifo", 64, FileRead::Unreadable, ""},    // refused at once, not waited on
      {"device", 64, FileRead::Unreadable, ""},  // endless: never read
  };
  for (const Row& r : rows) {
    FileReadResult got = ReadFileChecked(f.path / r.name, r.cap);
    EXPECT_EQ(got.Status, r.want) << r.name;
    EXPECT_EQ(got.Bytes, r.bytes) << r.name;
    EXPECT_EQ(ReadWholeFile(f.path / r.name, r.cap).has_value(), r.want == FileRead::Read) << r.name;
  }
  if (::geteuid() != 0) {  // the superuser reads anything
    f.Put("locked", "x");
    fs::permissions(f.path / "locked", fs::perms::none);
    EXPECT_EQ(ReadFileChecked(f.path / "locked").Status, FileRead::Unreadable);
  }
}

TEST(WriteFileAtomic, RemovesOnlyOurOwnStaleTemporaries) {
  Folder f;
  struct Row {
    const char* name;
    bool old;
    bool removed;
    std::function<void(const fs::path&)> make = nullptr;  // a plain file when empty
  } rows[] = {
      {"club.dat.tmp123", true, true},
      {"club.dat.tmp4294967295", true, true},
      {"club.dat.tmp4567", false, false},        // young: a writer may still be busy
      {"club.dat.tmp12345678901", true, false},  // more digits than ours ever have
      {"club.dat.tmp12x", true, false},
      {"club.dat.tmp", true, false},
      {"club.datx.tmp5", true, false},
      {"scores.dat.tmp99", true, false},  // another file's
      {"club.dat.tmp77", true, false, [](const fs::path& p) { fs::create_directory(p); }},
      {"club.dat.tmp88", true, false, [](const fs::path& p) { fs::create_symlink("/etc/hostname", p); }},
  };
  for (const Row& r : rows) {
    const fs::path p = f.path / r.name;
    if (r.make) r.make(p);
    else f.Put(r.name, "partial");
    if (r.old) MakeOld(p);
  }
  // Someone else's temporary stays too (only the superuser can set that up).
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    f.Put("club.dat.tmp31", "theirs");
    ASSERT_EQ(::chown((f.path / "club.dat.tmp31").c_str(), 12345, 12345), 0);
    MakeOld(f.path / "club.dat.tmp31");
  }

  ASSERT_TRUE(WriteFileAtomic(f.path / "club.dat", "members"));
  for (const Row& r : rows) EXPECT_EQ(!fs::exists(fs::symlink_status(f.path / r.name)), r.removed) << r.name;
  if (asRoot) {
    EXPECT_TRUE(fs::exists(f.path / "club.dat.tmp31"));
  }
  EXPECT_EQ(ReadWholeFile(f.path / "club.dat"), "members");
  size_t temporaries = 0;
  for (const auto& e : fs::directory_iterator(f.path))
    temporaries += IsAtomicTemporaryName(e.path().filename().string(), "club.dat");
  // Only the young one and the ones that are not ours remain.
  EXPECT_EQ(temporaries, asRoot ? 4u : 3u);
}

}  // namespace

namespace {

TEST(SetFileAside, TakesTheFirstFreeNameAndNeverReplacesACopy) {
  Folder f;
  f.Put("scores.dat.damaged-1", "first");
  f.Put("scores.dat.damaged-3", "third");
  f.Put("scores.dat", "second");
  EXPECT_EQ(SetFileAside(f.path / "scores.dat", "damaged"), f.path / "scores.dat.damaged-2");
  EXPECT_FALSE(fs::exists(f.path / "scores.dat"));
  EXPECT_EQ(ReadWholeFile(f.path / "scores.dat.damaged-1"), "first");
  EXPECT_EQ(ReadWholeFile(f.path / "scores.dat.damaged-2"), "second");
  EXPECT_EQ(ReadWholeFile(f.path / "scores.dat.damaged-3"), "third");
  f.Put("scores.dat", "fourth");
  EXPECT_EQ(SetFileAside(f.path / "scores.dat", "damaged"), f.path / "scores.dat.damaged-4");
  EXPECT_EQ(ReadWholeFile(f.path / "scores.dat.damaged-4"), "fourth");
  // Nothing there, nothing moved.
  EXPECT_EQ(SetFileAside(f.path / "scores.dat", "damaged"), std::nullopt);
  EXPECT_FALSE(fs::exists(f.path / "scores.dat.damaged-5"));
}

}  // namespace
