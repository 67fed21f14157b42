// The network game's deferred actions run from a timer of the event loop:
// whatever one of them raises goes to the program's guard there, and never
// on into the loop or out through the wait that happens to be pumping.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/context.h"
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

}  // namespace
