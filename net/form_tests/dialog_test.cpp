// The set-up dialog in one process: the connection kinds, creating, listing
// and joining, the seats the host sends, failed joins, kicks, the host
// leaving and the start.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "net/form_tests/form_fixture.h"
#include "net/photo.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

TEST(SetupDialog, OffersTcpAndShowsTheModemDisabled) {
  TTempDir dir;
  TDialog d(dir.Path() / "p", 0);
  TNetForm& f = d.F();
  EXPECT_TRUE(f.IsTCP->isEnabled());
  EXPECT_TRUE(f.IsTCP->isChecked());
  EXPECT_FALSE(f.IsMod->isEnabled()) << "no modem connection can be made here";
  EXPECT_FALSE(f.IsMod->isChecked());
  EXPECT_TRUE(f.YourIP->isVisible());
  EXPECT_TRUE(IsValidIP(f.YourIP->text().toStdString())) << f.YourIP->text().toStdString();
  EXPECT_EQ(f.YourIP->text().toStdString(), "127.0.0.1") << "the address the host listens on";
  EXPECT_FALSE(f.IPEdit->isVisible()) << "a host types no address";
  EXPECT_FALSE(f.NextBut->isEnabled()) << "no name yet";
  f.PName->setText("Ivan");
  EXPECT_TRUE(f.NextBut->isEnabled());
  f.IsClient->click();
  EXPECT_TRUE(f.IPEdit->isVisible());
  f.IPEdit->setText("1.2.3");
  EXPECT_FALSE(f.NextBut->isEnabled()) << "a broken address";
  EXPECT_EQ(f.IPEdit->styleSheet(), "color: #C01818;");
  f.IPEdit->setText("10.0.0.1");
  EXPECT_TRUE(f.NextBut->isEnabled());
  EXPECT_EQ(f.IPEdit->styleSheet(), "color: #1430B4;");
}

