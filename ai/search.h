// The look-ahead: the only place where the AI plays cards ahead. The seats
// playing against one seat e (the evaluated seat, usually the declarer) try
// each of their legal cards; e answers by fixed rules; a line is given up as
// soon as e wins a trick; every completed trick is judged by EvaluateTricks,
// a static value of e's prospects from e's open suit rows. The search answers
// the first card of the best line when that line improves on the start.
//
// The answer is a maximum: the best value over every trick the walk judges,
// and the first card of the last line, in the walk's order, that reaches it
// (a later line with the same value replaces an earlier one). So each first
// card only needs the greatest value of the lines that begin with it, and
// the answer is the last first card, in the order the walk tries them, whose
// greatest value is the largest, when that beats the start. The search finds
// those maxima without walking every line (see search.cpp): the value of the
// lines below a position depends on the position alone, so it is remembered
// and reused when other orders of play reach the same position, and lines
// that cannot pass the best value already found are given up before the
// last trick. Its answer and gain are those of the full walk in every
// position, with no limit on the positions it may look at; its memory is a
// few fixed tables per thread (about 1.5 MB, made once and reused).
#pragma once

#include <cstdint>

#include "ai/ai_state.h"

namespace zolvane::ai {

// Value of a position for the side playing against e; higher is worse for e.
int32_t EvaluateTricks(const PlayState& node, int e, int trump);

// e's card by rule when it plays second or third to a trick (the slot in e's
// hand), or -1 when the rules name no card (the caller then plays e's first
// legal card). -1 as well when e is not second or third.
int EvaluatedSeatAnswer(const PlayState& node, int e, int trump);

// What one search did: cards played, tricks judged, positions whose lines
// were known already (reached before by another order of play), last tricks
// given up because no way they fall could matter, the longest line in cards,
// and whether it walked line by line (see below).
struct SearchStats {
  int64_t Nodes = 0;
  int64_t Evaluations = 0;
  int64_t Remembered = 0;
  int64_t GivenUp = 0;
  int MaxPlies = 0;
  bool LineByLine = false;
};

// The root mover is hands.Mover (callers may set it for the search and put it
// back). depth counts tricks and is cut to 10 - TrickNo. Answers a pointer to
// a card of the root mover's hand in hands, or null; gain (may be null)
// receives the improvement in whole tricks, 0 with a null answer.
const AICard* ChooseBySearch(const PlayState& hands, int e, int trump, int depth, int* gain,
                             SearchStats* stats = nullptr);

// The same answer by the plain walk: every line played out in the walk's
// order, nothing remembered or skipped. ChooseBySearch takes this way itself
// for positions the game never makes (a card in two hands, a card that is no
// card, a hand that runs out of cards within the depth, where the walk stops
// at the first seat with nothing to play); benchmarks compare the two.
const AICard* ChooseBySearchLineByLine(const PlayState& hands, int e, int trump, int depth, int* gain,
                                       SearchStats* stats = nullptr);

// For comparisons in benchmarks: while on, ChooseBySearch walks line by line
// (on the calling thread).
void SearchLineByLine(bool on);

// Sees every search as it answers: the question (the root position, e, the
// trump and the depth asked for) and the answer (the root mover's slot, -1
// for none, and the gain). For tests that pin the library's behaviour; none
// is installed by default. One observer at a time, on the calling thread.
using SearchObserver = void (*)(void* context, const PlayState& hands, int e, int trump, int depth, int slot, int gain);
void ObserveSearches(SearchObserver observer, void* context);

}  // namespace zolvane::ai
