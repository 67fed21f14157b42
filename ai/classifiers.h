// Per-card attribute sets that the card choosers score with, and the misère
// risk of a suit. An attribute set holds one word per hand slot; the caller
// clears it, a classifier only writes the slots of the cards it examines.
#pragma once

#include <array>
#include <cstdint>

#include "ai/suit_rows.h"

namespace zolvane::ai {

using AttributeSet = std::array<uint32_t, kSlots>;

// Declarer attributes.
constexpr uint32_t AttrWins = 0x1;         // the card wins its round
constexpr uint32_t AttrRuffable = 0x2;     // first card of a side suit an opponent with more trumps can ruff
constexpr uint32_t AttrOutrun = 0x8;       // wins because both opponents are out of the suit
constexpr uint32_t AttrLoses = 0x10;       // loses its round
constexpr uint32_t AttrTop = 0x20;         // wins the first round, or a trump winning after trumps are out
constexpr uint32_t AttrWinsAfter1 = 0x40;  // wins right after 1, 2, 3 lost rounds
constexpr uint32_t AttrWinsAfter2 = 0x80;
constexpr uint32_t AttrWinsAfter3 = 0x100;
constexpr uint32_t AttrRuffExposed = 0x200;
constexpr uint32_t AttrLiveTrump = 0x400;  // a trump while an opponent still holds trumps
constexpr uint32_t AttrGiveUp1 = 0x800;    // the lost cards right before a winning card
constexpr uint32_t AttrGiveUp2 = 0x1000;
constexpr uint32_t AttrGiveUp3 = 0x2000;
constexpr uint32_t AttrGiveUp = AttrGiveUp1 | AttrGiveUp2 | AttrGiveUp3;
constexpr uint32_t AttrWinsAfter = AttrWinsAfter1 | AttrWinsAfter2 | AttrWinsAfter3;

// Defender attributes.
constexpr uint32_t DefAttrWins = 0x1;
constexpr uint32_t DefAttrDeclarerRuffs = 0x2;
constexpr uint32_t DefAttrLeadMatters = 0x4;
constexpr uint32_t DefAttrBeyond = 0x8;

// The declarer's cards, all hands open.
void ClassifyDeclarerCardsOpen(const PlayState& ps, int declarer, int trump, AttributeSet& attrs);
// The cards of the seat before the declarer, all hands open.
void ClassifyDefenderCardsOpen2(const PlayState& ps, int declarer, int trump, AttributeSet& attrs);
// The cards of the seat after the declarer against the cards it cannot see.
// Its lead-matters mark compares a won round with a lost one (kept so, the
// closed defender's weights are tuned on it).
void ClassifyDefenderCardsClosed(const PlayState& ps, int declarer, AttributeSet& attrs);

// What MisereSuitRisk found about the dangerous card of a suit.
struct MisereRiskDetail {
  int32_t NextGap = 0;
  int32_t PrevGap = 0;
  int32_t CardsAbove = 0;
  int32_t DangerRound = 0;
  uint8_t NextOverPrev = 0;
  uint8_t PrevOverNext = 0;
  uint8_t DiscardSuits[4] = {};  // per suit 1..4
  uint8_t Spare[2] = {};
  int32_t DangerKind = 0;
  int32_t DangerClass = 0;
};
static_assert(sizeof(MisereRiskDetail) == 32);

// The risk that misère player m takes a round of suit u: -100 when m holds
// none, 0 when it is safe, else 200 (the lowest card is caught) or 100, plus
// 100 per card above the dangerous one when the judging seat x plays at a
// level other than 0 (judgingLevel is x's level). rows are m's misère rows.
int MisereSuitRisk(const PlayState& ps, int suit, int misere, int judging, int judgingLevel, const SuitRowSet& rows,
                   MisereRiskDetail& detail);

}  // namespace zolvane::ai