// The dialog box stands in the middle of the screen, on a screen of its own
// size or larger, wherever the screen lies among others; at the top left of
// a smaller one.
TEST(SetupDialog, StandsInTheMiddleOfTheScreen) {
  struct Row {
    QRect screen;
    QSize box;
    QPoint at;
  } rows[] = {
      {{0, 0, 800, 600}, {780, 580}, {10, 10}},     {{0, 0, 1024, 768}, {780, 580}, {122, 94}},
      {{0, 0, 1920, 1080}, {780, 580}, {570, 250}}, {{1920, 0, 1280, 1024}, {780, 580}, {2170, 222}},
      {{0, 24, 800, 576}, {780, 580}, {10, 24}},    {{0, 0, 640, 480}, {780, 580}, {0, 0}},
      {{0, 0, 780, 580}, {780, 580}, {0, 0}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CentredOnScreen(r.screen, r.box), r.at) << r.screen.width() << "x" << r.screen.height();

  TTempDir dir;
  TDialog d(dir.Path() / "p", 0);
  const QRect screen = d.F().screen()->availableGeometry();
  EXPECT_EQ(d.F().size(), QSize(780, 580));
  const QRect box = d.F().frameGeometry();
  EXPECT_EQ(box.topLeft(), CentredOnScreen(screen, box.size()))
      << "on a screen of " << screen.width() << "x" << screen.height();
  EXPECT_LE(std::abs(box.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(box.center().y() - screen.center().y()), 1);
}

// "Ваш IP адрес" is the address the host is told to listen on, never the
// address of another interface that nobody could reach it at (nothing
// listens here: page 0 only shows it).
TEST(SetupDialog, ShowsTheAddressTheHostListensOn) {
  App();
  for (const char* bind : {"127.0.0.1", "127.0.0.2"}) {
    TNetSession session;
    TNetFormOptions o;
    o.BindAddress = bind;
    TNetForm f(session, o);
    f.LobbyActive = true;
    f.show();
    EXPECT_TRUE(f.YourIP->isVisible());
    EXPECT_EQ(f.YourIP->text().toStdString(), bind);
  }
}

// A host and a player meet: the session is listed by its name, the player
// joins, both see each other, the seats the host sets come to the player in
// its own view, and the rules too.
TEST(SetupDialog, HostAndPlayerMeetInTheLobby) {
  TTempDir dir;
  TDialog host(dir.Path() / "host", 0);
  ASSERT_TRUE(host.Host("Хозяин"));
  ASSERT_EQ(host.F().Page, 2);
  EXPECT_EQ(host.F().Pages->currentIndex(), 2);
  EXPECT_EQ(host.Session.SessionName(), ToCp1251("Хозяин&Company"));
  EXPECT_TRUE(host.F().NextBut->isVisible());
  EXPECT_EQ(host.F().NextBut->text().toStdString(), "Начать игру");

  TDialog player(dir.Path() / "player", host.Session.Port());
  player.F().PName->setText("Петя");
  player.F().IsClient->click();
  player.F().NextBut->click();
  EXPECT_EQ(player.F().Page, 1);
  EXPECT_TRUE(player.F().SessionCaptions().empty()) << "no address, no search";
  player.F().IPEdit2->setText("127.0.0.1");
  player.F().UpdateBut->click();
  EXPECT_EQ(player.F().SessionCaptions(), std::vector<std::string>{"Хозяин&Company"});
  EXPECT_FALSE(player.F().NextBut->isEnabled()) << "nothing chosen yet";
  player.F().ServerList->setCurrentItem(player.F().ServerList->topLevelItem(0));
  EXPECT_TRUE(player.F().NextBut->isEnabled());
  player.F().NextBut->click();
  ASSERT_EQ(player.F().Page, 2);
  EXPECT_FALSE(player.F().NextBut->isVisible()) << "only the host starts";
  EXPECT_FALSE(player.F().RulesBox->isEnabled());

  ASSERT_TRUE(
      PumpUntil([&] { return host.HasChat("Присоединился игрок Петя") && player.F().PlayerLines().size() == 2; }));
  EXPECT_TRUE(player.HasChat("Присоединился игрок Петя"));
  EXPECT_EQ(host.F().PlayerLines(), (std::vector<std::string>{"Хозяин:0", "Петя:0"}));
  EXPECT_EQ(player.F().PlayerLines(), (std::vector<std::string>{"Хозяин:0", "Петя:0"}));

  // Seat A becomes a network seat and the player takes it; seat B a
  // computer. The player sees the host's B at its A and the host at its B.
  host.F().PLASDown->click();
  EXPECT_EQ(host.F().SeatCaption(1), "Свободно");
  EXPECT_EQ(host.F().SeatPicture(1), "face8");
  EXPECT_FALSE(host.F().NextBut->isEnabled()) << "a network seat waits for its player";
  host.F().PUPPopup(1);
  QAction* net = nullptr;
  for (QAction* a : host.F().PUP->actions())
    if (a->text().toStdString() == "Сетевые игроки") net = a;
  ASSERT_TRUE(net && net->menu());
  ASSERT_EQ(net->menu()->actions().size(), 2);
  EXPECT_FALSE(net->menu()->actions()[0]->isEnabled()) << "the host cannot sit at its own seats";
  ASSERT_TRUE(net->menu()->actions()[1]->isEnabled());
  net->menu()->actions()[1]->trigger();
  EXPECT_EQ(host.F().SeatCaption(1), "Петя");
  host.F().CompClick(2, 3);
  EXPECT_TRUE(host.F().NextBut->isEnabled());
  ASSERT_TRUE(PumpUntil([&] { return player.F().SeatCaption(2) == "Хозяин"; }));
  EXPECT_EQ(player.F().SeatCaption(1), "Профи");
  EXPECT_EQ(player.F().SeatPicture(1), "face3");
  EXPECT_EQ(player.F().SeatPicture(2), "face5");

  host.F().Opt[1]->click();
  host.F().PylaChngUp->click();
  ASSERT_TRUE(PumpUntil([&] { return player.F().Rules().PoolSize == 6; }));
  EXPECT_TRUE(player.F().Opt[1]->isChecked());
  ASSERT_FALSE(host.SavedRules.empty());
  EXPECT_EQ(host.SavedRules.back(), player.F().Rules()) << "every change goes to the settings";
  EXPECT_TRUE(player.SavedRules.empty()) << "a player keeps its own settings";

  // The spin stays within 5 and 250.
  for (int i = 0; i < 300; ++i) host.F().PylaChngUp->click();
  EXPECT_EQ(host.F().PoolSize(), 250);
  for (int i = 0; i < 300; ++i) host.F().PylaChngDown->click();
  EXPECT_EQ(host.F().PoolSize(), 5);

  // Chat reaches both, the sender too.
  player.F().ChatText->setText("Привет");
  player.F().SendBut->click();
  ASSERT_TRUE(PumpUntil([&] { return host.HasChat("Петя>Привет") && player.HasChat("Петя>Привет"); }));
  // What the player types goes without its control bytes, DEL too.
  player.F().ChatText->setText(QString::fromUtf8("По\x7Fка\x7F"));
  player.F().SendBut->click();
  ASSERT_TRUE(PumpUntil([&] { return host.HasChat("Петя>Пока") && player.HasChat("Петя>Пока"); }));

  // The start: the player's lobby closes when the host's start comes.
  host.F().NextBut->click();
  EXPECT_EQ(host.F().result(), 1);
  EXPECT_FALSE(host.F().LobbyActive);
  host.Session.SendTo(player.Session.LocalId(), WriteLobbyBare(kLobbyStart));
  ASSERT_TRUE(PumpUntil([&] { return player.F().result() == 1; }));
  // From its start on, what a machine's session hears is its game's (that
  // the game is over already): it waits for the game, and the lobby that
  // is over takes none of it.
  const std::string gameOver("\x1e\0\0\0", 4);
  player.Session.SendToHost(gameOver);
  host.Session.SendTo(player.Session.LocalId(), gameOver);
  ASSERT_TRUE(PumpUntil([&] { return host.Session.PendingEvents() == 1 && player.Session.PendingEvents() == 1; }));

  // Each side's game: the same rules and pool, the seats in its own view.
  GameContext hg, pg;
  PlayerId hs[3], ps[3];
  host.F().Synchronize(hg, hs);
  player.F().LobbyActive = false;
  player.F().Synchronize(pg, ps);
  EXPECT_EQ(hs[0], player.Session.LocalId());
  EXPECT_EQ(ps[1], host.Session.LocalId());
  EXPECT_EQ(hg.Seats.SeatKind[0], kSeatRemote);
  EXPECT_EQ(hg.Seats.SeatKind[1], kSeatComputer);
  EXPECT_EQ(pg.Seats.SeatKind[0], kSeatComputer);
  EXPECT_EQ(pg.Seats.SeatKind[1], kSeatRemote);
  EXPECT_EQ(RecordNameUtf8(pg.Pool.SeatRecords[1]), "Хозяин");
  EXPECT_EQ(RecordNameUtf8(hg.Pool.SeatRecords[2]), "Хозяин");
  EXPECT_EQ(RecordNameUtf8(pg.Pool.SeatRecords[2]), "Петя");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hg.Options.Options[i], pg.Options.Options[i]) << i;
  EXPECT_EQ(hg.Pool.PoolSize, 5);
  EXPECT_EQ(pg.Pool.PoolSize, 5);
}

// A joined player sees the seats' spin buttons as the host does, and they
// change nothing: not its own view, not the host's seats.
TEST(SetupDialog, APlayersSpinButtonsShowAndDoNothing) {
  TTempDir dir;
  TDialog host(dir.Path() / "host", 0);
  ASSERT_TRUE(host.Host("Хозяин"));
  host.F().CompClick(1, 2);
  TDialog player(dir.Path() / "player", host.Session.Port());
  player.Join("Петя", "Хозяин&Company");
  ASSERT_EQ(player.F().Page, 2);
  ASSERT_TRUE(PumpUntil([&] { return player.F().SeatCaption(1) == "Любитель"; })) << "the host's table";
  const TLobbySeats hostSeats = host.F().Seats, playerSeats = player.F().Seats;
  for (QToolButton* b : {player.F().PLASUp, player.F().PLASDown, player.F().PLBSUp, player.F().PLBSDown}) {
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isEnabled()) << "greyed: the host's alone";
    b->click();
  }
  for (int seat = 1; seat <= 2; ++seat) {
    player.F().PLASUpClick(seat);
    player.F().PLASDownClick(seat);
  }
  // Whatever the player sent has come before its chat line.
  player.F().ChatText->setText("тут");
  player.F().SendBut->click();
  ASSERT_TRUE(PumpUntil([&] { return host.HasChat("Петя>тут"); }));
  EXPECT_EQ(player.F().Seats, playerSeats);
  EXPECT_EQ(player.F().SeatCaption(1), "Любитель");
  EXPECT_EQ(player.F().SeatCaption(2), "Чайник");
  EXPECT_EQ(host.F().Seats, hostSeats);
  for (QToolButton* b : {host.F().PLASUp, host.F().PLASDown, host.F().PLBSUp, host.F().PLBSDown}) {
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isEnabled());
  }
}

