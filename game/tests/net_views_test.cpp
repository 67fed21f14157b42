// Which cards a player sees, and the views the host sends: a table of the
// face-up rules, then whole deals with both opponents remote, in which
// every view sent to a seat is read back as that client would and compared
// with the table as the host holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "game/net_readers.h"
#include "game/pool_driver.h"
#include "game/tests/flow_fakes.h"
#include "game/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

TEST(FaceUp, RulesOfTheTable) {
  struct Row {
    const char* name;
    int32_t phase, contract;
    char declarer, mover;
    int32_t role;  // of the seat looked at
    TableSight sight;
    char viewer, seat;
    bool up;
  };
  constexpr TableSight kNone{};
  constexpr TableSight kOpen{0, 0, 1, 0, 1, 0};           // open play past the opening lead
  constexpr TableSight kOpenAtLead{0, 0, 1, 1, 0, 0};     // the declarer about to lead closed
  constexpr TableSight kOpenFirstLead{0, 0, 1, 0, 0, 1};  // the first lead is played open
  constexpr TableSight kHandShown{0, 1, 0, 0, 0, 0};
  constexpr TableSight kPastLead{0, 0, 0, 0, 1, 0};
  const Row rows[] = {
      {"own hand", kPhaseBidding, 0, '!', 'A', kRoleNone, kNone, 'A', 'A', true},
      {"another hand in the auction", kPhaseBidding, 0, '!', 'A', kRoleNone, kNone, 'A', 'B', false},
      {"the declarer's hand shown", kPhaseDiscard, kContractMisere, 'B', 'B', kRoleNone, kHandShown, 'A', 'B', true},
      {"a defender while the declarer's is shown", kPhaseDiscard, kContractMisere, 'B', 'B', kRoleNone, kHandShown, 'A',
       'C', false},
      {"open play: the whister", kPhaseTrickPlay, 5, 'A', 'C', kRoleWhister, kOpen, 'A', 'B', true},
      {"open play: the passer, to the other defender", kPhaseTrickPlay, 5, 'A', 'C', kRolePasser, kOpen, 'B', 'C',
       true},
      {"open play before the trick play", kPhaseOpenPlay, 5, 'A', 'C', kRoleWhister, kOpen, 'A', 'B', false},
      {"open play keeps the declarer's closed", kPhaseTrickPlay, 5, 'A', 'B', kRoleDeclarer, kOpen, 'B', 'A', false},
      {"open play at the declarer's closed lead", kPhaseTrickPlay, 5, 'A', 'A', kRoleWhister, kOpenAtLead, 'A', 'B',
       false},
      {"the first lead played open", kPhaseTrickPlay, 5, 'A', 'A', kRoleWhister, kOpenFirstLead, 'A', 'B', true},
      {"closed play", kPhaseTrickPlay, 5, 'A', 'B', kRoleWhister, kPastLead, 'A', 'B', false},
      {"misère catcher to the declarer", kPhaseTrickPlay, kContractMisere, 'A', 'B', kRolePasser, kPastLead, 'A', 'B',
       true},
      {"misère catcher to the other catcher", kPhaseTrickPlay, kContractMisere, 'A', 'B', kRolePasser, kPastLead, 'C',
       'B', true},
      {"misère catcher before the opening lead", kPhaseTrickPlay, kContractMisere, 'A', 'A', kRolePasser, kNone, 'A',
       'B', false},
      {"misère declarer to a catcher", kPhaseTrickPlay, kContractMisere, 'A', 'B', kRoleMisere, kPastLead, 'B', 'A',
       false},
      {"the talon place is no hand", kPhaseTrickPlay, 5, 'A', 'A', kRoleNone, kOpen, 'A', 'P', false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TDealRecord d;
    ClearDeal(d);
    d.Phase = r.phase;
    d.Contract = r.contract;
    d.Declarer = r.declarer;
    d.Mover = r.mover;
    if (IsSeat(r.seat)) d.Roles[SeatIndex(r.seat)] = r.role;
    EXPECT_EQ(HandFaceUp(d, r.sight, r.viewer, r.seat), r.up);
  }
}

// A hidden hand is only its number of backs: slots close up and the mark of
// a card that may be played now goes.
TEST(Masking, AHiddenHandKeepsOnlyItsBacks) {
  GameContext ctx;
  LayFixedTable(ctx);
  TDealRecord& d = ctx.Deal;
  d.Hands[1][4] = MakeCard('J', 'C', kCardPlayable);
  d.Hands[1][9] = MakeCard('A', 'C', kCardDrawn);
  TDealRecord out;
  MaskDeal(d, SightOf(ctx), 'A', out);
  const uint32_t flags[12] = {kCardHeld, kCardHeld, kCardHeld, kCardDrawn, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(out.Hands[1][i].Rank, 0) << i;
    EXPECT_EQ(out.Hands[1][i].Suit, 0) << i;
    EXPECT_EQ(out.Hands[1][i].Flags, flags[i]) << i;
  }
  EXPECT_EQ(std::memcmp(out.Hands[0], d.Hands[0], sizeof d.Hands[0]), 0);  // A's own hand as it is
}

// The declarer knows its discard; the others see backs at the talon place.
TEST(Masking, TheDiscardIsTheDeclarersAlone) {
  GameContext ctx;
  LayFixedTable(ctx);
  TDealRecord& d = ctx.Deal;
  d.Talon[0] = MakeCard('K', 'H', 0);
  d.Talon[1] = MakeCard('A', 'H', 0);
  d.Discard[0] = MakeCard('K', 'H');
  d.Discard[1] = MakeCard('A', 'H');
  TDealRecord forA, forB;
  MaskDeal(d, SightOf(ctx), 'A', forA);
  MaskDeal(d, SightOf(ctx), 'B', forB);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(forA.Talon[i].SameCard(d.Talon[i]));
    EXPECT_TRUE(forA.Discard[i].SameCard(d.Discard[i]));
    EXPECT_EQ(forB.Talon[i].Rank, 0);
    EXPECT_EQ(forB.Discard[i].Rank, 0);
    EXPECT_EQ(forB.Discard[i].Flags, kCardHeld);
  }
}

