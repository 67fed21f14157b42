// Suit rows: each suit played out on paper, round by round, from one seat's
// point of view. A row records, for two ways of playing the suit, how many
// rounds the seat wins and who wins each round; a row set holds the four
// suits of one seat. Open analysers see all three hands; closed ones pool the
// cards the seat cannot see into one outstanding list. Round winners are seat
// numbers; in a closed row 0 stands for the outstanding side.
//
// Rows are plain fixed-size values, rebuilt on every use. Readers that step
// one entry past a winners array (a round index of -1 or 8) go through the
// checked accessors below, which name the neighbouring field on purpose.
#pragma once

#include <cstdint>

#include "ai/cards.h"

namespace zolvane::ai {

// ---- Row layouts ----------------------------------------------------------

// The first 24 bytes shared by the suit row and the all-pass row.
struct RowCore {
  int8_t Suit = 0;
  int8_t OwnCount = 0;
  int8_t NextCount = 0;
  int8_t PrevCount = 0;
  int8_t TotalCount = 0;
  int8_t LostBeforeLastWin = 0;
  int8_t TopTricks = 0;
  int8_t TopWinners[8] = {};
  int8_t DuckTricks = 0;
  int8_t DuckWinners[8] = {};
};
static_assert(sizeof(RowCore) == 24);

struct SuitRow : RowCore {
  int8_t NextCanWin = 0;
  int8_t PrevCanWin = 0;
};
static_assert(sizeof(SuitRow) == 26);

struct AllPassRow : RowCore {
  int32_t BeatenPercent[8] = {};
  int32_t SecondRoundFlag = 0;
};
static_assert(sizeof(AllPassRow) == 60);

struct DefenceRow {
  int8_t Suit = 0;
  int8_t DeclarerCount = 0;
  int8_t AfterCount = 0;
  int8_t BeforeCount = 0;
  int8_t TotalCount = 0;
  int8_t LostBeforeLastWin = 0;
  int8_t DefTricks = 0;
  int8_t DefWinners[8] = {};
  int8_t DefTricks2 = 0;
  int8_t DefWinners2[8] = {};
  int8_t DefExtraRounds = 0;
  int8_t AfterCanWin = 0;
  int8_t BeforeCanWin = 0;
};
static_assert(sizeof(DefenceRow) == 27);

template <class Row>
struct RowSet {
  int32_t Seat = 0;
  Row Rows[4];
  Row& operator[](int suit) { return Rows[CheckSuit(suit) - 1]; }
  const Row& operator[](int suit) const { return Rows[CheckSuit(suit) - 1]; }
};
using SuitRowSet = RowSet<SuitRow>;
using AllPassRowSet = RowSet<AllPassRow>;

struct DefenceRowSet {
  int32_t Declarer = 0;
  int32_t Defender = 0;  // the reference defender
  DefenceRow Rows[4];
  DefenceRow& operator[](int suit) { return Rows[CheckSuit(suit) - 1]; }
  const DefenceRow& operator[](int suit) const { return Rows[CheckSuit(suit) - 1]; }
};

// Winner of round i of pass 1; i = -1 reads TopTricks and i = 8 DuckTricks,
// the fields on either side of the array. Anything else outside 0..7 throws.
int TopWinnerAt(const RowCore& row, int i);
// DefWinners[i]; -1 reads DefTricks, 8 reads DefTricks2.
int DefWinnerAt(const DefenceRow& row, int i);
// DefWinners2[i]; -1 reads DefTricks2, 8 reads DefExtraRounds.
int DefWinner2At(const DefenceRow& row, int i);

// ---- Primitives -----------------------------------------------------------

// The in-hand cards of the suit in the two other hands (seat order, slot
// order); option 1 also takes the in-hand talon and discard cards, each card
// once (a discard made live in the declarer's hand is not listed twice: the
// earlier copy stays, as every reader counts the list, sorts it or reads its
// first entry).
int CollectOutstanding(const PlayState& ps, int suit, int seat, CardList& list, int option);
// How many in-hand cards of the card's suit outrank it in the two other
// hands, the talon and the discard.
int CollectOutstandingAll(const PlayState& ps, int seat, const AICard& card);
// Direction 0: the last entry moves to index (when index < count - 1);
// direction 1: the first entry moves to index (when index > 0).
void RotateCardList(CardList& list, int count, int index, int direction);
// A side "ducks at i": its last entry plays at round i.
inline void DuckAt(CardList& list, int i) { RotateCardList(list, list.Count, i, 0); }
// -1 for bad arguments; otherwise the first index from start on whose card
// ranks below card, and 0 both for "none" and for a match at 0.
int FindFirstLower(const CardList& list, int count, int start, const AICard& card);
// The higher of two opponents' entries of round i, and its owner's seat.
struct BestCard {
  const AICard* Card = nullptr;
  int Seat = 0;
};
BestCard BestOpponentCard(const CardList& a, int seatA, const CardList& b, int seatB, int i);

// The outstanding list each closed row plays against: which cards are
// pooled, in which order, and which one is dropped when more than three are
// out (the lowest for trick rows, the highest for misère rows, the second
// lowest for all-pass rows; the defence rows keep them all).
enum class ClosedRowKind { Tricks, WhistWithTalon, WhistWithoutTalon, Defence, Misere, AllPass };
CardList ClosedRowOutstanding(const PlayState& ps, int seat, int suit, ClosedRowKind kind);

// ---- Round pairing --------------------------------------------------------

// Descending lists.
void PairRoundsTwoHands(CardList& x, CardList& y, int mode);
void PairRoundsThreeHands(CardList& own, CardList& next, CardList& prev);
// Ascending lists (misère and all-pass play).
void PairRoundsThreeHandsMisere(CardList& own, CardList& next, CardList& prev);
void PairRoundsTwoHandsMisere(CardList& x, CardList& y, int mode);

// ---- Analysers and row-set builders ---------------------------------------

void SuitTricksOpen(const PlayState& ps, int seat, int suit, SuitRow& row);
void SuitTricksClosed(const PlayState& ps, int seat, int suit, SuitRow& row);
void SuitTricksWhistClosed(const PlayState& ps, int seat, int suit, SuitRow& row, int option);
void SuitTricksDefence(const PlayState& ps, int declarer, int defender, int suit, DefenceRow& row);
void SuitTricksDefenceClosed(const PlayState& ps, int declarer, int defender, int suit, DefenceRow& row);
void SuitRiskMisereOpen(const PlayState& ps, int seat, int suit, SuitRow& row);
void SuitRiskMisereClosed(const PlayState& ps, int seat, int suit, SuitRow& row);
void SuitTricksAllPassOpen(const PlayState& ps, int seat, int suit, AllPassRow& row);
void SuitTricksAllPassClosed(const PlayState& ps, int seat, int suit, AllPassRow& row);

SuitRowSet AnalyseSuitsOpen(const PlayState& ps, int seat);
SuitRowSet AnalyseSuitsClosed(const PlayState& ps, int seat);
// Option 1 counts talon and discards as outstanding; any other value does not.
SuitRowSet AnalyseSuitsWhistClosed(const PlayState& ps, int seat, int option);
DefenceRowSet AnalyseSuitsDefence(const PlayState& ps, int declarer, int defender);
DefenceRowSet AnalyseSuitsDefenceClosed(const PlayState& ps, int declarer, int defender);
SuitRowSet AnalyseSuitsMisereOpen(const PlayState& ps, int seat);
SuitRowSet AnalyseSuitsMisereClosed(const PlayState& ps, int seat);
AllPassRowSet AnalyseSuitsAllPassOpen(const PlayState& ps, int seat);
AllPassRowSet AnalyseSuitsAllPassClosed(const PlayState& ps, int seat);

// ---- Predicates -----------------------------------------------------------

// The seat's cards of the suit after its last winning round when it leads
// from the top (the whole holding when it wins none), 0 when it holds no
// more cards of the suit than the opponent.
int CountLosersBeforeEntry(const SuitRowSet& rows, int opponent, int suit);
// 3 or 2 when a defender (the seat after resp. before the declarer) is short
// in the suit and the declarer's trumps fall to it; 0 otherwise.
int DefenceSuitSignal(const DefenceRowSet& rows, int seat, int suit, int trump);
int DefenceCanRuff(const DefenceRowSet& rows, int declarer, int suit);
bool DefenceSuitTestBefore(const PlayState& ps, const DefenceRowSet& rows, int declarer, int suit);
bool DefenceSuitTestAfter(const PlayState& ps, const DefenceRowSet& rows, int declarer, int suit);

}  // namespace zolvane::ai
