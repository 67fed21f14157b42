// The painting recipes the picture table refers to, grouped by subject, and
// the few shared drawings (suits, cards, characters) that several pictures
// reuse.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include "tools/art/picture_table.h"

namespace zolvane::art {

// Suits: 1 spades, 2 clubs, 3 diamonds, 4 hearts, 5 no trump.
QPainterPath SuitPath(int suit, const QRectF& box);
QColor SuitColour(int suit);
void DrawSuit(QPainter& p, int suit, const QRectF& box, QColor colour);
void DrawSuit(QPainter& p, int suit, const QRectF& box);

// Card codes used by the table: suit 1..4 and rank 0..7 (seven to ace).
QString RankName(int rank);  // "7" "8" "9" "10" "В" "Д" "К" "Т"
void DrawCard(QPainter& p, const QRectF& box, int suit, int rank, bool cream);
void DrawCardBack(QPainter& p, const QRectF& box);

// Characters 0..4 (computer opponents) drawn into a 170x142 design box.
void DrawCharacter(QPainter& p, int who, const QRectF& box);
QString CharacterName(int who);
int CharacterStars(int who);

// Cards (arg = suit * 8 + rank, + 64 for the cream set).
void PaintCardFace(QPainter& p, const PictureDef& s);
void PaintCardBack(QPainter& p, const PictureDef& s);

// Faces and portraits (arg = character; + 16 with the film-strip frame).
void PaintFace(QPainter& p, const PictureDef& s);
void PaintPortrait(QPainter& p, const PictureDef& s);
void PaintInfoCard(QPainter& p, const PictureDef& s);  // arg = page * 10 + character, + 100 videos

// Signs, counters, clock.
void PaintNumberSign(QPainter& p, const PictureDef& s);  // arg = tricks, + 100 red
void PaintSuitSign(QPainter& p, const PictureDef& s);    // arg = suit 1..5
void PaintWordSign(QPainter& p, const PictureDef& s);    // label = letters
void PaintWordIcon(QPainter& p, const PictureDef& s);    // arg: 0 pass, 1 whist, 2 misere
void PaintTrickCount(QPainter& p, const PictureDef& s);  // arg = 1..10
void PaintClock(QPainter& p, const PictureDef& s);
void PaintLevel(QPainter& p, const PictureDef& s);

// Buttons.
void PaintButtonStrip(QPainter& p, const PictureDef& s);  // label; arg: 0 plain, 1 menu with digit
void PaintBidStrip(QPainter& p, const PictureDef& s);     // arg = bid picture number 0..28
void PaintArrowStrip(QPainter& p, const PictureDef& s);   // arg: 0 left 1 right 2 up 3 down

// Screens and panels.
void PaintMainFon(QPainter& p, const PictureDef& s);
void PaintStartFon(QPainter& p, const PictureDef& s);
void PaintSplash(QPainter& p, const PictureDef& s);
void PaintChooseFon(QPainter& p, const PictureDef& s);  // arg = page 0/1
void PaintEndFon(QPainter& p, const PictureDef& s);     // arg = character
void PaintPoolSheet(QPainter& p, const PictureDef& s);
void PaintMisereFon(QPainter& p, const PictureDef& s);
void PaintBubble(QPainter& p, const PictureDef& s);  // arg: 0 left seat, 1 right seat
void PaintChatBox(QPainter& p, const PictureDef& s);
void PaintAbout(QPainter& p, const PictureDef& s);
void PaintPanel(QPainter& p, const PictureDef& s);  // arg: layout of the panel's inside
void PaintForm(QPainter& p, const PictureDef& s);

// The network set-up dialog.
void PaintNetBackdrop(QPainter& p, const PictureDef& s);
void PaintNetTitle(QPainter& p, const PictureDef& s);     // label = the title
void PaintSeatFrame(QPainter& p, const PictureDef& s);    // the frame round a 170x142 seat picture
void PaintPlayerIcon(QPainter& p, const PictureDef& s);   // arg: 0 standard, 1 own photo, 2 unknown
void PaintSearchStrip(QPainter& p, const PictureDef& s);  // the frames of the search animation

// Cursors (32x32, transparent background).
void PaintArrowCursor(QPainter& p);
void PaintHandCursor(QPainter& p);
void PaintClockCursor(QPainter& p);

}  // namespace zolvane::art
