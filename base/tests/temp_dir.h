// A fresh folder of a test's own, "<prefix>-XXXXXX" made by mkdtemp under the
// system's temporary folder (or under a parent the test names), so that tests
// run side by side, and builds of other checkouts beside them, never share
// one; removed with everything in it when it goes out of scope, whether the
// test passed or not. The tests of every folder make their folders with it.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zolvane::test {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "zolvane-test",
                   const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::filesystem::create_directories(parent);
    std::string name = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    path_ = name;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zolvane::test
