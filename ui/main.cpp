// Zolvane: the three-handed card game. Start-up: a screen, one copy only,
// the AI library, then the game's window, its intro and its start menu (in
// a network installation its set-up dialog before them).
//
// Switches for the tests of the whole program (never needed in play):
//   --report-state      the game's state on standard output, commands on
//                       standard input (ui/test_driver.h); in a network
//                       game from its start on (ui/net_startup.h)
//   ZOLVANE_FAST=1      every effect and timer ends at once, and no message
//                       box waits for a click
//   ZOLVANE_SEED=<n>    the shuffles' seeds count up from n
//   ZOLVANE_AI_BLOCK=<file>  the packed AI library is read from this file;
//                       it is still checked against the program's own
//                       digest, so only the very library can load
#include <SDL_hints.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/loader/ai_loader.h"
#include "media/media_log.h"
#include "ui/game_app.h"
#include "ui/net_startup.h"
#include "ui/quit_signals.h"
#include "ui/test_driver.h"

namespace zolvane::ai {
extern const unsigned char kPackedAiDigest[32];
}

namespace {

using namespace zolvane;

// The AI library the program carries, or the test switch's block.
std::unique_ptr<ai::TAiLibrary> LoadAi() {
  const char* block = std::getenv("ZOLVANE_AI_BLOCK");
  if (!block || !*block) return ai::LoadAiLibrary();
  std::ifstream in(block, std::ios::binary);
  if (!in) throw ai::AiLoadError(std::string("cannot read ") + block);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ai::LoadAiLibraryFrom(bytes, {ai::kPackedAiDigest, 32});
}

// The platforms Qt tries in turn, as it chooses them: QT_QPA_PLATFORM's
// list, or else the desktop session's (Wayland first in a Wayland session,
// then X11).
std::string ChosenPlatforms() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return chosen;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return session && std::string_view(session) == "wayland" ? "wayland;xcb" : "xcb";
}

// Whether a platform of the list (names with or without their ":options")
// is the one that came up.
bool PlatformChosen(const std::string& list, const QString& platform) {
  for (const QString& entry : QString::fromStdString(list).split(';', Qt::SkipEmptyParts))
    if (entry.section(':', 0, 0).trimmed().compare(platform, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Qt ends the program (abort) when none of its platforms can connect to a
// display. The screenless platform is put last in the list, so that the
// program comes up on it instead, and finds it has no screen; the list is
// given back as it was once the platform is chosen.
class TScreenlessFallback {
 public:
  TScreenlessFallback() : chosen_(ChosenPlatforms()) {
    if (const char* set = std::getenv("QT_QPA_PLATFORM")) previous_ = set;
    setenv("QT_QPA_PLATFORM", (chosen_ + ";offscreen").c_str(), 1);
  }
  void Restore() const {
    if (previous_) setenv("QT_QPA_PLATFORM", previous_->c_str(), 1);
    else unsetenv("QT_QPA_PLATFORM");
  }
  // Whether the platform that came up is one that was asked for.
  bool ScreenOpened() const { return PlatformChosen(chosen_, QGuiApplication::platformName()); }
  // Why there is no screen, for the player.
  std::string NoScreenText() const {
    const char* display = std::getenv("DISPLAY");
    const std::string where = display && *display ? std::string("DISPLAY=") + display : "DISPLAY не задан";
    return "Не удалось открыть экран: нет доступного дисплея (" + chosen_ + ", " + where + ").";
  }

 private:
  std::string chosen_;
  std::optional<std::string> previous_;
};

std::optional<uint32_t> SeedSwitch() {
  const char* v = std::getenv("ZOLVANE_SEED");
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v, &end, 10);
  if (*end != '\0') return std::nullopt;
  return static_cast<uint32_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
  // The sound library would take SIGTERM and SIGINT for itself (and then
  // ignore them): the game ends in order on them instead.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const TScreenlessFallback screenless;
  QApplication app(argc, argv);
  screenless.Restore();
  QApplication::setOrganizationName("tabloskop");
  QApplication::setApplicationName("zolvane");
  media::LogFromEnvironment();
  if (!screenless.ScreenOpened()) {
    ReportStartupFailure(screenless.NoScreenText());
    return kExitNoDisplay;
  }
  TQuitSignals quitSignals;

  // One copy only. The lock is held for the whole run; a lock left by a
  // copy that died is found stale (its process is gone) and taken over.
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  auto lock = std::make_unique<QLockFile>(runtime + "/zolvane.lock");
  lock->setStaleLockTime(0);
  if (!lock->tryLock(100)) {
    ReportStartupFailure("Зольван уже запущен.");
    return kExitAlreadyRunning;
  }

  // The computer players' AI is carried packed inside the program; it is
  // unpacked, checked and loaded before anything else, and the game cannot
  // run without it.
  std::unique_ptr<ai::TAiLibrary> ai;
  try {
    ai = LoadAi();
  } catch (const std::exception& e) {
    ReportStartupFailure(std::string("Не удалось загрузить модуль игроков-компьютеров:\n") + e.what());
    return kExitNoAi;
  }

  bool reportState = false;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--report-state") reportState = true;

  TGameAppOptions options;
  options.Fast = FastSwitchOn();
  options.Seed = SeedSwitch();
  TGameApp game(ai.get(), options);
  // Given back at the end, the AI library first, the lock last.
  game.HoldUntilExit("single-instance lock", [&lock] { lock->unlock(); });
  game.HoldUntilExit("AI library", [&ai, &game] {
    game.Game().Ai = nullptr;
    ai.reset();
  });
  quitSignals.SetHandler([&game](int signo) { game.Guard().Run("Signal", [&] { game.QuitBySignal(signo); }); });

  // A network installation starts with the network set-up dialog.
  if (NetworkRunChosen()) return RunNetworkGame(game);
  std::unique_ptr<TTestDriver> driver;
  if (reportState) driver = std::make_unique<TTestDriver>(game);
  game.StartSinglePlay();
  return app.exec();
}
