// The real program in a process of its own, as a player's machine runs it:
// a private home (settings, per-user and runtime folders, a working folder
// that must stay empty), the program's state lines read from its standard
// output (--report-state), commands written to its standard input, its
// messages on standard error, signals, and its exit status. Also an X
// server of its own (Xvfb) with real input (xdotool) and screenshots
// (ImageMagick's import) for the tests that play through the X server.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/tests/temp_dir.h"
#include "net/tests/output_lines.h"

namespace zolvane::test {

namespace fs = std::filesystem;

inline void EnsureCoreApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "program_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// The program's exit statuses (ui/game_app.h).
inline constexpr int kQuit = 0;
inline constexpr int kNoData = 2;
inline constexpr int kDamagedData = 3;
inline constexpr int kNoAi = 4;
inline constexpr int kNoDisplay = 5;
inline constexpr int kAlreadyRunning = 6;

// A player's folders, made fresh under the build tree and removed with the
// home.
class THome {
 public:
  explicit THome(const std::string& name)
      : dir_(name, fs::path(ZOLVANE_TEST_DATA_DIR).parent_path() / "program-homes") {
    for (const char* sub : {"config/tabloskop", "data", "run", "cwd"}) fs::create_directories(root_ / sub);
    fs::permissions(root_ / "run", fs::perms::owner_all);
  }
  const fs::path& Root() const { return root_; }
  fs::path SettingsFile() const { return root_ / "config/tabloskop/zolvane.ini"; }
  fs::path UserFolder() const { return root_ / "data/zolvane"; }
  fs::path LockFile() const { return root_ / "run/zolvane.lock"; }
  fs::path WorkingFolder() const { return root_ / "cwd"; }
  void WriteSettings(const std::string& lines) { std::ofstream(SettingsFile()) << "[General]\n" << lines; }
  std::string Settings() const {
    std::ifstream in(SettingsFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  const TempDir dir_;
  const fs::path root_ = dir_.Path();
};

// One state line of the program, field by field.
struct TState {
  std::map<std::string, std::string> Fields;
  std::string Line;
  std::string operator[](const std::string& k) const {
    auto it = Fields.find(k);
    return it == Fields.end() ? std::string() : it->second;
  }
  bool Is(const std::string& k, const std::string& v) const { return (*this)[k] == v; }
  std::string Top() const {
    const std::string s = (*this)["stack"];
    const size_t comma = s.rfind(',');
    return comma == std::string::npos ? s : s.substr(comma + 1);
  }
  struct TButton {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Enabled = false;
  };
  std::map<std::string, TButton> Buttons() const {
    std::map<std::string, TButton> out;
    std::stringstream in((*this)["buttons"]);
    for (std::string b; std::getline(in, b, ';');) {
      TButton t;
      char name[64] = {0}, e = 0;
      if (std::sscanf(b.c_str(), "%63[^:]:%d,%d,%d,%d:%c", name, &t.X, &t.Y, &t.W, &t.H, &e) == 6) {
        t.Enabled = e == 'e';
        out[name] = t;
      }
    }
    return out;
  }
  // The cards the player may pick, with a point on each.
  std::vector<std::pair<std::string, std::pair<int, int>>> Cards() const {
    std::vector<std::pair<std::string, std::pair<int, int>>> out;
    std::stringstream in((*this)["cards"]);
    for (std::string c; std::getline(in, c, ';');) {
      char name[8] = {0};
      int x = 0, y = 0;
      if (std::sscanf(c.c_str(), "%7[^:]:%d,%d", name, &x, &y) == 3) out.push_back({name, {x, y}});
    }
    return out;
  }
  // A ready screen: the game started, no effect or decision under way.
  bool Idle() const { return Is("ready", "1") && Is("busy", "0") && Is("closing", "0"); }
};

inline TState ParseState(const std::string& line) {
  TState s;
  s.Line = line;
  std::stringstream in(line.substr(line.find(' ') + 1));
  for (std::string kv; in >> kv;) {
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) s.Fields[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  return s;
}

// The program, started in a home.
class TGame {
 public:
  struct TLaunch {
    std::string Platform = "offscreen";  // or "xcb" with Display; empty: Qt's own choice
    std::string Display;
    std::string Seed = "1";
    bool Fast = true;
    std::string AudioDriver = "dummy";
    fs::path Program = ZOLVANE_PROGRAM;
    std::map<std::string, std::string> Env;
    std::vector<std::string> Unset;  // of the tests' own environment, left out (before the rest is set)
    std::vector<std::string> Args{"--report-state"};
  };

  TGame(const THome& home, TLaunch launch) : home_(home) {
    EnsureCoreApp();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& k : launch.Unset) env.remove(QString::fromStdString(k));
    env.insert("XDG_CONFIG_HOME", Q(home.Root() / "config"));
    env.insert("XDG_DATA_HOME", Q(home.Root() / "data"));
    env.insert("XDG_RUNTIME_DIR", Q(home.Root() / "run"));
    if (launch.Platform.empty()) env.remove("QT_QPA_PLATFORM");
    else env.insert("QT_QPA_PLATFORM", QString::fromStdString(launch.Platform));
    if (!launch.Display.empty()) env.insert("DISPLAY", QString::fromStdString(launch.Display));
    env.insert("SDL_AUDIODRIVER", QString::fromStdString(launch.AudioDriver));
    if (launch.Fast) env.insert("ZOLVANE_FAST", "1");
    else env.remove("ZOLVANE_FAST");
    if (!launch.Seed.empty()) env.insert("ZOLVANE_SEED", QString::fromStdString(launch.Seed));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    for (const auto& [k, v] : launch.Env) env.insert(QString::fromStdString(k), QString::fromStdString(v));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(Q(home.WorkingFolder()));
    QStringList args;
    for (const std::string& a : launch.Args) args << QString::fromStdString(a);
    process_.start(Q(launch.Program), args);
    started_ = process_.waitForStarted(5000);
  }
  ~TGame() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  bool Started() const { return started_; }
  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() != QProcess::NotRunning; }

  void Send(const std::string& command) {
    const std::string l = command + "\n";
    process_.write(l.data(), static_cast<qint64>(l.size()));
    process_.waitForBytesWritten(1000);
  }
  void Signal(int signo) { ::kill(static_cast<pid_t>(process_.processId()), signo); }

  // Takes in what the program wrote, waiting up to waitMs for it (its
  // output pipe must not fill while a test drives several programs).
  void Poll(int waitMs) { Collect(waitMs); }
  // The latest state line (empty before the first).
  TState State() {
    Collect(0);
    return lines_.empty() ? TState{} : ParseState(lines_.back());
  }
  // Waits for a state line (the latest one) that satisfies pred; a new
  // line from index `after` on when given.
  std::optional<TState> WaitState(const std::function<bool(const TState&)>& pred, int timeoutMs = 15000,
                                  size_t after = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Collect(10);
      if (lines_.size() > after && !lines_.empty()) {
        TState s = ParseState(lines_.back());
        if (pred(s)) return s;
      }
      if (process_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "no such state; the last: " << (lines_.empty() ? "(none)" : lines_.back())
                      << "\nstderr: " << err_;
        return std::nullopt;
      }
    }
  }
  size_t Lines() {
    Collect(0);
    return lines_.size();
  }
  TState StateAt(size_t i) const { return ParseState(lines_.at(i)); }
  std::optional<int> WaitExit(int timeoutMs = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (process_.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) Collect(20);
    Collect(0);
    if (process_.state() != QProcess::NotRunning) return std::nullopt;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  const std::string& Errors() {
    Collect(0);
    return err_;
  }
  // Waits for a line of standard output that starts with prefix, from line
  // index `from` of all the lines on; the first such line.
  std::optional<std::string> WaitLineStarting(const std::string& prefix, size_t from = 0, int timeoutMs = 20000) {
    return WaitOutput([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, prefix + "...", from, timeoutMs);
  }
  // The same for the very line.
  bool WaitLine(const std::string& line, size_t from = 0, int timeoutMs = 20000) {
    return WaitOutput([&](const std::string& l) { return l == line; }, line, from, timeoutMs).has_value();
  }
  // Whether the very line is on standard output, from line index `from` of
  // all the lines on.
  bool HasLine(const std::string& line, size_t from) {
    Collect(0);
    for (size_t i = from; i < out_.size(); ++i)
      if (out_[i] == line) return true;
    return false;
  }
  size_t OutputLines() {
    Collect(0);
    return out_.size();
  }

 private:
  static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
  std::optional<std::string> WaitOutput(const std::function<bool(const std::string&)>& pred, const std::string& what,
                                        size_t from, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Collect(10);
      for (size_t i = from; i < out_.size(); ++i)
        if (pred(out_[i])) return out_[i];
      if (process_.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "no line \"" << what << "\"\nstderr: " << err_;
        return std::nullopt;
      }
    }
  }
  void Collect(int waitMs) {
    if (waitMs > 0 && process_.state() != QProcess::NotRunning) process_.waitForReadyRead(waitMs);
    const size_t before = out_.size();
    zolvane::net::testing::AppendOutputLines(process_.readAllStandardOutput(), partial_, out_);
    err_ += process_.readAllStandardError().toStdString();
    for (size_t i = before; i < out_.size(); ++i)
      if (out_[i].rfind("STATE ", 0) == 0) lines_.push_back(out_[i]);
  }
  const THome& home_;
  QProcess process_;
  bool started_ = false;
  std::string partial_, err_;
  std::vector<std::string> lines_;
  std::vector<std::string> out_;
};

// The centre of a button of the state.
inline std::optional<std::pair<int, int>> ButtonCentre(const TState& s, const std::string& name) {
  const auto buttons = s.Buttons();
  auto it = buttons.find(name);
  if (it == buttons.end()) return std::nullopt;
  return std::pair{it->second.X + it->second.W / 2, it->second.Y + it->second.H / 2};
}

// A program found on the PATH, or empty.
inline std::string Tool(const char* name) { return QStandardPaths::findExecutable(name).toStdString(); }

// An X server of its own, 800 x 600 in 24 bits, with input and screenshots.
class TXServer {
 public:
  TXServer() {
    EnsureCoreApp();
    if (Tool("Xvfb").empty()) return;
    // The server picks a free display and says which on its output.
    server_.start(QString::fromStdString(Tool("Xvfb")),
                  {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"});
    if (!server_.waitForStarted(5000)) return;
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      server_.waitForReadyRead(100);
      out += server_.readAllStandardOutput().toStdString();
    }
    if (out.find('\n') != std::string::npos) display_ = ":" + out.substr(0, out.find('\n'));
  }
  ~TXServer() {
    for (QProcess* p : clients_) {
      p->kill();
      p->waitForFinished(2000);
      delete p;
    }
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(3000)) server_.kill();
      server_.waitForFinished(2000);
    }
  }
  const std::string& Display() const { return display_; }

