// The vocabulary of a deal: seat letters, the 8-byte card, the game codes,
// the bid index and the 536-byte deal record with its per-seat accessors and
// the seat views that show the table from another player's chair.
//
// The record's layout is fixed byte for byte: the AI library reads it by
// offset, network messages carry it, and the deal snapshot writes it as is.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zolvane {

static_assert(std::endian::native == std::endian::little, "the byte layouts are little-endian");

// ---- Seat letters ---------------------------------------------------------

constexpr char kNoSeat = '!';
constexpr char kTalonPlace = 'P';
constexpr char kHostSeat = 'S';
constexpr char kAnyOpponent = '*';

// Play and bidding go A, B, C, A. Letters other than the three seats simply
// move by one (callers rely on this to step over non-seats).
constexpr char NextSeat(char seat) { return seat + 1 == 'D' ? 'A' : static_cast<char>(seat + 1); }
constexpr char PrevSeat(char seat) { return seat - 1 == 'A' - 1 ? 'C' : static_cast<char>(seat - 1); }
constexpr bool IsSeat(char seat) { return seat >= 'A' && seat <= 'C'; }
// Index of a seat in the per-seat tables (A 0, B 1, C 2); -1 for other letters.
constexpr int SeatIndex(char seat) { return IsSeat(seat) ? seat - 'A' : -1; }
constexpr char SeatLetter(int index) { return static_cast<char>('A' + index); }

// ---- Cards ----------------------------------------------------------------

enum CardFlags : uint32_t {
  kCardDrawn = 1,      // the card is drawn on the table or in a hand
  kCardLive = 2,       // the card is live in a hand
  kCardChoosable = 4,  // the card may be chosen now
  kCardHeld = kCardDrawn | kCardLive,
  kCardPlayable = kCardHeld | kCardChoosable,
};

struct TCard {
  char Rank = 0;  // '7' '8' '9' '0' 'J' 'Q' 'K' 'A'
  char Suit = 0;  // 'S' 'C' 'D' 'H'
  uint8_t Reserved[2] = {0, 0};
  uint32_t Flags = 0;

  bool Present() const { return (Flags & kCardHeld) != 0; }
  bool Playable() const { return (Flags & kCardPlayable) == kCardPlayable; }
  bool SameCard(const TCard& o) const { return Rank == o.Rank && Suit == o.Suit; }
};
static_assert(sizeof(TCard) == 8);
static_assert(offsetof(TCard, Rank) == 0 && offsetof(TCard, Suit) == 1 && offsetof(TCard, Flags) == 4);

// Rank order low to high, and suit order (also suit codes 1 to 4).
constexpr std::string_view kRankOrder = "7890JQKA";
constexpr std::string_view kSuitOrder = "SCDH";

