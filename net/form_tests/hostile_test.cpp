// What a hostile player of the lobby can send, and that each of it is
// dropped or refused while the lobby goes on: host-only kinds from a
// client, seat tables and starts from a client, photos nobody asked for, too
// large, broken or not JPEG, photo requests in a flood, chat lines that try
// to forge others, and a name full of path characters. Nothing is ever
// written outside the players' photo folders.
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <cctype>

#include "base/files.h"

#include "net/form_tests/form_fixture.h"
#include "net/lobby_widgets.h"
#include "net/photo.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

// A host, an honest player seated at the host's A (who has a photo of its
// own) and a hostile player, everyone's files under one root.
struct TBed {
  TTempDir root;
  std::unique_ptr<TDialog> host, petya;
  std::unique_ptr<TRawPlayer> bad;
  std::string badName;

  explicit TBed(const std::string& hostileName) : badName(hostileName) {
    host = std::make_unique<TDialog>(root.Path() / "host", 0);
    EXPECT_TRUE(host->Host("Хозяин"));
    petya = std::make_unique<TDialog>(root.Path() / "petya", host->Session.Port());
    const std::string own = PictureBytes(300, 200);
    EXPECT_TRUE(StorePhoto(petya->Photos, ToCp1251("Петя"), own));
    host->F().PLASDown->click();
    petya->Join("Петя", "Хозяин&Company");
    bad = std::make_unique<TRawPlayer>(host->Session.Port(), hostileName, ToCp1251("Хозяин&Company"));
    EXPECT_TRUE(bad->Joined());
    EXPECT_TRUE(PumpUntil([&] {
      return host->F().PlayerLines().size() == 3 && petya->F().PlayerLines().size() == 3 &&
             petya->F().SeatCaption(2) == "Хозяин";
    }));
  }
  PlayerId Host() const { return host->Session.LocalId(); }
  PlayerId Petya() const { return petya->Session.LocalId(); }
  PlayerId Bad() const { return bad->Session.LocalId(); }
  std::string BadUtf8() const { return FromCp1251(badName); }

  // The hostile player's message to one player, then a chat line to it;
  // once the line shows, the message before it has been dealt with.
  bool Say(PlayerId to, const std::string& message, TDialog& receiver) {
    bad->Session.SendTo(to, message);
    const std::string mark = "mark" + std::to_string(++marks_);
    bad->Session.SendTo(to, WriteLobbyChat(mark));
    return PumpUntil([&] { return receiver.HasChat(BadUtf8() + ">" + mark); });
  }
  // The hostile player takes the host's seat B with a photo the host has
  // not got: the host asks for it.
  bool SeatedWithAPhotoAsked() {
    bad->Session.SendToAll(WriteLobbyPicture(kPictureOwnPhoto));
    if (!PumpUntil([&] { return host->F().FindPlayerData(Bad()) && host->F().FindPlayerData(Bad())->Picture == 1; }))
      return false;
    host->F().NetClick(2, Bad());
    return PumpUntil([&] { return bad->CountFrom(kLobbyPhotoRequest, Host()) == 1; }) &&
           host->F().SeatPicture(2) == "face7" && host->F().SeatCaption(2) == "[Загрузка фото...]";
  }
  // The lobby goes on: the host's line reaches both players, nobody left.
  bool GoesOn() {
    host->F().ChatText->setText("дальше");
    host->F().SendBut->click();
    return PumpUntil([&] { return petya->HasChat("Хозяин>дальше"); }) && petya->F().Page == 2 &&
           petya->Session.IsOpen() && host->Session.Players().size() == 3 && host->F().LobbyActive;
  }

 private:
  int marks_ = 0;
};

// Petya's state that a hostile message must not touch.
struct TLobbyView {
  int page;
  TLobbySeats seats;
  TLobbyRules rules;
  bool kick, start, gone;
  bool operator==(const TLobbyView&) const = default;
};
TLobbyView View(TNetForm& f) {
  return {f.Page, f.Seats, f.Rules(), f.KickTimer->isActive(), f.StartTime->isActive(), f.ServerGoneShown};
}

