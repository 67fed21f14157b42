// The table between compositions and the timed effects, on the game's built
// data with a scripted clock: the dirty-rectangle flush, the turn clock's
// gating, sound, message and moves, the wipe, the zoom, a card's flight and
// the face capture. Every effect ends on the same picture whatever the clock
// does: a step per pump, several steps per pump, or the fast switch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/fakes.h"
#include "game/net_dispatch.h"
#include "game/net_kinds.h"
#include "game/steps.h"
#include "game/tests/net_test_support.h"
#include "media/event_pump.h"
#include "ui/card_layout.h"
#include "ui/effects.h"
#include "ui/tests/screen_fixture.h"
#include "ui/tests/scripted_time.h"

namespace zolvane {
namespace {

using media::Pixel;
using media::TRect;
using test::BoxOf;
using test::PixelsOf;

constexpr TRect kWholeScreen{0, 0, 800, 600};

int CountOf(const media::TSurface& s, Pixel value) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.At(x, y) == value;
  return n;
}

// ---- The flush, on a small fixture: the three surfaces and nothing else ----

struct FlushRow {
  const char* what;
  std::vector<TRect> dirty;
  TScreenPoint mouse;
  bool deactivated;
  TRect copied;  // empty: nothing copied
};

void PrintTo(const FlushRow& r, std::ostream* os) { *os << r.what; }

class FlushTest : public ::testing::TestWithParam<FlushRow> {
 protected:
  void SetUp() override {
    test::EnsureApp();
    media.InitMedia(nullptr);
    media.CreateScreen(800, 600);
    screen = std::make_unique<TScreen>(game, media);
    media.WorkSurface->Fill(kWork);
  }
  void TearDown() override {
    screen.reset();
    media.DoneMedia();
  }
  static constexpr Pixel kWork = 0x5555;
  GameContext game;
  media::TMediaContext media;
  std::unique_ptr<TScreen> screen;
};

TEST_P(FlushTest, CopiesTheBoundingBoxAndKeepsTheMouseSquare) {
  const FlushRow& r = GetParam();
  screen->StateForTests().DirtyRects = r.dirty;
  screen->StateForTests().MousePos = r.mouse;
  screen->StateForTests().Deactivated = r.deactivated;
  screen->FlushDirtyRects();
  const media::TSurface& shown = *media.PrimarySurface;
  if (r.copied.Width() <= 0) {
    EXPECT_EQ(CountOf(shown, kWork), 0);
    EXPECT_EQ(screen->StateForTests().DirtyRects, r.dirty) << "the rectangles wait for the next flush";
    return;
  }
  EXPECT_EQ(BoxOf(shown, kWork, kWholeScreen), r.copied);
  EXPECT_EQ(CountOf(shown, kWork), r.copied.Width() * r.copied.Height());
  const TRect mouse{r.mouse.X, r.mouse.Y, r.mouse.X + 50, r.mouse.Y + 50};
  EXPECT_EQ(screen->StateForTests().DirtyRects, std::vector<TRect>{mouse});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlushTest,
    // clang-format off
    ::testing::Values(
        FlushRow{"a button and the mouse squares of the last flush and this one",
                 {{10, 10, 60, 60}, {300, 200, 410, 231}}, {500, 400}, false, {10, 10, 550, 450}},
        FlushRow{"an inverted rectangle counts with both its edges", {{400, 300, 350, 250}}, {0, 0}, false,
                 {0, 0, 400, 300}},
        FlushRow{"cut at the right and bottom edges", {{780, 580, 900, 700}}, {790, 590}, false, {780, 580, 800, 600}},
        FlushRow{"cut at the left and top edges", {{-30, -20, 40, 50}}, {10, 10}, false, {0, 0, 60, 60}},
        FlushRow{"nothing changed", {}, {100, 100}, false, {}},
        FlushRow{"the program is switched away", {{10, 10, 60, 60}}, {100, 100}, true, {}}));
// clang-format on

// ---- The table and its effects ----

class EffectsTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    game.Random = &random;
    game.Clock = &clock;
    game.Pump = &pump;
    GiveCards(game);
    game.Seats.SeatCharacter[0] = 2;
    game.Seats.SeatCharacter[1] = 3;
  }
  // Mid-trick: C declares six no trump; the computers pass.
  void TrickPlay() {
    TDealRecord& d = game.Deal;
    d.Bids[0] = {kBidPass, 0};
    d.Bids[1] = {kBidPass, 0};
    d.Bids[2] = {kBidSix, kNoTrump};
    for (uint8_t& shown : game.Seats.BidSignShown) shown = 1;
    d.Declarer = 'C';
    d.Contract = kBidSix;
    d.Phase = kPhaseTrickPlay;
    SetSeatTricks(d, 'A', 2);
    SetSeatTricks(d, 'C', 1);
    game.Play.TrickLeader = 'C';
    d.Mover = 'C';
  }
  // The clock of a scripted run (ms per pump), or the fast switch (0).
  void UseClock(uint64_t msPerPump) {
    pump.Count = 0;
    pump.Step = msPerPump;
    game.Clock = msPerPump ? static_cast<IClock*>(&clock) : &fast;
  }
  void LoadTickingSound() {
    media.Res.CloseResFile();
    media.Res.OpenResFile("sounds.res");
    media.LoadSound("snd\\snd12");
    media.Res.CloseResFile();
    media.Res.OpenResFile("graphics.res");
  }

  test::TScriptedClock clock;
  test::TStepPump pump{clock, 1};
  TFastClock fast;
  test::TCountingRandom random;
};

