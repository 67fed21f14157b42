// The look-ahead: the only place where the AI plays cards ahead. The seats
// playing against one seat e (the evaluated seat, usually the declarer) try
// each of their legal cards; e answers by fixed rules; a line is given up as
// soon as e wins a trick; every completed trick is judged by EvaluateTricks,
// a static value of e's prospects from e's open suit rows. The search answers
// the first card of the best line when that line improves on the start.
//
// The walk is a depth-first search on one working position: a card is played
// into it and taken back when the walk backs out, and a fixed array keeps per
// card of the current line what that needs. Nothing is allocated per
// position, and evaluations are remembered by the cards still in hand (the
// same cards give the same value, whichever order of tricks left them).
// Only the best value and the root card of the line that reached it are
// kept: that is all the answer needs.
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

// What one search did: positions made (cards played), evaluations, best
// value updates, the longest line in cards, and whether the position budget
// ended the walk before it was complete.
struct SearchStats {
  int64_t Nodes = 0;
  int64_t Evaluations = 0;
  int64_t BestUpdates = 0;
  int MaxPlies = 0;
  bool Truncated = false;
};

// The position budget of one decision. A search that would make more
// positions than this stops there and answers from the lines it has seen;
// searches within the budget are walked completely, so their answers are
// those of the full walk. A position costs 30 to 160 ns, depending on the
// machine and the question, so this keeps one decision below 50 ms even on a
// slow 2 GHz core; about one first-trick search in ten from a random deal
// reaches it.
constexpr int64_t kSearchNodeBudget = 250000;

// The root mover is hands.Mover (callers may set it for the search and put it
// back). depth counts tricks and is cut to 10 - TrickNo. Answers a pointer to
// a card of the root mover's hand in hands, or null; gain (may be null)
// receives the improvement in whole tricks, 0 with a null answer.
const AICard* ChooseBySearch(const PlayState& hands, int e, int trump, int depth, int* gain);

// The same walk with an explicit position budget (0: none) and its figures.
const AICard* ChooseBySearchBounded(const PlayState& hands, int e, int trump, int depth, int* gain,
                                    int64_t nodeBudget, SearchStats* stats);

// Sees every search as it answers: the question (the root position, e, the
// trump and the depth asked for) and the answer (the root mover's slot, -1
// for none, and the gain). For tests that pin the library's behaviour; none
// is installed by default. One observer at a time, on the calling thread.
using SearchObserver = void (*)(void* context, const PlayState& hands, int e, int trump, int depth, int slot,
                                int gain);
void ObserveSearches(SearchObserver observer, void* context);

}  // namespace zolvane::ai
