// Import, preparation, dispatch and the forecast entry.
#include "ai/engine.h"

#include <cstring>
#include <string_view>

#include "ai/cards.h"
#include "ai/choosers.h"

namespace zolvane::ai {

namespace {

// Any other character gives 0, no seat, which ImportRecord treats differently for mover, dealer
// and declarer.
int SeatFromLetter(char c) { return c == 'A' ? 1 : c == 'B' ? 2 : c == 'C' ? 3 : 0; }

// The codes follow the order of "SCDH" used in the duplicate check; any other character means no
// trump.
int TrumpFromLetter(char c) { return c == 'S' ? 1 : c == 'C' ? 2 : c == 'D' ? 3 : c == 'H' ? 4 : kNoTrump; }

[[noreturn]] void BadRecord(const char* what) { throw AiError(ZAI_BAD_RECORD, what); }

void CheckCardText(const TCard& c) {
  // An absent card may hold any text; its rank and suit are not looked at.
  if (!(c.Flags & kPresent)) return;
  if (c.Rank == 0 || c.Suit == 0 || std::string_view("7890JQKA").find(c.Rank) == std::string_view::npos ||
      std::string_view("SCDH").find(c.Suit) == std::string_view::npos)
    BadRecord("a card of the record is no card");
}

// What the record must hold before any chooser may index with it.
void ValidateRecord(const TDealRecord& rec) {
  // Text comes first, because the duplicate check below turns the position of a rank or suit
  // letter into an array index.
  for (const auto& hand : rec.Hands)
    for (const TCard& c : hand) CheckCardText(c);
  for (const TCard& c : rec.Talon) CheckCardText(c);
  for (const TCard& c : rec.Discard) CheckCardText(c);
  for (const TCard& c : rec.TrickCards) CheckCardText(c);
  CheckCardText(rec.TalonLead);

  // Each card is in one place only: a live card of a hand, a card on the
  // table, a discard. (The talon is left out: during the discard its cards
  // are also in the declarer's hand, and the all-pass lead copies one.)
  bool seen[5][9] = {};
  auto once = [&seen](const TCard& c, uint32_t need) {
    if ((c.Flags & need) != need) return;
    // Rank 7 becomes 1 and the ace 8, and suits run from 1 to 4, so row and column 0 of seen stay
    // unused.
    int r = static_cast<int>(std::string_view("7890JQKA").find(c.Rank)) + 1;
    int s = static_cast<int>(std::string_view("SCDH").find(c.Suit)) + 1;
    if (seen[s][r]) BadRecord("a card stands in two places");
    seen[s][r] = true;
  };
  // A hand card without kLive is skipped, so it may also stand on the table or among the discards.
  for (const auto& hand : rec.Hands)
    for (const TCard& c : hand) once(c, kPresent | kLive);
  for (const TCard& c : rec.TrickCards) once(c, kPresent);
  if (rec.Phase != kPhaseDiscard)
    for (const TCard& c : rec.Discard) once(c, kPresent);
  for (int32_t role : rec.Roles)
    if (role < 0 || role > 5) BadRecord("role code out of range");
  for (const TBid& b : rec.Bids)
    if (b.Suit < 0 || b.Suit > 5) BadRecord("bid suit out of range");
}

}  // namespace

void Engine::Reset(uint32_t seed) {
  // ImportRecord keeps the old mover and dealer when a record names none, so the state is cleared
  // here; draws then come from own_, reseeded.
  st_ = AIState{};
  own_.SetState(seed);
  rand_ = &own_;
}

void Engine::ImportRecord(const TDealRecord& rec) {
  ValidateRecord(rec);
  // Work goes into a copy that replaces st_ at the end, so a record that fails a check leaves the
  // engine's state as it was.
  AIState st = st_;
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < kSlots; ++i) CardFromText(rec.Hands[s][i], st.Hands[s][i]);
  for (int i = 0; i < 2; ++i) CardFromText(rec.Talon[i], st.Talon[i]);
  for (int i = 0; i < 2; ++i) CardFromText(rec.Discard[i], st.Discard[i]);
  for (int i = 0; i < 3; ++i) CardFromText(rec.TrickCards[i], st.TrickCards[i]);
  CardFromText(rec.TalonLead, st.TalonLead);
  st.TrickNo = rec.TrickNo;
  st.Phase = rec.Phase;
  st.Contract = rec.Contract;
  for (int s = 0; s < 3; ++s) st.Roles[s] = rec.Roles[s];
  // Without a valid letter the earlier mover stays, as does the dealer below; the declarer is
  // overwritten, with 0 for none.
  if (int m = SeatFromLetter(rec.Mover)) st.Mover = static_cast<uint8_t>(m);
  st.Declarer = SeatFromLetter(rec.Declarer);
  st.Trump = static_cast<uint8_t>(TrumpFromLetter(rec.Trump));
  if (int dl = SeatFromLetter(rec.Dealer)) st.Dealer = dl;
  for (int s = 0; s < 3; ++s) {
    st.BidKinds[s] = rec.Bids[s].Kind;
    st.BidSuits[s] = rec.Bids[s].Suit;
    st.Levels[s] = rec.Levels[s];
  }
  st.RuleBits = static_cast<int32_t>(rec.RuleBits);