// A step a pump, several steps a pump, and the fast switch.
constexpr uint64_t kClocks[] = {1, 25, 0};

// ---- The turn clock ----

struct GateRow {
  const char* what;
  std::function<void(GameContext&)> setUp;
  char from, seat;
  bool acts;
};

void PrintTo(const GateRow& r, std::ostream* os) { *os << r.what; }

class ClockGateTest : public EffectsTest, public ::testing::WithParamInterface<GateRow> {};

TEST_P(ClockGateTest, MovesOnlyWhereTheRulesLetIt) {
  const GateRow& r = GetParam();
  Show({"mainscene"});
  r.setUp(game);
  game.Play.TurnClockSeat = r.from;
  game.Play.ClockTicking = 1;
  screen->SetTurnClock(r.seat);
  EXPECT_EQ(game.Play.TurnClockSeat, r.acts ? r.seat : r.from);
  EXPECT_EQ(game.Play.ClockTicking, r.acts ? r.seat == 'C' : 1) << "the mark is renewed when the clock moves";
}

void Nothing(GameContext&) {}
void OpenPasserA(GameContext& g, char whister, uint8_t whisterKind, char mover) {
  SetSeatWhist(g.Deal, 'A', kRoleOpenPasser);
  SetSeatWhist(g.Deal, whister, kRoleWhister);
  g.Seats.SeatKind[SeatIndex(whister)] = whisterKind;
  g.Deal.Mover = mover;
}
void MisereOf(GameContext& g, char declarer, uint8_t computerCatches) {
  g.Deal.Contract = kContractMisere;
  g.Deal.Declarer = declarer;
  g.Options.Options[6] = computerCatches;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClockGateTest,
    ::testing::Values(
        GateRow{"a client shows every seat's turn",
                [](GameContext& g) {
                  g.Flags.NetGame = 1;
                  g.Flags.IsGameHost = 0;
                },
                'C', 'A', true},
        GateRow{"the host leaves it off a computer seat", Nothing, 'C', 'A', false},
        GateRow{"a remote player's turn", [](GameContext& g) { g.Seats.SeatKind[0] = kSeatRemote; }, 'C', 'A', true},
        GateRow{"the local player's turn", Nothing, 'A', 'C', true}, GateRow{"taken away", Nothing, 'A', '!', true},
        GateRow{"the human whister moves the open passer's cards",
                [](GameContext& g) { OpenPasserA(g, 'C', kSeatLocal, 'A'); }, 'B', 'A', true},
        GateRow{"a computer whister moves them itself", [](GameContext& g) { OpenPasserA(g, 'B', kSeatComputer, 'A'); },
                'C', 'A', false},
        GateRow{"the open passer is not the one to move", [](GameContext& g) { OpenPasserA(g, 'C', kSeatLocal, 'B'); },
                'C', 'A', false},
        GateRow{"catching a misère by hand", [](GameContext& g) { MisereOf(g, 'B', 0); }, 'C', 'A', true},
        GateRow{"the computer catches the misère", [](GameContext& g) { MisereOf(g, 'B', 1); }, 'C', 'A', false},
        GateRow{"the misère player itself", [](GameContext& g) { MisereOf(g, 'A', 0); }, 'C', 'A', false}));

