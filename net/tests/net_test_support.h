// Shared by the network tests: the application object, pumping the event
// loop until something holds, a recorder of session events, and a wrapper
// round the command-line peer program.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/peer/peer_hex.h"
#include "net/session.h"
#include "net/tests/output_lines.h"

namespace zolvane::net::testing {

inline QCoreApplication& App() {
  static int argc = 1;
  static char arg0[] = "net_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  return *QCoreApplication::instance();
}

// Runs the event loop until cond holds or the time is up (a guard against
// a hang, never a measure of speed).
inline bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
  App();
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(2);
  while (!cond()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

inline void PumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  PumpUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// Every event a session delivers, as short lines ("JOINED P1", "MSG P1 hi",
// "CLOSED refused full"), with the events themselves.
struct TRecorder {
  explicit TRecorder(TNetSession& s) : session(s) {
    s.SetEventHandler([this](const TNetEvent& e) {
      events.push_back(e);
      lines.push_back(Line(e));
      if (then) then(e);
    });
  }
  static std::string Line(const TNetEvent& e) {
    switch (e.Kind) {
      case TNetEventKind::Opened: {
        std::string l = "OPENED";
        for (const TNetPlayer& p : e.Present) l += " " + p.Name;
        return l;
      }
      case TNetEventKind::PlayerJoined: return "JOINED " + e.Player.Name;
      case TNetEventKind::PlayerLeft: return "LEFT " + e.Player.Name;
      case TNetEventKind::Message: return "MSG " + e.Player.Name + " " + e.Data;
      case TNetEventKind::Closed:
        return std::string("CLOSED ") + CloseReasonName(e.Reason) +
               (e.Reason == TCloseReason::JoinRefused ? std::string(" ") + RefusalName(e.Refusal) : "");
    }
    return "?";
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  bool WaitFor(const std::string& line, int timeoutMs = 10000) {
    return PumpUntil([&] { return Has(line); }, timeoutMs);
  }
  TNetSession& session;
  std::vector<TNetEvent> events;
  std::vector<std::string> lines;
  std::function<void(const TNetEvent&)> then;
};

inline THostOptions LoopbackHost() {
  THostOptions o;
  o.Port = 0;
  o.BindAddress = "127.0.0.1";
  return o;
}

inline TJoinOptions LoopbackJoin(uint16_t port) {
  TJoinOptions o;
  o.Address = "127.0.0.1";
  o.Port = port;
  return o;
}

// One run of the peer program; its output lines are collected while the
// event loop runs.
class TPeer {
 public:
  explicit TPeer(const std::vector<std::string>& args) : TPeer(ZOLVANE_NET_PEER, args) {}
  // Another program, with extra environment settings ("NAME=value").
  TPeer(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
        bool showErrors = true) {
    App();
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { Collect(); });
    process_.setProcessChannelMode(showErrors ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    if (!showErrors) process_.setStandardErrorFile(QProcess::nullDevice());
    if (!env.empty()) {
      QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
      for (const std::string& kv : env) {
        const size_t eq = kv.find('=');
        e.insert(QString::fromStdString(kv.substr(0, eq)), QString::fromStdString(kv.substr(eq + 1)));
      }
      process_.setProcessEnvironment(e);
    }
    process_.start(QString::fromStdString(program), list);
    started_ = process_.waitForStarted(5000);
  }
  ~TPeer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.closeWriteChannel();
      if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
      }
    }
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  bool Started() const { return started_; }
  void Command(const std::string& line) {
    std::string l = line + "\n";
    process_.write(l.data(), static_cast<qint64>(l.size()));
  }
  // The first line from index `from` on that starts with prefix.
  std::optional<std::string> WaitFor(const std::string& prefix, size_t from = 0, int timeoutMs = 10000) {
    std::optional<std::string> found;
    PumpUntil(
        [&] {
          Collect();
          for (size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].rfind(prefix, 0) == 0) {
              found = lines_[i];
              return true;
            }
          return false;
        },
        timeoutMs);
    return found;
  }
  size_t Count(const std::string& prefix) {
    Collect();
    size_t n = 0;
    for (const std::string& l : lines_)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Runs the commands given so far, then answers: nothing of theirs is
  // still on its way through the peer.
  bool Sync() {
    std::string token = "SYNC" + std::to_string(++syncs_);
    Command("echo " + token);
    return WaitFor(token).has_value();
  }
  size_t Lines() {
    Collect();
    return lines_.size();
  }
  const std::vector<std::string>& All() {
    Collect();
    return lines_;
  }
  void Kill() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // The exit code, or nothing while it still runs after the time.
  std::optional<int> WaitExit(int timeoutMs = 10000) {
    PumpUntil([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    if (process_.state() != QProcess::NotRunning) return std::nullopt;
    Collect();
    if (process_.exitStatus() != QProcess::NormalExit) return -1;
    return process_.exitCode();
  }
  // The numbers after a line's prefix, as words.
  static std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
      size_t j = line.find(' ', i);
      if (j == std::string::npos) j = line.size();
      if (j > i) w.push_back(line.substr(i, j - i));
      i = j + 1;
    }
    return w;
  }

 private:
  void Collect() { AppendOutputLines(process_.readAllStandardOutput(), partial_, lines_); }
  QProcess process_;
  bool started_ = false;
  std::string partial_;
  std::vector<std::string> lines_;
  int syncs_ = 0;
};

}  // namespace zolvane::net::testing
