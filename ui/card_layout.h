// Where every card of the table lies on the screen, whether it shows its
// face, and the reverse question: which card lies under a pixel.
//
// Cards are 85 x 118. Hands are laid out by suit (spades, clubs, diamonds,
// hearts) and rank (seven to ace) whatever the order of their slots. The
// side hands fan out face down, or lie open in suit rows; the local hand is
// centred at the bottom; the talon place shows the talon or, once the
// declarer has taken it, the discards; the trick cards lie in the middle.
//
// The layout is pure: it reads a TCardTable and answers placements. The
// screen draws them (and moves the card pictures there), the hit map
// stamps them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/context.h"
#include "media/surface.h"

namespace zolvane {

inline constexpr int kCardWidth = 85;
inline constexpr int kCardHeight = 118;
inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// What the layout reads of the game.
struct TCardTable {
  const TDealRecord* Deal = nullptr;
  bool ShowAllCards = false;
  bool TalonFaceUp = false;
  bool DeclarerHandOpen = false;
  bool OpenPlay = false;
  bool ClosedFirstLead = false;
  bool PastOpeningLead = false;
  bool FirstLeadOpen = false;  // the rule "the player's first lead in the open"
  char TrickLeader = kNoSeat;
  char FlyingRank = ' ';  // the card flying onto the trick, blanks for none
  char FlyingSuit = ' ';
};

// Takes what the layout needs from the game context.
TCardTable CardTableOf(const GameContext& ctx);

// Which drawing a layout serves: the full composition, or the redraw of one
// card area (it differs in a few rules: see LayoutArea).
enum class ECardDrawing { Table, Area };

enum class ECardPlace { Trick, Talon, TalonLead, Hand };

struct TPlacedCard {
  TCard Card;
  char Owner = 0;  // 'A', 'B', 'C', or 'P' for the talon place
  ECardPlace Place = ECardPlace::Hand;
  int X = 0;  // where the card is drawn (before the raise)
  int Y = 0;
  bool FaceUp = true;
  int Raise = 0;  // how far the card rises while it is the hovered card
  // The card picture is moved here (the talon lead's picture is moved to
  // the talon place while the card is drawn at the lead's place). Trick
  // cards do not move their picture.
  bool MovesPicture = true;
  int PictureX = 0;
  int PictureY = 0;
};

// Whether side hand seat ('A' or 'B') shows its faces.
bool SideHandFaceUp(const TCardTable& t, char seat, ECardDrawing drawing);

// Every card of the composition in drawing order: the trick cards from the
// trick's leader on, the talon place, the talon lead, hands A, C and B. The
// flying card is left out of the trick, the lead and the hands.
std::vector<TPlacedCard> LayoutTable(const TCardTable& t);

// The cards of one area ('A', 'B', 'C' or 'P'; nothing for other letters)
// as the area redraw places them: face-down side hands step 10 px, talon
// cards rise 7 px, the face-up rule leaves out the declarer's open hand and
// the closed first lead, and the flying card is drawn.
std::vector<TPlacedCard> LayoutArea(const TCardTable& t, char area);

// Where the card that seat has just played lay as this machine drew it,
// now that it has left the deal's hand: its own place while the hand shows
// its faces, else the back on top of the hand's fan, which stood for it.
// Nothing when the hand has no room for it.
std::optional<TPlacedCard> PlayedCardPlace(const TCardTable& t, char seat, const TCard& card);

// The rectangle of a card area, right and bottom exclusive.
media::TRect CardAreaRect(char area);

// The pixel-to-card map: 800 x 600 cells of card codes, kept column by
// column (the cell of (x, y) at x * 600 + y), 0 for no card.
class THitMap {
 public:
  THitMap() : cells_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {}
  void Clear();
  // Cells x .. x + 84, y .. y + 117 := the card's code (cut to the map).
  void Stamp(int x, int y, const TCard& card);
  uint16_t At(int x, int y) const;
  // Stamps the hands, the talon and the discards: the talon place first
  // (its cards in the order they are drawn), then hands A, C and B at
  // their open places, so that where cards overlap the cell holds the card
  // drawn on top.
  void Build(const TCardTable& t);

 private:
  std::vector<uint16_t> cells_;
};

struct TCardHit {
  char Owner = 0;  // 'A', 'B', 'C', 'P', or 0 for none
  TCard Card{};
};

// The card under (x, y) and who holds it: the hands' slots whatever their
// flags, then the talon and the discards (flagged slots only); the last
// match wins. Nothing while blocked (the pool sheet is up), outside the
// screen, or on an empty cell.
TCardHit CardAtPoint(const THitMap& map, const TDealRecord& deal, int x, int y, bool blocked);

}  // namespace zolvane
