// The screen on the game's built data, headless: a fresh game context and
// media context, the engine data and the picture archive of the build, and
// the game's fonts. Also golden-picture comparison.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/context.h"
#include "media/canvas.h"
#include "media/media.h"
#include "ui/game_app.h"
#include "ui/screen.h"

namespace zolvane::test {

inline void EnsureApp() {
  if (QCoreApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

inline std::filesystem::path DataDir() { return ZOLVANE_TEST_DATA_DIR; }

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    media.Res.SetProgramFolder(DataDir());
    media.InitMedia(nullptr);
    media.CreateScreen(800, 600);
    InstallScreenFonts(DataDir());
    screen = std::make_unique<TScreen>(game, media);
    game.Table = screen.get();
    screen->LoadEngineData();
    media.Res.OpenResFile("graphics.res");
  }
  void TearDown() override {
    game.Table = NullTablePort();
    screen.reset();
    media.Res.CloseResFile();
    media.DoneMedia();
  }
  // Puts the stack up the way a scene change does and composes it.
  void Show(std::vector<std::string> stack) {
    game.SceneStack = std::move(stack);
    screen->Scenes().LoadScenePictures();
    screen->RedrawScreen();
  }
  QImage PrimaryPicture() const { return media::SurfaceToImage(*media.PrimarySurface); }

  GameContext game;
  media::TMediaContext media;
  std::unique_ptr<TScreen> screen;
};

// Compares a picture with ui/tests/golden/<name>.png: the same size, and
// every pixel within a small tolerance per channel (smoothed text may move
// by a shade between font renderers), with at most a few pixels further
// off. ZOLVANE_UPDATE_GOLDEN=1 writes the golden instead (look at it before
// committing it). A failure writes <name>.actual.png and <name>.diff.png
// into the build's golden-failures folder.
inline void ExpectMatchesGolden(const QImage& actualImage, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(ZOLVANE_SOURCE_DIR) / "ui/tests/golden" / (name + ".png");
  const QImage actual = actualImage.convertToFormat(QImage::Format_RGB888);
  const char* update = std::getenv("ZOLVANE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(actual.save(QString::fromStdString(golden.string()), "PNG", 0)) << golden;
    return;
  }
  const QImage want = QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(want.isNull()) << "no golden picture " << golden << " (run with ZOLVANE_UPDATE_GOLDEN=1)";
  ASSERT_EQ(want.size(), actual.size()) << name;
  constexpr int kShade = 40;
  int off = 0;
  QImage diff(actual.size(), QImage::Format_RGB888);
  diff.fill(Qt::black);
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y), b = want.pixel(x, y);
      const int d =
          std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 0) diff.setPixel(x, y, d > kShade ? qRgb(255, 0, 0) : qRgb(90, 90, 0));
      if (d > kShade) ++off;
    }
  const int allowed = actual.width() * actual.height() / 2000;
  if (off > allowed) {
    const std::filesystem::path out = std::filesystem::path(ZOLVANE_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(out);
    actual.save(QString::fromStdString((out / (name + ".actual.png")).string()));
    diff.save(QString::fromStdString((out / (name + ".diff.png")).string()));
  }
  EXPECT_LE(off, allowed) << name << ": " << off << " pixels differ; see " << ZOLVANE_TEST_OUTPUT_DIR;
}

}  // namespace zolvane::test
