// Helpers shared by the media tests: a scratch folder, tiny pictures and
// waves, and the GUI application the canvas needs.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/bytes.h"
#include "base/tests/temp_dir.h"
#include "media/bmp_format.h"
#include "media/wave_format.h"

namespace zolvane::media::test {

// Headless whatever runs the program: no display, no sound card.
inline const bool kHeadless = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

// One application for the whole test program (offscreen).
inline void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "media_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

class ScratchDir {
 public:
  const std::filesystem::path& Path() const { return dir_.Path(); }
  void Write(const std::filesystem::path& rel, std::string_view bytes) const {
    auto p = Path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  zolvane::test::TempDir dir_{"zolvane-media"};
};

// A w x h picture: top-left pixel key (magenta), the rest filled by
// colour(x, y) as 0xRRGGBB.
template <typename F>
std::string MakeBmp(int w, int h, F colour) {
  std::string rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      rgb += static_cast<char>(c >> 16);
      rgb += static_cast<char>(c >> 8);
      rgb += static_cast<char>(c);
    }
  return EncodeBmp24(w, h, rgb);
}

inline std::string SolidBmp(int w, int h, uint32_t rgb) {
  return MakeBmp(w, h, [rgb](int, int) { return rgb; });
}

// Mono 8-bit silence of the given length.
inline std::string SilentWave(size_t samples = 8000) {
  return BuildPcmWave(8000, 1, 8, std::string(samples, static_cast<char>(0x80)));
}

}  // namespace zolvane::media::test
