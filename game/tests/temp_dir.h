// A fresh folder under the system's temporary folder for one test, named by
// a prefix, the process and the test, and removed with everything in it when
// the test ends, whether it passed or not.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace zolvane::test {

struct TempDir {
  std::filesystem::path path;
  explicit TempDir(std::string_view prefix) {
    // A parameterised test is named "Name/3": one folder, not two.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    path =
        std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace zolvane::test
