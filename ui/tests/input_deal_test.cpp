// A whole deal of the local seat played through the screen's input alone:
// once with the keyboard, once with the mouse. The two computer seats are
// the AI library as the program loads it; the pool driver runs the deal;
// the player is a pump that looks at the screen between events and does
// what a player would: close the sheet, bid, name the contract, discard
// (taking one card back first), whist, click through the waits and play a
// legal card.
#include <gtest/gtest.h>

#include <functional>

#include "ai/loader/ai_loader.h"
#include "game/pool_driver.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

using namespace keys;

// The Qt pump, then one move of the player, never inside another move (a
// flash pumps too). Gives up after a bound, abandoning the game, so a
// stuck deal fails instead of hanging.
class PlayerPump : public IEventPump {
 public:
  PlayerPump(GameContext& game, std::function<void()> move) : game_(game), move_(std::move(move)) {}
  void PumpOnce() override {
    qt_.PumpOnce();
    if (++pumps > 20000) {
      if (!stuck) where = "stuck on the stack " + (game_.SceneStack.empty() ? "" : game_.SceneStack.back());
      stuck = true;
      game_.Flags.GameRunning = 0;
      return;
    }
    // The window passes nothing while a decision is being taken.
    if (moving_ || game_.Flags.InputBusy) return;
    moving_ = true;
    move_();
    moving_ = false;
  }
  int pumps = 0;
  bool stuck = false;
  std::string where;

 private:
  TQtEventPump qt_;
  GameContext& game_;
  std::function<void()> move_;
  bool moving_ = false;
};

enum class EDevice { Keyboard, Mouse };

struct TDealTally {
  int sheetsClosed = 0, bids = 0, contracts = 0, discards = 0, takenBack = 0, whists = 0, clicks = 0, cards = 0;
};

class InputDealTest : public test::InputFixture, public ::testing::WithParamInterface<EDevice> {
 protected:
  bool Top(std::string_view scene) { return screen->Scenes().TopSceneName() == scene; }
  bool BareTable() { return game.SceneStack.size() == 1 && game.SceneStack[0] == "mainscene"; }

  // The player's next move with the keys.
  void KeyMove() {
    PlayState& p = game.Play;
    if (screen->SceneStacked("pylascene")) {
      ++tally.sheetsClosed;
      Key(kVkReturn);  // the sheet's OK is its only button
    } else if (Top("torg1scene") && game.Waits.BidWait) {
      ++tally.bids;
      Key(Button("torg1game").Enabled ? '2' : '3');
    } else if (Top("endtorgscene")) {
      ++tally.contracts;
      Key(kVkReturn);
    } else if (Top("visttorgscene")) {
      ++tally.whists;
      Key('1');
    } else if (Top("opentorgscene")) {
      Key('O');
    } else if (p.WaitClickMode && p.ClickAwaited[2] && BareTable()) {
      ++tally.clicks;
      Key(kVkSpace);
    } else if (p.DiscardMode && game.Flags.DecisionUp && p.ControllableSeat == 'C' && BareTable()) {
      if (game.Waits.WaitCount == 1 && tally.takenBack == 0) {
        ++tally.takenBack;
        Key(kVkHome);
      } else if ((p.HoveredCard.Flags & kCardChoosable) == 0) {
        Key(kVkRight);
      } else {
        ++tally.discards;
        Key(kVkReturn);
      }
    } else if (p.CardChoiceMode && game.Flags.DecisionUp && BareTable()) {
      if ((p.HoveredCard.Flags & kCardChoosable) == 0) {
        Key(kVkRight);
      } else {
        ++tally.cards;
        Key(kVkReturn);
      }
    }
  }

