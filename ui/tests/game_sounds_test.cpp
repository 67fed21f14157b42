// The deal flow's sounds through the program's sound port, on the game's
// built sounds with the dummy audio driver: each call plays in the mode it
// asks for, under the sound switch, and a screen's own play of a sound the
// game looped plays it once; the turn clock's ticking during the player's
// card wait, which the clock's move and the wait both ask for, is one sound
// that ticks over and over until the card is chosen.
#include <gtest/gtest.h>

#include "game/sounds.h"
#include "game/steps.h"
#include "game/tricks.h"
#include "ui/game_sounds.h"
#include "ui/tests/screen_fixture.h"
#include "ui/tests/scripted_time.h"

namespace zolvane {
namespace {

class GameSoundsTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    media.Res.CloseResFile();
    media.Res.OpenResFile("sounds.res");
    for (std::string_view name : kGameSounds) media.LoadSound(name);
    media.Res.CloseResFile();
    media.Res.OpenResFile("graphics.res");
    game.Sound = &sounds;
    game.Clock = &clock;
    game.Pump = &pump;
    game.Random = &random;
  }
  void TearDown() override {
    game.Sound = NullSoundPort();
    ScreenFixture::TearDown();
  }
  const media::TVDWave& Wave(std::string_view name) {
    const media::TVDWave* w = media.FindSound(name);
    EXPECT_TRUE(w && w->Buffer) << name << ": the dummy audio driver should play";
    return *w;
  }

  TGameSounds sounds{media};
  test::TScriptedClock clock;
  test::TStepPump pump{clock, 1};
  test::TCountingRandom random;
};

// ---- The port ----

TEST_F(GameSoundsTest, EachCallPlaysInTheModeItAsksFor) {
  const media::TVDWave& typing = Wave(kSoundTyping);
  game.Sound->PlayLooped(kSoundTyping);
  EXPECT_TRUE(typing.Playing());
  EXPECT_TRUE(typing.Looping);
  game.Sound->Stop(kSoundTyping);
  EXPECT_TRUE(typing.Stopped());
  // Played once after the loop: it goes on from where it stopped, to its end.
  game.Sound->Play(kSoundTyping);
  EXPECT_TRUE(typing.Playing());
  EXPECT_FALSE(typing.Looping);

  const media::TVDWave& deal = Wave(kSoundDeal);
  game.Sound->Play(kSoundDeal);
  EXPECT_TRUE(deal.Playing());
  EXPECT_FALSE(deal.Looping);
}

TEST_F(GameSoundsTest, NothingPlaysWithTheSoundSwitchedOff) {
  media.NoSound = true;
  game.Sound->Play(kSoundDeal);
  game.Sound->PlayLooped(kSoundTyping);
  media.NoSound = false;
  EXPECT_FALSE(Wave(kSoundDeal).Playing());
  EXPECT_FALSE(Wave(kSoundTyping).Playing());
}

// The debug key D plays the typing sound once, also after another player's
// typing played it in a loop and stopped.
TEST_F(GameSoundsTest, TheDebugKeyPlaysTheTypingSoundOnce) {
  const media::TVDWave& typing = Wave(kSoundTyping);
  game.Sound->PlayLooped(kSoundTyping);
  game.Sound->Stop(kSoundTyping);
  game.UserDataDir.clear();
  Show({"mainscene"});
  screen->SceneKey('D');
  EXPECT_TRUE(typing.Playing());
  EXPECT_FALSE(typing.Looping);
}

// ---- The ticking of the player's card wait ----

struct CardWaitRow {
  const char* what;
  char seat;  // whose card the player chooses
  void (*setUp)(TDealRecord&);
};

void PrintTo(const CardWaitRow& r, std::ostream* os) { *os << r.what; }

// The player declares six no trump and leads.
void OwnGame(TDealRecord& d) {
  SetSeatBid(d, 'A', kBidPass);
  SetSeatBid(d, 'B', kBidPass);
  d.Declarer = 'C';
  d.Contract = kBidSix;
  d.Mover = 'C';
}
// B declares six; the player whists and plays the open cards of A, who
// passed.
void OpenPasserA(TDealRecord& d) {
  SetSeatBid(d, 'A', kBidPass);
  SetSeatBid(d, 'C', kBidWhist);
  SetSeatWhist(d, 'A', kRoleOpenPasser);
  SetSeatWhist(d, 'C', kRoleWhister);
  SetSeatWhist(d, 'B', kRoleDeclarer);
  d.Declarer = 'B';
  d.Contract = kBidSix;
  d.Mover = 'A';
}

class CardWaitTickTest : public GameSoundsTest, public ::testing::WithParamInterface<CardWaitRow> {};

TEST_P(CardWaitTickTest, TicksInALoopUntilTheCardIsChosen) {
  const CardWaitRow& r = GetParam();
  GiveCards(game);
  TDealRecord& d = game.Deal;
  d.Phase = kPhaseTrickPlay;
  r.setUp(d);
  game.Play.TrickLeader = r.seat;
  for (uint8_t& shown : game.Seats.BidSignShown) shown = 1;
  MarkLegalCards(game, r.seat);
  Show({"mainscene"});

  const media::TVDWave& tick = Wave(kSoundClock);
  bool waited = false, ticking = false, looped = false;
  pump.OnPump = [&] {
    if (waited || !game.Play.CardChoiceMode) return;
    waited = true;
    ticking = tick.Playing();
    looped = tick.Looping;
    for (const TCard& c : d.Hands[SeatIndex(r.seat)])
      if (c.Playable() && PickCard(game, c)) break;
  };
  RunGameStep(game, "MAKE_CHOOSE_CARD", std::string(1, r.seat));
  ASSERT_TRUE(waited);
  EXPECT_TRUE(ticking);
  EXPECT_TRUE(looped) << "a tick that plays once falls silent while the player still thinks";
  EXPECT_FALSE(tick.Playing()) << "the chosen card stops it";
}

INSTANTIATE_TEST_SUITE_P(Rows, CardWaitTickTest,
                         ::testing::Values(CardWaitRow{"the player's own card", 'C', OwnGame},
                                           CardWaitRow{"the open passer's card", 'A', OpenPasserA}));

}  // namespace
}  // namespace zolvane
