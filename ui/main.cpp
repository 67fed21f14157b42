// Zolvane: the three-handed card game. Start-up: one copy only, then the
// full-screen main window.
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("tabloskop");
  QApplication::setApplicationName("zolvane");

  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  QLockFile lock(runtime + "/zolvane.lock");
  lock.setStaleLockTime(0);
  if (!lock.tryLock(100)) {
    QMessageBox::critical(nullptr, zolvane::GameCaption(),
                          QString::fromUtf8("Зольван уже запущен."));
    return 1;
  }

  zolvane::TForm1 window;
  window.showFullScreen();
  return app.exec();
}
