// The chooser registry, the card conversions, the shared card-chooser rules
// and the card-choice dispatcher.
#include "ai/choosers.h"
#include "ai/allpass_play.h"
#include "ai/decisions.h"
#include "ai/defence_closed.h"
#include "ai/defence_open.h"
#include "ai/misere_catch.h"
#include "ai/misere_play.h"

#include <algorithm>
#include <string_view>

namespace zolvane::ai {

// ---- Registry -------------------------------------------------------------
//
// Phases and card choosers not listed here are not answered yet; the program
// falls back on its own answer for them.

Chooser PhaseChooser(int phase) {
  switch (phase) {
    case kPhaseBidding: return ChooseBid;
    case kPhaseDiscard: return ChooseDiscard;
    case kPhaseContract: return ChooseContract;
    case kPhaseWhist: return ChooseWhist;
    case kPhaseOpenPlay: return ChooseOpenOrClosed;
    case kPhaseTrickPlay: return ChooseCard;
    default: return nullptr;
  }
}

// A null answer makes ChooseCard throw ZAI_NOT_ANSWERED, so a new kind needs a case here as well
// as a branch in SelectChooser.
Chooser CardChooser(CardChooserKind kind) {
  switch (kind) {
    case CardChooserKind::DeclarerOpen: return PlayDeclarerOpen;
    case CardChooserKind::DeclarerClosed: return PlayDeclarerClosed;
    case CardChooserKind::MisereDeclarer: return PlayMisereDeclarer;
    case CardChooserKind::AllPassFull: return PlayAllPassFull;
    case CardChooserKind::AllPass: return PlayAllPass;
    case CardChooserKind::MisereCatcherA: return PlayMisereCatcherA;
    case CardChooserKind::MisereCatcherB: return PlayMisereCatcherB;
    case CardChooserKind::DefendOpenAhead: return DefendOpenAheadOfDeclarer;
    case CardChooserKind::DefendOpenBehind: return DefendOpenBehindDeclarer;
    case CardChooserKind::DefendClosedAhead: return DefendClosedAheadOfDeclarer;
    case CardChooserKind::DefendClosedBehind: return DefendClosedBehindDeclarer;
    default: return nullptr;
  }
}

// ---- Conversions ----------------------------------------------------------

namespace {
// A code is the position in these strings plus one, so their order matters: '7' is 1, '0' is 4
// between '9' and 'J', and 'A' is 8. Rank comparisons throughout depend on this order.
constexpr std::string_view kRanks = "7890JQKA";
constexpr std::string_view kSuits = "SCDH";
}  // namespace

// Flags are taken over even when a letter is unknown, so the card can end up with its old rank or
// suit under new flags.
void CardFromText(const TCard& text, AICard& card) {
  size_t r = kRanks.find(text.Rank);
  size_t s = kSuits.find(text.Suit);
  if (text.Rank != 0 && r != std::string_view::npos) card.Rank = static_cast<uint8_t>(r + 1);
  if (text.Suit != 0 && s != std::string_view::npos) card.Suit = static_cast<uint8_t>(s + 1);
  card.Flags = text.Flags;
}

void CardToText(const AICard& card, TCard& text) {
  // The range tests guard the index: code 0 would otherwise wrap round to a huge unsigned
  // position.
  text.Rank = card.Rank >= 1 && card.Rank <= 8 ? kRanks[card.Rank - 1] : '!';
  text.Suit = card.Suit >= 1 && card.Suit <= 4 ? kSuits[card.Suit - 1] : '!';
  text.Flags = card.Flags;
}

// ---- Shared rules ---------------------------------------------------------

TrickPosition PositionInTrick(const PlayState& ps, int mover) {
  // The seat before the mover is the last to play ahead of it, so no card there means that the
  // mover leads. Only when that card exists does the seat after tell second from third.
  if (!IsPresent(ps.TrickCardOf(SeatBefore(mover)))) return TrickPosition::Lead;
  if (!IsPresent(ps.TrickCardOf(SeatAfter(mover)))) return TrickPosition::Second;
  return TrickPosition::Third;
}

const AICard* LedCard(const PlayState& ps, int mover) {
  switch (PositionInTrick(ps, mover)) {
    case TrickPosition::Second: return &ps.TrickCardOf(SeatBefore(mover));
    case TrickPosition::Third: return &ps.TrickCardOf(SeatAfter(mover));
    default: return nullptr;
  }
}

// Both other cards must be on the table. The seat after the mover led, so its card goes first into
// CardBeats, where the order of play decides between unrelated suits.
int CurrentWinner(const PlayState& ps, int mover, int trump) {
  const AICard& lead = ps.TrickCardOf(SeatAfter(mover));
  const AICard& second = ps.TrickCardOf(SeatBefore(mover));
  return CardBeats(lead, second, trump) > 0 ? SeatAfter(mover) : SeatBefore(mover);
}

int BestScoringSlot(const Hand& hand, const CardScores& scores) {
  int best = -1;
  for (int i = 0; i < kSlots; ++i)
    if (Playable(hand[i]) && (best < 0 || scores[i] > scores[best])) best = i;
  return best;
}

void PlaySlot(Call& call, int seat, int slot) {
  // The seat's marks must be set before this call, since an unmarked card is refused just like a
  // slot out of range.
  if (slot < 0 || slot >= kSlots || !Playable(call.St.HandOf(seat)[slot])) Fail("chooser named no legal card");
  CardToText(call.St.HandOf(seat)[slot], call.Rec.EngineCards[0]);
}

int32_t GoraSum(const TDealRecord& rec) { return rec.ScoreSummary[0].Gora + 2 * rec.ScoreSummary[2].Gora; }

// With noise 2 and a sum of 7 the remainder is 3 and the bonus -200; a sum of 8 gives 100. A
// negative sum can exceed 100: -3 with noise 0 leaves -1, hence 200. The noise must not be -2,
// which would divide by zero.
int32_t GoraBonus(const TDealRecord& rec, int noise) { return 100 - 100 * (GoraSum(rec) % (noise + 2)); }

// ---- ChooseCard -----------------------------------------------------------

CardPlan SelectChooser(const AIState& st) {
  // The state is only read here. Changed levels stay in the plan until ChooseCard applies them,
  // and an unhandled role leaves Kind at None.
  CardPlan plan;
  plan.Levels = st.Levels;
  const int m = CheckSeat(st.Mover);
  const int before = SeatBefore(m), after = SeatAfter(m);
  const int role = st.RoleOf(m);
  const int level = st.LevelOf(m);

  switch (role) {
    case kRoleMisere:
      // The misère player's first lead is always made as if the catchers'
      // cards were hidden, whatever the table's option says.
      plan.Kind = CardChooserKind::MisereDeclarer;
      plan.FirstLeadHidden = true;
      return plan;
    case kRoleDeclarer: {
      // An open passer on either side is enough to let the declarer play with open cards. Level 0
      // has the same effect without one.
      bool openHand = st.RoleOf(before) == kRoleOpenPasser || st.RoleOf(after) == kRoleOpenPasser;
      // Closed unless a defender's hand lies open or the declarer sees all;
      // even then the first lead is closed when the option keeps it hidden.
      if (!openHand && level != 0) plan.Kind = CardChooserKind::DeclarerClosed;
      else if (st.TrickNo == 1 && before == st.Dealer && level != 0 && !st.FirstLeadOpen())
        plan.Kind = CardChooserKind::DeclarerClosed;
      else plan.Kind = CardChooserKind::DeclarerOpen;
      return plan;
    }
    // A passer has three cases: all-pass play, catching a misère, or defending an ordinary
    // contract, which shares the whisters' code below.
    case kRolePasser:
      if (st.Contract == kContractAllPass) {
        plan.Kind = level == 0 ? CardChooserKind::AllPassFull : CardChooserKind::AllPass;
        return plan;
      }
      if (st.Contract == kContractMisere) {
        const int d = CheckSeat(st.Declarer);
        // A lower number is the stronger level, 0 being the one that sees all. Both catchers get
        // the smaller of their two levels, so levels 0 and 2 make both play at 0.
        int stronger = std::min(st.LevelOf(SeatAfter(d)), st.LevelOf(SeatBefore(d)));
        plan.Levels[SeatAfter(d) - 1] = plan.Levels[SeatBefore(d) - 1] = stronger;
        plan.Kind = st.RoleOf(after) == kRoleMisere ? CardChooserKind::MisereCatcherB : CardChooserKind::MisereCatcherA;
        return plan;
      }
      [[fallthrough]];
    case kRoleWhister:
    case kRoleOpenPasser: {
      const int d = CheckSeat(st.Declarer);
      const int dAfter = SeatAfter(d), dBefore = SeatBefore(d);
      auto openWhister = [&](int s) { return st.RoleOf(s) == kRoleWhister && st.LevelOf(s) == 0; };
      // The hands count as open if any seat is an open passer, or if either defender is a whister
      // at level 0. Each defender thus reaches the same verdict when its turn comes.
      bool open = role == kRoleOpenPasser || st.RoleOf(before) == kRoleOpenPasser ||
                  st.RoleOf(after) == kRoleOpenPasser || (role == kRoleWhister && level == 0) ||
                  (m == dAfter && openWhister(dBefore)) || (m == dBefore && openWhister(dAfter));
      bool ahead = st.RoleOf(after) == kRoleDeclarer;
      if (open) {
        const int other = m == dAfter ? dBefore : dAfter;
        // The whister's level governs the pair: a moving whister lends its level to the partner,
        // while any other mover borrows the partner's level for itself.
        if (role == kRoleWhister) plan.Levels[other - 1] = level;
        else plan.Levels[m - 1] = st.LevelOf(other);
        // Uses the level after the borrowing above. A mover not at level 0 must reckon with the
        // declarer's discards as if they were still in the hand.
        plan.DiscardsLive = plan.Levels[m - 1] != 0;
        plan.Kind = ahead ? CardChooserKind::DefendOpenAhead : CardChooserKind::DefendOpenBehind;
      } else {
        plan.DiscardsLive = level != 0;
        plan.Kind = ahead ? CardChooserKind::DefendClosedAhead : CardChooserKind::DefendClosedBehind;
      }
      return plan;
    }
    default: return plan;
  }
}

void ChooseCard(Call& call) {
  AIState& st = call.St;
  CardPlan plan = SelectChooser(st);
  if (plan.Kind == CardChooserKind::None) return;  // a seat without a role gets no card
  Chooser chooser = CardChooser(plan.Kind);
  if (chooser == nullptr) throw AiError(ZAI_NOT_ANSWERED, "card chooser not available");

  if (plan.FirstLeadHidden) st.RuleBits &= ~kRuleFirstLeadOpen;

  // Overrides for the call only, undone however the chooser returns.
  struct Restore {
    // The levels are copied before the plan's are written, and the destructor puts them back even
    // when the chooser throws. Level changes made by the chooser itself are dropped too.
    AIState& st;
    std::array<int32_t, 3> levels;
    // These point at slots of the declarer's hand, not at cards. A chooser must not reorder that
    // hand, or the destructor would clear the live bit of whatever card then lies there.
    std::array<AICard*, 2> madeLive{};
    ~Restore() {
      st.Levels = levels;
      for (AICard* c : madeLive)
        if (c) c->Flags &= ~kLive;
    }
  } restore{st, st.Levels};
  st.Levels = plan.Levels;
  if (plan.DiscardsLive) {
    Hand& dh = st.HandOf(st.Declarer);
    for (int k = 0; k < 2; ++k) {
      if (!IsPresent(st.Discard[k])) continue;
      // FindCard ignores the live bit, which is essential here because the discards being sought
      // are dead.
      int slot = FindCard(dh, st.Discard[k]);
      // Only a card that was dead is recorded, so one that was already live keeps its bit after
      // the call.
      if (slot >= 0 && !(dh[slot].Flags & kLive)) {
        dh[slot].Flags |= kLive;
        restore.madeLive[k] = &dh[slot];
      }
    }
  }
  // Runs while restore is still in scope, so the chooser sees the plan's levels and the revived
  // discards.
  chooser(call);
}

}  // namespace zolvane::ai