  // Runs an X client to its end; its standard output.
  std::string Run(const std::string& tool, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(Tool(tool.c_str())), args);
    p.waitForFinished(timeoutMs);
    return p.readAllStandardOutput().toStdString();
  }
  // Starts an X client that stays (another program's window).
  void Start(const std::string& tool, const QStringList& args) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    p->setProcessEnvironment(env);
    p->start(QString::fromStdString(Tool(tool.c_str())), args);
    p->waitForStarted(5000);
    clients_.push_back(p);
  }
  void Xdo(const QStringList& args) { Run("xdotool", args); }
  void Click(int x, int y) {
    Xdo({"mousemove", QString::number(x), QString::number(y)});
    Xdo({"click", "1"});
  }
  void Key(const std::string& key) { Xdo({"key", QString::fromStdString(key)}); }
  void Type(const std::string& text) { Xdo({"type", "--delay", "20", QString::fromStdString(text)}); }
  // The first window whose name holds the text ("" for none).
  std::string FindWindow(const std::string& name) {
    std::string out = Run("xdotool", {"search", "--name", QString::fromStdString(name)});
    const size_t nl = out.find('\n');
    return nl == std::string::npos ? out : out.substr(0, nl);
  }
  QImage Screenshot() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(Tool("import")), {"-window", "root", "png:-"});
    p.waitForFinished(10000);
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
  }

 private:
  QProcess server_;
  std::string display_;
  std::vector<QProcess*> clients_;
};

}  // namespace zolvane::test