class RecordingNet : public INetPort {
 public:
  void SendGameMessage(int32_t kind, char) override { sent.push_back(kind); }
  void BroadcastGameMessage(int32_t kind) override { sent.push_back(kind); }
  std::vector<int32_t> sent;
};

struct ClockMoveRow {
  const char* what;
  bool host;
  char from, seat;
  bool ticks;   // the ticking sound plays afterwards
  int ticking;  // ClockTicking afterwards
  std::vector<int32_t> sent;
};

void PrintTo(const ClockMoveRow& r, std::ostream* os) { *os << r.what; }

class ClockMoveTest : public EffectsTest, public ::testing::WithParamInterface<ClockMoveRow> {};

TEST_P(ClockMoveTest, TicksForThePlayerAndTellsTheOthers) {
  const ClockMoveRow& r = GetParam();
  LoadTickingSound();
  const media::TVDWave* tick = media.FindSound("snd\\snd12");
  ASSERT_TRUE(tick && tick->Buffer) << "the dummy audio driver should play";
  RecordingNet net;
  game.Net = &net;
  game.Flags.NetGame = 1;
  game.Flags.IsGameHost = r.host;
  game.Seats.SeatKind[0] = game.Seats.SeatKind[1] = kSeatRemote;
  Show({"mainscene"});
  screen->SetTurnClock(r.from);
  net.sent.clear();
  game.Play.ClockTicking = 1;
  screen->SetTurnClock(r.seat);
  EXPECT_EQ(tick->Playing(), r.ticks);
  EXPECT_EQ(game.Play.ClockTicking, r.ticking);
  EXPECT_EQ(net.sent, r.sent);
  if (r.seat == 'C') {
    EXPECT_TRUE(tick->Looping);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClockMoveTest,
    ::testing::Values(ClockMoveRow{"leaving the player stops the ticking", true, 'C', 'A', false, 0, {42}},
                      ClockMoveRow{"coming to the player ticks in a loop", true, 'A', 'C', true, 1, {42}},
                      ClockMoveRow{"the same seat again only clears the mark", true, 'C', 'C', true, 0, {}},
                      ClockMoveRow{"a client tells nobody", false, 'A', 'B', false, 0, {}}));

// The clock goes from seat to seat and away; each old place shows the
// table again, with the trick count the clock covered.
TEST_F(EffectsTest, ClockLeavesNoTraceWhereItWas) {
  TrickPlay();
  game.Seats.SeatKind[0] = game.Seats.SeatKind[1] = kSeatRemote;
  game.Play.TurnClockSeat = 'C';
  Show({"mainscene"});
  screen->SetTurnClock('A');
  screen->SetTurnClock('B');
  test::ExpectMatchesGolden(PrimaryPicture(), "table_clock_moved");
  const std::vector<Pixel> moved = PixelsOf(*media.PrimarySurface);
  screen->RedrawScreen();
  EXPECT_EQ(moved, PixelsOf(*media.PrimarySurface)) << "the moves leave what a composition shows";
  screen->SetTurnClock('!');
  EXPECT_EQ(PixelsOf(*media.BackSurface), PixelsOf(*media.WorkSurface)) << "both lose the clock";
  const std::vector<Pixel> away = PixelsOf(*media.PrimarySurface);
  screen->RedrawScreen();
  EXPECT_EQ(away, PixelsOf(*media.PrimarySurface));
}

// ---- The wipe ----

// Each tile of the work surface gets a value of its own; the pump notes
// which tiles each step brought to the screen.
TEST_F(EffectsTest, WipeRevealsOneDiagonalAStepFromTheBottomRight) {
  Show({"mainscene"});
  media.PrimarySurface->Fill(0);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 40; ++c) media.WorkSurface->Fill({20 * c, 15 * r, 20 * c + 20, 15 * r + 15}, 1 + r * 40 + c);
  const std::vector<Pixel> composed = PixelsOf(*media.WorkSurface);
  std::vector<bool> seen(1600, false);
  std::vector<std::vector<int>> steps;
  bool heldEveryStep = true;
  pump.OnPump = [&] {
    heldEveryStep = heldEveryStep && game.Flags.InputBusy;
    std::vector<int> fresh;
    for (int t = 0; t < 1600; ++t)
      if (!seen[t] && media.PrimarySurface->At(20 * (t % 40), 15 * (t / 40)) == t + 1) {
        seen[t] = true;
        fresh.push_back(t);
      }
    if (!fresh.empty()) steps.push_back(fresh);
  };
  screen->RevealScreen();
  ASSERT_EQ(steps.size(), 79u);
  for (size_t s = 0; s < steps.size(); ++s) {
    const size_t diagonal = 78 - s;  // column + row
    EXPECT_EQ(steps[s].size(), s < 40 ? s + 1 : 79 - s) << "step " << s;
    for (int t : steps[s]) EXPECT_EQ(static_cast<size_t>(t % 40 + t / 40), diagonal) << "step " << s;
  }
  EXPECT_EQ(steps.front(), std::vector<int>{1599}) << "tile (780,585) first";
  EXPECT_EQ(steps.back(), std::vector<int>{0}) << "tile (0,0) last";
  EXPECT_TRUE(heldEveryStep);
  EXPECT_FALSE(game.Flags.InputBusy);
  EXPECT_EQ(PixelsOf(*media.PrimarySurface), composed);
}