// ---- Whole deals ----

// What one client holds, as it would from the messages it was sent.
struct ClientSide {
  GameContext ctx;
  std::optional<DealBlock> view;
  uint8_t talonUp = 0, declarerOpen = 0, openPlay = 0;
  ClientSide() {
    ctx.Flags.IsNetClient = 1;
    ctx.Flags.IsGameHost = 0;
  }
};

struct Tally {
  std::map<int32_t, int> viewsByPhase;
  int openHands = 0, hiddenHands = 0, dropped = 0, contracts[13] = {};
};

// Every message passes the checks of the client it is for; every view hides
// exactly the cards the host's table shows that seat face down, and every
// card the client would draw face up has its face.
class ViewChecker : public IMessageLink {
 public:
  ViewChecker(GameContext& host, Tally& tally) : host_(host), tally_(tally) {}
  int32_t callKind = -1;  // the kind the game asked to send

  void SendToHost(const std::vector<uint8_t>&) override { ADD_FAILURE() << "the host sent to itself"; }
  void SendToSeat(char seat, const std::vector<uint8_t>& bytes) override {
    ClientSide& c = clients_[SeatIndex(seat)];
    auto m = ReadGameMessage(c.ctx, kHostSeat, bytes);
    if (!m) {
      ++tally_.dropped;
      ADD_FAILURE() << "kind " << callKind << " to " << seat << " dropped";
      return;
    }
    switch (m->Kind) {
      case kMsgGameDeal:
      case kMsgGameDealQuiet:
      case kMsgGameDealNoFlag:
        c.view = std::get<DealBlock>(m->Body);
        CheckView(seat, c);
        break;
      case kMsgTalonShown:
        c.talonUp = 1;
        CheckDrawable(c);
        break;
      case kMsgTalonHidden: c.talonUp = 0; break;
      case kMsgOpenDeclarerHand:
        c.declarerOpen = 1;
        CheckDrawable(c);
        break;
      case kMsgCloseDeclarerHand: c.declarerOpen = 0; break;
      case kMsgOpenPlayOn:
        c.openPlay = 1;
        CheckDrawable(c);
        break;
      case kMsgAskBid:
      case kMsgDealCleared: c.openPlay = 0; break;
      case kMsgAskCard: {
        // The seat that chooses the card sees the hand it plays from.
        ASSERT_TRUE(c.view.has_value());
        const char mover = std::get<AskCardMsg>(m->Body).Mover;
        for (const TCard& card : c.view->Deal.Hands[SeatIndex(mover)])
          if (card.Flags & kCardHeld) {
            EXPECT_GE(RankPos(card.Rank), 0) << "asked to play a hidden hand";
          }
        break;
      }
      default: break;
    }
  }

