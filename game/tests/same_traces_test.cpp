// The same deal played twice: once with C a computer seat, once with C the
// local user whose panel buttons run the command lines that make the same
// choices. Both runs must leave the same deal record, game log and
// reactions, because every decision takes effect through the same command.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "game/pool_driver.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

struct Script {
  const char* name;
  // Each seat's auction words in the order it is asked: "pass", "game"
  // (the lowest bid allowed then), "mizer".
  std::map<char, std::vector<std::string>> bids;
  std::map<char, std::string> whist;  // "vist", "pass", "vi"
  char declarer;
  int32_t contract;
};

std::string TakeWord(std::map<char, std::vector<std::string>>& q, char seat) {
  auto& words = q[seat];
  if (words.empty()) return "pass";
  std::string w = words.front();
  words.erase(words.begin());
  return w;
}

// Answers every computer question the way the script says; discards the
// first two cards of the hand, as the local user's first two clicks do.
void ScriptTheAi(Table& t, const Script& s, std::map<char, std::vector<std::string>>& bids) {
  t.ai.hook = [&t, &s, &bids](TDealRecord& d) {
    switch (d.Phase) {
      case kPhaseBidding: {
        const std::string w = TakeWord(bids, d.Mover);
        d.Answer = w == "pass" ? kBidPass : w == "mizer" ? kBidMisere : d.MinBidLevel;
        d.AnswerSuit = d.MinBidSuit;
        return true;
      }
      case kPhaseDiscard: {
        int n = 0;
        for (const TCard& c : d.Hands[SeatIndex(d.Declarer)])
          if (c.Present() && n < 2) d.EngineCards[n++] = c;
        return true;
      }
      case kPhaseWhist: {
        const std::string w = s.whist.count(d.Mover) ? s.whist.at(d.Mover) : "vist";
        d.Answer = w == "pass" ? kBidPass : w == "vi" ? kBidHalfWhist : kBidWhist;
        return true;
      }
      default: return false;  // contract: the auction's; card: the first legal one
    }
  };
  (void)t;
}

struct Played {
  TDealRecord deal;
  std::vector<std::string> log, reactions;
};

Played PlayIt(const Script& s, bool cIsLocal) {
  Table t;
  t.ctx.Deal.Dealer = 'C';  // A bids first
  t.ctx.Deal.DealNo = 1;
  t.ctx.Seats.SeatKind[2] = cIsLocal ? kSeatLocal : kSeatComputer;
  std::map<char, std::vector<std::string>> bids = s.bids;
  if (cIsLocal) {
    for (const std::string& w : bids['C']) t.localBids.push_back("torg1 " + w);
    bids.erase('C');
    if (s.whist.count('C')) t.localWhist = "vistt " + s.whist.at('C');
  }
  ScriptTheAi(t, s, bids);
  EXPECT_TRUE(PlayOneDeal(t.ctx)) << s.name;
  if (cIsLocal) {
    EXPECT_TRUE(t.localBids.empty()) << s.name << ": the local user was asked fewer bids than scripted";
    EXPECT_FALSE(t.ui.panels.empty()) << s.name;
  }
  return {t.ctx.Deal, t.ctx.GameLog, t.reactions.reactions};
}

// Two parts of the record differ on purpose and are left out: the AI writes
// its reply into EngineCards, Answer and AnswerSuit (a human's decision never
// passes through there), and Levels tells the AI which seats are computers.
std::vector<uint8_t> RecordBytes(TDealRecord d) {
  for (TCard& c : d.EngineCards) c = TCard{};
  d.Answer = d.AnswerSuit = 0;
  for (int32_t& level : d.Levels) level = 0;
  std::vector<uint8_t> out(sizeof d);
  std::memcpy(out.data(), &d, sizeof d);
  return out;
}

class SameTracesTest : public testing::TestWithParam<Script> {};

TEST_P(SameTracesTest, ComputerAndLocalUserLeaveTheSameRecordAndLog) {
  const Script& s = GetParam();
  const Played computer = PlayIt(s, false);
  const Played local = PlayIt(s, true);
  const std::vector<uint8_t> a = RecordBytes(computer.deal), b = RecordBytes(local.deal);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << s.name << ": deal records differ at offset 0x" << std::hex << i;
    }
  EXPECT_EQ(computer.log, local.log) << s.name;
  EXPECT_EQ(computer.reactions, local.reactions) << s.name;
  // The script led where it says.
  EXPECT_EQ(computer.deal.Declarer, s.declarer) << s.name;
  EXPECT_EQ(computer.deal.Contract, s.contract) << s.name;
}

INSTANTIATE_TEST_SUITE_P(
    Deals, SameTracesTest,
    testing::Values(Script{"AllPass", {}, {}, kNoSeat, kContractAllPass},
                    Script{"ADeclaresBothWhist", {{'A', {"game"}}}, {{'B', "vist"}, {'C', "vist"}}, 'A', 5},
                    Script{"CWhistsAloneAndPlaysOpen", {{'A', {"game"}}}, {{'B', "pass"}, {'C', "vist"}}, 'A', 5},
                    Script{"CHalfWhists", {{'A', {"game"}}}, {{'B', "pass"}, {'C', "vi"}}, 'A', 5},
                    Script{"CDeclaresAfterHoldingTheFirstBid",
                           {{'A', {"game", "pass"}}, {'C', {"game"}}},
                           {{'A', "vist"}, {'B', "pass"}},
                           'C',
                           5},
                    Script{"CPlaysMisere", {{'C', {"mizer"}}}, {}, 'C', kContractMisere}),
    [](const testing::TestParamInfo<Script>& i) { return std::string(i.param.name); });

}  // namespace