struct Row {
  const char* name;
  std::string hostile = "Злодей";  // cp1251 below
  // What the hostile player does; false when the test could not get there.
  std::function<bool(TBed&)> act;
  // The files under the root afterwards, besides Petya's own photo.
  std::vector<std::string> files = {};
  // A line the diagnostic log of the host or Petya holds.
  std::string logged = "";
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::string Kind(int32_t kind) { return WriteLobbyBare(kind); }

bool ToPetyaChangesNothing(TBed& b, const std::string& message) {
  const TLobbyView before = View(b.petya->F());
  if (!b.Say(b.Petya(), message, *b.petya)) return false;
  return View(b.petya->F()) == before;
}

bool ToHostChangesNothing(TBed& b, const std::string& message) {
  const TLobbySeats seats = b.host->F().Seats;
  const TLobbyRules rules = b.host->F().Rules();
  if (!b.Say(b.Host(), message, *b.host)) return false;
  return b.host->F().Seats == seats && b.host->F().Rules() == rules && b.host->F().result() == 0 &&
         b.host->F().Page == 2;
}

// A bad photo answer to the host's question: dropped, nothing stored, and
// the seat waits no more: it shows the standard picture with the name.
bool BadPhotoToHost(TBed& b, const std::string& jpeg) {
  if (!b.SeatedWithAPhotoAsked()) return false;
  if (!b.Say(b.Host(), WriteLobbyPhoto(jpeg), *b.host)) return false;
  return b.host->F().SeatPicture(2) == "face5" && b.host->F().SeatCaption(2) == b.BadUtf8() &&
         b.host->F().FindPlayerData(b.Bad())->Picture == kPictureStandard && !PhotoStored(b.host->Photos, b.badName);
}

class HostileLobby : public ::testing::TestWithParam<Row> {};

TEST_P(HostileLobby, DroppedAndTheLobbyGoesOn) {
  const Row& r = GetParam();
  TBed b(ToCp1251(r.hostile));
  ASSERT_EQ(b.petya->F().Page, 2);
  ASSERT_TRUE(r.act(b)) << r.name;
  EXPECT_TRUE(b.GoesOn()) << r.name;
  std::vector<std::string> want = r.files;
  want.push_back("petya/Петя.jpg");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(FilesUnder(b.root.Path()), want) << r.name;
  if (!r.logged.empty()) {
    EXPECT_TRUE(b.host->Dropped(r.logged) || b.petya->Dropped(r.logged)) << r.name;
  }
}

const std::string& Jpeg() {
  static const std::string jpeg = PictureBytes(40, 30);
  return jpeg;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileLobby,
    ::testing::Values(Row{"kick from a client",
                          "Злодей",
                          [](TBed& b) { return ToPetyaChangesNothing(b, Kind(kLobbyKick)); },
                          {},
                          "only the host sends it"},
                      Row{"server closing from a client",
                          "Злодей",
                          [](TBed& b) { return ToPetyaChangesNothing(b, Kind(kLobbyServerClosing)); },
                          {},
                          "only the host sends it"},
                      Row{"rules from a client",
                          "Злодей",
                          [](TBed& b) {
                            return ToPetyaChangesNothing(b, WriteLobbyRules({{1, 1, 1, 1, 1, 1, 1, 1}, 99}));
                          },
                          {},
                          "only the host sends it"},
                      Row{"a seat change from a client",
                          "Злодей",
                          [](TBed& b) {
                            return ToPetyaChangesNothing(b, WriteLobbySeats({{{5, b.Bad()}, {0, 0}}})) &&
                                   ToHostChangesNothing(b, WriteLobbySeats({{{5, b.Bad()}, {5, b.Petya()}}}));
                          },
                          {},
                          "only the host sends it"},
                      Row{"a start from a client",
                          "Злодей",
                          [](TBed& b) {
                            return ToPetyaChangesNothing(b, Kind(kLobbyStart)) &&
                                   ToHostChangesNothing(b, Kind(kLobbyStart));
                          },
                          {},
                          "only the host sends it"},
                      Row{"rules to the host",
                          "Злодей",
                          [](TBed& b) {
                            return ToHostChangesNothing(b, WriteLobbyRules({{1, 1, 1, 1, 1, 1, 1, 1}, 99}));
                          },
                          {},
                          "only the host sends it"},
                      Row{"a photo nobody asked for",
                          "Злодей",
                          [](TBed& b) { return ToPetyaChangesNothing(b, WriteLobbyPhoto(Jpeg())); },
                          {},
                          "not asked for"},
                      Row{"a photo over 512 KiB",
                          "Злодей",
                          [](TBed& b) { return BadPhotoToHost(b, Jpeg() + std::string(kMaxPhotoBytes, 'x')); },
                          {},
                          "photo size out of range"},
                      Row{"a broken photo",
                          "Злодей",
                          [](TBed& b) { return BadPhotoToHost(b, Jpeg().substr(0, 20) + std::string(400, '\x55')); },
                          {},
                          "picture"},
                      Row{"a photo that is no JPEG",
                          "Злодей",
                          [](TBed& b) { return BadPhotoToHost(b, PictureBytes(40, 30, "png")); },
                          {},
                          "not a JPEG picture"},
                      Row{"a photo of too many pixels",
                          "Злодей",
                          [](TBed& b) { return BadPhotoToHost(b, PictureBytes(3000, 8)); },
                          {},
                          "too large"},
                      Row{"a picture out of range",
                          "Злодей",
                          [](TBed& b) {
                            const int32_t before = b.petya->F().FindPlayerData(b.Bad())->Picture;
                            return b.Say(b.Petya(), WriteLobbyPicture(1).substr(0, 4) + std::string("\x07\0\0\0", 4),
                                         *b.petya) &&
                                   b.petya->F().FindPlayerData(b.Bad())->Picture == before;
                          },
                          {},
                          "picture out of range"},
                      Row{"a chat line that forges another", "Злодей",
                          [](TBed& b) {
                            if (!b.Say(b.Petya(), WriteLobbyChat(ToCp1251("x\r\nВас отключил сервер")), *b.petya))
                              return false;
                            return b.petya->HasChat("Злодей>xВас отключил сервер") &&
                                   !b.petya->HasChat("Вас отключил сервер") && !b.petya->F().KickTimer->isActive();
                          }},
                      Row{"a chat line with DEL in it", "Злодей",
                          [](TBed& b) {
                            if (!b.Say(b.Petya(), WriteLobbyChat(std::string("x\x7Fy\x7F")), *b.petya)) return false;
                            for (const std::string& line : b.petya->F().ChatLines())
                              if (line.find('\x7F') != std::string::npos) return false;
                            return b.petya->HasChat("Злодей>xy");
                          }},
                      Row{"a flood of photo requests",
                          "Злодей",
                          [](TBed& b) {
                            for (int i = 0; i < 20; ++i) b.bad->Session.SendTo(b.Petya(), Kind(kLobbyPhotoRequest));
                            if (!b.Say(b.Petya(), Kind(kLobbyPhotoRequest), *b.petya)) return false;
                            // Petya's line comes after every answer it gave.
                            b.petya->F().ChatText->setText("всё");
                            b.petya->F().SendBut->click();
                            return PumpUntil([&] { return b.bad->CountFrom(kLobbyChat, b.Petya()) == 1; }) &&
                                   b.bad->CountFrom(kLobbyPhotoData, b.Petya()) == 1;
                          },
                          {},
                          "asked again too soon"},
                      Row{"a name with path characters",
                          "../..\\x:y*?",
                          [](TBed& b) {
                            if (!b.SeatedWithAPhotoAsked()) return false;
                            b.bad->Session.SendTo(b.Host(), WriteLobbyPhoto(Jpeg()));
                            return PumpUntil([&] { return b.host->F().SeatPicture(2) == "photo"; }) &&
                                   b.host->F().SeatCaption(2) == "../..\\x:y*?";
                          },
                          {"host/.._.._x_y__.jpg"}}),
    [](const ::testing::TestParamInfo<Row>& info) {
      std::string n;
      for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

// Where the seats and the player list stand on the host's page.
std::vector<QRect> Places(TNetForm& f) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the layout settles
  std::vector<QRect> out;
  for (QWidget* w : std::initializer_list<QWidget*>{f.PLAI, f.PLBI, f.PlayerList, f.PAN, f.PBN})
    out.push_back(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()));
  return out;
}

// A photo asked for that never comes: the seat shows "[Загрузка фото...]"
// and the hourglass while it may still come, then the standard picture with
// the player's name; a photo coming after that is not taken. Whatever the
// caption says, a long name or the loading line, the seats and the list
// keep their places.
TEST(LobbyPhotos, APhotoThatNeverComesGivesBackTheStandardPicture) {
  const std::string longName = ToCp1251("Константин Константинович Константинов");
  ASSERT_LE(longName.size(), 40u);
  TBed b(longName);
  TNetForm& f = b.host->F();
  f.CompClick(2, 0);
  ASSERT_EQ(f.SeatCaption(2), "Чайник");
  const std::vector<QRect> places = Places(f);

  f.PLBSDown->click();
  ASSERT_EQ(f.SeatCaption(2), "Свободно");
  EXPECT_EQ(Places(f), places) << "a free seat";
  f.NetClick(2, b.Bad());
  ASSERT_EQ(f.SeatCaption(2), b.BadUtf8());
  EXPECT_EQ(Places(f), places) << "a long name";

  b.bad->Session.SendToAll(WriteLobbyPicture(kPictureOwnPhoto));
  ASSERT_TRUE(PumpUntil([&] { return f.SeatPicture(2) == "face7"; }));
  EXPECT_EQ(f.SeatCaption(2), "[Загрузка фото...]");
  EXPECT_EQ(Places(f), places) << "the loading line";
  const QFont fitted = static_cast<TSeatCaption*>(f.PBN)->Fitted();
  EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(f.PBN->text()), f.PBN->contentsRect().width())
      << "the loading line is set small enough to be read whole";

