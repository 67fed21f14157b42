#include "ui/net_startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <string>

#include "base/cp1251.h"
#include "game/net_kinds.h"
#include "game/net_sender.h"
#include "media/media_log.h"
#include "media/res_archive.h"
#include "net/autopilot.h"
#include "net/lobby_messages.h"
#include "net/lobby_settings.h"
#include "net/net_form.h"
#include "net/net_game.h"
#include "ui/commands.h"
#include "ui/game_app.h"
#include "ui/main_window.h"
#include "ui/test_driver.h"

namespace zolvane {
namespace {

struct TNetArgs {
  uint16_t Port = net::kDefaultPort;
  std::string Bind;
  bool Autopilot = false;
  bool ReportState = false;
};

TNetArgs ParseArgs() {
  TNetArgs a;
  a.Port = net::NetPortSetting();
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == "--autopilot") a.Autopilot = true;
    if (args[i] == "--report-state") a.ReportState = true;
    if (i + 1 >= args.size()) continue;
    if (args[i] == "--net-port") {
      bool ok = false;
      const int port = args[i + 1].toInt(&ok);
      if (ok && port >= 0 && port < 65536) a.Port = static_cast<uint16_t>(port);
    } else if (args[i] == "--net-bind") {
      a.Bind = args[i + 1].toStdString();
    }
  }
  return a;
}

// A picture of the open picture archive for the dialog.
QImage DialogPicture(const media::TResArchive& res, std::string_view name) {
  try {
    const int index = res.FindResEntry(media::LowerResName(name));
    if (index < 0) return {};
    const std::string bytes = res.ReadResEntry(index);
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
  } catch (const std::exception&) {
    return {};
  }
}

std::string Digits(const uint8_t* bytes, int n, const char* sep = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? sep : std::string()) + std::to_string(bytes[i]);
  return s;
}

// The game as the lobby left it on this machine, in one line (tests).
std::string GameLine(const GameContext& ctx, const net::TSessionNetPort& port) {
  std::string names;
  for (int s = 0; s < 3; ++s) names += (s ? "|" : "") + RecordNameUtf8(ctx.Pool.SeatRecords[s]);
  return std::string("GAME ") + (ctx.Flags.IsNetClient ? "client" : "host") +
         " options=" + Digits(ctx.Options.Options, 10) + " pool=" + std::to_string(ctx.Pool.PoolSize) +
         " kinds=" + Digits(ctx.Seats.SeatKind, 3, ",") + " chars=" + Digits(ctx.Seats.SeatCharacter, 3, ",") +
         " players=" + std::to_string(port.SeatPlayers[0]) + "," + std::to_string(port.SeatPlayers[1]) + "," +
         std::to_string(port.SeatPlayers[2]) + " names=" + names;
}

}  // namespace

bool NetworkRunChosen() { return net::MultiplaySet(); }

