/*
 * Turns three hand texts into a first-trick position with sorted hands.
 */
#include "ai/tests/deal_builder.h"

#include "ai/cards.h"

namespace zolvane::ai::testing {

PlayState Position(std::string_view a, std::string_view b, std::string_view c) {
  PlayState ps;
  FillHand(ps.Hands[0], a);
  FillHand(ps.Hands[1], b);
  FillHand(ps.Hands[2], c);
  for (Hand& h : ps.Hands) SortHand(h);
  // Seats count from 1, so the mover holds Hands[0].
  ps.Mover = 1;
  ps.TrickNo = 1;
  return ps;
}

}  // namespace zolvane::ai::testing