// A session that went away between the list and the join: the player
// stays on the list page, is told so, and the list is searched again.
TEST(SetupDialog, AJoinThatFailsStaysOnTheList) {
  TTempDir dir;
  uint16_t port = 0;
  {
    TDialog host(dir.Path() / "host", 0);
    ASSERT_TRUE(host.Host("Хозяин"));
    port = host.Session.Port();
    TDialog probe(dir.Path() / "probe", port);
    probe.F().PName->setText("P");
    probe.F().IsClient->click();
    probe.F().NextBut->click();
    probe.F().IPEdit2->setText("127.0.0.1");
    probe.F().UpdateBut->click();
    ASSERT_EQ(probe.F().SessionCaptions().size(), 1u);
    probe.F().ServerList->setCurrentItem(probe.F().ServerList->topLevelItem(0));
    // The host leaves with its session before anybody joins.
    host.F().PrevBut->click();
    EXPECT_EQ(host.F().Page, 0);
    probe.F().NextBut->click();
    EXPECT_EQ(probe.F().Page, 1);
    EXPECT_TRUE(probe.F().SessionGone->isVisible());
    EXPECT_EQ(probe.F().SessionGone->text().toStdString(), "Данной сессии уже нет.");
    EXPECT_TRUE(probe.F().SessionCaptions().empty()) << "searched again: nothing there";
    EXPECT_FALSE(probe.F().NextBut->isEnabled());
    EXPECT_FALSE(probe.Session.IsOpen());
  }
}

