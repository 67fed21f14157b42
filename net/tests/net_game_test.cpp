// The network game's deferred actions run from a timer of the event loop:
// whatever one of them raises goes to the program's guard there, and never
// on into the loop or out through the wait that happens to be pumping.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/context.h"
#include "game/fakes.h"
#include "game/net_kinds.h"
#include "net/net_game.h"
#include "net/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

// A screen that is gone: the game's end cannot show its start screen.
class TBrokenTable : public ITablePort {
 public:
  void SyncPictures() override { throw std::runtime_error("the screen is gone"); }
};

TEST(NetGameTick, AFailingDeferredActionReachesTheGuardAndNothingElse) {
  App();
  GameContext ctx;
  TBrokenTable table;
  ctx.Table = &table;
  TNetSession session;
  TNetGame game(ctx, session, TNetGame::TRole::Client);
  std::vector<std::string> failures;
  TEventGuard guard;
  guard.SetFailure([&](const std::string& line) { failures.push_back(line); });
  game.SetGuard(&guard);

  // The host says the game is over: on a client its end runs from the tick.
  const uint8_t aborted[4] = {static_cast<uint8_t>(kMsgGameAborted), 0, 0, 0};
  game.Dispatch().Receive(kHostSeat, aborted);
  EXPECT_TRUE(failures.empty());
  // The wait pumping here is not unwound by the failure.
  ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
  EXPECT_EQ(failures, std::vector<std::string>{"Network action failed: the screen is gone"});
  EXPECT_TRUE(game.Dispatch().Ended());
}

// A start whose other side is gone before the game heard of it (the
// dialog took the session's close, or the player's leaving): the game ends
// with the notice at once instead of waiting for someone who never answers.
TEST(NetGameStart, AClientWhoseSessionIsClosedEndsItsGame) {
  App();
  GameContext ctx;
  TNetSession session;  // closed: the host has gone
  TNetGame game(ctx, session, TNetGame::TRole::Client);
  bool closeAsked = false;
  game.CloseRequested = [&] { closeAsked = true; };
  game.StartClient();
  ASSERT_TRUE(PumpUntil([&] { return closeAsked; }));
  EXPECT_TRUE(game.Dispatch().Ended());
}

TEST(NetGameStart, AHostWhoseSeatedPlayerIsGoneEndsTheStart) {
  App();
  GameContext ctx;
  FakeClock clock;
  ScriptedPump pump(&clock);
  pump.maxIdle = 1000;  // a wait that would not end fails instead
  ctx.Pump = &pump;
  ctx.Clock = &clock;
  TNetSession session;
  ASSERT_TRUE(session.Host(LoopbackHost(), "Host&Company", "Host"));
  TNetGame game(ctx, session, TNetGame::TRole::Host);
  ctx.Seats.SeatKind[0] = kSeatRemote;
  ctx.Seats.SeatKind[1] = kSeatComputer;
  ctx.Seats.SeatPresent[0] = ctx.Seats.SeatPresent[1] = 1;
  game.SetSeatPlayer('A', 4242);  // no longer in the session
  bool closeAsked = false;
  game.CloseRequested = [&] { closeAsked = true; };
  EXPECT_FALSE(game.StartHost());
  EXPECT_TRUE(closeAsked);
  EXPECT_TRUE(game.Dispatch().Ended());
}

}  // namespace
