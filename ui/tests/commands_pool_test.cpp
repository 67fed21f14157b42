// A player's whole evening through the command lines alone, with no
// pointer: the start menu, joining the club, logging in, choosing two
// opponents, a pool of size 1 in which the player's own cards are picked,
// discarded and clicked as the mouse would and every decision is its
// button's line, the computer opponents played by the AI library, the
// settlement, and the records screen with the result. The member and
// records files are in the player's own folder afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/loader/ai_loader.h"
#include "game/contract_steps.h"
#include "game/deal_commands.h"
#include "game/pool_driver.h"
#include "game/tricks.h"
#include "ui/tests/command_fixture.h"

namespace zolvane {
namespace {

using Stack = std::vector<std::string>;

TCard FirstPlayable(const TDealRecord& d, char seat) {
  for (const TCard& c : d.Hands[SeatIndex(seat)])
    if (c.Playable()) return c;
  return TCard{};
}

class EveningTest : public test::CommandFixture {
 protected:
  bool Up(std::string_view scene) const {
    return std::find(game.SceneStack.begin(), game.SceneStack.end(), scene) != game.SceneStack.end();
  }
  // What the AI would do in the player's place: asked on a copy of the deal,
  // so only the command lines and the clicks below change the game.
  TDealRecord Advice(int32_t phase, char seat) {
    TDealRecord copy = game.Deal;
    copy.Phase = phase;
    copy.Mover = seat;
    advisor->ChooseAction(copy);
    return copy;
  }
  // What the player's clicks do for whatever the table waits for: every
  // decision through its button's line, every card picked as the mouse
  // picks it, every click wait clicked away.
  void Play() {
    TDealRecord& d = game.Deal;
    if (Up("pylascene")) {
      ++sheetsClosed;
      Run("pylat");
    } else if (game.Play.WaitClickMode) {
      CompleteClick(game, 'C');
    } else if (Up("torg1scene") && game.Waits.BidWait) {
      ++bids;
      const TDealRecord a = Advice(kPhaseBidding, 'C');
      if (IsGameBid(a.Answer) && BidAllowed(game, 'C', a.Answer, a.AnswerSuit)) {
        d.Answer = a.Answer;
        d.AnswerSuit = a.AnswerSuit;
        Run("torg1 game");
      } else if (a.Answer == kBidMisere && Enabled("torg1mizer") && BidAllowed(game, 'C', kBidMisere, 0)) {
        Run("torg1 mizer");
      } else {
        Run("torg1 pass");
      }
    } else if (Up("endtorgscene")) {
      ++contracts;
      const TDealRecord a = Advice(kPhaseContract, 'C');
      if (IsGameBid(a.Answer) && a.AnswerSuit >= kSpades && a.AnswerSuit <= kNoTrump &&
          BidIndex(a.Answer, a.AnswerSuit) >= MinBidIndex(d)) {
        d.Answer = a.Answer;
        d.AnswerSuit = a.AnswerSuit;
      }
      Run("endt game");
    } else if (Up("visttorgscene")) {
      const TDealRecord a = Advice(kPhaseWhist, d.Mover);
      Run(a.Answer == kBidPass                                  ? "vistt pass"
          : a.Answer == kBidHalfWhist && HalfWhistAllowed(game) ? "vistt vi"
                                                                : "vistt vist");
    } else if (Up("opentorgscene")) {
      Run(Advice(kPhaseOpenPlay, d.Mover).Answer == 2 ? "opent close" : "opent open");
    } else if (game.Play.DiscardMode && game.Play.ControllableSeat == 'C') {
      if (game.Waits.WaitCount == 2) {
        const TDealRecord a = Advice(kPhaseDiscard, 'C');
        discardPlan[0] = a.EngineCards[0];
        discardPlan[1] = a.EngineCards[1];
      }
      const TCard planned = discardPlan[2 - game.Waits.WaitCount];
      if (DiscardCard(game, planned, 'C') || DiscardCard(game, FirstPlayable(d, 'C'), 'C')) ++discards;
    } else if (game.Play.CardChoiceMode) {
      const TDealRecord a = Advice(kPhaseTrickPlay, d.Mover);
      if (PickCard(game, a.EngineCards[0]) || PickCard(game, FirstPlayable(d, d.Mover))) ++cardsPicked;
    }
  }
  IAi* advisor = nullptr;
  TCard discardPlan[2]{};
  int bids = 0, contracts = 0, discards = 0, cardsPicked = 0, sheetsClosed = 0;
};

TEST_F(EveningTest, FromTheStartMenuThroughAPoolToTheRecords) {
  std::unique_ptr<ai::TAiLibrary> ai = ai::LoadAiLibrary();
  // A fresh deal at every shuffle, the same ones at every run.
  // A fresh deal at every shuffle, the same deals at every run: in these the
  // player declares (a discard and a contract), defends, and wins the pool.
  TLcgRandom random{[seed = 5u]() mutable { return seed += 7919u; }};
  game.Ai = ai.get();
  advisor = ai.get();
  game.Random = &random;
  player->idle = [this] { Play(); };

  // Joining the club.
  Run("start 0");
  ASSERT_EQ(game.SceneStack, (Stack{"startscene", "enterscene"}));
  Type("ivan", "Secret1");
  player->answers = {"ok"};
  Run("enterok");
  ASSERT_EQ(game.SceneStack, (Stack{"startscene", "startmenuscene"}));

  // A new game: the remembered password brings the question; No leads to
  // the login scene, where the player logs in.
  player->answers = {"no"};
  Run("start 1");
  ASSERT_EQ(game.SceneStack, (Stack{"startscene", "enterscene"}));
  Type("ivan", "Secret1");
  Run("enterok");
  ASSERT_EQ(game.SceneStack, (Stack{"choosescene"}));

  // Opponents: the left one a step stronger, the right one two steps above it.
  Run("chose prev");
  Run("chose ok");
  Run("chose prev");
  EXPECT_EQ(game.Seats.SeatCharacter[0], 1);
  EXPECT_EQ(game.Seats.SeatCharacter[1], 3);

  // The pool runs inside the chooser's OK and ends at the start menu.
  game.Pool.PoolSize = 1;
  Run("chose ok");
  EXPECT_EQ(game.SceneStack, (Stack{"startscene", "startmenuscene"}));
  EXPECT_EQ(game.Flags.GameRunning, 0);
  ASSERT_TRUE(game.Pool.PoolIsFull());
  const int32_t* scores = game.Pool.FinalScores;
  EXPECT_EQ(scores[0] + scores[1] + scores[2], 0);
  EXPECT_GE(bids, 1);
  EXPECT_GE(contracts, 1);
  EXPECT_GE(discards, 2);
  EXPECT_GT(cardsPicked, 0);
  EXPECT_GE(sheetsClosed, 2);
  EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[0]), "Новичок");
  EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[1]), "Профи");
  EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[2]), "ivan");

  // The table holds this pool's results: every seat whose score beats the
  // lowest entry left in it, and at least one seat.
  const TRecordsTable defaults = DefaultRecordsTable();
  const TRecordsTable& table = game.Pool.RecordsTable;
  int entered = 0;
  for (int s = 0; s < 3; ++s) {
    const bool found = std::any_of(table.begin(), table.end(), [&](const TPlayerRecord& r) {
      return r.Score == scores[s] && RecordName(r) == RecordName(game.Pool.SeatRecords[s]) && r.NewEntry == 1;
    });
    entered += found;
    if (scores[s] > GetLowestRecordScore(table)) {
      EXPECT_TRUE(found) << "seat " << s << " score " << scores[s];
    }
  }
  ASSERT_GT(entered, 0);
  EXPECT_GT(scores[2], 0);
  EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const TPlayerRecord& r) { return RecordName(r) == "ivan"; }));

  // The records screen shows the new table, not the old one.
  Run("start 2");
  ASSERT_EQ(game.SceneStack, (Stack{"startscene", "recordscene"}));
  const QImage shown = PrimaryPicture();
  const TRecordsTable played = game.Pool.RecordsTable;
  game.Pool.RecordsTable = defaults;
  screen->RedrawScreen();
  EXPECT_NE(shown, PrimaryPicture());
  game.Pool.RecordsTable = played;
  Run("okrec");
  EXPECT_EQ(game.SceneStack, (Stack{"startscene", "startmenuscene"}));

  // The files are in the player's own folder and read back.
  const ClubMembers members = LoadClubFile(userDir);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_TRUE(CheckClubLogin(members, "ivan", "Secret1"));
  const auto perms = std::filesystem::status(userDir / "club.dat").permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  const RecordsLoad records = LoadRecordsTable(userDir);
  EXPECT_TRUE(records.FileFound);
  EXPECT_EQ(records.WholeRecords, kRecordsTableSize);
  for (size_t i = 0; i < kRecordsTableSize; ++i) {
    EXPECT_EQ(RecordName(records.Table[i]), RecordName(played[i])) << i;
    EXPECT_EQ(records.Table[i].Score, played[i].Score) << i;
  }
  EXPECT_EQ(settings->ReadString("lastname"), "ivan");
  for (const std::string& line : diagnostics) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace zolvane