// A name the session refuses (taken, in any letter case, or with a control
// byte in it) reaches the player as a red line on the session list, which
// says what to mend; the session is still there, and with another name the
// join goes through.
TEST(SetupDialog, ARefusedNameIsToldOnThePage) {
  TTempDir dir;
  TDialog host(dir.Path() / "host", 0);
  ASSERT_TRUE(host.Host("Хозяин"));
  TDialog first(dir.Path() / "first", host.Session.Port());
  first.Join("Петя", "Хозяин&Company");
  ASSERT_EQ(first.F().Page, 2);
  struct Row {
    const char* name;  // UTF-8
    const char* told;
  } rows[] = {
      {"Хозяин", "Игрок с именем \"Хозяин\" уже есть в этой игре. Вернитесь назад и выберите другое имя."},
      {"ПЕТЯ", "Игрок с именем \"ПЕТЯ\" уже есть в этой игре. Вернитесь назад и выберите другое имя."},
      {"Пе\x7Fтя",
       "Сервер не принял Ваше имя: в нем больше 40 знаков или недопустимые знаки. Вернитесь назад и исправьте его."},
  };
  for (const Row& r : rows) {
    TDialog p(dir.Path() / "p", host.Session.Port());
    p.Join(r.name, "Хозяин&Company");
    EXPECT_EQ(p.F().Page, 1) << r.name;
    EXPECT_FALSE(p.Session.IsOpen()) << r.name;
    EXPECT_TRUE(p.F().SessionGone->isVisible()) << r.name;
    EXPECT_EQ(p.F().SessionGone->text().toStdString(), r.told);
    EXPECT_EQ(p.F().SessionGone->objectName(), "warning") << "the red line";
    EXPECT_EQ(p.F().SessionCaptions(), std::vector<std::string>{"Хозяин&Company"}) << "the session is still there";
    // Back, another name, and in.
    p.F().PrevBut->click();
    ASSERT_EQ(p.F().Page, 0);
    p.Join("Маша", "Хозяин&Company");
    EXPECT_EQ(p.F().Page, 2) << r.name;
    p.F().PrevBut->click();
    ASSERT_TRUE(PumpUntil([&] { return host.Session.Players().size() == 2; }));
  }
  EXPECT_EQ(host.Session.Players().size(), 2u);
}

