/*
 * Turns the state of a deal into placed cards in drawing order, and keeps a pixel map that leads
 * from a point back to a card. CardTableOf gathers the state; LayoutTable and LayoutArea build
 * their lists from the same helpers, with the drawing mode picking the rules that differ.
 * THitMap::Build stamps the area layouts with the side hands opened, and CardAtPoint looks the
 * stamped code up in the deal. List order matters throughout, since later cards cover earlier
 * ones. The map does not follow the deal by itself and must be built again when cards move.
 */
#include "ui/card_layout.h"

#include <algorithm>

#include "game/tricks.h"

namespace zolvane {

namespace {

constexpr int kTalonX = 333, kTalonY = 49, kTalonStepX = 46, kTalonStepY = 28;
constexpr int kSideRowTop = 220, kSideRowStep = 29, kSideOpenStep = 15;
constexpr int kHandALeft = 37, kHandBLeft = 593, kHandBFanRight = 678;
constexpr int kHandCTop = 450;

bool Drawn(const TCard& c) { return (c.Flags & kCardDrawn) != 0; }
bool IsCard(const TCard& c, char rank, char suit) { return c.Rank == rank && c.Suit == suit; }
bool IsFlying(const TCardTable& t, const TCard& c) { return c.Rank == t.FlyingRank && c.Suit == t.FlyingSuit; }

// A card whose face this machine was not told (a network player's view of
// another hand or the closed talon): it lies face down in its slot's turn.
bool Unknown(const TCard& c) { return RankPos(c.Rank) < 0 || SuitCode(c.Suit) == 0; }

// The present cards of a hand in suit and rank order, the unknown ones after
// them.
std::vector<TCard> Sorted(const TCard (&hand)[12]) {
  // Walking suits and ranks outside and slots inside yields sorted order without moving the slots.
  // Unknown cards match no suit and rank pair, so a second pass adds them in slot order.
  std::vector<TCard> out;
  for (char suit : kSuitOrder)
    for (char rank : kRankOrder)
      for (const TCard& c : hand)
        if (Drawn(c) && IsCard(c, rank, suit)) out.push_back(c);
  for (const TCard& c : hand)
    if (Drawn(c) && Unknown(c)) out.push_back(c);
  return out;
}

// The talon place's cards in drawing order: for each card of the deck and
// slot 0 then 1, the discard of that slot when it is flagged, else the
// talon card of that slot.
std::vector<TCard> TalonPlaceCards(const TDealRecord& d) {
  std::vector<TCard> out;
  for (char suit : kSuitOrder)
    for (char rank : kRankOrder)
      for (int n = 0; n < 2; ++n) {
        // The choice between discard and talon is made per slot before the card is compared, so a
        // flagged discard hides the talon card of its slot and each slot gives at most one card.
        const TCard& c = Drawn(d.Discard[n]) ? d.Discard[n] : d.Talon[n];
        if (Drawn(c) && IsCard(c, rank, suit)) out.push_back(c);
      }
  for (int n = 0; n < 2; ++n) {
    const TCard& c = Drawn(d.Discard[n]) ? d.Discard[n] : d.Talon[n];
    if (Drawn(c) && Unknown(c)) out.push_back(c);
  }
  return out;
}

int SuitRow(char suit) { return SuitCode(suit) - 1; }

// The centred places of hand C: x of each card (drawn at x + 60).
std::vector<int> HandCPlaces(const std::vector<TCard>& cards) {
  // Steps 20 px to the next card of a suit and 100 px to a new suit, and returns the places with
  // the last x. The first card always steps 20, so starting at -20 puts it at 0.
  auto walk = [&](int x) {
    std::vector<int> xs;
    char lastSuit = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
      x += (i == 0 || cards[i].Suit == lastSuit) ? 20 : 100;
      lastSuit = cards[i].Suit;
      xs.push_back(x);
    }
    return std::make_pair(xs, x);
  };
  // The first walk only measures. Suits S, S, H give 0, 20, 120 and a width of 205; the second
  // walk then starts at 297 - 20 and gives 297, 317, 417. An empty hand yields no places.
  const int width = walk(-20).second + 85;
  return walk((kScreenWidth - width) / 2 - 20).first;
}

void AddSideHand(std::vector<TPlacedCard>& out, const TCardTable& t, char seat, ECardDrawing drawing) {
  const TDealRecord& d = *t.Deal;
  const bool faceUp = SideHandFaceUp(t, seat, drawing);
  const int fanStep = drawing == ECardDrawing::Area ? 10 : 7;
  int perSuit[4] = {0, 0, 0, 0};
  int i = 0;
  for (const TCard& c : Sorted(d.Hands[SeatIndex(seat)])) {
    // A card this player was not told has no suit row; it lies in the fan.
    const int row = SuitRow(c.Suit);
    const bool known = row >= 0 && row < 4;
    // Counts from 1, so the first open card of a suit lies one step in: hand A's at 37 + 15 = 52.
    const int k = known ? ++perSuit[row] : 0;
    TPlacedCard p;
    p.Card = c;
    p.Owner = seat;
    p.Place = ECardPlace::Hand;
    p.FaceUp = faceUp && known;
    p.Raise = 7;
    if (p.FaceUp) {
      p.X = (seat == 'A' ? kHandALeft : kHandBLeft) + kSideOpenStep * k;
      p.Y = kSideRowTop + kSideRowStep * row;
    } else {
      // Hand A fans rightwards and hand B leftwards. In the table drawing B's third card lies at
      // 678 - 7 * 2 = 664.
      p.X = seat == 'A' ? kHandALeft + fanStep * i : kHandBFanRight - fanStep * i;
      p.Y = kSideRowTop;
    }
    // Advanced before the flying card is skipped, so its gap stays and the other backs do not
    // shift.
    ++i;
    p.PictureX = p.X;
    p.PictureY = p.Y;
    if (drawing == ECardDrawing::Table && IsFlying(t, c)) continue;  // counted, not drawn
    out.push_back(p);
  }
}

void AddHandC(std::vector<TPlacedCard>& out, const TCardTable& t, ECardDrawing drawing) {
  const std::vector<TCard> cards = Sorted(t.Deal->Hands[2]);
  // Places are worked out with the flying card still counted, so the rest of the hand does not
  // close up or recentre while it flies.
  const std::vector<int> xs = HandCPlaces(cards);
  for (size_t i = 0; i < cards.size(); ++i) {
    if (drawing == ECardDrawing::Table && IsFlying(t, cards[i])) continue;
    TPlacedCard p;
    p.Card = cards[i];
    p.Owner = 'C';
    p.X = p.PictureX = xs[i] + 60;
    p.Y = p.PictureY = kHandCTop;
    p.Raise = 10;
    out.push_back(p);
  }
}

void AddTalonPlace(std::vector<TPlacedCard>& out, const TCardTable& t, ECardDrawing drawing) {
  const bool faceUp = t.ShowAllCards || t.TalonFaceUp;
  int k = 0;
  for (const TCard& c : TalonPlaceCards(*t.Deal)) {
    TPlacedCard p;
    p.Card = c;
    p.Owner = kTalonPlace;
    p.Place = ECardPlace::Talon;
    p.X = p.PictureX = kTalonX + kTalonStepX * k;
    p.Y = p.PictureY = kTalonY + kTalonStepY * k;
    p.FaceUp = faceUp;
    p.Raise = drawing == ECardDrawing::Area ? 7 : 10;
    out.push_back(p);
    ++k;
  }
}

}  // namespace