  // A question is asked of a seat; trick play of a game has a declarer.
  if (st.Phase >= kPhaseBidding && st.Phase <= kPhaseTrickPlay && st.Phase != 6 && st.Mover == 0)
    BadRecord("no seat to move");
  if (st.Phase == kPhaseTrickPlay) {
    bool game = st.Contract >= kBidSix && st.Contract <= kBidTen;
    if (!game && st.Contract != kContractAllPass && st.Contract != kContractMisere)
      BadRecord("contract code out of range");
    if (st.Contract != kContractAllPass && st.Declarer == 0) BadRecord("trick play without a declarer");
  }
  st_ = st;
}

void Engine::PrepareDecision() {
  AIState& st = st_;
  const bool allPass = st.Contract == kContractAllPass;
  if (st.Phase == kPhaseDiscard)
    for (AICard& c : st.Talon) c.Flags &= ~kLive;
  if (allPass && (st.Phase == kPhaseContract || st.Phase == kPhaseWhist || st.Phase == kPhaseOpenPlay ||
                  st.Phase == kPhaseTrickPlay)) {
    for (AICard& c : st.Talon)
      if (IsPresent(c)) c.Flags &= ~kLive;
    for (AICard& c : st.Discard)
      if (IsPresent(c)) c.Flags |= kLive;
  }
  for (Hand& h : st.Hands) SortHand(h);

  if (st.Phase == kPhaseTrickPlay) {
    // The declarer's discards and the cards already on this trick become
    // known cards of their seats that are no longer in hand.
    if (!allPass) {
      Hand& dh = st.HandOf(st.Declarer);
      for (int k = 0; k < 2; ++k) {
        const AICard& c = st.Discard[k];
        if (!IsPresent(c) || FindCard(dh, c) >= 0) continue;
        // The two discards go to slots 10 and 11; a card already there is an error and is not
        // overwritten.
        AICard& slot = dh[10 + k];
        if (IsPresent(slot)) BadRecord("the declarer's hand has no room for its discards");
        slot = c;
        slot.Flags &= ~kLive;
      }
    }
    for (int s = 1; s <= 3; ++s) {
      const AICard& c = st.TrickCardOf(s);
      Hand& h = st.HandOf(s);
      // A card the hand already contains is not added a second time.
      if (!IsPresent(c) || FindCard(h, c) >= 0) continue;
      int free = -1;
      for (int i = 0; i < kSlots && free < 0; ++i)
        if (!IsPresent(h[i])) free = i;
      if (free < 0) BadRecord("a hand has no room for its table card");
      h[free] = c;
      h[free].Flags &= ~kLive;
    }
    for (Hand& h : st.Hands) SortHand(h);
  }
  if (st.Phase == kPhaseTrickPlay || st.Phase == kPhaseDiscard) {
    // Marks are set last, on hands that are complete and sorted; old ones are cleared first so
    // that they do not linger beside the mover's new ones.
    ClearLegalMarks(st);
    MarkMoverLegalCards(st, st.Trump);
  }
}

int32_t Engine::ChooseAction(TDealRecord& rec) {
  ImportRecord(rec);
  PrepareDecision();
  Chooser chooser = PhaseChooser(st_.Phase);
  // Phase 6 lies inside the range but asks no question, so a missing chooser there is no error.
  const bool asked = st_.Phase >= kPhaseBidding && st_.Phase <= kPhaseTrickPlay && st_.Phase != 6;
  if (chooser == nullptr) {
    if (asked) throw AiError(ZAI_NOT_ANSWERED, "question not answered by this library");
    return 0;  // no question in this phase: nothing is written
  }
  // The chooser writes into a copy, and just the engine cards and the two answer fields go back,
  // so rec stays untouched if it throws.
  TDealRecord work = rec;
  Call call{st_, work, *rand_};
  chooser(call);
  std::memcpy(rec.EngineCards, work.EngineCards, sizeof rec.EngineCards);
  rec.Answer = work.Answer;
  rec.AnswerSuit = work.AnswerSuit;
  return 0;
}

int32_t Engine::ForecastTricks(TDealRecord& rec) {
  ImportRecord(rec);
  if (st_.Phase != kPhaseTrickPlay || st_.Contract == kContractAllPass) return ZAI_NO_FORECAST;
  const int d = CheckSeat(st_.Declarer);
  // With both defenders whisting there is no forecast, and rec.Answer is left as it came.
  if (st_.RoleOf(SeatAfter(d)) == kRoleWhister && st_.RoleOf(SeatBefore(d)) == kRoleWhister) return ZAI_NO_FORECAST;
  // PrepareDecision is not run here, so table cards and discards are not put into the hands;
  // sorting is done on its own.
  for (Hand& h : st_.Hands) SortHand(h);
  rec.Answer = ForecastRemainingTricks(st_);
  return ZAI_OK;
}

}  // namespace zolvane::ai