 private:
  // The client redraws on a notice that turns cards up: whatever it then
  // shows face up has its faces in the view it holds.
  void CheckDrawable(const ClientSide& c) {
    ASSERT_TRUE(c.view.has_value());
    const TDealRecord& v = c.view->Deal;
    const TableSight host = SightOf(host_);
    const TableSight mine{c.talonUp,         c.declarerOpen, c.openPlay, c.view->ClosedFirstLead, PastOpeningLeadOf(v),
                          host.FirstLeadOpen};
    auto drawable = [](const TCard& card) { return !(card.Flags & kCardHeld) || RankPos(card.Rank) >= 0; };
    for (char x = 'A'; x <= 'C'; ++x) {
      if (!HandFaceUp(v, mine, 'C', x)) continue;
      for (const TCard& card : v.Hands[SeatIndex(x)]) EXPECT_TRUE(drawable(card)) << "hand " << x;
    }
    for (int i = 0; i < 2 && mine.TalonFaceUp; ++i) {
      EXPECT_TRUE(drawable(v.Talon[i]) && drawable(v.Discard[i])) << "talon";
    }
  }

  void CheckView(char r, const ClientSide& c) {
    const TDealRecord& h = host_.Deal;
    const TDealRecord& v = c.view->Deal;
    ++tally_.viewsByPhase[h.Phase];
    // The sight the view is meant for: a notice that turns cards up has
    // its fresh view sent just before it.
    TableSight sight = SightOf(host_);
    if (callKind == kMsgTalonShown) sight.TalonFaceUp = 1;
    if (callKind == kMsgOpenPlayOn) sight.OpenPlay = 1;
    if (callKind == kMsgOpenDeclarerHand) sight.DeclarerHandOpen = 1;
    // The client's own sight: its flags from the notices (a fresh view is
    // drawn once its notice has arrived), the closed lead and the opening
    // lead from the view.
    TableSight mine{c.talonUp,          c.declarerOpen, c.openPlay, c.view->ClosedFirstLead, PastOpeningLeadOf(v),
                    sight.FirstLeadOpen};
    if (callKind == kMsgTalonShown) mine.TalonFaceUp = 1;
    if (callKind == kMsgOpenPlayOn) mine.OpenPlay = 1;
    if (callKind == kMsgOpenDeclarerHand) mine.DeclarerHandOpen = 1;

    for (char w = 'A'; w <= 'C'; ++w) {
      const char x = ViewSeat(r, w);
      const TCard* hostHand = h.Hands[SeatIndex(w)];
      const TCard* hand = v.Hands[SeatIndex(x)];
      const bool up = HandFaceUp(h, sight, r, w);
      (up ? tally_.openHands : tally_.hiddenHands) += w != r;
      int held = 0, shown = 0;
      for (int i = 0; i < 12; ++i) {
        held += (hostHand[i].Flags & kCardHeld) != 0;
        shown += (hand[i].Flags & kCardHeld) != 0;
        if (!up) {
          EXPECT_TRUE(hand[i].Rank == 0 && hand[i].Suit == 0 && hand[i].Flags <= kCardHeld) << w << i;
        }
      }
      if (up) {
        EXPECT_EQ(std::memcmp(hand, hostHand, 12 * sizeof(TCard)), 0) << "hand " << w << " to " << r;
      }
      EXPECT_EQ(held, shown);
      // What the client draws face up it can draw, and it draws face down
      // exactly what the host's table shows face down.
      const bool clientUp = HandFaceUp(v, mine, 'C', x);
      if (clientUp)
        for (int i = 0; i < 12; ++i)
          if (hand[i].Flags & kCardHeld) {
            EXPECT_GE(RankPos(hand[i].Rank), 0);
          }
      EXPECT_EQ(clientUp, up) << "hand " << w << " to " << r;
      EXPECT_EQ(std::memcmp(&v.TrickCards[SeatIndex(x)], &h.TrickCards[SeatIndex(w)], sizeof(TCard)), 0);
    }
    const bool declarer = r == h.Declarer;
    auto discarded = [&](const TCard& card) {
      for (const TCard& x : h.Discard)
        if (x.Rank && card.SameCard(x)) return true;
      return false;
    };
    for (int i = 0; i < 2; ++i) {
      const bool talon = sight.TalonFaceUp || (declarer && discarded(h.Talon[i]));
      const bool discard = sight.TalonFaceUp || declarer;
      ExpectSlot(v.Talon[i], h.Talon[i], talon);
      ExpectSlot(v.Discard[i], h.Discard[i], discard);
      // A talon place the client shows face up has its faces.
      if (mine.TalonFaceUp) {
        EXPECT_TRUE(talon && discard);
      }
      EXPECT_EQ(v.EngineCards[i].Rank | v.EngineCards[i].Suit, 0);
    }
    EXPECT_EQ(std::memcmp(&v.TalonLead, &h.TalonLead, sizeof(TCard)), 0);
  }