// An effect left half-way (the game unwinding through its pump) does not
// leave the window deaf: input is let in again.
TEST_F(EffectsTest, AnEffectLeftByAnExceptionLetsInputInAgain) {
  TrickPlay();
  Show({"mainscene"});
  pump.OnPump = [] { throw std::runtime_error("unwound"); };
  EXPECT_THROW(screen->RevealScreen(), std::runtime_error);
  EXPECT_FALSE(game.Flags.InputBusy);
  game.Seats.BidSignShown[0] = 0;
  EXPECT_THROW(screen->FlyBidSign('A'), std::runtime_error);
  EXPECT_FALSE(game.Flags.InputBusy);
  pump.OnPump = nullptr;
}

TEST_F(EffectsTest, WipeEndsOnTheComposedScreenWhateverTheClock) {
  TrickPlay();
  Show({"mainscene"});
  for (uint64_t ms : kClocks) {
    SCOPED_TRACE(ms);
    UseClock(ms);
    media.PrimarySurface->Fill(0);
    screen->MakeBack();
    const std::vector<Pixel> composed = PixelsOf(*media.WorkSurface);
    screen->RevealScreen();
    EXPECT_EQ(PixelsOf(*media.PrimarySurface), composed);
    if (ms == 0) {
      EXPECT_EQ(pump.Count, 0) << "the fast switch ends it at once";
    }
  }
}