// The result points at the context's deal rather than copying it, so the context must outlive it.
// The flags, by contrast, are a snapshot taken now.
TCardTable CardTableOf(const GameContext& ctx) {
  TCardTable t;
  t.Deal = &ctx.Deal;
  t.ShowAllCards = ctx.Flags.ShowAllCards != 0;
  t.TalonFaceUp = ctx.Play.TalonFaceUp != 0;
  t.DeclarerHandOpen = ctx.Play.DeclarerHandOpen != 0;
  t.OpenPlay = ctx.Play.OpenPlay != 0;
  t.ClosedFirstLead = ctx.Play.ClosedFirstLead != 0;
  t.PastOpeningLead = ctx.Play.PastOpeningLead != 0;
  t.FirstLeadOpen = ctx.Options.Options[GameOptions::kOpenFirstLead] != 0;
  t.TrickLeader = ctx.Play.TrickLeader;
  t.FlyingRank = ctx.Play.FlyingCard[0];
  t.FlyingSuit = ctx.Play.FlyingCard[1];
  return t;
}

// The rules are tried in turn and the first that opens the hand decides; a hand that none of them
// opens stays face down.
bool SideHandFaceUp(const TCardTable& t, char seat, ECardDrawing drawing) {
  const TDealRecord& d = *t.Deal;
  const bool table = drawing == ECardDrawing::Table;
  if (table && seat == d.Declarer && t.DeclarerHandOpen) return true;
  if (t.ShowAllCards) return true;
  if (d.Phase == kPhaseTrickPlay && GetSeatWhist(d, seat) != kRoleDeclarer && t.OpenPlay) {
    // A closed first lead holds the hand shut in the table drawing even once PastOpeningLead is
    // set. The area drawing ignores it and needs only FirstLeadOpen or PastOpeningLead.
    const bool closedLead = table && !t.FirstLeadOpen && d.Declarer == d.Mover && t.ClosedFirstLead;
    if (!closedLead && (t.FirstLeadOpen || t.PastOpeningLead)) return true;
  }
  // Reached also when the closed lead blocked the rule above, so in a misère the declarer's
  // opponents still open once the opening lead is past.
  return d.Phase == kPhaseTrickPlay && d.Contract == kContractMisere && seat != d.Declarer && t.PastOpeningLead;
}

