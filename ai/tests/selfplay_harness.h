// A small headless table for self-play: deals random cards (seeded), plays
// every card of a deal through the AI's entry table with three computer
// seats, and checks each answer against the rules of following suit. An
// answer the rules forbid, or a failed call, is what the program's own
// fall-back catches: the harness counts it and plays the hand's last legal
// card, as the program does.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "ai/entry.h"
#include "game/deal_record.h"

namespace zolvane::ai::selfplay {

// A kind settles the roles, the range of Contract and Trump, and whether the first two tricks are
// led from the talon.
enum class DealKind { TwoWhisters, OneWhister, OneWhisterOpen, Misere, AllPass };
constexpr std::array<DealKind, 5> kAllKinds = {DealKind::TwoWhisters, DealKind::OneWhister, DealKind::OneWhisterOpen,
                                               DealKind::Misere, DealKind::AllPass};

// PlayDeal only adds to these counters, so one Tally can run through many deals. Cards also counts
// the calls that failed or gave a refused answer.
struct Tally {
  int64_t Deals = 0;
  int64_t Cards = 0;
  int64_t Illegal = 0;                 // a card of the hand that breaks the duty to follow or trump
  int64_t NotInHand = 0;               // a card the hand does not hold
  int64_t Failed = 0;                  // the call returned an error code
  int64_t BadTrickSums = 0;            // deals whose tricks do not add up to ten
  int64_t SlowestNs = 0;               // the slowest single decision
  std::array<int64_t, 4> FailCodes{};  // -1, -2, -1000, other
};

// Two bits that count only together: a slot holds a playable card when both are set, hence the
// tests against the whole mask.
constexpr uint32_t kHeldLive = 3;
constexpr uint32_t kLegalBit = 4;

inline int SuitIndex(char s) { return static_cast<int>(std::string_view("SCDH").find(s)); }
// The string runs from weakest to strongest, with '0' for the ten, so a larger index is a higher
// card: '0' gives 3 and 'J' gives 4.
inline int RankIndex(char r) { return static_cast<int>(std::string_view("7890JQKA").find(r)); }

// a played before b: a holds the trick.
inline bool Holds(const TCard& a, const TCard& b, char trump) {
  if (a.Suit == b.Suit) return RankIndex(a.Rank) > RankIndex(b.Rank);
  // In different suits only a trump displaces the card holding the trick. With trump 'N' no suit
  // matches, so a discard never wins.
  return b.Suit != trump;
}

// All random choices come from one generator that carries on between deals. Adding, removing or
// reordering a draw changes every later deal of the same seed.
class Table {
 public:
  Table(uint32_t seed) : rng_(seed) {}