// A kicked player, and every player when the host leaves, are back at the
// first page with their sessions closed; the others see them go.
TEST(SetupDialog, KickedAndLeftBehindPlayersGoBackToTheFirstPage) {
  TTempDir dir;
  TDialog host(dir.Path() / "host", 0);
  ASSERT_TRUE(host.Host("Хозяин"));
  TDialog p(dir.Path() / "p", host.Session.Port());
  TDialog q(dir.Path() / "q", host.Session.Port());
  p.Join("Петя", "Хозяин&Company");
  q.Join("Маша", "Хозяин&Company");
  ASSERT_EQ(p.F().Page, 2);
  ASSERT_EQ(q.F().Page, 2);
  ASSERT_TRUE(PumpUntil([&] { return host.F().PlayerLines().size() == 3 && p.F().PlayerLines().size() == 3; }));
  host.F().PLASDown->click();
  host.F().NetClick(1, q.Session.LocalId());
  EXPECT_EQ(host.F().SeatCaption(1), "Маша");

  host.F().PPPPopup(q.Session.LocalId());
  ASSERT_EQ(host.F().PPP->actions().size(), 1);
  EXPECT_EQ(host.F().PPP->actions()[0]->text().toStdString(), "Выгнать");
  host.F().PPP->actions()[0]->trigger();
  ASSERT_TRUE(PumpUntil([&] { return q.F().Page == 0; }));
  EXPECT_EQ(q.F().Pages->currentIndex(), 0);
  EXPECT_FALSE(q.Session.IsOpen());
  EXPECT_TRUE(q.F().PlayerLines().empty());
  ASSERT_TRUE(PumpUntil([&] { return p.HasChat("Маша покинул(а) игру") && host.HasChat("Маша покинул(а) игру"); }));
  EXPECT_EQ(host.F().SeatCaption(1), "Свободно") << "the seat waits for a player again";
  EXPECT_FALSE(host.F().NextBut->isEnabled());

  // The kicked player comes back and takes the free seat at once.
  q.F().NextBut->click();
  ASSERT_EQ(q.F().Page, 1);
  q.F().UpdateBut->click();
  ASSERT_EQ(q.F().SessionCaptions().size(), 1u);
  q.F().ServerList->setCurrentItem(q.F().ServerList->topLevelItem(0));
  q.F().NextBut->click();
  ASSERT_EQ(q.F().Page, 2);
  ASSERT_TRUE(PumpUntil([&] { return host.F().SeatCaption(1) == "Маша"; }));
  EXPECT_TRUE(host.F().NextBut->isEnabled());

  // The host leaves: everybody is told and goes back.
  host.F().PrevBut->click();
  ASSERT_TRUE(PumpUntil([&] { return p.F().Page == 0 && q.F().Page == 0; }));
  EXPECT_FALSE(p.Session.IsOpen());
}

// The host's start sends away whoever has no seat.
TEST(SetupDialog, TheStartSendsTheUnseatedAway) {
  TTempDir dir;
  TDialog host(dir.Path() / "host", 0);
  ASSERT_TRUE(host.Host("Хозяин"));
  TDialog p(dir.Path() / "p", host.Session.Port());
  TDialog q(dir.Path() / "q", host.Session.Port());
  p.Join("Петя", "Хозяин&Company");
  q.Join("Маша", "Хозяин&Company");
  ASSERT_TRUE(PumpUntil([&] { return host.F().PlayerLines().size() == 3; }));
  host.F().NetClick(2, p.Session.LocalId());
  host.F().NextBut->click();
  ASSERT_EQ(host.F().result(), 1);
  EXPECT_FALSE(host.Session.LobbyOpen()) << "no late joins";
  ASSERT_TRUE(PumpUntil([&] { return q.F().Page == 0; }));
  // Her leaving waits for the host's game, which takes it as nobody's.
  host.Session.HoldEvents(false);
  EXPECT_TRUE(PumpUntil([&] { return host.Session.Players().size() == 2; }));
  EXPECT_EQ(p.F().Page, 2) << "the seated player waits for the host's start";
}

}  // namespace