// Between its steps an effect sleeps until the next one is due, waking
// early only for an event.
TEST(EffectSteps, SleepFromStepToStep) {
  const struct {
    const char* what;
    std::vector<uint64_t> events;  // after the start; they change nothing
    std::vector<uint64_t> waits;
  } rows[] = {
      {"nothing else happens", {}, {4, 4, 4, 4, 4}},
      {"an event between two steps", {6}, {4, 4, 2, 4, 4, 4}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    GameContext game;
    FakeClock clock;
    SleepingPump pump(clock);
    game.Clock = &clock;
    game.Pump = &pump;
    const uint64_t start = clock.now;
    for (uint64_t at : r.events) pump.At(start + at, [] {});
    std::vector<std::pair<int, uint64_t>> shown;
    RunEffectSteps(game, 5, 4, [&](int first, int last) {
      for (int k = first; k <= last; ++k) shown.emplace_back(k, clock.now - start);
    });
    EXPECT_EQ(shown, (std::vector<std::pair<int, uint64_t>>{{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 16}}));
    EXPECT_EQ(pump.waits, r.waits);
    EXPECT_EQ(clock.now - start, 20u);
  }
}

// ---- The zoom ----

TEST_F(EffectsTest, ZoomGrowsFromTheCentreToTheSheet) {
  TrickPlay();
  game.Pool.AddPulya('C', 4, kAppend);
  Show({"mainscene"});
  const std::vector<Pixel> table = PixelsOf(*media.PrimarySurface);
  game.SceneStack.push_back("pylascene");
  screen->Scenes().LoadScenePictures();
  for (uint64_t ms : kClocks) {
    SCOPED_TRACE(ms);
    UseClock(ms);
    std::copy(table.begin(), table.end(), media.PrimarySurface->Bits());
    screen->MakeBack();
    const std::vector<Pixel> composed = PixelsOf(*media.WorkSurface);
    // Where the screen differs from the table after each step.
    std::vector<TRect> grown;
    pump.OnPump = [&] {
      TRect box{800, 600, 0, 0};
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
          if (media.PrimarySurface->At(x, y) != table[y * 800 + x])
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                   std::max(box.Bottom, y + 1)};
      grown.push_back(box);
    };
    game.Pool.PendingSheetSound = "snd\\snd5";
    screen->ZoomInEffect();
    EXPECT_EQ(PixelsOf(*media.PrimarySurface), composed);
    EXPECT_TRUE(game.Pool.PendingSheetSound.empty());
    if (ms == 1) {
      ASSERT_GE(grown.size(), 51u);
      EXPECT_GE(grown.front().Left, grown.front().Right) << "the first step copies nothing";
      EXPECT_EQ(grown.back(), (TRect{264, 106, 536, 494})) << "the last covers the sheet";
    }
    if (ms == 0) {
      EXPECT_EQ(pump.Count, 0);
    }
    pump.OnPump = nullptr;
  }
}

// ---- A card's flight ----

class CardFlightTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    TrickPlay();
    card = game.Deal.Hands[2][3];
    Show({"mainscene"});
    bitmap = screen->Engine().FindBitmap(CardPictureName(card.Rank, card.Suit, false));
    ASSERT_TRUE(bitmap);
  }
  // The trick step's side: the card leaves the layout and flies to its
  // place on the trick from where it was last drawn, (103, 407).
  std::vector<Pixel> Fly() {
    game.Play.FlyingCard[0] = card.Rank;
    game.Play.FlyingCard[1] = card.Suit;
    screen->MakeBack();
    bitmap->X = 103;
    bitmap->Y = 407;
    screen->MoveCardPicture(354, 308, card.Rank, card.Suit);
    return PixelsOf(*media.PrimarySurface);
  }
  // Then the card lies on the trick and the table is composed again.
  std::vector<Pixel> ComposeTrick() {
    game.Play.FlyingCard[0] = game.Play.FlyingCard[1] = ' ';
    game.Deal.TrickCards[2] = MakeCard(card.Rank, card.Suit);
    for (TCard& c : game.Deal.Hands[2])
      if (c.SameCard(card)) c = TCard{};
    screen->RedrawScreen();
    return PixelsOf(*media.PrimarySurface);
  }
  TCard card;
  TGEBitmap* bitmap = nullptr;
};

TEST_F(CardFlightTest, PassesItsPlacesRoundingHalvesToEven) {
  UseClock(3);
  std::vector<std::pair<int, int>> places;
  bool held = true;
  pump.OnPump = [&] {
    places.emplace_back(bitmap->X, bitmap->Y);
    held = held && game.Flags.InputBusy && screen->StateForTests().HoldCardPositions;
  };
  Fly();
  ASSERT_EQ(places.size(), 51u);
  // From 7 px above where it was drawn, (354 - 103) / 50 = 5.02 px a step
  // across and -1.84 down: step 25 is at x = 228.5, which goes to 228.
  const struct {
    int step;
    std::pair<int, int> at;
  } want[] = {{0, {103, 400}}, {1, {108, 398}}, {2, {113, 396}}, {25, {228, 354}}, {49, {349, 310}}, {50, {354, 308}}};
  for (const auto& w : want) EXPECT_EQ(places[w.step], w.at) << "step " << w.step;
  EXPECT_TRUE(held);
  EXPECT_FALSE(screen->StateForTests().HoldCardPositions);
  EXPECT_FALSE(game.Flags.InputBusy);
}