int RunNetworkGame(TGameApp& app) {
  const TNetArgs args = ParseArgs();
  GameContext& ctx = app.Game();
  media::TMediaContext& media = app.Media();

  // The create handler and the game's data come before the dialog: an
  // installation that cannot play ends here, as single play does at its
  // start, before a host gathers players for a game it cannot start or a
  // client takes a seat it cannot play. The dialog's pictures come from the
  // picture archive, left open by this while the dialog runs.
  try {
    app.FormCreate();
    app.LoadEngineData();
  } catch (const StartupError& e) {
    app.FailStartup(e);
    return e.Status();
  }

  net::TNetSession session;
  session.SetDiagnostic([](std::string_view line) { media::Log("Net: " + std::string(line)); });
  net::TSessionNetPort port(ctx, session, [&ctx](int32_t kind, char seat) {
    std::optional<std::vector<uint8_t>> m = BuildGameMessage(ctx, kind, seat);
    return m ? std::string(m->begin(), m->end()) : std::string();
  });
  std::function<void(const net::TNetEvent&)> gameEvents;
  TNetworkGame handOver{session, port, gameEvents};
  // The program's ordered end never comes back here: it ends the process
  // from wherever it is called, also from deep inside the game's waits. So
  // what must be given back on every way out is handed to it through
  // LeaveNetworkGame: until the game takes over the session's close (the
  // lobby sees this player leave), then the game's leave. The scope guards
  // below only undo wiring that ends with the process anyway; this hook
  // goes before the session does.
  app.LeaveNetworkGame = [&session] { session.Close(); };
  struct TForget {
    TGameApp& App;
    ~TForget() { App.LeaveNetworkGame = nullptr; }
  } forget{app};

  net::TNetFormOptions options;
  options.Picture = [&media](std::string_view name) { return DialogPicture(media.Res, name); };
  options.PhotoFolder = media.Res.PhotoFolder();
  options.Port = args.Port;
  options.BindAddress = args.Bind;
  options.Diagnostic = [](std::string_view line) { media::Log("Net: " + std::string(line)); };
  net::TNetForm form(session, options);
  form.setWindowTitle(GameCaption());

  // The session's events: the dialog first; once the lobby is closed, the
  // game's dispatch.
  session.SetEventHandler([&](const net::TNetEvent& e) {
    app.Guard().Run("Network event", [&] {
      form.DXPlayEvent(e);
      if (form.LobbyActive) return;
      if (handOver.GameEvents) handOver.GameEvents(e);
    });
  });

  // The handler goes before the dialog does.
  struct TUnhook {
    net::TNetSession& Session;
    ~TUnhook() {
      Session.SetEventHandler([](const net::TNetEvent&) {});
    }
  } unhook{session};

  // The game's state report outlives the dialog's driver, which hands it
  // the commands of standard input once the dialog is gone.
  std::unique_ptr<TTestDriver> driver;
  std::unique_ptr<net::TNetFormAutopilot> autopilot;
  if (args.Autopilot) autopilot = std::make_unique<net::TNetFormAutopilot>(form);

  // The dialog closing is not the program's end: the game's window comes.
  const bool quitOnClose = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  form.LobbyActive = true;
  const int result = form.exec();
  media.Res.CloseResFile();
  if (autopilot) {
    autopilot->Detach();
    net::TNetFormAutopilot::Print("RESULT " + std::to_string(result));
  }
  if (result != 1) {
    session.Close();
    return 0;
  }
  form.LobbyActive = false;
  const bool host = form.Hosting();
  ctx.Flags.NetGame = 1;
  ctx.Flags.IsGameHost = host ? 1 : 0;
  ctx.Flags.IsNetClient = host ? 0 : 1;
  ctx.Net = &port;

  // The rest of the game's start-up (media, sounds, the window); the
  // lobby's outcome comes after it, so that nothing read at start-up
  // overrides what the players agreed. A failure ends the program as in
  // single play, the session closed on the way.
  try {
    app.Start();
  } catch (const StartupError& e) {
    app.FailStartup(e);
    return e.Status();
  }
  QApplication::setQuitOnLastWindowClosed(quitOnClose);
  if (args.ReportState) {
    driver = std::make_unique<TTestDriver>(app, !autopilot);
    if (autopilot) autopilot->Afterwards = [&driver](const std::string& line) { return driver->Command(line); };
  }
  form.Synchronize(ctx, port.SeatPlayers);
  ctx.Flags.GameReady = 1;
  if (host) {
    // Clients still in their lobby do not take these; they learn the same
    // from their own dialogs.
    port.BroadcastGameMessage(kMsgHostHello);
    port.BroadcastGameMessage(kMsgSeatInfo);
  }
  // From here the game's own network door and dispatch take over: every
  // game message is read, checked and acted on, the host's waits end when a
  // player leaves, and the deferred actions run on their timer.
  net::TNetGame game(ctx, session, host ? net::TNetGame::TRole::Host : net::TNetGame::TRole::Client);
  game.SetGuard(&app.Guard());
  for (int s = 0; s < 3; ++s) game.SetSeatPlayer(SeatLetter(s), port.SeatPlayers[s]);
  game.CloseRequested = [&app] { app.Window().close(); };
  gameEvents = [&game](const net::TNetEvent& e) { game.HandleEvent(e); };
  // What the session heard since the dialog's start (held there, so that
  // nothing reached a lobby that was over or a game not yet there) comes
  // to the game now, from its first wait on.
  session.HoldEvents(false);
  app.Screen().Commands().HostPoolLoop = [&game] { game.PlayPools(); };
  if (driver) driver->QueuedActions = [&game] { return game.Dispatch().QueuedActions(); };
  struct TLeave {
    net::TNetGame& Game;
    TGameApp& App;
    std::function<void(const net::TNetEvent&)>& Events;
    TTestDriver* Driver;
    ~TLeave() {
      App.LeaveNetworkGame = nullptr;
      App.Screen().Commands().HostPoolLoop = nullptr;
      if (Driver) Driver->QueuedActions = nullptr;
      Game.Leave();
      Events = nullptr;
    }
  } leave{game, app, gameEvents, driver.get()};
  // Every other way out (a signal, a failure) tells the others too.
  app.LeaveNetworkGame = [&game] { game.Leave(); };
  // Closing the window ends this player's game first: the others are told,
  // and every wait of the game below unwinds.
  // A form still asking (the notice that a player left) takes the close as
  // its Escape.
  struct TCloseWatch : QObject {
    net::TNetGame& Game;
    TScreen& Screen;
    TCloseWatch(net::TNetGame& g, TScreen& s) : Game(g), Screen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::Close) return false;
      Game.Leave();
      Screen.AnswerOpenForm();
      return false;
    }
  } closeWatch{game, app.Screen()};
  app.Window().installEventFilter(&closeWatch);

  if (host && !game.StartHost()) {
    if (autopilot) net::TNetFormAutopilot::Print("ABORTED");
    return 0;
  }
  if (autopilot) net::TNetFormAutopilot::Print(GameLine(ctx, port));
  if (!host) game.StartClient();
  if (autopilot) net::TNetFormAutopilot::Print("STARTED");
  // The host plays pool after pool inside this; a client follows the host.
  app.Guard().Run("Pools", [&app] { app.Screen().DoCommand("start 1"); });
  // The host's evening may have ended inside it, with the window closed.
  if (!app.Window().isVisible()) return 0;
  const int code = QApplication::exec();
  app.Window().removeEventFilter(&closeWatch);
  return code;
}

}  // namespace zolvane
