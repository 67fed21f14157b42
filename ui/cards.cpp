// Drawing the cards: each card is the engine bitmap of its face ("7S", or
// "_7S" with videos on) or the back "99", moved to its place and drawn keyed
// there, raised while it is the hovered card. The bitmaps keep the places
// they were last drawn at, which is where a card's flight starts.
#include "ui/screen.h"

namespace zolvane {

void TScreen::DrawCard(const TPlacedCard& p, bool moveBitmaps) {
  const bool videos = game_.Options.VideosOn();
  TGEBitmap* face = Engine().FindBitmap(CardPictureName(p.Card.Rank, p.Card.Suit, videos));
  TGEBitmap* back = Engine().FindBitmap(kCardBackName);
  // A card whose face this machine does not know shows its back.
  const bool known = RankPos(p.Card.Rank) >= 0 && SuitCode(p.Card.Suit) != 0;
  TGEBitmap* shown = p.FaceUp && known ? face : back;
  if (!shown) return;
  if (moveBitmaps && !state_.HoldCardPositions && p.MovesPicture) {
    // A face-down card moves its face too, so that a flight from there
    // starts at the right place.
    for (TGEBitmap* b : {face, p.FaceUp ? nullptr : back}) {
      if (!b) continue;
      b->X = p.PictureX;
      b->Y = p.PictureY;
    }
  }
  // Drawn at the layout's place: while a card flies the pictures keep their
  // places, and the back "99" is shared by every face-down card.
  const bool hovered = p.Raise > 0 && p.Card.Rank != 0 && game_.Play.HoveredCard.SameCard(p.Card);
  const int x = p.X;
  const int y = p.Y - (hovered ? p.Raise : 0);
  media_.BltPicture(Back(), x, y, shown->FileName, true);
}

void TScreen::PlaceCardPicture(char seat, char rank, char suit) {
  if (!Ready()) return;
  TGEBitmap* face = Engine().FindBitmap(CardPictureName(rank, suit, game_.Options.VideosOn()));
  if (!face) return;
  if (const auto p = PlayedCardPlace(CardTableOf(game_), seat, MakeCard(rank, suit))) {
    face->X = p->PictureX;
    face->Y = p->PictureY;
  }
}

void TScreen::DrawTableCards() {
  for (const TPlacedCard& p : LayoutTable(CardTableOf(game_))) DrawCard(p, true);
}

void TScreen::DrawHand(char area) {
  const media::TRect r = CardAreaRect(area);
  if (r.Width() <= 0) return;
  media_.BltPictureRect(Back(), r.Left, r.Top, r, "bmp\\bg\\mainfon", false);
  for (const TPlacedCard& p : LayoutArea(CardTableOf(game_), area)) DrawCard(p, true);
  Work().BltFast(r.Left, r.Top, Back(), r, false);
  state_.DirtyRects.push_back(r);
  // The chat box lies over the player's hand.
  if (area == 'C') DrawChatBox();
}

}  // namespace zolvane