TEST_F(CardFlightTest, RestsOnTheTrickAndLeavesNoTrailWhateverTheClock) {
  for (uint64_t ms : kClocks) {
    SCOPED_TRACE(ms);
    UseClock(ms);
    // The table as the flight shows it: without the flying card.
    game.Play.FlyingCard[0] = card.Rank;
    game.Play.FlyingCard[1] = card.Suit;
    screen->RedrawScreen();
    const std::vector<Pixel> without = PixelsOf(*media.PrimarySurface);
    const std::vector<Pixel> flown = Fly();
    EXPECT_EQ(std::make_pair(bitmap->X, bitmap->Y), std::make_pair(354, 308));
    const std::vector<Pixel> trick = ComposeTrick();
    int trail = 0, misplaced = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const size_t i = static_cast<size_t>(y) * 800 + x;
        const bool onTrick = x >= 354 && x < 354 + 85 && y >= 308 && y < 308 + 118;
        if (onTrick) misplaced += flown[i] != trick[i];
        else trail += flown[i] != without[i];
      }
    EXPECT_EQ(misplaced, 0) << "the card lies where the trick shows it";
    EXPECT_EQ(trail, 0) << "every step's old place is restored";
    if (ms == 0) {
      EXPECT_EQ(pump.Count, 0);
    }
    // The card back in the hand for the next run.
    game.Deal.TrickCards[2] = TCard{};
    game.Deal.Hands[2][3] = card;
  }
}

// ---- A card another machine played ----

// A client's opponents hold backs only: the face of the card one of them
// plays was never drawn here (its picture lies where the data put it, off
// the screen, or where an earlier deal left it). Its flight starts from
// the hand that plays it, in every deal; the all-pass lead at the talon
// place changes nothing.
struct ClientFlightRow {
  const char* name;
  char seat;
  bool allPass;
  std::pair<int, int> stale;  // where the face's picture lay before
};

void PrintTo(const ClientFlightRow& r, std::ostream* os) { *os << r.name; }

class ClientFlightTest : public EffectsTest, public ::testing::WithParamInterface<ClientFlightRow> {
 protected:
  struct NoHost : INetDispatchHost {};
  NoHost host;
  TNetDispatch dispatch{game, host};
};

TEST_P(ClientFlightTest, StartsInsideTheHandThatPlaysIt) {
  const ClientFlightRow& r = GetParam();
  dispatch.SetRole(false);
  game.Flags.GameReady = game.Flags.GameRunning = 1;
  TrickPlay();
  TDealRecord& d = game.Deal;
  for (char seat : {'A', 'B'}) {
    TCard* hand = d.Hands[SeatIndex(seat)];
    for (int i = 0; i < 12; ++i) hand[i] = i < 6 ? TCard{0, 0, {0, 0}, kCardHeld} : TCard{};
  }
  if (r.allPass) {
    d.Contract = kContractAllPass;
    d.Declarer = kNoSeat;
    d.TalonLead = MakeCard('K', 'H', kCardDrawn);
    d.Talon[0] = TCard{};
    d.Talon[1] = TCard{0, 0, {0, 0}, kCardDrawn};
  }
  // The queen of spades is nowhere else on this table.
  const TCard queen = MakeCard('Q', 'S');
  for (TCard* cards : {d.Hands[2], d.Talon, d.Discard})
    for (TCard* c = cards; c != cards + (cards == d.Hands[2] ? 12 : 2); ++c)
      if (c->SameCard(queen)) *c = TCard{};
  d.Mover = r.seat;
  Show({"mainscene"});
  TGEBitmap* face = screen->Engine().FindBitmap(CardPictureName('Q', 'S', false));
  ASSERT_TRUE(face);
  face->X = r.stale.first;
  face->Y = r.stale.second;
  UseClock(3);
  std::vector<std::pair<int, int>> places;
  pump.OnPump = [&] { places.emplace_back(face->X, face->Y); };
  dispatch.Receive(kHostSeat, test::Bytes().I32(kMsgCardPlayed).Seat(r.seat).Card('Q', 'S', kCardDrawn).v);
  pump.OnPump = nullptr;
  ASSERT_EQ(places.size(), 51u) << "the card flew";
  const TRect area = CardAreaRect(r.seat);
  const auto [x, y] = places.front();
  EXPECT_TRUE(x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom)
      << "starts at (" << x << ", " << y << ")";
  const int trickX = r.seat == 'A' ? 323 : 390, trickY = r.seat == 'A' ? 260 : 275;
  EXPECT_EQ(places.back(), std::make_pair(trickX, trickY));
}

