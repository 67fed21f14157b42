// The look-ahead's hard corpus: first-trick positions of random deals, ten
// cards a seat, e at random, the defender after e to lead, a random trump.
// The benchmarks time the search over it and the search tests compare it
// with the literal walk on the positions that cost the most.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "ai/cards.h"

namespace zolvane::ai::testing {

struct SearchCase {
  PlayState Ps;
  int E = 1;
  int Trump = kNoTrump;
};

inline SearchCase FirstTrickCase(std::mt19937& rng) {
  std::vector<int> deck(32);
  for (int i = 0; i < 32; ++i) deck[i] = i;
  std::shuffle(deck.begin(), deck.end(), rng);
  SearchCase c;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 10; ++i) {
      AICard& a = c.Ps.Hands[s][i];
      a.Suit = static_cast<uint8_t>(deck[s * 10 + i] / 8 + 1);
      a.Rank = static_cast<uint8_t>(deck[s * 10 + i] % 8 + 1);
      a.Flags = kPresent | kLive;
    }
    SortHand(c.Ps.Hands[s]);
  }
  c.Ps.TrickNo = 1;
  c.E = static_cast<int>(rng() % 3) + 1;
  c.Trump = static_cast<int>(rng() % 5) + 1;
  c.Ps.Mover = static_cast<uint8_t>(SeatAfter(c.E));
  return c;
}

// The worst-case corpus: 10,000 such positions from one seed.
constexpr int kWorstCaseDeals = 10000;
constexpr unsigned kWorstCaseSeed = 424242;

inline std::vector<SearchCase> WorstCaseCorpus() {
  std::mt19937 rng(kWorstCaseSeed);
  std::vector<SearchCase> out;
  out.reserve(kWorstCaseDeals);
  for (int i = 0; i < kWorstCaseDeals; ++i) out.push_back(FirstTrickCase(rng));
  return out;
}

}  // namespace zolvane::ai::testing
