/*
 * Turns each payload structure into its bytes and back, building the larger payloads from the
 * small functions for cards, texts and lists. Nothing in the stream marks a field, so a writer and
 * its reader must visit the fields in the same order and widths; a change to one needs the same
 * change in the other. The kind is not handled here: ReadGameMessage has taken it off before a
 * payload reader runs.
 */
#include "game/net_layouts.h"

#include <cstring>

namespace zolvane {

void WriteCard(ByteWriter& w, const TCard& card) {
  w.U8(static_cast<uint8_t>(card.Rank));
  w.U8(static_cast<uint8_t>(card.Suit));
  w.U8(card.Reserved[0]);
  w.U8(card.Reserved[1]);
  w.U32(card.Flags);
}

TCard ReadCard(ByteReader& r) {
  TCard c;
  c.Rank = static_cast<char>(r.U8());
  c.Suit = static_cast<char>(r.U8());
  c.Reserved[0] = r.U8();
  c.Reserved[1] = r.U8();
  c.Flags = r.U32();
  return c;
}

void WriteText(ByteWriter& w, std::string_view cp1251) {
  w.I32(static_cast<int32_t>(cp1251.size()));
  w.Bytes(cp1251);
}

std::string ReadText(ByteReader& r) {
  const int32_t n = r.I32();
  // A negative length would turn into a huge size_t in the cast below, so it counts as a short
  // buffer.
  if (n < 0) throw ShortRead();
  return r.Bytes(static_cast<size_t>(n));
}

void WriteList(ByteWriter& w, const T1DArray& list) {
  w.I32(static_cast<int32_t>(list.size()));
  for (int32_t v : list) w.I32(v);
}

T1DArray ReadList(ByteReader& r) {
  // With 12 bytes left a count of 3 passes and 4 throws; dividing the rest, not multiplying n,
  // keeps the test free of overflow.
  const int32_t n = r.I32();
  // A count the bytes left cannot hold is short before anything is allocated.
  if (n < 0 || static_cast<size_t>(n) > r.Remaining() / 4) throw ShortRead();
  T1DArray list(static_cast<size_t>(n));
  for (int32_t& v : list) v = r.I32();
  return list;
}

void WriteDealBlock(ByteWriter& w, const DealBlock& block, bool withWhistRound) {
  // The record travels as raw memory, so both ends need the same TDealRecord layout. It takes 536
  // bytes, and 1 + 1 + 3 + 1 more make 542, or 541 without the whist byte.
  w.Bytes(&block.Deal, sizeof block.Deal);
  w.U8(static_cast<uint8_t>(block.TrickLeader));
  w.U8(block.ClosedFirstLead);
  for (uint8_t shown : block.BidSignShown) w.U8(shown);
  if (withWhistRound) w.U8(block.WhistRound);
}

DealBlock ReadDealBlock(ByteReader& r, bool withWhistRound) {
  DealBlock b;
  r.Bytes(&b.Deal, sizeof b.Deal);
  b.TrickLeader = static_cast<char>(r.U8());
  b.ClosedFirstLead = r.U8();
  for (uint8_t& shown : b.BidSignShown) shown = r.U8();
  if (withWhistRound) b.WhistRound = r.U8();
  return b;
}

void WriteSeatInfo(ByteWriter& w, const SeatInfo& info) {
  for (const std::string& name : info.Names) w.FixedString(name, kSeatNameWidth);
  for (uint8_t v : info.SeatKind) w.U8(v);
  for (uint8_t v : info.SeatCharacter) w.U8(v);
  for (uint8_t v : info.SeatPresent) w.U8(v);
  for (uint8_t v : info.Options) w.U8(v);
  w.I32(info.PoolSize);
}

SeatInfo ReadSeatInfo(ByteReader& r) {
  SeatInfo info;
  // The slots are kept whole; the message reader checks that only zero
  // padding follows the name.
  for (std::string& name : info.Names) name = r.Bytes(kSeatNameWidth);
  for (uint8_t& v : info.SeatKind) v = r.U8();
  for (uint8_t& v : info.SeatCharacter) v = r.U8();
  for (uint8_t& v : info.SeatPresent) v = r.U8();
  for (uint8_t& v : info.Options) v = r.U8();
  info.PoolSize = r.I32();
  return info;
}

// The size follows the lists: with one entry in each, a seat takes 4 * 8 + 4 = 36 bytes and the
// sheet 108.
void WriteScoreSheet(ByteWriter& w, const ScoreSheet& sheet) {
  for (int s = 0; s < 3; ++s) {
    for (auto list : kSheetListOrder) WriteList(w, sheet.Sheet.Seats[s].*list);
    for (uint8_t f : sheet.ChangedFlags[s]) w.U8(f);
  }
}

ScoreSheet ReadScoreSheet(ByteReader& r) {
  ScoreSheet sheet;
  for (int s = 0; s < 3; ++s) {
    for (auto list : kSheetListOrder) sheet.Sheet.Seats[s].*list = ReadList(r);
    for (uint8_t& f : sheet.ChangedFlags[s]) f = r.U8();
  }
  return sheet;
}

void WriteBalances(ByteWriter& w, const Balances& b) {
  for (int32_t v : b.FinalScores) w.I32(v);
  for (int32_t v : b.AgainstNext) w.I32(v);
}

Balances ReadBalances(ByteReader& r) {
  Balances b;
  for (int32_t& v : b.FinalScores) v = r.I32();
  for (int32_t& v : b.AgainstNext) v = r.I32();
  return b;
}

void WriteDeclarerCards(ByteWriter& w, const TCard (&cards)[32]) {
  for (const TCard& c : cards) WriteCard(w, c);
}

// The array reference fixes the length at 32: the loop takes 256 bytes or throws.
void ReadDeclarerCards(ByteReader& r, TCard (&cards)[32]) {
  for (TCard& c : cards) c = ReadCard(r);
}

}  // namespace zolvane
