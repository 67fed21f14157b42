// A copy of the program driven through its set-up dialog (--autopilot, see
// net/autopilot.h): a folder of its own for settings, data, runtime and
// work, commands on standard input, the dialog's state lines read back.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "net/form_tests/form_fixture.h"
#include "net/tests/output_lines.h"

namespace zolvane::net::testing {

// One copy of the program in a folder of its own.
class TProgram {
 public:
  // On the offscreen platform, or on the X server of display (":n").
  TProgram(const std::filesystem::path& root, const std::vector<std::string>& args, const std::string& display = "")
      : root_(root) {
    App();
    for (const char* sub : {"config/tabloskop", "data/zolvane", "run", "cwd"})
      std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    std::ofstream(root / "config/tabloskop/zolvane.ini") << "[General]\nmultiplay=1\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((root / "data").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
    env.insert("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb");
    if (!display.empty()) env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("ZOLVANE_FAST", "1");
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString((root / "cwd").string()));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList list{"--autopilot", "--net-bind", "127.0.0.1"};
    for (const std::string& a : args) list << QString::fromStdString(a);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { Collect(); });
    process_.start(QString::fromUtf8(ZOLVANE_PROGRAM), list);
    started_ = process_.waitForStarted(5000);
  }
  ~TProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }

  bool Started() const { return started_; }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Photos() const { return root_ / "data/zolvane"; }

  void Do(const std::string& command) {
    const std::string l = command + "\n";
    process_.write(l.data(), static_cast<qint64>(l.size()));
  }
  // Runs the commands, then waits until all of them have run; false when
  // one was refused.
  bool Run(const std::vector<std::string>& commands) {
    const size_t from = lines_.size();
    for (const std::string& c : commands) Do(c);
    const std::string token = "ECHO " + std::to_string(++echoes_);
    Do("echo " + std::to_string(echoes_));
    if (!WaitFor(token, from)) return false;
    for (size_t i = from; i < lines_.size(); ++i)
      if (lines_[i].rfind("REFUSED ", 0) == 0) {
        ADD_FAILURE() << root_.filename() << ": " << lines_[i];
        return false;
      }
    return true;
  }
  // Waits for the line (exactly) from line index `from` on.
  bool WaitFor(const std::string& line, size_t from = 0, int timeoutMs = 20000) {
    const bool ok = PumpUntil([&] { return Has(line, from); }, timeoutMs);
    if (!ok) ADD_FAILURE() << root_.filename() << " never showed \"" << line << "\"";
    return ok;
  }
  bool Has(const std::string& line, size_t from = 0) {
    Collect();
    for (size_t i = from; i < lines_.size(); ++i)
      if (lines_[i] == line) return true;
    return false;
  }
  // The last line that starts with prefix.
  std::optional<std::string> Last(const std::string& prefix) {
    Collect();
    for (size_t i = lines_.size(); i-- > 0;)
      if (lines_[i].rfind(prefix, 0) == 0) return lines_[i];
    return std::nullopt;
  }
  size_t Lines() {
    Collect();
    return lines_.size();
  }
  std::optional<int> WaitExit(int timeoutMs = 10000) {
    PumpUntil([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    if (process_.state() != QProcess::NotRunning) return std::nullopt;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  void Collect() { AppendOutputLines(process_.readAllStandardOutput(), partial_, lines_); }
  std::filesystem::path root_;
  QProcess process_;
  bool started_ = false;
  std::string partial_;
  std::vector<std::string> lines_;
  int echoes_ = 0;
};

}  // namespace zolvane::net::testing