  // One whole deal; levels per seat A, B, C.
  void PlayDeal(DealKind kind, std::array<int, 3> levels, uint32_t ruleBits, Tally& tally) {
    TDealRecord rec{};
    std::array<int, 32> deck{};
    for (int i = 0; i < 32; ++i) deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), rng_);
    // A code is suit times 8 plus rank: 13 gives suit 1 and rank 5, the queen of clubs.
    auto card = [](int code) {
      TCard t;
      t.Rank = "7890JQKA"[code % 8];
      t.Suit = "SCDH"[code / 8];
      t.Flags = kHeldLive;
      return t;
    };
    // Seats take deck places 0-9, 10-19 and 20-29, leaving 30 and 31 for the talon. Within a suit
    // the higher code comes first, so hands run from high to low.
    for (int s = 0; s < 3; ++s) {
      std::vector<int> h(deck.begin() + 10 * s, deck.begin() + 10 * s + 10);
      std::sort(h.begin(), h.end(), [](int x, int y) { return x / 8 != y / 8 ? x / 8 < y / 8 : x > y; });
      for (int i = 0; i < 10; ++i) rec.Hands[s][i] = card(h[i]);
    }
    const int dealer = static_cast<int>(rng_() % 3);
    rec.Dealer = "ABC"[dealer];
    rec.RuleBits = ruleBits;
    for (int s = 0; s < 3; ++s) {
      rec.Levels[s] = levels[s];
      rec.ScoreSummary[s].Gora = static_cast<int32_t>(rng_() % 101) - 50;
    }
    char trump = 'N';
    const int decl = static_cast<int>(rng_() % 3);
    if (kind == DealKind::AllPass) {
      rec.Contract = kContractAllPass;
      for (int s = 0; s < 3; ++s) rec.Roles[s] = kRolePasser;
      // In all-pass the two talon cards stand in both Talon and Discard, and each pair is blanked
      // together once its trick is over.
      for (int k = 0; k < 2; ++k) rec.Talon[k] = rec.Discard[k] = card(deck[30 + k]);
    } else {
      // The declarer takes the talon and lays two random cards of its twelve away.
      rec.Declarer = "ABC"[decl];
      std::vector<TCard> twelve(std::begin(rec.Hands[decl]), std::begin(rec.Hands[decl]) + 10);
      twelve.push_back(card(deck[30]));
      twelve.push_back(card(deck[31]));
      std::shuffle(twelve.begin(), twelve.end(), rng_);
      rec.Discard[0] = twelve[10];
      rec.Discard[1] = twelve[11];
      twelve.resize(10);
      std::sort(twelve.begin(), twelve.end(), [](const TCard& x, const TCard& y) {
        return SuitIndex(x.Suit) != SuitIndex(y.Suit) ? SuitIndex(x.Suit) < SuitIndex(y.Suit)
                                                      : RankIndex(x.Rank) > RankIndex(y.Rank);
      });
      // Writing all twelve slots leaves the last two blank, so the declarer starts with ten cards
      // like the others.
      for (int i = 0; i < 12; ++i) rec.Hands[decl][i] = i < 10 ? twelve[i] : TCard{};
      const int after = (decl + 1) % 3, before = (decl + 2) % 3;
      if (kind == DealKind::Misere) {
        rec.Contract = kContractMisere;
        rec.Roles[decl] = kRoleMisere;
        rec.Roles[after] = rec.Roles[before] = kRolePasser;
      } else {
        rec.Contract = 5 + static_cast<int32_t>(rng_() % 5);
        trump = "SCDHN"[rng_() % 5];
        rec.Roles[decl] = kRoleDeclarer;
        rec.Roles[after] = kRoleWhister;
        rec.Roles[before] = kind == DealKind::TwoWhisters  ? kRoleWhister
                            : kind == DealKind::OneWhister ? kRolePasser
                                                           : kRoleOpenPasser;
        // The swap lets the single whister sit on either side of the declarer. With two whisters
        // it changes nothing but still uses a draw.
        if (rng_() % 2) std::swap(rec.Roles[after], rec.Roles[before]);
      }
    }
    rec.Trump = trump;
    std::array<int, 3> tricks{};
    int leader = (dealer + 1) % 3;
    for (int trick = 1; trick <= 10; ++trick) {
      rec.TrickNo = trick;
      for (TCard& c : rec.TrickCards) c = TCard{};
      const bool talonLead = kind == DealKind::AllPass && trick <= 2;
      // Talon[0] leads trick 1 and Talon[1] trick 2. Their suit binds all three seats, including
      // the one that plays first.
      rec.TalonLead = talonLead ? rec.Talon[trick - 1] : TCard{};
      char led = talonLead ? rec.TalonLead.Suit : 0;
      std::array<TCard, 3> played{};
      for (int k = 0; k < 3; ++k) {
        const int seat = (leader + k) % 3;
        played[seat] = PlayCard(rec, seat, led, trump, tally);
        // Without a talon lead, led is 0 for the first seat, which may play anything; its card
        // then sets the suit for the other two.
        if (!led) led = played[seat].Suit;
        rec.TrickCards[seat] = played[seat];
      }
      int winner = leader;
      const TCard* best = talonLead ? &rec.TalonLead : &played[leader];
      char trickTrump = kind == DealKind::AllPass || kind == DealKind::Misere ? 'N' : trump;
      // A talon card belongs to no seat, so the leader's own card must be compared too. If nobody
      // beats it, winner keeps its starting value and the leader takes the trick.
      for (int k = talonLead ? 0 : 1; k < 3; ++k) {
        const int seat = (leader + k) % 3;
        if (!Holds(*best, played[seat], trickTrump)) {
          best = &played[seat];
          winner = seat;
        }
      }
      ++tricks[winner];
      if (talonLead) rec.Talon[trick - 1] = rec.Discard[trick - 1] = TCard{};
      leader = winner;
    }
    ++tally.Deals;
    if (tricks[0] + tricks[1] + tricks[2] != 10) ++tally.BadTrickSums;
  }

 private:
  static bool Legal(const TDealRecord& rec, int seat, int slot, char led, char trump) {
    const TCard& c = rec.Hands[seat][slot];
    // Played cards are blanked rather than removed, so this check keeps empty slots from counting
    // as legal.
    if ((c.Flags & kHeldLive) != kHeldLive) return false;
    if (!led) return true;
    auto holds = [&](char suit) {
      for (const TCard& h : rec.Hands[seat])
        if ((h.Flags & kHeldLive) == kHeldLive && h.Suit == suit) return true;
      return false;
    };
    // The order matters: follow suit first, trump only when void, anything when void in both. With
    // hearts led and spades trump, a hand of spades and clubs must play a spade.
    if (holds(led)) return c.Suit == led;
    if (trump != 'N' && holds(trump)) return c.Suit == trump;
    return true;
  }

  TCard PlayCard(TDealRecord& rec, int seat, char led, char trump, Tally& tally) {
    rec.Phase = kPhaseTrickPlay;
    rec.Mover = "ABC"[seat];
    // The marks depend on the suit led, so all twelve slots are worked out afresh before each
    // call.
    for (int i = 0; i < 12; ++i) {
      TCard& c = rec.Hands[seat][i];
      c.Flags &= ~kLegalBit;
      if (Legal(rec, seat, i, led, trump)) c.Flags |= kLegalBit;
    }
    // Blanking the answer slot keeps an earlier card from being taken for this call's answer if
    // the entry writes nothing.
    rec.EngineCards[0] = TCard{};
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t rc = CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&rec);
    const int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    tally.SlowestNs = std::max(tally.SlowestNs, ns);
    ++tally.Cards;
    int pick = -1;
    if (rc < 0) {
      ++tally.Failed;
      ++tally.FailCodes[rc == -1 ? 0 : rc == -2 ? 1 : rc == -1000 ? 2 : 3];
    } else {
      const TCard& answer = rec.EngineCards[0];
      int found = -1;
      // Only live cards are searched, so naming a card already played counts as NotInHand, not
      // Illegal.
      for (int i = 0; i < 12 && found < 0; ++i)
        if ((rec.Hands[seat][i].Flags & kHeldLive) == kHeldLive && rec.Hands[seat][i].SameCard(answer)) found = i;
      if (found < 0) ++tally.NotInHand;
      else if (!Legal(rec, seat, found, led, trump)) ++tally.Illegal;
      else pick = found;
    }
    // The loop runs on without a break, so the last legal slot wins. One exists while the seat
    // holds a live card, and ten cards cover ten tricks.
    if (pick < 0)
      for (int i = 0; i < 12; ++i)
        if (Legal(rec, seat, i, led, trump)) pick = i;
    // The copy must be taken before the slot is blanked. Its flags are reset so that the legal
    // mark does not travel into TrickCards.
    TCard out = rec.Hands[seat][pick];
    out.Flags = kHeldLive;
    rec.Hands[seat][pick] = TCard{};
    for (TCard& c : rec.Hands[seat]) c.Flags &= ~kLegalBit;
    return out;
  }

  std::mt19937 rng_;
};

}  // namespace zolvane::ai::selfplay
