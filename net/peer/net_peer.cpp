// A command-line peer for the network tests: it hosts, joins, lists or
// speaks raw bytes to a host, takes commands line by line on its standard
// input and prints what happens, one line per event, on its standard output.
//
//   net_peer host [--port N] [--bind A] [--session S] [--name N] [--max N]
//                 [--handshake-ms N] [--idle-ms N] [--keepalive-ms N]
//                 [--frames-per-s N] [--bytes-per-s N]
//   net_peer join --port N [--addr A] [--session S] [--name N] [--idle-ms N]
//                 [--keepalive-ms N] [--connect-ms N]
//   net_peer list --port N [--addr A] [--timeout-ms N]
//   net_peer raw  --port N [--addr A]
//
// Printed: PORT n, OPENED local host present, JOINED id name, LEFT id name,
// MSG from name hex, CLOSED reason [refusal], DIAG text, SESSION name players
// max joinable, LISTED n; raw: CONNECTED, FRAME type hex, CLOSED.
//
// Commands (hex "-" is empty): send <to> <hex>, burst <to> <count> <hex>
// (to: all, host, self, a decimal id or @name), lobby open|closed,
// expel <to>, players, hold on|off, close, quit, echo <text>, sleep <ms>.
// Raw: bytes <hex>, frame <type> <hex>, join <session> <name>,
// data <to-id> <hex>, len <u32> <hex>, random <count> <seed>,
// flood <count> <hex>, drip <ms> <hex>, connections <n> [hold], close.
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/peer/peer_hex.h"
#include "net/protocol.h"
#include "net/session.h"

using namespace zolvane::net;