namespace zolvane::test {

// Moves through the program with its own commands (no X server needed).
inline std::optional<TState> AtSplash(TGame& g) {
  return g.WaitState([](const TState& s) { return s.Is("intro", "4"); });
}
inline std::optional<TState> AtStartMenu(TGame& g) {
  return g.WaitState([](const TState& s) { return s.Idle() && s.Is("stack", "startscene,startmenuscene"); });
}
inline std::optional<TState> PastSplash(TGame& g) {
  if (!AtSplash(g)) return std::nullopt;
  g.Send("key Space");
  return AtStartMenu(g);
}
inline bool Press(TGame& g, const TState& s, const std::string& button) {
  const auto c = ButtonCentre(s, button);
  if (!c) {
    ADD_FAILURE() << "no button " << button << " in " << s.Line;
    return false;
  }
  g.Send("click " + std::to_string(c->first) + " " + std::to_string(c->second));
  return true;
}
inline std::optional<TState> AfterPress(TGame& g, const TState& s, const std::string& button,
                                        const std::function<bool(const TState&)>& then) {
  const size_t n = g.Lines();
  if (!Press(g, s, button)) return std::nullopt;
  return g.WaitState([&](const TState& t) { return t.Idle() && then(t); }, 15000, n);
}
inline bool TopIs(const TState& s, const std::string& scene) { return s.Top() == scene; }

// What changes when the game has taken a player's move.
inline std::string Moment(const TState& s) {
  std::string out;
  for (const char* k : {"stack", "deal", "phase", "click", "choice", "discard", "decision", "settle", "done", "wait",
                        "cards", "form", "menu", "running"})
    out += s[k] + "|";
  return out;
}

// Where a player clicks on the screen the state shows: every form and the
// sheet are answered with their first button, the player passes in the
// auction, whists when asked, plays open as the lone whister, leaves the
// offer dialog, plays the first card it may and clicks the table when a
// click is awaited. Nothing when the screen asks nothing.
inline std::optional<std::pair<int, int>> PlayersMove(const TState& s) {
  static const std::map<std::string, std::string> kAnswers = {
      {"pylascene", "pylaok"},      {"torg1scene", "torg1pass"},     {"visttorgscene", "visttorgvist"},
      {"opentorgscene", "openbut"}, {"endtorgscene", "endtorggame"}, {"myscene", "nomy"}};
  const std::string top = s.Top();
  std::string button;
  if (top.find("form") != std::string::npos) button = s.Buttons().count("modalbut0") ? "modalbut0" : "modalbut2";
  else if (const auto it = kAnswers.find(top); it != kAnswers.end()) button = it->second;
  if (!button.empty()) {
    const auto at = ButtonCentre(s, button);
    if (!at) ADD_FAILURE() << "no button " << button << " in " << s.Line;
    return at;
  }
  const auto cards = s.Cards();
  if (!cards.empty()) return cards.front().second;
  if (s.Is("click", "1")) return std::pair{20, 300};  // anywhere on the table
  return std::nullopt;
}

// From the start menu: a new member joins the club and logs in, and the
// first opponent is chosen; the chooser shows the second.
inline std::optional<TState> ToTheSecondOpponent(TGame& g, const TState& menu, const std::string& name = "IVAN") {
  auto s = AfterPress(g, menu, "startbut0", [](const TState& t) { return TopIs(t, "enterscene"); });
  if (!s) return s;
  g.Send("type " + name);
  g.Send("key Tab");
  g.Send("type pw12");
  g.Send("key Return");
  s = g.WaitState([](const TState& t) { return t.Idle() && TopIs(t, "smallform"); });
  if (!s) return s;
  s = AfterPress(g, *s, "modalbut2", [](const TState& t) { return t.Is("stack", "startscene,startmenuscene"); });
  if (!s) return s;
  s = AfterPress(g, *s, "startbut1", [](const TState& t) { return TopIs(t, "smallform"); });
  if (!s) return s;
  s = AfterPress(g, *s, "modalbut0", [](const TState& t) { return t.Is("stack", "choosescene"); });
  if (!s) return s;
  return AfterPress(g, *s, "chok", [](const TState& t) { return t.Is("stack", "choosescene") && t.Is("page", "2"); });
}
// The same, and the second opponent chosen: the pool begins.
inline std::optional<TState> ToAPool(TGame& g, const TState& menu, const std::string& name = "IVAN") {
  const std::optional<TState> s = ToTheSecondOpponent(g, menu, name);
  if (!s) return s;
  return AfterPress(g, *s, "chok", [](const TState& t) { return t.Is("running", "1"); });
}

// ---- The network road, driven through the set-up dialog's own controls
// (the program's --autopilot, net/autopilot.h) ----

// A network installation, its diagnostic log in the home.
inline TGame::TLaunch NetworkLaunch(const THome& home, const std::string& port = "0") {
  TGame::TLaunch launch;
  launch.Args = {"--autopilot", "--net-bind", "127.0.0.1", "--net-port", port};
  launch.Env["ZOLVANE_LOG"] = (home.Root() / "log.txt").string();
  return launch;
}
inline std::string LogOf(const THome& home) {
  std::ifstream in(home.Root() / "log.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Hosts a session and waits in its lobby; the port it listens on.
inline std::optional<std::string> HostASession(TGame& g, const std::string& name = "Host") {
  if (!g.WaitLine("PAGE 0")) return std::nullopt;
  for (const std::string& c : {"name " + name, std::string("role host"), std::string("next")}) g.Send(c);
  if (!g.WaitLine("PAGE 2")) return std::nullopt;
  const std::optional<std::string> port = g.WaitLineStarting("PORT ");
  return port ? std::optional<std::string>(port->substr(5)) : std::nullopt;
}
// Joins the host's session "<host>&Company" and waits in its lobby.
inline bool JoinTheSession(TGame& g, const std::string& name, const std::string& host = "Host") {
  if (!g.WaitLine("PAGE 0")) return false;
  for (const std::string& c :
       {"name " + name, std::string("role client"), std::string("next"), std::string("ip2 127.0.0.1"),
        std::string("refresh"), "select " + host + "&Company", std::string("next")})
    g.Send(c);
  return g.WaitLine("PAGE 2");
}
// The host starts the game from its lobby; true once the program says the
// game has started.
inline bool StartTheGame(TGame& host) {
  host.Send("next");
  return host.WaitLine("STARTED", 0, 30000);
}

inline std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zolvane::test