  static void ExpectSlot(const TCard& seen, const TCard& real, bool visible) {
    if (visible) {
      EXPECT_EQ(std::memcmp(&seen, &real, sizeof seen), 0);
    } else {
      EXPECT_TRUE(seen.Rank == 0 && seen.Suit == 0 && seen.Flags == (real.Flags & kCardHeld));
    }
  }

  GameContext& host_;
  Tally& tally_;
  ClientSide clients_[2];
};

// Sends every message both through the checked sender and to the remote
// players of the test table, who answer as the clients would.
class TeePort : public INetPort {
 public:
  TeePort(TGameMessageSender& sender, RemoteNet& remote, ViewChecker& checker)
      : sender_(sender), remote_(remote), checker_(checker) {}
  void SendGameMessage(int32_t kind, char seat) override {
    checker_.callKind = kind;
    sender_.SendGameMessage(kind, seat);
    remote_.SendGameMessage(kind, seat);
  }
  void BroadcastGameMessage(int32_t kind) override {
    checker_.callKind = kind;
    sender_.BroadcastGameMessage(kind);
    remote_.BroadcastGameMessage(kind);
  }

 private:
  TGameMessageSender& sender_;
  RemoteNet& remote_;
  ViewChecker& checker_;
};

TEST(DealViews, NoSeatIsSentACardItMayNotSee) {
  Tally tally;
  for (uint32_t i = 0; i < 60; ++i) {
    SCOPED_TRACE("deal " + std::to_string(i));
    Table t;
    t.random = TLcgRandom([i] { return 7919u * i + 17u; });
    GameContext& ctx = t.ctx;
    ctx.Flags.NetGame = 1;
    ctx.Seats.SeatKind[0] = ctx.Seats.SeatKind[1] = kSeatRemote;
    ctx.Deal.Dealer = SeatLetter(static_cast<int>(i % 3));
    ctx.Deal.DealNo = 1;
    ctx.Options.Options[8] = (i / 3) % 2;
    // The auction: all pass, a remote six of spades or misère, or the
    // local user's; the defenders whist or pass, open or closed.
    switch (i % 5) {
      case 1: t.net.bids = {{5, kSpades}}; break;
      case 2: t.net.bids = {{kBidMisere, 0}}; break;
      case 3: t.localBids = {"torg1 game"}; break;
      case 4: t.localBids = {"torg1 mizer"}; break;
      default: break;
    }
    t.net.whist = (i / 2) % 2 ? kBidPass : kBidWhist;
    t.localWhist = (i / 4) % 2 ? "vistt pass" : "vistt vist";
    t.localOpen = (i / 8) % 2 ? "opent close" : "opent open";

    ViewChecker checker(ctx, tally);
    TGameMessageSender sender(ctx, checker);
    TeePort tee(sender, t.net, checker);
    ctx.Net = &tee;
    ASSERT_TRUE(PlayOneDeal(ctx));
    ++tally.contracts[std::clamp(ctx.Deal.Contract, 0, 12)];
  }
  EXPECT_EQ(tally.dropped, 0);
  // Every phase was seen, with hands both open and hidden, in games,
  // misères and all-pass deals alike.
  for (int32_t phase : {kPhaseBidding, kPhaseDiscard, kPhaseContract, kPhaseWhist, kPhaseOpenPlay, kPhaseTrickPlay})
    EXPECT_GT(tally.viewsByPhase[phase], 0) << "phase " << phase;
  EXPECT_GT(tally.openHands, 0);
  EXPECT_GT(tally.hiddenHands, 0);
  EXPECT_GT(tally.contracts[5], 0);
  EXPECT_GT(tally.contracts[kContractMisere], 0);
  EXPECT_GT(tally.contracts[kContractAllPass], 0);
}

}  // namespace
