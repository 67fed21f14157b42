// What a chooser is given, where the choosers are registered, and the rules
// every card chooser shares (position in the trick, the scoring choice).
//
// A chooser reads AIState and the deal record and writes its answer into the
// record's EngineCards, Answer and AnswerSuit. The record it gets is the
// engine's working copy: only those three fields reach the caller's record,
// and only when the whole call succeeds.
//
// Questions are registered in choosers.cpp, one entry per phase and one per
// card chooser; an empty entry makes the entry point answer
// ZAI_NOT_ANSWERED, so the program's own fall-back decides.
#pragma once

#include <array>
#include <cstdint>

#include "ai/ai_state.h"
#include "ai/cards.h"
#include "ai/random.h"
#include "game/deal_record.h"

namespace zolvane::ai {

struct Call {
  AIState& St;
  TDealRecord& Rec;
  IAiRandom& Rand;
};

using Chooser = void (*)(Call&);

// The decision of each record phase (1 bid, 2 discard, 3 contract, 4 whist,
// 5 open or closed, 7 card); null for phases without a question.
Chooser PhaseChooser(int phase);

enum class CardChooserKind {
  None,
  DeclarerOpen,
  DeclarerClosed,
  MisereDeclarer,
  AllPassFull,
  AllPass,
  MisereCatcherA,
  MisereCatcherB,
  DefendOpenAhead,   // the defender plays just before the declarer
  DefendOpenBehind,  // ... just after it
  DefendClosedAhead,
  DefendClosedBehind,
};
Chooser CardChooser(CardChooserKind kind);

// ---- Card conversions -----------------------------------------------------

// Record letters to codes; letters that are no rank or suit leave that byte
// as it was. The flags word is copied.
void CardFromText(const TCard& text, AICard& card);
// Codes to record letters ('!' for codes out of range); the record slot's two
// middle bytes stay as they were.
void CardToText(const AICard& card, TCard& text);

// ---- Shared rules of the card choosers ------------------------------------

enum class TrickPosition { Lead, Second, Third };
TrickPosition PositionInTrick(const PlayState& ps, int mover);
// The card that leads the trick (none when the mover leads).
const AICard* LedCard(const PlayState& ps, int mover);
// In third hand: the seat whose card currently holds the trick.
int CurrentWinner(const PlayState& ps, int mover, int trump);

using CardScores = std::array<int32_t, kSlots>;
// The legal slot with the highest score, the earliest on equal scores; -1
// when the hand has no legal slot.
int BestScoringSlot(const Hand& hand, const CardScores& scores);
// Writes the card of a legal slot into EngineCards[0]; a slot that is not
// legal is an internal error (the program's fall-back then plays).
void PlaySlot(Call& call, int seat, int slot);

// Gora of A plus twice the Gora of C, the source of the choosers' "noise
// bonus" 100 - 100 * (G mod (N + 2)) (a truncating remainder).
int32_t GoraSum(const TDealRecord& rec);
int32_t GoraBonus(const TDealRecord& rec, int noise);

// ---- The card-choice dispatcher -------------------------------------------

// How ChooseCard answers the mover: which chooser, at which levels, with the
// declarer's discards made live or not, and whether the first lead is forced
// hidden (the misère player's call).
struct CardPlan {
  CardChooserKind Kind = CardChooserKind::None;
  std::array<int32_t, 3> Levels{};
  bool DiscardsLive = false;
  bool FirstLeadHidden = false;
};
CardPlan SelectChooser(const AIState& st);
void ChooseCard(Call& call);

// The declarer choosers and the forecast (declarer.cpp).
void PlayDeclarerOpen(Call& call);
void PlayDeclarerClosed(Call& call);
// The declarer's sure remaining tricks 0..10, or -1; a misère gives 0 or -1.
int32_t ForecastRemainingTricks(AIState& st);

}  // namespace zolvane::ai
