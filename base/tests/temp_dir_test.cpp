// The tests' temporary folders: each one fresh, private and its own, even two
// made at once with one prefix, and gone with everything in it at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/tests/temp_dir.h"

namespace zolvane::test {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, EachIsFreshAndPrivateAndGoesWithEverythingInIt) {
  fs::path first, second;
  {
    const TempDir a("zolvane-tempdir"), b("zolvane-tempdir");
    first = a.Path();
    second = b.Path();
    EXPECT_NE(first, second);
    for (const fs::path& p : {first, second}) {
      ASSERT_TRUE(fs::is_directory(p)) << p;
      EXPECT_TRUE(fs::is_empty(p)) << p;
      EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
    }
    fs::create_directories(first / "sub" / "deeper");
    std::ofstream(first / "sub" / "deeper" / "file") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST(TempDir, IsMadeUnderTheParentItIsGiven) {
  const TempDir outer("zolvane-tempdir");
  const fs::path parent = outer.Path() / "not" / "yet";
  fs::path inner;
  {
    const TempDir dir("zolvane-inner", parent);
    inner = dir.Path();
    EXPECT_EQ(inner.parent_path(), parent);
    EXPECT_TRUE(fs::is_directory(inner));
  }
  EXPECT_FALSE(fs::exists(inner));
  EXPECT_TRUE(fs::is_directory(parent));
}

}  // namespace
}  // namespace zolvane::test
