// The lobby's dialog on a real X server of its own (Xvfb: no window manager,
// no compositor), pointed at with the X server's own mouse (xdotool) and
// looked at in screenshots: the dialog box stands in the middle of the
// screen, and every menu of the lobby and each of its submenus, opened by a
// right click, shows its entries and acts on a click.
#include <sstream>

#include "net/form_tests/form_fixture.h"
#include "net/form_tests/program_driver.h"
#include "ui/program_tests/program_fixture.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

struct TRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool enabled = false;
  QPoint Centre() const { return {x + w / 2, y + h / 2}; }
  QRect Q() const { return {x, y, w, h}; }
};

// The answer to "where <part>", none when it is not there.
std::optional<TRect> Where(TProgram& p, const std::string& part) {
  if (!p.Run({"where " + part})) return std::nullopt;
  const std::optional<std::string> line = p.Last("WHERE " + part + " ");
  if (!line) return std::nullopt;
  std::istringstream in(line->substr(7 + part.size()));
  TRect r;
  std::string on;
  if (!(in >> r.x >> r.y >> r.w >> r.h)) return std::nullopt;
  in >> on;
  r.enabled = on != "off";
  return r;
}

// Waits for a menu entry to show (a submenu opens on a short delay).
std::optional<TRect> Entry(TProgram& p, const std::string& text) {
  std::optional<TRect> r;
  PumpUntil([&] { return (r = Where(p, "menu " + text)).has_value(); }, 5000);
  if (!r) ADD_FAILURE() << "no menu entry " << text;
  return r;
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// What a region of a screenshot shows: the share of nearly black pixels, of
// the menus' parchment and of dark (text) pixels.
struct TLook {
  double black = 0, parchment = 0, ink = 0;
};
TLook Look(const QImage& shot, const QRect& region) {
  TLook l;
  long long n = 0;
  const QRect r = region.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      ++n;
      l.black += qRed(c) < 12 && qGreen(c) < 12 && qBlue(c) < 12;
      l.parchment += Near(c, qRgb(0xFC, 0xF9, 0xF0), 10) || Near(c, qRgb(0xC8, 0x9E, 0x46), 10);
      l.ink += qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110;
    }
  if (n) {
    l.black /= n;
    l.parchment /= n;
    l.ink /= n;
  }
  return l;
}

// The menu entry shows in the screenshot: parchment with text, not a black
// box.
void ExpectShown(zolvane::test::TXServer& x, const TRect& entry, const std::string& name) {
  const QImage shot = x.Screenshot();
  ASSERT_FALSE(shot.isNull());
  const TLook l = Look(shot, entry.Q());
  EXPECT_LT(l.black, 0.05) << name << ": a black box";
  EXPECT_GT(l.parchment, 0.4) << name;
  EXPECT_GT(l.ink, 0.02) << name << ": no text";
}