  // The same moves with the mouse.
  void MouseMove() {
    PlayState& p = game.Play;
    auto firstPlayable = [&](char seat) {
      for (const TCard& c : game.Deal.Hands[SeatIndex(seat)])
        if (c.Playable()) return c;
      return TCard{};
    };
    auto clickCard = [&](const TCard& c) {
      const TScreenPoint at = PointOfCard(c);
      ASSERT_GE(at.X, 0) << c.Rank << c.Suit;
      Click(at.X, at.Y);
    };
    if (screen->SceneStacked("pylascene")) {
      ++tally.sheetsClosed;
      ClickButton("pylaok");
    } else if (Top("torg1scene") && game.Waits.BidWait) {
      ++tally.bids;
      ClickButton(Button("torg1game").Enabled ? "torg1game" : "torg1pass");
    } else if (Top("endtorgscene")) {
      ++tally.contracts;
      ClickButton("endtorggame");
    } else if (Top("visttorgscene")) {
      ++tally.whists;
      ClickButton("visttorgvist");
    } else if (Top("opentorgscene")) {
      ClickButton("openbut");
    } else if (p.WaitClickMode && p.ClickAwaited[2] && BareTable()) {
      ++tally.clicks;
      Click(400, 300);
    } else if (p.DiscardMode && game.Flags.DecisionUp && p.ControllableSeat == 'C' && BareTable()) {
      if (game.Waits.WaitCount == 1 && tally.takenBack == 0) {
        ++tally.takenBack;
        clickCard(game.Deal.Discard[0]);  // the first discard, at the talon place
      } else {
        ++tally.discards;
        clickCard(firstPlayable('C'));
      }
    } else if (p.CardChoiceMode && game.Flags.DecisionUp && BareTable() && IsSeat(p.ControllableSeat)) {
      ++tally.cards;
      clickCard(firstPlayable(game.Deal.Mover));
    }
  }

  TDealTally tally;
};

TEST_P(InputDealTest, TheLocalSeatPlaysAWholeDeal) {
  std::unique_ptr<ai::TAiLibrary> ai = ai::LoadAiLibrary();
  TLcgRandom random{[] { return 7u; }};
  PlayerPump pump(game, [this] { GetParam() == EDevice::Keyboard ? KeyMove() : MouseMove(); });
  game.Ai = ai.get();
  game.Random = &random;
  game.Pump = &pump;
  game.Seats.SeatCharacter[0] = 3;
  game.Seats.SeatCharacter[1] = 4;
  game.Pool.PoolSize = 10;
  game.Flags.GameRunning = 1;
  ResetPoolAndTable(game);
  game.Deal.Dealer = 'C';
  game.Deal.DealNo = 2;  // a deal after the first: the sheet shows before it
  screen->Scenes().LoadScenePictures();

  ASSERT_TRUE(PlayOneDeal(game));
  EXPECT_FALSE(pump.stuck) << pump.where;
  const TDealRecord& d = game.Deal;
  // The deal was played out and scored: every trick went somewhere.
  EXPECT_EQ(GetSeatTricks(d, 'A') + GetSeatTricks(d, 'B') + GetSeatTricks(d, 'C'), 10);
  EXPECT_EQ(tally.sheetsClosed, 1);
  EXPECT_GE(tally.bids, 1);
  // The local seat won the auction: it took the talon, discarded two cards
  // (one of them taken back and given again) and named the contract.
  EXPECT_EQ(game.InitialDeal.Dealer, 'C');
  EXPECT_EQ(d.Declarer, 'C');
  EXPECT_EQ(tally.takenBack, 1);
  EXPECT_EQ(tally.discards, 3);
  EXPECT_EQ(tally.contracts, 1);
  EXPECT_EQ(tally.cards, 10);
  EXPECT_GE(tally.clicks, 1);
  // Everything the player did went through the buttons' command lines.
  EXPECT_TRUE(Issued("torg1 game"));
  EXPECT_TRUE(Issued("endt game"));
  EXPECT_TRUE(Issued("pylat"));
}

INSTANTIATE_TEST_SUITE_P(Devices, InputDealTest, ::testing::Values(EDevice::Keyboard, EDevice::Mouse),
                         [](const auto& info) { return info.param == EDevice::Keyboard ? "Keyboard" : "Mouse"; });

}  // namespace
}  // namespace zolvane