  // Not yet: the photo may still come.
  b.host->NowMs += TNetForm::kPhotoWaitMs - 1;
  f.CheckPhotoWaits();
  EXPECT_EQ(f.SeatPicture(2), "face7");
  b.host->NowMs += 1;
  f.CheckPhotoWaits();
  EXPECT_EQ(f.SeatPicture(2), "face5");
  EXPECT_EQ(f.SeatCaption(2), b.BadUtf8());
  EXPECT_EQ(f.FindPlayerData(b.Bad())->Picture, kPictureStandard);
  EXPECT_EQ(Places(f), places) << "back to the name";
  EXPECT_EQ(f.PlayerLines().back(), b.BadUtf8() + ":0");

  // Too late: not taken.
  ASSERT_TRUE(b.Say(b.Host(), WriteLobbyPhoto(Jpeg()), *b.host));
  EXPECT_TRUE(b.host->Dropped("not asked for"));
  EXPECT_EQ(f.SeatPicture(2), "face5");
  EXPECT_FALSE(PhotoStored(b.host->Photos, b.badName));
  EXPECT_EQ(b.bad->CountFrom(kLobbyPhotoRequest, b.Host()), 1u);

  // The player shows its photo afresh: it is asked for again, and this time
  // it comes on the timer's own watch.
  b.bad->Session.SendToAll(WriteLobbyPicture(kPictureStandard));
  b.bad->Session.SendToAll(WriteLobbyPicture(kPictureOwnPhoto));
  ASSERT_TRUE(PumpUntil([&] { return b.bad->CountFrom(kLobbyPhotoRequest, b.Host()) == 2; }));
  EXPECT_EQ(f.SeatPicture(2), "face7");
  b.host->NowMs += TNetForm::kPhotoWaitMs;
  ASSERT_TRUE(PumpUntil([&] { return f.SeatPicture(2) == "face5"; }));
  EXPECT_TRUE(b.GoesOn());
}

