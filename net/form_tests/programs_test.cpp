// Three copies of the program on one machine, each with its own settings,
// data and working folders, meet in one lobby over loopback, driven through
// their dialogs' own controls (the program's --autopilot): a host and two
// players create, list, join, chat, change seats and pictures, send a
// photo, the host kicks a player who is then back on the first page and
// comes back, and the host starts. After the start every copy holds the
// same rules and pool size, and the same seats, characters and names, each
// seen from its own seat.
#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "game/deal_record.h"
#include "net/form_tests/form_fixture.h"
#include "net/form_tests/program_driver.h"
#include "net/photo.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

// "GAME host options=.. pool=.. kinds=a,b,c chars=a,b,c players=a,b,c names=a|b|c"
struct TGame {
  std::string options, pool;
  std::vector<std::string> kinds, chars, players, names;
};
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}
TGame ParseGame(const std::string& line) {
  TGame g;
  const size_t names = line.find(" names=");
  for (const std::string& word : Split(line.substr(0, names), ' ')) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "options") g.options = value;
    if (key == "pool") g.pool = value;
    if (key == "kinds") g.kinds = Split(value, ',');
    if (key == "chars") g.chars = Split(value, ',');
    if (key == "players") g.players = Split(value, ',');
  }
  if (names != std::string::npos) g.names = Split(line.substr(names + 7), '|');
  return g;
}

