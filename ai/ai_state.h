// The AI library's own view of a deal: cards as small codes, seats as the
// numbers 1, 2, 3 (A, B, C; 0 is none), and the state record that every
// chooser reads. The state is filled from the deal record at the start of
// each call (engine.h) and kept between calls: fields the import does not
// write keep what the previous call left.
//
// Every per-seat or per-suit read goes through a checked accessor; a seat or
// suit out of range throws AiError, which the entry table turns into an
// error code, so a bad record can never index past an array.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "ai/ai_abi.h"

namespace zolvane::ai {

// A failure inside the library; Code() is one of the ZAI_ result codes.
class AiError : public std::runtime_error {
 public:
  AiError(int32_t code, const char* what) : std::runtime_error(what), code_(code) {}
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

[[noreturn]] inline void Fail(const char* what) { throw AiError(ZAI_INTERNAL_ERROR, what); }

// ---- Cards ----------------------------------------------------------------

constexpr uint32_t kPresent = 1;  // the slot holds a card of this seat's holding
constexpr uint32_t kLive = 2;     // the card is still in play
constexpr uint32_t kLegal = 4;    // the card may be played now

constexpr int kNoTrump = 5;
constexpr int kSlots = 12;

// Rank codes 1..8 for 7, 8, 9, 10, J, Q, K, A (8 highest); suit codes 1..4
// for spades, clubs, diamonds, hearts.
struct AICard {
  uint8_t Rank = 0;
  uint8_t Suit = 0;
  uint8_t Spare[2] = {0, 0};
  uint32_t Flags = 0;
};
static_assert(sizeof(AICard) == 8);

inline bool IsPresent(const AICard& c) { return (c.Flags & kPresent) != 0; }
// "In hand" as every analyser means it: present and live.
inline bool InHand(const AICard& c) { return (c.Flags & (kPresent | kLive)) == (kPresent | kLive); }
// A slot a chooser may play: present, live and legal.
inline bool Playable(const AICard& c) { return (c.Flags & (kPresent | kLive | kLegal)) == (kPresent | kLive | kLegal); }
inline bool SameCard(const AICard& a, const AICard& b) { return a.Rank == b.Rank && a.Suit == b.Suit; }

using Hand = std::array<AICard, kSlots>;

inline int CheckSeat(int seat) {
  if (seat < 1 || seat > 3) throw AiError(ZAI_BAD_RECORD, "seat out of range");
  return seat;
}
inline int CheckSuit(int suit) {
  if (suit < 1 || suit > 4) throw AiError(ZAI_BAD_RECORD, "suit out of range");
  return suit;
}

// Seat order of play: 1 -> 2 -> 3 -> 1.
constexpr int SeatAfter(int seat) { return seat == 3 ? 1 : seat + 1; }
constexpr int SeatBefore(int seat) { return seat == 1 ? 3 : seat - 1; }

// ---- State ----------------------------------------------------------------

// What a position of the card play consists of. The look-ahead search uses
// this part alone as its node payload.
struct PlayState {
  std::array<Hand, 3> Hands{};         // seats 1..3 at index 0..2, sorted by SortHand
  std::array<AICard, 3> TrickCards{};  // the card each seat has put on this trick
  AICard TalonLead{};                  // all-pass: the talon card that leads tricks 1 and 2
  std::array<AICard, 2> Talon{};
  std::array<AICard, 2> Discard{};  // the declarer's two discards
  int32_t TrickNo = 0;              // 1..10
  uint8_t Mover = 0;                // the seat to act (kept when the record's letter is no seat)

  Hand& HandOf(int seat) { return Hands[CheckSeat(seat) - 1]; }
  const Hand& HandOf(int seat) const { return Hands[CheckSeat(seat) - 1]; }
  AICard& TrickCardOf(int seat) { return TrickCards[CheckSeat(seat) - 1]; }
  const AICard& TrickCardOf(int seat) const { return TrickCards[CheckSeat(seat) - 1]; }
};

// Rule bit 7 is the option "Первый ход игрока в открытую": set, the
// declarer's first lead is made with the other hands open; clear, the first
// lead is made without seeing them.
constexpr int32_t kRuleFirstLeadOpen = 0x80;

struct AIState : PlayState {
  std::array<int32_t, 3> Roles{};  // 0 none, 1 declarer, 2 whister, 3 passer, 4 open passer, 5 misère
  int32_t Phase = 0;
  int32_t Declarer = 0;      // 0 none, else 1..3
  int32_t Contract = 0;      // 5..9 game of 6..10 tricks, 11 all-pass, 12 misère
  uint8_t Trump = kNoTrump;  // 1..4, 5 no trump
  int32_t Dealer = 0;        // kept when the record's letter is no seat
  std::array<int32_t, 3> BidKinds{};
  std::array<int32_t, 3> BidSuits{};
  std::array<int32_t, 3> Levels{};  // 0 strongest .. 4 weakest computer, 5 not a computer
  int32_t RuleBits = 0;

  int32_t& RoleOf(int seat) { return Roles[CheckSeat(seat) - 1]; }
  int32_t RoleOf(int seat) const { return Roles[CheckSeat(seat) - 1]; }
  int32_t& LevelOf(int seat) { return Levels[CheckSeat(seat) - 1]; }
  int32_t LevelOf(int seat) const { return Levels[CheckSeat(seat) - 1]; }
  bool FirstLeadOpen() const { return (RuleBits & kRuleFirstLeadOpen) != 0; }
  bool HasTrump() const { return Trump >= 1 && Trump <= 4; }
};

}  // namespace zolvane::ai