INSTANTIATE_TEST_SUITE_P(Rows, ClientFlightTest,
                         ::testing::Values(ClientFlightRow{"AOffTheScreen", 'A', false, {2000, 0}},
                                           ClientFlightRow{"BOffTheScreen", 'B', false, {2000, 0}},
                                           ClientFlightRow{"AWhereAnEarlierDealLeftIt", 'A', false, {630, 307}},
                                           ClientFlightRow{"BWhereAnEarlierDealLeftIt", 'B', false, {82, 220}},
                                           ClientFlightRow{"AInTheAllPass", 'A', true, {2000, 0}},
                                           ClientFlightRow{"BInTheAllPass", 'B', true, {2000, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Effects that stay off ----

struct OffRow {
  const char* what;
  bool menu, deactivated;
  std::function<void(TScreen&)> effect;
};

void PrintTo(const OffRow& r, std::ostream* os) { *os << r.what; }

class EffectOffTest : public EffectsTest, public ::testing::WithParamInterface<OffRow> {};

TEST_P(EffectOffTest, DrawsNothingAndTakesNoTime) {
  const OffRow& r = GetParam();
  TrickPlay();
  for (uint8_t& shown : game.Seats.BidSignShown) shown = 0;
  Show({"mainscene"});
  const std::vector<Pixel> before = PixelsOf(*media.PrimarySurface);
  game.Flags.InGameMenu = r.menu;
  screen->StateForTests().Deactivated = r.deactivated;
  r.effect(*screen);
  EXPECT_EQ(pump.Count, 0);
  EXPECT_EQ(PixelsOf(*media.PrimarySurface), before);
  EXPECT_EQ(game.Seats.BidSignShown[2], 0);
  EXPECT_FALSE(game.Flags.InputBusy);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EffectOffTest,
    ::testing::Values(
        OffRow{"wipe, switched away", false, true, [](TScreen& s) { s.RevealScreen(); }},
        OffRow{"zoom, switched away", false, true, [](TScreen& s) { s.ZoomInEffect(); }},
        OffRow{"flight, switched away", false, true, [](TScreen& s) { s.MoveCardPicture(354, 308, '7', 'S'); }},
        OffRow{"flight, in the menu", true, false, [](TScreen& s) { s.MoveCardPicture(354, 308, '7', 'S'); }},
        OffRow{"sign, switched away", false, true, [](TScreen& s) { s.FlyBidSign('C'); }},
        OffRow{"sign, in the menu", true, false, [](TScreen& s) { s.FlyBidSign('C'); }}));

// ---- The face capture ----

// A clip's last frame stays as the face; opponents of the same character
// share the picture, so both windows show it.
TEST_F(EffectsTest, CapturedFaceShowsInEveryWindowOfThatCharacter) {
  game.Seats.SeatCharacter[1] = 2;
  Show({"mainscene"});
  constexpr Pixel kFrame = 0x7BEF;
  media.PrimarySurface->Fill({56, 54, 56 + 170, 54 + 142}, kFrame);
  screen->CaptureFace('A');
  screen->RedrawScreen();
  EXPECT_EQ(BoxOf(*media.PrimarySurface, kFrame, {0, 0, 400, 300}), (TRect{56, 54, 226, 196}));
  EXPECT_EQ(BoxOf(*media.PrimarySurface, kFrame, {400, 0, 800, 300}), (TRect{574, 54, 744, 196}));
}

}  // namespace
}  // namespace zolvane
