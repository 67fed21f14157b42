// Card places, the face-up rules of the side hands, and the hit map.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/card_layout.h"

namespace zolvane {
namespace {

// Cards from "7S 0H AD" into the slots of a hand, in the order given.
void Deal(TCard (&slots)[12], const std::string& cards, uint32_t flags = kCardHeld) {
  for (TCard& c : slots) c = TCard{};
  std::istringstream in(cards);
  std::string card;
  for (int i = 0; in >> card && i < 12; ++i) slots[i] = MakeCard(card[0], card[1], flags);
}

struct Table {
  Table() {
    ClearDeal(deal);
    t.Deal = &deal;
  }
  std::vector<TPlacedCard> Of(char owner) const {
    std::vector<TPlacedCard> out;
    for (const TPlacedCard& p : LayoutTable(t))
      if (p.Owner == owner && p.Place == ECardPlace::Hand) out.push_back(p);
    return out;
  }
  TDealRecord deal;
  TCardTable t;
};

std::string Names(const std::vector<TPlacedCard>& cards) {
  std::string s;
  for (const TPlacedCard& p : cards) s += std::string(1, p.Card.Rank) + p.Card.Suit + " ";
  return s;
}

// Hand C lies centred: n cards in s suits span 20n + 80s - 15 pixels.
TEST(CardLayout, HandCIsCentredWhateverTheSlotOrder) {
  for (const std::string cards : {"7S 8S 9S 0S JS QS KS AS 7H 8H", "AH 7S 0D JC 8S 9C QD KH 7C 8D", "7S", "KD AC"}) {
    Table tab;
    Deal(tab.deal.Hands[2], cards);
    const auto c = tab.Of('C');
    ASSERT_FALSE(c.empty());
    int suits = 0;
    char last = 0;
    for (const auto& p : c) {
      if (p.Card.Suit != last) ++suits;
      last = p.Card.Suit;
      EXPECT_EQ(p.Y, 450);
      EXPECT_EQ(p.Raise, 10);
    }
    const int n = static_cast<int>(c.size());
    const int width = 20 * n + 80 * suits - 15;
    EXPECT_EQ(c.front().X, (800 - width) / 2 - 20 + 80) << cards;
    EXPECT_EQ(c.back().X + 85 - c.front().X, width) << cards;
  }
  // Ten cards in four suits: 207 to 712.
  Table tab;
  Deal(tab.deal.Hands[2], "AH 7S 0D JC 8S 9C QD KH 7C 8D");
  const auto c = tab.Of('C');
  EXPECT_EQ(c.front().X, 207);
  EXPECT_EQ(c.back().X + 85, 712);
  EXPECT_EQ(Names(c), "7S 8S 7C 9C JC 8D 0D QD KH AH ");
}

TEST(CardLayout, SideHandsFanDownOrLieOpenInSuitRows) {
  Table tab;
  Deal(tab.deal.Hands[0], "7H 8H 9H");
  Deal(tab.deal.Hands[1], "7S 8S 9S 0S JS QS KS AS 7C 8C");
  // Face down: A from x 37 in steps of 7, B from 678 to the left; the area
  // redraw steps 10.
  auto a = tab.Of('A');
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[1].X, 44);
  EXPECT_FALSE(a[1].FaceUp);
  auto b = tab.Of('B');
  EXPECT_EQ(b.front().X, 678);
  EXPECT_EQ(b.back().X, 615);
  auto area = LayoutArea(tab.t, 'B');
  EXPECT_EQ(area.back().X, 588);
  // Open: hearts always on the fourth row.
  tab.t.ShowAllCards = true;
  a = tab.Of('A');
  EXPECT_TRUE(a[0].FaceUp);
  EXPECT_EQ(a[0].Y, 307);
  EXPECT_EQ(a[0].X, 52);
  EXPECT_EQ(a[2].X, 82);
  EXPECT_EQ(a[0].Raise, 7);
  b = tab.Of('B');
  EXPECT_EQ(b.front().Y, 220);
  EXPECT_EQ(b.back().Y, 249);
  EXPECT_EQ(b.back().X, 593 + 30);
}

// The face-up rule of a side hand, in the composition and in the area redraw.
TEST(CardLayout, SideHandFaceUpRules) {
  struct Row {
    const char* what;
    int phase, contract;
    char declarer, mover;
    int roleB;
    bool declarerOpen, showAll, openPlay, firstLeadOpen, closedLead, pastLead;
    bool table, area;
  } rows[] = {
      {"closed", 7, 6, 'A', 'A', 3, false, false, false, false, false, true, false, false},
      {"declarer shown (misère talon)", 2, 12, 'B', 'B', 1, true, false, false, false, false, false, true, false},
      {"all cards", 1, 0, 'A', 'A', 0, false, true, false, false, false, false, true, true},
      {"open play after the lead", 7, 6, 'A', 'C', 4, false, false, true, false, false, true, true, true},
      {"open play before the lead", 7, 6, 'A', 'A', 4, false, false, true, false, true, false, false, false},
      {"open play, first lead open", 7, 6, 'A', 'A', 4, false, false, true, true, false, false, true, true},
      {"closed first lead, rule off", 7, 6, 'A', 'A', 4, false, false, true, false, true, true, false, true},
      {"declarer's own hand", 7, 6, 'B', 'A', 1, false, false, true, true, false, true, false, false},
      {"misère catchers", 7, 12, 'A', 'C', 3, false, false, false, false, false, true, true, true},
      {"misère before the lead", 7, 12, 'A', 'A', 3, false, false, false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    Table tab;
    tab.deal.Phase = r.phase;
    tab.deal.Contract = r.contract;
    tab.deal.Declarer = r.declarer;
    tab.deal.Mover = r.mover;
    SetSeatWhist(tab.deal, 'B', r.roleB);
    tab.t.DeclarerHandOpen = r.declarerOpen;
    tab.t.ShowAllCards = r.showAll;
    tab.t.OpenPlay = r.openPlay;
    tab.t.FirstLeadOpen = r.firstLeadOpen;
    tab.t.ClosedFirstLead = r.closedLead;
    tab.t.PastOpeningLead = r.pastLead;
    EXPECT_EQ(SideHandFaceUp(tab.t, 'B', ECardDrawing::Table), r.table) << r.what;
    EXPECT_EQ(SideHandFaceUp(tab.t, 'B', ECardDrawing::Area), r.area) << r.what;
  }
}

TEST(CardLayout, TrickTalonAndTheAllPassLead) {
  Table tab;
  tab.deal.TrickCards[0] = MakeCard('7', 'S');
  tab.deal.TrickCards[2] = MakeCard('8', 'S');
  tab.t.TrickLeader = 'C';
  tab.deal.Talon[1] = MakeCard('Q', 'D');
  tab.deal.TalonLead = MakeCard('K', 'H');
  const auto all = LayoutTable(tab.t);
  ASSERT_GE(all.size(), 4u);
  // The trick from its leader: C, then A.
  EXPECT_EQ(all[0].Place, ECardPlace::Trick);
  EXPECT_EQ(all[0].X, 354);
  EXPECT_EQ(all[1].X, 323);
  EXPECT_FALSE(all[0].MovesPicture);
  // The remaining talon card at the talon place, the lead beside it.
  EXPECT_EQ(all[2].Place, ECardPlace::Talon);
  EXPECT_EQ(all[2].X, 333);
  EXPECT_EQ(all[2].Raise, 10);
  EXPECT_EQ(all[3].Place, ECardPlace::TalonLead);
  EXPECT_EQ(all[3].X, 379);
  EXPECT_EQ(all[3].Y, 77);
  EXPECT_EQ(all[3].PictureX, 379);  // its picture goes to the talon's next place
  // After the second talon card the lead lies at the first place.
  tab.deal.Talon[1] = TCard{};
  EXPECT_EQ(LayoutTable(tab.t)[2].X, 333);
  // The flying card is left out.
  tab.t.FlyingRank = '7';
  tab.t.FlyingSuit = 'S';
  for (const auto& p : LayoutTable(tab.t)) EXPECT_FALSE(p.Card.SameCard(MakeCard('7', 'S')));
}

TEST(CardLayout, TwoDiscardsShowAtTheTalonPlaceInSuitOrder) {
  Table tab;
  tab.deal.Talon[0] = MakeCard('A', 'S', 0);
  tab.deal.Talon[1] = MakeCard('7', 'C', 0);
  tab.deal.Discard[0] = MakeCard('K', 'H');
  tab.deal.Discard[1] = MakeCard('9', 'S');
  const auto area = LayoutArea(tab.t, 'P');
  ASSERT_EQ(area.size(), 2u);
  EXPECT_EQ(Names(area), "9S KH ");
  EXPECT_EQ(area[0].X, 333);
  EXPECT_EQ(area[1].X, 379);
  EXPECT_EQ(area[1].Raise, 7);
  THitMap map;
  map.Build(tab.t);
  EXPECT_EQ(CardAtPoint(map, tab.deal, 340, 60, false).Card.Rank, '9');
  EXPECT_EQ(CardAtPoint(map, tab.deal, 460, 190, false).Card.Rank, 'K');
}

// A network player's view of the others: their cards keep their places
// but not their faces; they lie face down, counted as many as there are.
TEST(CardLayout, CardsOfUnknownFaceLieFaceDown) {
  Table tab;
  for (int i = 0; i < 10; ++i) tab.deal.Hands[1][i].Flags = kCardHeld;
  tab.deal.Talon[0].Flags = tab.deal.Talon[1].Flags = kCardDrawn;
  const auto b = tab.Of('B');
  ASSERT_EQ(b.size(), 10u);
  EXPECT_EQ(b.front().X, 678);
  EXPECT_EQ(b.back().X, 615);
  const auto talon = LayoutArea(tab.t, 'P');
  ASSERT_EQ(talon.size(), 2u);
  EXPECT_EQ(talon[1].X, 379);
  THitMap map;
  map.Build(tab.t);
  EXPECT_EQ(CardAtPoint(map, tab.deal, 700, 250, false).Owner, 0);
}

// A card another machine played, gone from the hand in this machine's view:
// it lay where this machine drew it, the face in its suit row when the hand
// lies open, else the back on top of the fan (the last drawn), whatever was
// dealt before; also while the all-pass lead lies at the talon place.
struct PlayedRow {
  const char* name;
  char seat;
  bool open;     // the hand lies open here (the declarer's hand shown)
  bool allPass;  // the talon card leads the trick
  int x, y;
};

void PrintTo(const PlayedRow& r, std::ostream* os) { *os << r.name; }

class PlayedCardTest : public ::testing::TestWithParam<PlayedRow> {};

TEST_P(PlayedCardTest, LiesWhereThisMachineDrewIt) {
  const PlayedRow& r = GetParam();
  Table tab;
  TDealRecord& d = tab.deal;
  d.Phase = kPhaseTrickPlay;
  d.Declarer = r.open ? r.seat : 'C';
  tab.t.DeclarerHandOpen = r.open;
  // Four cards left after the play, masked unless the hand lies open.
  Deal(d.Hands[SeatIndex(r.seat)], "7S 8S 9D 0H");
  if (!r.open)
    for (TCard& c : d.Hands[SeatIndex(r.seat)])
      if (c.Present()) c = TCard{0, 0, {0, 0}, kCardHeld};
  if (r.allPass) {
    d.Contract = kContractAllPass;
    d.TalonLead = MakeCard('K', 'H', kCardDrawn);
    d.Talon[1].Flags = kCardDrawn;  // the second talon card, face down
  }
  const std::optional<TPlacedCard> p = PlayedCardPlace(tab.t, r.seat, MakeCard('Q', 'S'));
  ASSERT_TRUE(p);
  EXPECT_EQ(std::make_pair(p->PictureX, p->PictureY), std::make_pair(r.x, r.y));
  const media::TRect area = CardAreaRect(r.seat);
  EXPECT_TRUE(p->PictureX >= area.Left && p->PictureX < area.Right && p->PictureY >= area.Top &&
              p->PictureY < area.Bottom)
      << "inside the hand's area";
  EXPECT_EQ(d.Hands[SeatIndex(r.seat)][4].Flags, 0u) << "the deal itself is left alone";
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayedCardTest,
                         ::testing::Values(PlayedRow{"MaskedA", 'A', false, false, 37 + 7 * 4, 220},
                                           PlayedRow{"MaskedB", 'B', false, false, 678 - 7 * 4, 220},
                                           PlayedRow{"MaskedAInTheAllPass", 'A', false, true, 37 + 7 * 4, 220},
                                           PlayedRow{"MaskedBInTheAllPass", 'B', false, true, 678 - 7 * 4, 220},
                                           // The queen of spades after 7S 8S in the spades row.
                                           PlayedRow{"OpenA", 'A', true, false, 37 + 15 * 3, 220},
                                           PlayedRow{"OpenB", 'B', true, false, 593 + 15 * 3, 220}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit map: the card drawn on top wins, face-down hands are hit at
// their open places, the sheet blocks every hit, a played card's stale
// cells find no owner.
TEST(HitMap, CardsUnderPoints) {
  Table tab;
  Deal(tab.deal.Hands[0], "7S 8S 9S");
  Deal(tab.deal.Hands[2], "7H 8H 9H AH");
  THitMap map;
  map.Build(tab.t);
  struct Row {
    int x, y;
    char owner;
    const char* card;
  } rows[] = {
      {52, 220, 'A', "7S"},             // the top left corner of the first card
      {66, 300, 'A', "7S"},             // its 15 px strip left of the next card
      {67, 300, 'A', "8S"},             // the next card lies over it
      {82 + 84, 220 + 117, 'A', "9S"},  // the bottom right corner of the last
      {82 + 85, 220 + 117, 0, ""},      // one past it
      {0, 0, 0, ""},
      {799, 599, 0, ""},
      {-1, 10, 0, ""},
      {800, 10, 0, ""},
  };
  for (const Row& r : rows) {
    const TCardHit hit = CardAtPoint(map, tab.deal, r.x, r.y, false);
    EXPECT_EQ(hit.Owner, r.owner) << r.x << "," << r.y;
    if (r.owner) {
      EXPECT_EQ(std::string() + hit.Card.Rank + hit.Card.Suit, r.card) << r.x << "," << r.y;
    }
  }
  // Hand C: the places of the centred hand.
  const auto c = tab.Of('C');
  EXPECT_EQ(CardAtPoint(map, tab.deal, c[3].X + 40, 500, false).Card.Rank, 'A');
  // The sheet up: nothing anywhere.
  EXPECT_EQ(CardAtPoint(map, tab.deal, 60, 230, true).Owner, 0);
  // A card gone from the hand leaves its cells until the next build.
  tab.deal.Hands[0][0] = TCard{};
  EXPECT_EQ(CardAtPoint(map, tab.deal, 60, 300, false).Owner, 0);
  map.Build(tab.t);
  EXPECT_EQ(CardAtPoint(map, tab.deal, 60, 300, false).Card.Rank, '8');
}

}  // namespace
}  // namespace zolvane