namespace {

// Flushed after each line because standard output into a pipe is buffered in blocks, and a test
// waiting for an event would not see it in time. Written by length, so a zero byte in a name does
// not cut the line.
void Out(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Takes name and value pairs after the mode word, so argv[2] is the first name. A last word
// without a partner is left out, a repeated option keeps its last value, and a name nobody looks
// up has no effect.
std::map<std::string, std::string> Options(int argc, char** argv) {
  std::map<std::string, std::string> o;
  for (int i = 2; i + 1 < argc; i += 2) o[argv[i]] = argv[i + 1];
  return o;
}

// A value that is given must start with a number that fits an int, since std::stoi throws
// otherwise; the default is used just when the option is absent.
int Int(const std::map<std::string, std::string>& o, const std::string& key, int def) {
  auto it = o.find(key);
  return it == o.end() ? def : std::stoi(it->second);
}

std::string Str(const std::map<std::string, std::string>& o, const std::string& key, const std::string& def) {
  auto it = o.find(key);
  return it == o.end() ? def : it->second;
}

// Reads standard input line by line from the event loop and hands each line
// to the peer, holding the rest while a "sleep" runs.
class TCommands : public QObject {
 public:
  // The notifier fires from the event loop, so the application object must exist before this is
  // built, and no line is read until exec runs.
  explicit TCommands(std::function<void(const std::string&)> run) : run_(std::move(run)) {
    notifier_ = new QSocketNotifier(0, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
  }
  std::function<void()> OnEnd;

  // Holds back command lines without blocking: the event loop goes on, so network events are still
  // handled and printed during the pause. When the timer fires, the lines that queued up meanwhile
  // are run.
  void Sleep(int ms) {
    sleeping_ = true;
    QTimer::singleShot(ms, this, [this] {
      sleeping_ = false;
      RunLines();
    });
  }

 private:
  void ReadInput() {
    char buf[4096];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) {
      // At the end of input the descriptor stays readable, so an enabled notifier would fire again
      // and again.
      notifier_->setEnabled(false);
      ended_ = true;
      RunLines();
      return;
    }
    // One read may bring several lines or part of one. Whole lines move to the queue, and an
    // unfinished tail stays in pending_ until a later read brings its newline.
    pending_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
      lines_.push_back(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    RunLines();
  }
  void RunLines() {
    // The flag is tested before each line because the line just run may itself be a sleep. With
    // "sleep 50" and "echo a" queued, the first sets sleeping_, the loop stops, and the echo waits
    // for the timer. The line leaves the queue before it runs, so it is not run twice.
    while (!sleeping_ && !lines_.empty()) {
      std::string line = lines_.front();
      lines_.pop_front();
      run_(line);
    }
    // The end is reported once the input has ended, the queue is empty and no sleep is running, so
    // commands piped in ahead are all carried out first. OnEnd is cleared before the call, which
    // keeps it to one call even if RunLines is entered again.
    if (!sleeping_ && lines_.empty() && ended_ && OnEnd) {
      auto end = std::move(OnEnd);
      OnEnd = nullptr;
      end();
    }
  }

  std::function<void(const std::string&)> run_;
  QSocketNotifier* notifier_;
  std::string pending_;
  std::deque<std::string> lines_;
  bool sleeping_ = false;
  bool ended_ = false;
};

// The delay is a timer on the event loop, so the caller returns at once and the loop can still
// write out socket data. It needs a running loop to take effect.
void ExitSoon(int code) {
  // Let the last frames leave the process first.
  QTimer::singleShot(150, [code] { QCoreApplication::exit(code); });
}

// ---- host and join ---------------------------------------------------------

class TSessionPeer {
 public:
  TSessionPeer() : commands_([this](const std::string& l) { Run(l); }) {
    session_.SetEventHandler([this](const TNetEvent& e) { OnEvent(e); });
    session_.SetDiagnostic([](std::string_view d) { Out("DIAG " + std::string(d)); });
    commands_.OnEnd = [this] {
      session_.Close();
      ExitSoon(0);
    };
  }

  bool Host(const std::map<std::string, std::string>& o) {
    THostOptions h;
    // Limits and times that are not given keep the values THostOptions starts with, so the peer
    // follows the session's own defaults.
    h.Port = static_cast<uint16_t>(Int(o, "--port", kDefaultPort));
    h.BindAddress = Str(o, "--bind", "127.0.0.1");
    h.MaxPlayers = Int(o, "--max", kMaxPlayers);
    h.HandshakeTimeoutMs = Int(o, "--handshake-ms", h.HandshakeTimeoutMs);
    h.IdleTimeoutMs = Int(o, "--idle-ms", h.IdleTimeoutMs);
    h.KeepAliveMs = Int(o, "--keepalive-ms", h.KeepAliveMs);
    h.MaxFramesPerSecond = Int(o, "--frames-per-s", static_cast<int>(h.MaxFramesPerSecond));
    h.MaxBytesPerSecond = Int(o, "--bytes-per-s", static_cast<int>(h.MaxBytesPerSecond));
    std::string name = Str(o, "--name", "Host");
    std::string error;
    // The default session name is built from the player name: "Host" gives "Host&Company", which
    // is also what Join asks for by default. A host with another --name therefore needs a matching
    // --session on the joining side.
    if (!session_.Host(h, Str(o, "--session", name + "&Company"), name, &error)) {
      Out("ERROR " + error);
      return false;
    }
    // Asked of the session and not copied from the option, so the line tells a test which port to
    // join.
    Out("PORT " + std::to_string(session_.Port()));
    return true;
  }

  bool Join(const std::map<std::string, std::string>& o) {
    TJoinOptions j;
    j.Address = Str(o, "--addr", "127.0.0.1");
    j.Port = static_cast<uint16_t>(Int(o, "--port", kDefaultPort));
    j.IdleTimeoutMs = Int(o, "--idle-ms", j.IdleTimeoutMs);
    j.KeepAliveMs = Int(o, "--keepalive-ms", j.KeepAliveMs);
    j.ConnectTimeoutMs = Int(o, "--connect-ms", j.ConnectTimeoutMs);
    std::string name = Str(o, "--name", "Guest");
    // Success prints nothing here; what becomes of the attempt is printed from OnEvent once the
    // loop runs.
    if (!session_.Join(j, Str(o, "--session", "Host&Company"), name)) {
      Out("ERROR bad address");
      return false;
    }
    return true;
  }

 private:
  void OnEvent(const TNetEvent& e) {
    switch (e.Kind) {
      case TNetEventKind::Opened:
        Out("OPENED " + std::to_string(session_.LocalId()) + " " + std::to_string(session_.HostId()) + " " +
            std::to_string(e.Present.size()));
        break;
      case TNetEventKind::PlayerJoined: Out("JOINED " + std::to_string(e.Player.Id) + " " + e.Player.Name); break;
      case TNetEventKind::PlayerLeft: Out("LEFT " + std::to_string(e.Player.Id) + " " + e.Player.Name); break;
      case TNetEventKind::Message:
        Out("MSG " + std::to_string(e.Player.Id) + " " + e.Player.Name + " " + Hex(e.Data));
        break;
      case TNetEventKind::Closed: {
        std::string line = std::string("CLOSED ") + CloseReasonName(e.Reason);
        if (e.Reason == TCloseReason::JoinRefused) line += std::string(" ") + RefusalName(e.Refusal);
        Out(line);
        // The exit code tells a test how the session ended: 0 when the host closed it or expelled
        // this player, 3 when the join was refused, 4 for any other reason.
        int code = e.Reason == TCloseReason::HostClosed || e.Reason == TCloseReason::Expelled ? 0
                   : e.Reason == TCloseReason::JoinRefused                                    ? 3
                                                                                              : 4;
        ExitSoon(code);
        break;
      }
    }
  }

  // Keywords are tried first, then @name, then a decimal id. With two players of the same name the
  // first in the list is taken. Any other text must start with a number, since std::stoul throws
  // on it otherwise.
  PlayerId Target(const std::string& t) const {
    if (t == "all") return kAllPlayers;
    if (t == "host") return session_.HostId();
    if (t == "self") return session_.LocalId();
    if (!t.empty() && t[0] == '@') {
      for (const TNetPlayer& p : session_.Players())
        if (p.Name == t.substr(1)) return p.Id;
      // An unmatched name still yields an id, the largest one, so the command goes on to the
      // session instead of stopping here.
      return 0xFFFFFFFFu;
    }
    return static_cast<PlayerId>(std::stoul(t));
  }

  // Most commands are matched by word and by number of words, so "send all" without its hex ends
  // as BADCOMMAND. Splitting at white space also means that a player whose name holds a space has
  // to be addressed by id.
  void Run(const std::string& line) {
    std::vector<std::string> w = Words(line);
    if (w.empty()) return;
    const std::string& c = w[0];
    if (c == "send" && w.size() == 3) {
      if (!session_.SendTo(Target(w[1]), Unhex(w[2]))) Out("SENDFAIL");
    } else if (c == "burst" && w.size() == 4) {
      std::string payload = Unhex(w[3]);
      PlayerId to = Target(w[1]);
      // The payload is decoded once and sent in one go, without returning to the event loop
      // between messages. Unlike send, the results are not reported.
      for (int i = 0, n = std::stoi(w[2]); i < n; ++i) session_.SendTo(to, payload);
    } else if (c == "lobby" && w.size() == 2) {
      session_.SetLobbyOpen(w[1] == "open");
    } else if (c == "expel" && w.size() == 2) {
      session_.Expel(Target(w[1]));
    } else if (c == "players") {
      for (const TNetPlayer& p : session_.Players()) Out("PLAYER " + std::to_string(p.Id) + " " + p.Name);
      Out("PLAYERS " + std::to_string(session_.Players().size()));
    } else if (c == "hold" && w.size() == 2) {
      session_.HoldEvents(w[1] == "on");
    } else if (c == "close") {
      session_.Close();
      Out("BYE");
      ExitSoon(0);
    } else if (c == "quit") {
      // Ends the process on the spot, with no session close, no destructors and no delay, so the
      // other side sees the connection drop as it would after a crash. The close command is the
      // orderly way out.
      std::_Exit(0);
    } else if (c == "echo") {
      // Cut from the line itself, not from the words, so the spacing inside the text survives; 5
      // is the length of "echo" and one space.
      Out(line.size() > 5 ? line.substr(5) : "");
    } else if (c == "sleep" && w.size() == 2) {
      commands_.Sleep(std::stoi(w[1]));
    } else {
      Out("BADCOMMAND " + line);
    }
  }

  // Declared before commands_, so it is built first and destroyed last, and the command handler
  // has a session for as long as it exists.
  TNetSession session_;
  TCommands commands_;
};

// ---- raw bytes -------------------------------------------------------------

class TRawPeer {
 public:
  // The address must already have parsed, because the result is dereferenced unchecked; main tests
  // it first. commands_ is built before the socket, which works because commands run from the
  // event loop, after this constructor is done.
  TRawPeer(const std::string& addr, uint16_t port)
      : address_(*ParseIPv4(addr)), port_(port), commands_([this](const std::string& l) { Run(l); }) {
    connect_ = std::make_unique<QTcpSocket>();
    QObject::connect(connect_.get(), &QTcpSocket::connected, [] { Out("CONNECTED"); });
    QObject::connect(connect_.get(), &QTcpSocket::readyRead, [this] { Read(); });
    QObject::connect(connect_.get(), &QTcpSocket::disconnected, [this] { Gone(); });
    // A connection attempt that fails reports an error without a disconnect, while a lost
    // connection may report both. Both lead to Gone, which prints CLOSED once.
    QObject::connect(connect_.get(), &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) { Gone(); });
    connect_->connectToHost(QHostAddress(address_), port_);
    commands_.OnEnd = [] { ExitSoon(0); };
  }

 private:
  QTcpSocket& S() { return *connect_; }

  // Bytes written before the connection stands, or after it is gone, are dropped without a
  // message, so a script should wait for CONNECTED.
  void Write(const std::string& bytes) {
    if (S().state() == QAbstractSocket::ConnectedState) S().write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  void Read() {
    QByteArray b = S().readAll();
    // A read follows the stream and not the frames, so the bytes go through reader_, which is kept
    // between reads, and the loop prints each frame that is complete by now.
    reader_.Feed(b.constData(), static_cast<size_t>(b.size()));
    TFrameView f;
    while (reader_.Next(f) == TFrameReader::TStatus::Frame) Out("FRAME " + std::to_string(f.Type) + " " + Hex(f.Body));
  }

  void Gone() {
    if (gone_) return;
    // Data that came in just before the end is read first, so its FRAME lines stand before CLOSED.
    Read();
    gone_ = true;
    Out("CLOSED");
  }

  void Run(const std::string& line) {
    std::vector<std::string> w = Words(line);
    if (w.empty()) return;
    const std::string& c = w[0];
    if (c == "bytes" && w.size() == 2) {
      Write(Unhex(w[1]));
    } else if (c == "frame" && w.size() == 3) {
      // The type number is cast without a range check, so a test can send types the protocol does
      // not define.
      Write(EncodeFrame(static_cast<TFrameType>(std::stoi(w[1])), Unhex(w[2])));
    } else if (c == "join" && w.size() == 3) {
      Write(EncodeJoinRequest(w[1], w[2]));
    } else if (c == "data" && w.size() == 3) {
      Write(EncodeDataUp(static_cast<PlayerId>(std::stoul(w[1])), Unhex(w[2])));
    } else if (c == "len" && w.size() == 3) {
      uint32_t n = static_cast<uint32_t>(std::stoul(w[1]));
      std::string head(4, '\0');
      // The length goes out lowest byte first and need not match what follows: "len 1000 00" sends
      // e8 03 00 00 and then a single byte.
      for (int i = 0; i < 4; ++i) head[i] = static_cast<char>(n >> (8 * i));
      Write(head + Unhex(w[2]));
    } else if (c == "random" && w.size() == 3) {
      // The same count and seed give the same bytes on each run, so a failing case can be
      // repeated.
      std::mt19937 gen(static_cast<uint32_t>(std::stoul(w[2])));
      std::string bytes(std::stoul(w[1]), '\0');
      for (char& b : bytes) b = static_cast<char>(gen());
      Write(bytes);
    } else if (c == "flood" && w.size() == 3) {
      std::string one = Unhex(w[2]);
      std::string all;
      for (int i = 0, n = std::stoi(w[1]); i < n; ++i) all += one;
      Write(all);
    } else if (c == "drip" && w.size() == 3) {
      drip_ = Unhex(w[2]);
      // Sends one byte a tick: "drip 100 010203" writes at about 100, 200 and 300 ms, and the tick
      // after that finds drip_ empty and stops the timer. The socket owns the timer, so it goes
      // when the socket does.
      auto* t = new QTimer(connect_.get());
      QObject::connect(t, &QTimer::timeout, [this, t] {
        if (drip_.empty() || gone_) {
          t->stop();
          return;
        }
        Write(drip_.substr(0, 1));
        drip_.erase(0, 1);
      });
      t->start(std::stoi(w[1]));
    } else if (c == "connections" && w.size() >= 2) {
      Churn(std::stoi(w[1]), w.size() == 3 && w[2] == "hold");
    } else if (c == "close") {
      // Unlike a normal disconnect, abort discards data still waiting to be written.
      S().abort();
      Out("BYE");
      ExitSoon(0);
    } else if (c == "echo") {
      Out(line.size() > 5 ? line.substr(5) : "");
    } else if (c == "sleep" && w.size() == 2) {
      commands_.Sleep(std::stoi(w[1]));
    } else {
      Out("BADCOMMAND " + line);
    }
  }

  // Opens n connections one after another; each is closed as soon as it
  // stands, or kept when held.
  void Churn(int n, bool hold) {
    if (n <= 0) {
      // Counts the sockets opened since the start, failed ones too: "connections 3" prints CHURNED
      // 3, and "connections 2 hold" after it prints HELD 5.
      Out(std::string(hold ? "HELD " : "CHURNED ") + std::to_string(extra_.size()));
      return;
    }
    auto* s = new QTcpSocket();
    // Kept in extra_ even when it is closed at once, because next runs inside this socket's own
    // signal, where deleting it would be wrong.
    extra_.emplace_back(s);
    auto next = [this, s, n, hold] {
      // Signals are cut first, so a later error on a held socket cannot start the chain a second
      // time.
      s->disconnect();
      if (!hold) s->abort();
      Churn(n - 1, hold);
    };
    QObject::connect(s, &QTcpSocket::connected, next);
    QObject::connect(s, &QTcpSocket::errorOccurred, next);
    s->connectToHost(QHostAddress(address_), port_);
  }

  uint32_t address_;
  uint16_t port_;
  std::unique_ptr<QTcpSocket> connect_;
  std::vector<std::unique_ptr<QTcpSocket>> extra_;
  TFrameReader reader_;
  std::string drip_;
  bool gone_ = false;
  TCommands commands_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    Out("ERROR usage: net_peer host|join|list|raw [options]");
    return 2;
  }
  std::string mode = argv[1];
  auto o = Options(argc, argv);
  if (mode == "list") {
    // The list comes back finished, so this mode ends without running the event loop.
    std::vector<TSessionInfo> list =
        ListSessions(Str(o, "--addr", "127.0.0.1"), static_cast<uint16_t>(Int(o, "--port", kDefaultPort)),
                     Int(o, "--timeout-ms", 3000));
    for (const TSessionInfo& s : list)
      Out("SESSION " + s.Name + " " + std::to_string(s.Players) + " " + std::to_string(s.MaxPlayers) + " " +
          (s.Joinable ? "1" : "0"));
    Out("LISTED " + std::to_string(list.size()));
    return 0;
  }
  if (mode == "raw") {
    std::string addr = Str(o, "--addr", "127.0.0.1");
    if (!ParseIPv4(addr)) {
      Out("ERROR bad address");
      return 2;
    }
    TRawPeer raw(addr, static_cast<uint16_t>(Int(o, "--port", kDefaultPort)));
    return app.exec();
  }
  // Built after app and destroyed before it, as its notifier and timers need the application
  // object. Host or Join runs before exec, so even the first piped command finds the session
  // already set up.
  TSessionPeer peer;
  if (mode == "host") {
    if (!peer.Host(o)) return 5;
  } else if (mode == "join") {
    if (!peer.Join(o)) return 2;
  } else {
    Out("ERROR unknown mode " + mode);
    return 2;
  }
  return app.exec();
}