// Position of a rank in kRankOrder (0 to 7), -1 when it is none.
constexpr int RankPos(char rank) {
  size_t p = kRankOrder.find(rank);
  return p == std::string_view::npos ? -1 : static_cast<int>(p);
}
// Suit code 1 to 4 of a suit letter, 0 when it is none.
constexpr int SuitCode(char suit) {
  size_t p = kSuitOrder.find(suit);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
// Suit letter of a suit code 1 to 4; 'N' for 5 (no trump); 0 otherwise.
constexpr char SuitLetter(int code) { return code >= 1 && code <= 4 ? kSuitOrder[code - 1] : code == 5 ? 'N' : '\0'; }

// The 16-bit card code: rank in the low byte, suit in the high byte.
constexpr uint16_t CardCode(const TCard& c) {
  return static_cast<uint16_t>(static_cast<uint8_t>(c.Rank) | (static_cast<uint8_t>(c.Suit) << 8));
}
constexpr uint16_t CardCode(char rank, char suit) {
  return static_cast<uint16_t>(static_cast<uint8_t>(rank) | (static_cast<uint8_t>(suit) << 8));
}

TCard MakeCard(char rank, char suit, uint32_t flags = kCardHeld);

// Suit names by suit code 1 to 5 and rank names by rank position 0 to 7
// (UTF-8; converted to code page 1251 where they leave the program).
std::string_view SuitName(int suitCode);
std::string_view RankName(int rankPos);

// ---- Game codes -----------------------------------------------------------

enum SuitCodes : int32_t { kSpades = 1, kClubs = 2, kDiamonds = 3, kHearts = 4, kNoTrump = 5 };

enum BidCodes : int32_t {
  kBidNone = 0,
  kBidWhist = 2,
  kBidPass = 3,
  kBidHalfWhist = 4,
  kBidSix = 5,
  kBidTen = 9,
  kBidMisere = 12,
};

enum ContractCodes : int32_t { kContractAllPass = 11, kContractMisere = 12 };

enum Phases : int32_t {
  kPhaseNone = 0,
  kPhaseBidding = 1,
  kPhaseDiscard = 2,
  kPhaseContract = 3,
  kPhaseWhist = 4,
  kPhaseOpenPlay = 5,
  kPhaseTrickPlay = 7,
};

enum Roles : int32_t {
  kRoleNone = 0,
  kRoleDeclarer = 1,
  kRoleWhister = 2,
  kRolePasser = 3,
  kRoleOpenPasser = 4,  // half-whister, or a passer whose cards lie open
  kRoleMisere = 5,
};

constexpr bool IsGameBid(int32_t kind) { return kind >= kBidSix && kind <= kBidTen; }

// ---- The deal record ------------------------------------------------------

struct TBid {
  int32_t Kind = 0;  // bid code
  int32_t Suit = 0;  // suit code
};
static_assert(sizeof(TBid) == 8);

struct TScoreSummary {
  int32_t VistNext = 0;
  int32_t VistPrev = 0;
  int32_t Pulya = 0;
  int32_t Gora = 0;
};
static_assert(sizeof(TScoreSummary) == 16);

struct TDealRecord {
  TCard Hands[3][12];
  TCard Talon[2];
  TCard Discard[2];
  TCard TrickCards[3];
  TCard TalonLead;
  int32_t Phase;
  char Declarer;
  uint8_t Reserved1[3];
  int32_t Contract;
  char Trump;
  uint8_t Reserved2[3];
  int32_t Roles[3];
  int32_t TrickNo;
  uint8_t Tricks[3];  // A, C, B: use GetSeatTricks / SetSeatTricks
  char Mover;
  int32_t MinBidLevel;
  int32_t MinBidSuit;
  char Dealer;
  uint8_t Reserved3[3];
  int32_t DealNo;
  TBid Bids[3];
  uint8_t Voids[3][4];
  TCard EngineCards[2];
  int32_t Answer;
  int32_t AnswerSuit;
  TScoreSummary ScoreSummary[3];
  int32_t DealNoCopy;
  int32_t PoolSize;
  int32_t Levels[3];
  uint32_t RuleBits;
};

static_assert(sizeof(TDealRecord) == 536);
static_assert(offsetof(TDealRecord, Hands) == 0x000);
static_assert(offsetof(TDealRecord, Talon) == 0x120);
static_assert(offsetof(TDealRecord, Discard) == 0x130);
static_assert(offsetof(TDealRecord, TrickCards) == 0x140);
static_assert(offsetof(TDealRecord, TalonLead) == 0x158);
static_assert(offsetof(TDealRecord, Phase) == 0x160);
static_assert(offsetof(TDealRecord, Declarer) == 0x164);
static_assert(offsetof(TDealRecord, Contract) == 0x168);
static_assert(offsetof(TDealRecord, Trump) == 0x16C);
static_assert(offsetof(TDealRecord, Roles) == 0x170);
static_assert(offsetof(TDealRecord, TrickNo) == 0x17C);
static_assert(offsetof(TDealRecord, Tricks) == 0x180);
static_assert(offsetof(TDealRecord, Mover) == 0x183);
static_assert(offsetof(TDealRecord, MinBidLevel) == 0x184);
static_assert(offsetof(TDealRecord, MinBidSuit) == 0x188);
static_assert(offsetof(TDealRecord, Dealer) == 0x18C);
static_assert(offsetof(TDealRecord, DealNo) == 0x190);
static_assert(offsetof(TDealRecord, Bids) == 0x194);
static_assert(offsetof(TDealRecord, Voids) == 0x1AC);
static_assert(offsetof(TDealRecord, EngineCards) == 0x1B8);
static_assert(offsetof(TDealRecord, Answer) == 0x1C8);
static_assert(offsetof(TDealRecord, AnswerSuit) == 0x1CC);
static_assert(offsetof(TDealRecord, ScoreSummary) == 0x1D0);
static_assert(offsetof(TDealRecord, DealNoCopy) == 0x200);
static_assert(offsetof(TDealRecord, PoolSize) == 0x204);
static_assert(offsetof(TDealRecord, Levels) == 0x208);
static_assert(offsetof(TDealRecord, RuleBits) == 0x214);

// 536 zero bytes.
void ClearDeal(TDealRecord& deal);

// ---- Per-seat accessors ---------------------------------------------------

char GetDeclarer(const TDealRecord& deal);
int32_t GetSeatWhist(const TDealRecord& deal, char seat);    // Roles entry, -1 for a non-seat
int32_t GetSeatBid(const TDealRecord& deal, char seat);      // Bids Kind, -1 for a non-seat
int32_t GetSeatBidSuit(const TDealRecord& deal, char seat);  // Bids Suit, -1 for a non-seat
int32_t GetSeatTricks(const TDealRecord& deal, char seat);   // 0 for a non-seat
void SetSeatBid(TDealRecord& deal, char seat, int32_t kind);
void SetSeatWhist(TDealRecord& deal, char seat, int32_t role);
void SetSeatTricks(TDealRecord& deal, char seat, uint8_t tricks);
int32_t CountSeatBids(const TDealRecord& deal, int32_t kind);
int32_t CountWhisters(const TDealRecord& deal);
void ClearCardMarks(TDealRecord& deal);

// Index of Tricks' byte for a seat (A 0, C 1, B 2), -1 for a non-seat.
constexpr int TricksByte(char seat) { return seat == 'A' ? 0 : seat == 'C' ? 1 : seat == 'B' ? 2 : -1; }

// The defender who answers for the defence, and the other defender.
char MainWhister(const TDealRecord& deal);
char OtherDefender(const TDealRecord& deal);

// ---- Bid index ------------------------------------------------------------

constexpr int32_t BidIndex(int32_t level, int32_t suit) { return (level - 5) * 5 + (suit - 1); }
constexpr int32_t BidIndexLevel(int32_t index) { return index / 5 + 5; }
constexpr int32_t BidIndexSuit(int32_t index) { return index % 5 + 1; }

int32_t ClampBidIndex(int32_t index, int32_t step);
int32_t SelectedBidIndex(const TDealRecord& deal);
int32_t MinBidIndex(const TDealRecord& deal);
void RaiseMinBid(TDealRecord& deal);
void SelectNextBid(TDealRecord& deal);
void SelectPrevBid(TDealRecord& deal);

// ---- Seat views -----------------------------------------------------------

char ViewSeat(char viewer, char seat);
char WorldSeat(char viewer, char seat);
// The record as the machine at host letter viewer sees it.
void MakeSeatView(const TDealRecord& deal, char viewer, TDealRecord& view);

}  // namespace zolvane
