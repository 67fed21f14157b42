// The byte layouts of the game messages' payloads, as plain writers and
// readers on the project's byte reader and writer. A message is a 4-byte
// little-endian kind followed by its payload, nothing else.
//
// Encodings: int32 little-endian; a seat is one letter byte ('A', 'B', 'C',
// '!' for none) in the receiver's view; a card is the 8-byte TCard as in
// memory; a text is an int32 length and that many code page 1251 bytes; a
// list is an int32 count and that many int32 values.
//
// The readers here only keep within the buffer (a short buffer throws
// ShortRead, a count larger than the bytes left throws too); the range of
// every field is checked by the message readers of game/net_readers.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "game/deal_record.h"
#include "game/pool_sheet.h"

namespace zolvane {

constexpr size_t kMsgKindSize = 4;
constexpr size_t kCardWireSize = 8;
constexpr size_t kDealBlockSize = 542;        // kinds 0 and 1
constexpr size_t kDealBlockNoFlagSize = 541;  // kind 31: without WhistRound
constexpr size_t kSeatNameWidth = 10;
constexpr size_t kSeatInfoSize = 49;
constexpr size_t kBalancesSize = 24;
constexpr size_t kDeclarerCardsSize = 256;

static_assert(kCardWireSize == sizeof(TCard));
static_assert(kDealBlockSize == sizeof(TDealRecord) + 6);
static_assert(kDealBlockNoFlagSize == kDealBlockSize - 1);
static_assert(kSeatInfoSize == 3 * kSeatNameWidth + 2 + 2 + 2 + 9 + 4);
static_assert(kBalancesSize == 6 * 4);
static_assert(kDeclarerCardsSize == 32 * kCardWireSize);

// Payload of kinds 0, 1 and 31: the deal in the receiver's view and the
// table state a client draws with.
struct DealBlock {
  TDealRecord Deal{};
  char TrickLeader = kNoSeat;
  uint8_t ClosedFirstLead = 0;
  uint8_t BidSignShown[3] = {0, 0, 0};  // of the receiver's A, B, C
  uint8_t WhistRound = 0;               // not carried by kind 31
};

// Payload of kind 14, in the receiver's letters.
struct SeatInfo {
  std::string Names[3];          // of A, B, C: code page 1251, at most 10 bytes
  uint8_t SeatKind[2] = {0, 0};  // of A and B
  uint8_t SeatCharacter[2] = {0, 0};
  uint8_t SeatPresent[2] = {0, 0};
  uint8_t Options[9] = {};
  int32_t PoolSize = 0;
};

// Payload of kind 11: the receiver's A, B, C with their four lists and the
// four changed-column flags.
struct ScoreSheet {
  TFullPylaRecord Sheet;
  uint8_t ChangedFlags[3][4] = {};
};

// Payload of kind 20, in the receiver's letters. The client fills the
// mirrored entries of its matrix itself.
struct Balances {
  int32_t FinalScores[3] = {0, 0, 0};  // A, B, C
  int32_t AgainstNext[3] = {0, 0, 0};  // [A][B], [B][C], [C][A]
};

// ---- Items ----
void WriteCard(ByteWriter& w, const TCard& card);
TCard ReadCard(ByteReader& r);
// The text is code page 1251 already.
void WriteText(ByteWriter& w, std::string_view cp1251);
std::string ReadText(ByteReader& r);
void WriteList(ByteWriter& w, const T1DArray& list);
T1DArray ReadList(ByteReader& r);

// ---- Payloads ----
void WriteDealBlock(ByteWriter& w, const DealBlock& block, bool withWhistRound);
DealBlock ReadDealBlock(ByteReader& r, bool withWhistRound);
void WriteSeatInfo(ByteWriter& w, const SeatInfo& info);
SeatInfo ReadSeatInfo(ByteReader& r);
void WriteScoreSheet(ByteWriter& w, const ScoreSheet& sheet);
ScoreSheet ReadScoreSheet(ByteReader& r);
void WriteBalances(ByteWriter& w, const Balances& b);
Balances ReadBalances(ByteReader& r);
void WriteDeclarerCards(ByteWriter& w, const TCard (&cards)[32]);
void ReadDeclarerCards(ByteReader& r, TCard (&cards)[32]);

// The four lists of a seat in the order they travel (the changed-column
// flags keep their own stored order: pool, mountain, next, previous).
inline constexpr T1DArray TFullPlayerPulyaRecord::*kSheetListOrder[4] = {
    &TFullPlayerPulyaRecord::Gora, &TFullPlayerPulyaRecord::Pulya, &TFullPlayerPulyaRecord::VistNext,
    &TFullPlayerPulyaRecord::VistPrev};

}  // namespace zolvane