TEST(LobbyPrograms, HostAndTwoPlayersAgreeAndStart) {
  TTempDir dir;
  TProgram host(dir.Path() / "host", {"--net-port", "0"});
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(host.WaitFor("PAGE 0"));
  ASSERT_TRUE(host.Run({"name Иван", "role host", "next"}));
  ASSERT_TRUE(host.WaitFor("PAGE 2"));
  ASSERT_TRUE(host.WaitFor("CHAT Присоединился игрок Иван"));
  const std::optional<std::string> portLine = host.Last("PORT ");
  ASSERT_TRUE(portLine);
  const std::string port = portLine->substr(5);

  TProgram petya(dir.Path() / "petya", {"--net-port", port});
  TProgram masha(dir.Path() / "masha", {"--net-port", port});
  ASSERT_TRUE(petya.WaitFor("PAGE 0") && masha.WaitFor("PAGE 0"));
  // Masha has a photo of her own.
  ASSERT_TRUE(StorePhoto(masha.Photos(), ToCp1251("Маша"), PictureBytes(120, 90)));

  const std::vector<std::string> join = {"role client",         "next", "ip2 127.0.0.1", "refresh",
                                         "select Иван&Company", "next"};
  ASSERT_TRUE(petya.Run({"name Петя"}) && petya.Run(join));
  ASSERT_TRUE(petya.WaitFor("PAGE 2"));
  ASSERT_TRUE(host.WaitFor("PLAYERS Иван:0,Петя:0"));
  // Seat A: Petya; seat B a network seat that Masha takes as she comes.
  ASSERT_TRUE(host.Run({"seat 1 net Петя", "seat 2 down"}));
  ASSERT_TRUE(masha.Run({"name Маша"}) && masha.Run(join));
  ASSERT_TRUE(masha.WaitFor("PAGE 2"));
  ASSERT_TRUE(host.WaitFor("SEAT 2 face5 Маша"));
  ASSERT_TRUE(host.WaitFor("NEXT 1"));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 face5 Маша") && petya.WaitFor("SEAT 2 face5 Иван"));
  ASSERT_TRUE(masha.WaitFor("SEAT 1 face5 Иван") && masha.WaitFor("SEAT 2 face5 Петя"));

  // Chat: everyone sees the line, the sender too.
  ASSERT_TRUE(petya.Run({"chat Всем привет"}));
  for (TProgram* p : {&host, &petya, &masha}) ASSERT_TRUE(p->WaitFor("CHAT Петя>Всем привет"));

  // Seats change: B to a computer and back to Masha.
  ASSERT_TRUE(host.Run({"seat 2 comp 3"}));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 face3 Профи"));
  ASSERT_TRUE(masha.WaitFor("SEAT 2 face3 Профи")) << "an unseated player sees the host's table";
  const size_t petyaBack = petya.Lines();
  ASSERT_TRUE(host.Run({"seat 2 net Маша"}));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 face5 Маша", petyaBack));

  // Pictures: Masha shows her photo; the two who see her at a seat fetch it.
  ASSERT_TRUE(masha.Run({"picture 1"}));
  ASSERT_TRUE(host.WaitFor("SEAT 2 photo Маша"));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 photo Маша"));
  ASSERT_TRUE(host.WaitFor("PLAYERS Иван:0,Петя:0,Маша:1"));
  EXPECT_TRUE(PhotoStored(host.Photos(), ToCp1251("Маша")));
  EXPECT_TRUE(PhotoStored(petya.Photos(), ToCp1251("Маша")));
  // Petya has no photo to show: only the standard picture is offered.
  petya.Do("picture 1");
  ASSERT_TRUE(petya.WaitFor("REFUSED picture 1"));
  ASSERT_TRUE(petya.Run({"picture 0"}));

  // The host kicks Masha: she is back on the first page, the others see her
  // go and her seat wait; she comes back and takes it again.
  const size_t hostFrom = host.Lines(), petyaFrom = petya.Lines(), mashaFrom = masha.Lines();
  ASSERT_TRUE(host.Run({"kick Маша"}));
  ASSERT_TRUE(masha.WaitFor("CHAT Вас отключил сервер", mashaFrom));
  ASSERT_TRUE(masha.WaitFor("PAGE 0", mashaFrom));
  ASSERT_TRUE(host.WaitFor("CHAT Маша покинул(а) игру", hostFrom) &&
              petya.WaitFor("CHAT Маша покинул(а) игру", petyaFrom));
  ASSERT_TRUE(host.WaitFor("SEAT 2 face8 Свободно", hostFrom));
  ASSERT_TRUE(host.WaitFor("NEXT 0", hostFrom));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 face8 Свободно", petyaFrom));
  const size_t hostBack = host.Lines(), petyaRejoin = petya.Lines();
  ASSERT_TRUE(masha.Run(std::vector<std::string>(join.begin() + 1, join.end())));
  ASSERT_TRUE(masha.WaitFor("PAGE 2", mashaFrom));
  ASSERT_TRUE(host.WaitFor("SEAT 2 face5 Маша", hostBack)) << "she takes the free seat as she comes";
  ASSERT_TRUE(masha.Run({"picture 1"}));
  // Her photo is here already: shown without asking again.
  ASSERT_TRUE(host.WaitFor("SEAT 2 photo Маша", hostBack));
  ASSERT_TRUE(petya.WaitFor("SEAT 1 photo Маша", petyaRejoin));
  ASSERT_TRUE(host.WaitFor("NEXT 1", hostBack));

  // The rules and the pool size, the host's alone.
  ASSERT_TRUE(host.Run({"rule 2", "rule 7", "pool up", "pool up"}));
  for (TProgram* p : {&host, &petya, &masha}) ASSERT_TRUE(p->WaitFor("RULES 01000010 7"));
  petya.Do("rule 1");
  ASSERT_TRUE(petya.WaitFor("REFUSED rule 1"));

  // The start.
  ASSERT_TRUE(host.Run({"next"}));
  for (TProgram* p : {&host, &petya, &masha}) {
    ASSERT_TRUE(p->WaitFor("RESULT 1"));
    ASSERT_TRUE(p->WaitFor("STARTED", 0, 30000));
  }
  const TGame h = ParseGame(*host.Last("GAME host "));
  ASSERT_TRUE(petya.Last("GAME client ") && masha.Last("GAME client "));
  const TGame views[2] = {ParseGame(*petya.Last("GAME client ")), ParseGame(*masha.Last("GAME client "))};

  EXPECT_EQ(h.options, "0100000101") << "boxes 2 and 7, no videos, sound on";
  EXPECT_EQ(h.pool, "7");
  EXPECT_EQ(h.kinds, (std::vector<std::string>{"2", "2", "1"}));
  EXPECT_EQ(h.chars, (std::vector<std::string>{"5", "6", "5"}));
  EXPECT_EQ(h.names, (std::vector<std::string>{"Петя", "Маша", "Иван"}));
  // Each player sits at C of its own table; the host's seat s is its
  // ViewSeat(viewer, s).
  for (int v = 0; v < 2; ++v) {
    const char viewer = static_cast<char>('A' + v);
    const TGame& g = views[v];
    EXPECT_EQ(g.options, h.options) << viewer;
    EXPECT_EQ(g.pool, h.pool) << viewer;
    for (int s = 0; s < 3; ++s) {
      const int at = ViewSeat(viewer, static_cast<char>('A' + s)) - 'A';
      ASSERT_TRUE(at >= 0 && at < 3);
      ASSERT_EQ(g.kinds.size(), 3u);
      EXPECT_EQ(g.kinds[at], h.kinds[s] == "1" ? "2" : at == 2 ? "1" : h.kinds[s]) << viewer << " seat " << s;
      EXPECT_EQ(g.chars[at], h.chars[s]) << viewer << " seat " << s;
      EXPECT_EQ(g.names[at], h.names[s]) << viewer << " seat " << s;
      EXPECT_EQ(g.players[at], h.players[s]) << viewer << " seat " << s;
    }
  }

  // The host's rules went into its settings; the photo files lie in the
  // per-user folders, and nothing went into the working folders.
  std::ifstream ini(host.Root() / "config/tabloskop/zolvane.ini");
  std::stringstream text;
  text << ini.rdbuf();
  for (const char* value : {"Pulya=7", "opt1=0", "opt2=1", "opt4=0", "opt8=1", "opt9=0"})
    EXPECT_NE(text.str().find(value), std::string::npos) << value;
  for (TProgram* p : {&host, &petya, &masha}) {
    EXPECT_TRUE(FilesUnder(p->Root() / "cwd").empty()) << p->Root().filename();
    EXPECT_TRUE(PhotoStored(p->Photos(), ToCp1251("Маша"))) << p->Root().filename();
  }
  for (TProgram* p : {&petya, &masha, &host}) p->Do("quit");
  for (TProgram* p : {&host, &petya, &masha}) EXPECT_EQ(p->WaitExit(), 0) << p->Root().filename();
}

}  // namespace
