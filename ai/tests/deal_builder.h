// Small builders for AI fixtures: hands written as text ("SAKQ C7 H90":
// a suit letter, then its ranks, 0 for the ten), positions for the
// analysers, and whole deal records for the entry points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "ai/ai_state.h"
#include "game/deal_record.h"

namespace zolvane::ai::testing {

inline uint8_t RankCode(char r) { return static_cast<uint8_t>(std::string_view("7890JQKA").find(r) + 1); }
inline uint8_t SuitCodeOf(char s) { return static_cast<uint8_t>(std::string_view("SCDH").find(s) + 1); }

// Calls fn(rankLetter, suitLetter) for each card of the text: words of a
// suit letter followed by its ranks ("SAKQ"), "D-" for none.
template <class Fn>
void ForEachCard(std::string_view text, Fn fn) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    char suit = text[i++];
    while (i < text.size() && text[i] != ' ') {
      if (text[i] != '-') fn(text[i], suit);
      ++i;
    }
  }
}

inline AICard Card(std::string_view text, uint32_t flags = kPresent | kLive) {
  AICard c;
  ForEachCard(text, [&](char r, char s) { c = AICard{RankCode(r), SuitCodeOf(s), {0, 0}, flags}; });
  return c;
}

inline void FillHand(Hand& hand, std::string_view text, uint32_t flags = kPresent | kLive) {
  hand = {};
  int i = 0;
  ForEachCard(text, [&](char r, char s) { hand[i++] = AICard{RankCode(r), SuitCodeOf(s), {0, 0}, flags}; });
}

// A position with the three hands given, sorted.
PlayState Position(std::string_view a, std::string_view b, std::string_view c);

inline TCard TextCard(char r, char s, uint32_t flags) {
  TCard t;
  t.Rank = r;
  t.Suit = s;
  t.Flags = flags;
  return t;
}

inline void SetHandText(TDealRecord& rec, int seatIndex, std::string_view text) {
  for (TCard& c : rec.Hands[seatIndex]) c = TCard{};
  int i = 0;
  ForEachCard(text, [&](char r, char s) { rec.Hands[seatIndex][i++] = TextCard(r, s, kPresent | kLive); });
}

inline TCard TextCardOf(std::string_view text, uint32_t flags = kPresent | kLive) {
  TCard t;
  ForEachCard(text, [&](char r, char s) { t = TextCard(r, s, flags); });
  return t;
}

// A trick-play record of a game: A declarer, B and C defenders.
inline TDealRecord GameRecord(std::string_view a, std::string_view b, std::string_view c, char trump,
                              int32_t contract = 5) {
  TDealRecord rec{};
  SetHandText(rec, 0, a);
  SetHandText(rec, 1, b);
  SetHandText(rec, 2, c);
  rec.Phase = 7;
  rec.Declarer = 'A';
  rec.Contract = contract;
  rec.Trump = trump;
  rec.Roles[0] = 1;
  rec.Roles[1] = 2;
  rec.Roles[2] = 3;
  rec.TrickNo = 1;
  rec.Mover = 'A';
  rec.Dealer = 'C';  // A leads the first trick
  rec.Levels[0] = 1;
  rec.Levels[1] = 5;
  rec.Levels[2] = 5;
  return rec;
}

// A random legal trick-play position of a game with A as declarer and the
// mover: ten cards each at the first trick, the discards set aside, and 0, 1
// or 2 cards already on the table (placed following suit).
inline TDealRecord RandomGameRecord(std::mt19937& rng, int level, int tableCards) {
  std::vector<int> deck(32);
  for (int i = 0; i < 32; ++i) deck[i] = i;
  std::shuffle(deck.begin(), deck.end(), rng);
  auto text = [](int code, uint32_t flags) { return TextCard("7890JQKA"[code % 8], "SCDH"[code / 8], flags); };
  TDealRecord rec{};
  int k = 0;
  for (int s = 0; s < 3; ++s) {
    std::vector<int> cards(deck.begin() + k, deck.begin() + k + 10);
    k += 10;
    std::sort(cards.begin(), cards.end(), [](int x, int y) { return x / 8 != y / 8 ? x / 8 < y / 8 : x > y; });
    for (int i = 0; i < 10; ++i) rec.Hands[s][i] = text(cards[i], kPresent | kLive);
  }
  rec.Discard[0] = text(deck[30], kPresent | kLive);
  rec.Discard[1] = text(deck[31], kPresent | kLive);
  const char trumps[] = "SCDHN";
  rec.Phase = 7;
  rec.Declarer = 'A';
  rec.Contract = 5 + static_cast<int>(rng() % 5);
  rec.Trump = trumps[rng() % 5];
  rec.Roles[0] = 1;
  rec.Roles[1] = 2;
  rec.Roles[2] = (rng() % 2) ? 3 : 4;
  rec.TrickNo = 1;
  rec.Mover = 'A';
  rec.Levels[0] = level;
  rec.Levels[1] = 5;
  rec.Levels[2] = 5;
  rec.RuleBits = (rng() % 2) ? 0x80 : 0;
  // Seats that play before A on this trick: C (the seat before A) plays
  // last before A; with two table cards B led.
  int leaderIndex = tableCards == 0 ? 0 : tableCards == 1 ? 2 : 1;
  rec.Dealer = "ABC"[(leaderIndex + 2) % 3];
  char led = 0;
  for (int t = 0; t < tableCards; ++t) {
    int s = (leaderIndex + t) % 3;
    int pick = -1;
    for (int i = 0; i < 10 && led; ++i)
      if ((rec.Hands[s][i].Flags & 3) == 3 && rec.Hands[s][i].Suit == led) {
        pick = i;
        break;
      }
    if (pick < 0) pick = static_cast<int>(rng() % 10);
    while ((rec.Hands[s][pick].Flags & 3) != 3) pick = (pick + 1) % 10;
    rec.TrickCards[s] = rec.Hands[s][pick];
    rec.Hands[s][pick] = TCard{};
    if (!led) led = rec.TrickCards[s].Suit;
  }
  return rec;
}

}  // namespace zolvane::ai::testing