void RightClick(zolvane::test::TXServer& x, QPoint at) {
  x.Xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
  x.Xdo({"click", "3"});
}
void Hover(zolvane::test::TXServer& x, QPoint at) {
  x.Xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// Right-clicks at a point and goes down the menu's entries (each but the
// last opens a submenu as the mouse rests on it), each shown and enabled;
// the last entry.
std::optional<TRect> Open(zolvane::test::TXServer& x, TProgram& p, QPoint at, const std::vector<std::string>& path) {
  RightClick(x, at);
  std::optional<TRect> entry;
  for (const std::string& text : path) {
    entry = Entry(p, text);
    if (!entry) return std::nullopt;
    EXPECT_TRUE(entry->enabled) << text;
    ExpectShown(x, *entry, text);
    Hover(x, entry->Centre());
  }
  return entry;
}

TEST(LobbyOnAnXServer, CentredAndEveryMenuShowsAndActs) {
  App();
  zolvane::test::TXServer x;
  if (x.Display().empty() || zolvane::test::Tool("xdotool").empty() || zolvane::test::Tool("import").empty())
    GTEST_SKIP() << "no Xvfb, xdotool or import here";
  TTempDir dir;
  TProgram host(dir.Path() / "host", {"--net-port", "0"}, x.Display());
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(host.WaitFor("PAGE 0"));
  ASSERT_TRUE(host.Run({"name Иван", "role host", "next"}));
  ASSERT_TRUE(host.WaitFor("PAGE 2"));
  ASSERT_TRUE(host.WaitFor("CHAT Присоединился игрок Иван"));
  const std::string port = host.Last("PORT ")->substr(5);
  // The other player's dialog needs no screen.
  TProgram petya(dir.Path() / "petya", {"--net-port", port});
  ASSERT_TRUE(petya.WaitFor("PAGE 0"));
  ASSERT_TRUE(
      petya.Run({"name Петя", "role client", "next", "ip2 127.0.0.1", "refresh", "select Иван&Company", "next"}));
  ASSERT_TRUE(petya.WaitFor("PAGE 2"));
  ASSERT_TRUE(host.WaitFor("PLAYERS Иван:0,Петя:0"));

  // The dialog box in the middle of the 800 x 600 screen: a black strip of
  // the same width on every side, none in the corner.
  const std::optional<TRect> box = Where(host, "dialog");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Q(), QRect(10, 10, 780, 580));
  {
    const QImage shot = x.Screenshot();
    ASSERT_EQ(shot.size(), QSize(800, 600));
    for (const QRect& strip :
         {QRect(0, 0, 800, 10), QRect(0, 590, 800, 10), QRect(0, 0, 10, 600), QRect(790, 0, 10, 600)})
      EXPECT_GT(Look(shot, strip).black, 0.99) << strip.x() << "," << strip.y();
    EXPECT_LT(Look(shot, QRect(10, 10, 780, 580)).black, 0.05);
  }

  // The seat menu and its submenu of computer players: a level is chosen.
  const std::optional<TRect> seat = Where(host, "seat 1");
  ASSERT_TRUE(seat);
  std::optional<TRect> entry = Open(x, host, seat->Centre(), {"Компьютерные игроки", "Профи"});
  ASSERT_TRUE(entry);
  size_t from = host.Lines();
  x.Click(entry->Centre().x(), entry->Centre().y());
  ASSERT_TRUE(host.WaitFor("SEAT 1 face3 Профи", from));

  // Its submenu of network players: the player who joined before the seat
  // was set is seated.
  entry = Open(x, host, seat->Centre(), {"Сетевые игроки", "Петя"});
  ASSERT_TRUE(entry);
  from = host.Lines();
  x.Click(entry->Centre().x(), entry->Centre().y());
  ASSERT_TRUE(host.WaitFor("SEAT 1 face5 Петя", from));
  EXPECT_EQ(host.Last("NEXT "), "NEXT 1") << "the host can start";

  // The own line's menu and its submenu of pictures.
  const std::optional<TRect> own = Where(host, "player Иван");
  ASSERT_TRUE(own);
  entry = Open(x, host, own->Centre(), {"Выбрать свою картинку", "Компмэн"});
  ASSERT_TRUE(entry);
  x.Click(entry->Centre().x(), entry->Centre().y());
  ASSERT_TRUE(PumpUntil([&] { return !Where(host, "menu Компмэн"); }, 5000)) << "the menu closed on the click";

  // The other player's line: "Выгнать" sends the player away.
  const std::optional<TRect> line = Where(host, "player Петя");
  ASSERT_TRUE(line);
  entry = Open(x, host, line->Centre(), {"Выгнать"});
  ASSERT_TRUE(entry);
  const size_t petyaFrom = petya.Lines();
  from = host.Lines();
  x.Click(entry->Centre().x(), entry->Centre().y());
  ASSERT_TRUE(petya.WaitFor("CHAT Вас отключил сервер", petyaFrom));
  ASSERT_TRUE(petya.WaitFor("PAGE 0", petyaFrom));
  ASSERT_TRUE(host.WaitFor("CHAT Петя покинул(а) игру", from));
  ASSERT_TRUE(host.WaitFor("SEAT 1 face8 Свободно", from));

  for (TProgram* p : {&petya, &host}) p->Do("quit");
  for (TProgram* p : {&host, &petya}) EXPECT_EQ(p->WaitExit(), 0);
}

}  // namespace