std::vector<TPlacedCard> LayoutTable(const TCardTable& t) {
  const TDealRecord& d = *t.Deal;
  std::vector<TPlacedCard> out;
  // The trick, from its leader on.
  char seat = IsSeat(t.TrickLeader) ? t.TrickLeader : 'A';
  for (int n = 0; n < 3; ++n, seat = NextSeat(seat)) {
    const int i = SeatIndex(seat);
    const TCard& c = d.TrickCards[i];
    if (!Drawn(c) || IsFlying(t, c)) continue;
    TPlacedCard p;
    p.Card = c;
    p.Owner = seat;
    p.Place = ECardPlace::Trick;
    p.X = kTrickPlaces[i].x;
    p.Y = kTrickPlaces[i].y;
    p.MovesPicture = false;
    out.push_back(p);
  }
  AddTalonPlace(out, t, ECardDrawing::Table);
  // The all-pass lead from the talon, while the first talon slot is empty.
  const TCard& lead = d.TalonLead;
  if (Drawn(lead) && d.Talon[0].Rank == 0 && d.Talon[0].Suit == 0 && !IsFlying(t, lead)) {
    TPlacedCard p;
    p.Card = lead;
    p.Owner = kTalonPlace;
    p.Place = ECardPlace::TalonLead;
    // While the second talon card is there, the lead is drawn one talon step on: 333 + 46 = 379
    // and 49 + 28 = 77.
    const bool second = Drawn(d.Talon[1]);
    p.X = second ? 379 : kTalonX;
    p.Y = second ? 77 : kTalonY;
    // Its picture goes to the talon place's next position.
    const int k = static_cast<int>(TalonPlaceCards(d).size());
    p.PictureX = kTalonX + kTalonStepX * k;
    p.PictureY = kTalonY + kTalonStepY * k;
    out.push_back(p);
  }
  AddSideHand(out, t, 'A', ECardDrawing::Table);
  AddHandC(out, t, ECardDrawing::Table);
  AddSideHand(out, t, 'B', ECardDrawing::Table);
  return out;
}

std::vector<TPlacedCard> LayoutArea(const TCardTable& t, char area) {
  std::vector<TPlacedCard> out;
  if (area == 'A' || area == 'B') AddSideHand(out, t, area, ECardDrawing::Area);
  if (area == 'C') AddHandC(out, t, ECardDrawing::Area);
  if (area == kTalonPlace) AddTalonPlace(out, t, ECardDrawing::Area);
  return out;
}

