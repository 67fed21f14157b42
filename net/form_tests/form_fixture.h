// Shared by the set-up dialog's tests: the application object, pumping, a
// dialog with its own session and folders, a lobby of a host and players in
// one process on loopback, and raw sessions that say whatever a test wants.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/tests/temp_dir.h"
#include "media/res_archive.h"
#include "net/lobby_messages.h"
#include "net/net_form.h"
#include "net/session.h"

namespace zolvane::net::testing {

inline QApplication& App() {
  static int argc = 1;
  static char arg0[] = "netform_tests";
  static char* argv[] = {arg0, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs the event loop until cond holds or the time is up (a guard against
// a hang, never a measure of speed).
inline bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
  App();
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

// A fresh folder, removed afterwards.
using TTempDir = zolvane::test::TempDir;

// Every file under a folder, relative to it.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_directory()) out.push_back(std::filesystem::relative(it->path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

// A JPEG (or another format) of a plain picture with a mark in it.
inline std::string PictureBytes(int w, int h, const char* format = "jpeg", QColor colour = QColor(200, 60, 40)) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  for (int y = h / 4; y < h / 2; ++y)
    for (int x = w / 4; x < w / 2; ++x) img.setPixel(x, y, qRgb(20, 20, 200));
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, format);
  writer.write(img);
  return std::string(out.constData(), static_cast<size_t>(out.size()));
}

// One player's dialog with its own session and photo folder.
struct TDialog {
  TNetSession Session;
  std::filesystem::path Photos;
  std::vector<TLobbyRules> SavedRules;
  std::vector<std::string> Log;
  // The dialog's clock, in milliseconds; a test moves it on.
  uint64_t NowMs = 1000000;
  std::unique_ptr<TNetForm> Form;

  TDialog(const std::filesystem::path& photos, uint16_t port) : Photos(photos) {
    App();
    std::filesystem::create_directories(photos);
    TNetFormOptions o;
    o.PhotoFolder = photos;
    o.Port = port;
    o.BindAddress = "127.0.0.1";
    o.SaveRules = [this](const TLobbyRules& r) { SavedRules.push_back(r); };
    o.Diagnostic = [this](std::string_view line) { Log.emplace_back(line); };
    o.NowMs = [this] { return NowMs; };
    Form = std::make_unique<TNetForm>(Session, o);
    Session.SetEventHandler([this](const TNetEvent& e) { Form->DXPlayEvent(e); });
    Form->LobbyActive = true;
    Form->show();
  }
  ~TDialog() {
    Session.SetEventHandler([](const TNetEvent&) {});
  }

  TNetForm& F() { return *Form; }
  bool HasChat(const std::string& utf8) const {
    for (const std::string& l : Form->ChatLines())
      if (l == utf8) return true;
    return false;
  }
  bool Dropped(const std::string& part) const {
    for (const std::string& l : Log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Page 0 filled in as host and "Продолжить >>" pressed; true once the
  // lobby's chat says the host has joined its own session.
  bool Host(const std::string& utf8Name) {
    Form->PName->setText(QString::fromStdString(utf8Name));
    Form->IsServer->click();
    Form->NextBut->click();
    return PumpUntil([&] { return HasChat("Присоединился игрок " + utf8Name); });
  }
  // Page 0 as a joining player, the address on page 1, the list, the host's
  // session chosen and "Продолжить >>" pressed.
  void Join(const std::string& utf8Name, const std::string& utf8Session) {
    Form->PName->setText(QString::fromStdString(utf8Name));
    Form->IsClient->click();
    Form->NextBut->click();
    Form->IPEdit2->setText("127.0.0.1");
    Form->UpdateBut->click();
    const auto items = Form->ServerList->findItems(QString::fromStdString(utf8Session), Qt::MatchExactly);
    if (!items.isEmpty()) Form->ServerList->setCurrentItem(items.front());
    Form->NextBut->click();
  }
};

// A session that says what a test wants, and records what it is told.
struct TRawPlayer {
  TNetSession Session;
  std::vector<TNetEvent> Events;
  explicit TRawPlayer(uint16_t port, const std::string& cp1251Name, const std::string& session) {
    Session.SetEventHandler([this](const TNetEvent& e) { Events.push_back(e); });
    TJoinOptions o;
    o.Address = "127.0.0.1";
    o.Port = port;
    Session.Join(o, session, cp1251Name);
  }
  bool Joined() {
    return PumpUntil([&] { return Session.IsOpen() && Session.LocalId() != 0; });
  }
  // Lobby messages of a kind it was sent (by one player, or by anyone).
  size_t CountFrom(int32_t kind, PlayerId from) const {
    size_t n = 0;
    for (const TNetEvent& e : Events) {
      if (e.Kind != TNetEventKind::Message || (from != 0 && e.Player.Id != from)) continue;
      std::optional<TLobbyMessage> m = ReadLobbyMessage(e.Data);
      if (m && m->Kind == kind) ++n;
    }
    return n;
  }
};

}  // namespace zolvane::net::testing
