// Zolvane: the three-handed card game. Start-up: one copy only, the AI
// library, then the game's window and its start screen.
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>

#include "ai/loader/ai_loader.h"
#include "media/media_log.h"
#include "ui/game_app.h"
#include "ui/net_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("tabloskop");
  QApplication::setApplicationName("zolvane");
  zolvane::media::LogFromEnvironment();

  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  QLockFile lock(runtime + "/zolvane.lock");
  lock.setStaleLockTime(0);
  if (!lock.tryLock(100)) {
    QMessageBox::critical(nullptr, zolvane::GameCaption(), QString::fromUtf8("Зольван уже запущен."));
    return 1;
  }

  // The computer players' AI is carried packed inside the program; it is
  // unpacked, checked and loaded before anything else, and the game cannot
  // run without it.
  std::unique_ptr<zolvane::ai::TAiLibrary> ai;
  try {
    ai = zolvane::ai::LoadAiLibrary();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, zolvane::GameCaption(),
                          QString::fromUtf8("Не удалось загрузить модуль игроков-компьютеров:\n") +
                              QString::fromUtf8(e.what()));
    return 1;
  }

  zolvane::TGameAppOptions options;
  options.Fast = zolvane::FastSwitchOn();
  zolvane::TGameApp game(ai.get(), options);
  // A network installation starts with the network set-up dialog.
  if (zolvane::NetworkRunChosen()) return zolvane::RunNetworkGame(game);
  try {
    game.Start();
  } catch (const zolvane::StartupError& e) {
    QMessageBox::critical(nullptr, zolvane::GameCaption(), QString::fromUtf8(e.what()));
    return 2;
  }
  return app.exec();
}