std::optional<TPlacedCard> PlayedCardPlace(const TCardTable& t, char seat, const TCard& card) {
  const int s = SeatIndex(seat);
  if (s < 0) return std::nullopt;
  // The card is put back into a private copy, so the real deal stays untouched. The table copy
  // must be pointed at it, or the layout would read the hand without the card. The returned place
  // holds its own card, not a pointer into this copy.
  TDealRecord before = *t.Deal;
  TCardTable drawn = t;
  drawn.Deal = &before;
  // The played card may be the one flying, and the layout would leave it out of the hand.
  drawn.FlyingRank = drawn.FlyingSuit = ' ';
  // Back into the hand: with its face where the hand showed faces, else as
  // one of the backs this machine drew there.
  const bool faceShown = seat == 'C' || SideHandFaceUp(t, seat, ECardDrawing::Table);
  TCard back;
  back.Flags = kCardDrawn;
  if (faceShown) back = MakeCard(card.Rank, card.Suit, kCardDrawn);
  TCard* hand = before.Hands[s];
  // Any free slot will do, because the layout sorts the hand. With all twelve slots taken there is
  // no place to report.
  TCard* slot = std::find_if(hand, hand + 12, [](const TCard& c) { return !Drawn(c); });
  if (slot == hand + 12) return std::nullopt;
  *slot = back;
  std::optional<TPlacedCard> place;
  // The last match: of the backs, the one drawn on top.
  for (const TPlacedCard& p : LayoutTable(drawn))
    if (p.Owner == seat && p.Place == ECardPlace::Hand && IsCard(p.Card, back.Rank, back.Suit)) place = p;
  return place;
}

media::TRect CardAreaRect(char area) {
  switch (area) {
    case 'A': return {50, 210, 224, 430};
    case 'B': return {581, 210, 778, 430};
    case 'C': return {167, 440, 770, 569};
    case kTalonPlace: return {333, 34, 463, 207};
    default: return {};
  }
}

// ---- The hit map ------------------------------------------------------------

void THitMap::Clear() { std::fill(cells_.begin(), cells_.end(), uint16_t{0}); }

// Cells of one column are adjacent, so each column is a single fill. A card at x = 750 is cut to
// columns 750 to 799. When a card lies wholly above the screen, y1 falls below y0 and the max
// makes the fill empty.
void THitMap::Stamp(int x, int y, const TCard& card) {
  const uint16_t code = CardCode(card);
  const int x0 = std::max(x, 0), x1 = std::min(x + kCardWidth, kScreenWidth);
  const int y0 = std::max(y, 0), y1 = std::min(y + kCardHeight, kScreenHeight);
  for (int cx = x0; cx < x1; ++cx) {
    uint16_t* column = cells_.data() + static_cast<size_t>(cx) * kScreenHeight;
    std::fill(column + y0, column + std::max(y0, y1), code);
  }
}

uint16_t THitMap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return cells_[static_cast<size_t>(x) * kScreenHeight + static_cast<size_t>(y)];
}

// Later stamps overwrite earlier ones, so the order of the areas decides who owns an overlap.
// Trick cards and the talon lead are not stamped, so the map does not report them from their own
// places.
void THitMap::Build(const TCardTable& t) {
  Clear();
  TCardTable open = t;
  open.ShowAllCards = true;  // side hands are stamped at their open places
  for (const TPlacedCard& p : LayoutArea(open, kTalonPlace)) Stamp(p.X, p.Y, p.Card);
  for (char seat : {'A', 'C', 'B'})
    for (const TPlacedCard& p : LayoutArea(open, seat)) Stamp(p.X, p.Y, p.Card);
}

TCardHit CardAtPoint(const THitMap& map, const TDealRecord& deal, int x, int y, bool blocked) {
  TCardHit hit;
  if (blocked) return hit;
  const uint16_t code = map.At(x, y);
  if (code == 0) return hit;
  // The map stores codes without owners, so the holder is found by searching the deal passed in. A
  // card that has left its slots since the map was built gives no hit. Each match overwrites the
  // last: a card found both in a hand slot and in a flagged talon slot is reported as the talon's.
  auto match = [&](const TCard& c, char owner, bool needFlags) {
    if (CardCode(c) == code && (!needFlags || c.Flags != 0)) {
      hit.Owner = owner;
      hit.Card = c;
    }
  };
  for (int s = 0; s < 3; ++s)
    for (const TCard& c : deal.Hands[s]) match(c, SeatLetter(s), false);
  for (const TCard& c : deal.Talon) match(c, kTalonPlace, true);
  for (const TCard& c : deal.Discard) match(c, kTalonPlace, true);
  return hit;
}

}  // namespace zolvane