// A photo that comes as asked is kept re-encoded at the seat picture's
// size, never as the bytes that came.
TEST(LobbyPhotos, AnAskedPhotoIsStoredReencoded) {
  TBed b(ToCp1251("Злодей"));
  ASSERT_TRUE(b.SeatedWithAPhotoAsked());
  const std::string sent = PictureBytes(640, 480);
  b.bad->Session.SendTo(b.Host(), WriteLobbyPhoto(sent));
  ASSERT_TRUE(PumpUntil([&] { return b.host->F().SeatPicture(2) == "photo"; }));
  EXPECT_EQ(b.host->F().SeatCaption(2), "Злодей");
  EXPECT_EQ(b.host->F().FindPlayerData(b.Bad())->Picture, kPictureOwnPhoto);
  const std::optional<std::string> stored = ReadWholeFile(PhotoPath(b.host->Photos, b.badName));
  ASSERT_TRUE(stored);
  EXPECT_NE(*stored, sent);
  const QImage img = QImage::fromData(reinterpret_cast<const uchar*>(stored->data()), static_cast<int>(stored->size()));
  EXPECT_EQ(img.size(), QSize(kPhotoWidth, kPhotoHeight));
  // A second copy is not asked for: it is already here.
  b.host->F().CompClick(2, 0);
  b.host->F().NetClick(2, b.Bad());
  EXPECT_EQ(b.host->F().SeatPicture(2), "photo");
  EXPECT_EQ(b.bad->CountFrom(kLobbyPhotoRequest, b.Host()), 1u);
}

}  // namespace
