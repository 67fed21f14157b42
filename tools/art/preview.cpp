/*
 * Writes a PNG that shows pictures as they look in use: a mock of a whole 800x600 screen, a sheet
 * of many pictures, or a single one. WritePreview picks the mode from the form of its first
 * argument. Pictures are drawn through Put, which has AsShown look the name up, render it, clear
 * the key colour and cut out one frame. Mocks paint back to front, so the order of their calls is
 * the stacking order. Their positions are written as numbers and do not follow the table when its
 * layout changes.
 */
#include "tools/art/preview.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "tools/art/bmp_file.h"
#include "tools/art/generator.h"
#include "tools/art/paint_kit.h"
#include "tools/art/picture_table.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// The picture as the game will show it: keyed pixels see-through.
QImage AsShown(const std::string& name, int frame = 0) {
  // An unknown name gives a null image, which QPainter draws as nothing, so a misspelt name in a
  // mock shows up only as a gap.
  const PictureDef* s = FindPicture(name);
  if (!s) return {};
  QImage flat = RenderPicture(*s).convertToFormat(QImage::Format_ARGB32);
  if (s->keyed) {
    // The key is the top-left pixel of the whole strip, read before a frame is cut, and every
    // pixel of exactly that colour goes, inside the drawing too.
    const QRgb key = flat.pixel(0, 0);
    for (int y = 0; y < flat.height(); ++y)
      for (int x = 0; x < flat.width(); ++x)
        if (flat.pixel(x, y) == key) flat.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  if (s->frames > 1) flat = flat.copy(frame * FrameWidth(*s), 0, FrameWidth(*s), s->height);
  return flat;
}

void Put(QPainter& p, const std::string& name, int x, int y, int frame = 0) { p.drawImage(x, y, AsShown(name, frame)); }

void Text(QPainter& p, int x, int y, const QString& t, QFont f, QColor c) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(x, y + QFontMetrics(f).ascent(), t);
}

void Table(QPainter& p) {
  Put(p, "bmp\\bg\\mainfon", 0, 0);
  Put(p, "bmp\\pic\\face2", 56, 54);
  Put(p, "bmp\\pic\\face4", 574, 54);
  // Hand A face down, hand B open, hand C in the player's fan.
  for (int i = 0; i < 10; ++i) Put(p, "bmp\\cards\\back", 37 + 7 * i, 220);
  const char* handB[4] = {"7s 9s js", "8c ac", "0d qd kd", "9h ah"};
  for (int j = 0; j < 4; ++j) {
    QStringList cards = QString(handB[j]).split(' ');
    for (int k = 0; k < cards.size(); ++k)
      Put(p, "bmp\\cards\\" + cards[k].toStdString(), 593 + 15 * (k + 1), 220 + 29 * j);
  }
  const char* handC[] = {"8s", "qs", "ks", "as", "7c", "0c", "7d", "8d", "7h", "0h"};
  int x = 207 - 80 + 80;
  const char* prevSuit = nullptr;
  // The 505 in this formula is the width of the fan: six steps of 20 within a suit, three of 100
  // between suits and one card of 85. Integer division gives 147, and x starts at 187.
  x = (800 - (20 * 10 + 80 * 4 - 15)) / 2 - 20 + 60 + 20 - 20;
  for (int i = 0; i < 10; ++i) {
    char suit = handC[i][1];
    // prevSuit is null for the first card, which therefore stays at the start. The fourth card is
    // raised by 10 px.
    if (prevSuit) x += (*prevSuit == suit) ? 20 : 100;
    prevSuit = handC[i] + 1;
    Put(p, std::string("bmp\\cards\\") + handC[i], x, i == 3 ? 440 : 450);
  }
  Put(p, "bmp\\cards\\back", 333, 49);
  Put(p, "bmp\\cards\\back", 379, 77);
  // Signs: A bid seven hearts, B passed, C has the clock.
  Put(p, "bmp\\buttons\\gn71r", 285, 213);
  Put(p, "bmp\\buttons\\gh1", 305, 213);
  Put(p, "bmp\\buttons\\gnpass1", 473, 213);
  Put(p, "bmp\\buttons\\gpass1", 493, 213);
  Put(p, "bmp\\buttons\\gnmizer1", 91, 492);
  Put(p, "bmp\\buttons\\gmizer1", 111, 492);
  Put(p, "bmp\\buttons\\clock", 34, 505);
  Put(p, "bmp\\bg\\chatleft", 24, 36);
  QFont f = SansFont(13);
  Text(p, 40, 48, QString::fromUtf8("Может я скажу глупость..."), f, QColor(128, 128, 128));
  Text(p, 41, 49, QString::fromUtf8("Может я скажу глупость..."), f, QColor(0, 0, 128));
}

void MockBid(QPainter& p) {
  Table(p);
  using std::string;
  Put(p, "bmp\\bg\\torg1fon", 250, 268);
  Put(p, "bmp\\buttons\\arrdown", 266, 322, 3);
  Put(p, "bmp\\buttons\\arrleft", 300, 322, 3);
  Put(p, "bmp\\buttons\\g8", 340, 322, 1);
  Put(p, "bmp\\buttons\\arrright", 470, 322);
  Put(p, "bmp\\buttons\\arrup", 504, 322);
  // 272 and 376 are the panel's corner at 250, 268 plus the 22 and 108 that AddButtons uses, so
  // both places must change together.
  Put(p, "bmp\\buttons\\mizer", 272, 376);
  Put(p, "bmp\\buttons\\pass", 408, 376, 2);
}

void MockPool(QPainter& p) {
  Table(p);
  Put(p, "bmp\\bg\\pylafon", 264, 106);
  Put(p, "bmp\\buttons\\ok", 345, 410);
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(Qt::black);
  // Turns the text about its top-left corner. At -90 it reads upward and lies to the right of x;
  // at 90 it reads downward and lies to the left. f is captured by reference, so these calls must
  // come before it grows to 14.
  auto up = [&](int x, int y, const QString& t, int angle) {
    p.save();
    p.translate(x, y);
    p.rotate(angle);
    p.drawText(0, QFontMetrics(f).ascent(), t);
    p.restore();
  };
  up(434, 328, "0.4.10.", -90);
  up(449, 343, "0.2.", -90);
  up(464, 367, "0.", -90);
  up(464, 281, "0.12.", -90);
  up(369, 173, "0.", 90);
  up(353, 173, "0.4.", 90);
  up(335, 173, "0.", 90);
  up(335, 288, "0.6.", 90);
  f.setPixelSize(14);
  p.setFont(f);
  p.drawText(364, 330 + 11, "0.");
  p.drawText(348, 351 + 11, "0.2.4.");
  p.drawText(339, 366 + 11, "0.");
  p.drawText(402, 366 + 11, "0.8.");
  QFont b = f;
  b.setPixelSize(17);
  b.setBold(true);
  p.setFont(b);
  p.drawText(400 - QFontMetrics(b).horizontalAdvance("20") / 2, 275 + 14, "20");
}

void MockMenu(QPainter& p) {
  Put(p, "bmp\\bg\\startfon", 0, 0);
  Put(p, "bmp\\bg\\startmenufon", 240, 196);
  for (int i = 0; i < 6; ++i) Put(p, "bmp\\buttons\\start" + std::to_string(i), 280, 256 + 46 * i, i == 1 ? 1 : 0);
}

void MockChoose(QPainter& p) {
  Put(p, "bmp\\bg\\choosefon0", 0, 0);
  Put(p, "bmp\\pic\\player3", 35, 37);
  Put(p, "bmp\\pic\\infoface03", 120, 227);
  Put(p, "bmp\\buttons\\chprev", 433, 127);
  Put(p, "bmp\\buttons\\chnext", 433, 167, 1);
  Put(p, "bmp\\buttons\\chok", 315, 516);
}

void MockSetup(QPainter& p) {
  Put(p, "bmp\\bg\\startfon", 0, 0);
  Put(p, "bmp\\bg\\setupfon", 180, 180);
  // Each bar is 8 px wide on a step of 10, so these 13 bars run from 342 to 470.
  for (int k = 0; k <= 12; ++k) Put(p, "bmp\\buttons\\level", 342 + 10 * k, 247);
  for (int k = 0; k <= 5; ++k) Put(p, "bmp\\buttons\\level", 342 + 10 * k, 310);
  Put(p, "bmp\\buttons\\btnok", 345, 376);
}

void MockRecords(QPainter& p) {
  Put(p, "bmp\\bg\\startfon", 0, 0);
  Put(p, "bmp\\bg\\recordfon", 190, 112);
  QFont f = SansFont(16, true);
  QFontMetrics fm(f);
  const char* names[] = {"Бублик", "Пряник", "Сушка", "Ватрушка", "Калач", "Баранка", "Плюшка", "Булочка", "Кренделёк"};
  for (int i = 0; i < 9; ++i) {
    QString n = QString::fromUtf8(names[i]), sc = QString::number(500 - 55 * i);
    // The name column starts at 231 and is 223 wide, so it ends at 454 where the score column
    // begins; each text is centred in its own column.
    Text(p, 231 + (223 - fm.horizontalAdvance(n)) / 2, 187 + 26 * i, n, f, Qt::black);
    Text(p, 454 + (117 - fm.horizontalAdvance(sc)) / 2, 187 + 26 * i, sc, f, Qt::black);
  }
  Put(p, "bmp\\buttons\\btnok", 345, 424);
}

void MockEnter(QPainter& p) {
  Put(p, "bmp\\bg\\startfon", 0, 0);
  Put(p, "bmp\\bg\\enterfon", 180, 170);
  QFont f = SansFont(20, true);
  Text(p, 370, 235, QString::fromUtf8("Игрок_"), f, QColor(0, 0, 128));
  Text(p, 370, 300, "*****", f, QColor(0, 0, 128));
  Put(p, "bmp\\buttons\\btnok", 345, 370);
}

void MockSmallPanels(QPainter& p) {
  Table(p);
  Put(p, "bmp\\bg\\myfon", 260, 249);
  Put(p, "bmp\\buttons\\allmy", 300, 295);
  Put(p, "bmp\\buttons\\nomy", 300, 329, 1);
  Put(p, "bmp\\buttons\\mymy", 300, 363, 3);
  Put(p, "bmp\\bg\\mizerfon", 303, 74);
  Put(p, "bmp\\bg\\chat", 278, 480);
  Put(p, "bmp\\bg\\chatright", 465, 36);
  Put(p, "bmp\\buttons\\3", 42, 492);
  Put(p, "bmp\\buttons\\10", 228, 213);
}

void MockForm(QPainter& p) {
  Put(p, "bmp\\bg\\startfon", 0, 0);
  Put(p, "bmp\\bg\\middleform", 180, 150);
  QFont t = SansFont(18, true);
  QFontMetrics fm(t);
  const QString title = QString::fromUtf8("Выход из игры");
  Text(p, 180 + (440 - fm.horizontalAdvance(title)) / 2 + 1, 150 + 21, title, t, Qt::black);
  Text(p, 180 + (440 - fm.horizontalAdvance(title)) / 2, 150 + 20, title, t, Qt::white);
  QFont b = SansFont(16, true);
  QFontMetrics bm(b);
  const QString lines[] = {QString::fromUtf8("Вы действительно"), QString::fromUtf8("хотите выйти ?")};
  for (int u = 0; u < 2; ++u) {
    int x = 180 + (440 - bm.horizontalAdvance(lines[u])) / 2;
    Text(p, x + 1, 150 + 56 + 22 * u, lines[u], b, Qt::white);
    Text(p, x, 150 + 55 + 22 * u, lines[u], b, Qt::black);
  }
  // Two 110 px buttons leave three gaps: 220 / 3 gives 73, so yes stands at 253 and no at 436.
  const int gap = (440 - 220) / 3;
  Put(p, "bmp\\buttons\\yes", 180 + gap, 450 - 76);
  Put(p, "bmp\\buttons\\no", 180 + 2 * gap + 110, 450 - 76, 1);
}

QImage Sheet(const std::string& prefix) {
  std::vector<const PictureDef*> picks;
  // rfind from position 0 tests only the start of the name; an empty prefix picks the whole table.
  for (const auto& s : PictureTable())
    if (s.name.rfind(prefix, 0) == 0) picks.push_back(&s);
  const int maxW = 1400;
  int x = 8, y = 8, rowH = 0, width = 0;
  std::vector<QPoint> at;
  for (const auto* s : picks) {
    // The x > 8 test lets a picture wider than the sheet stay in a row that is still empty. With
    // widths of 520 the first two start at 8 and 536; the third would end at 1584, over 1400, and
    // wraps.
    if (x + s->width > maxW && x > 8) {
      x = 8;
      y += rowH + 8;
      rowH = 0;
    }
    at.emplace_back(x, y);
    x += s->width + 8;
    rowH = std::max(rowH, s->height);
    width = std::max(width, x);
  }
  // The size is known only after the layout pass, so drawing waits until here. With no match the
  // sheet is a plain 16 by 16 image.
  QImage img(std::max(width, 16), y + rowH + 8, QImage::Format_ARGB32);
  img.fill(QColor(14, 68, 38));
  QPainter p(&img);
  for (size_t i = 0; i < picks.size(); ++i) Put(p, picks[i]->name, at[i].x(), at[i].y());
  return img;
}

}  // namespace

bool WritePreview(const std::string& what, const std::string& pngFile) {
  QImage img;
  // The mode is chosen by prefix, and an unknown mock or picture name returns false before a file
  // is written. The result is also false when saving fails.
  if (what.rfind("mock", 0) == 0) {
    img = QImage(800, 600, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (what == "mock") Table(p);
    else if (what == "mock-bid") MockBid(p);
    else if (what == "mock-pool") MockPool(p);
    else if (what == "mock-menu") MockMenu(p);
    else if (what == "mock-choose") MockChoose(p);
    else if (what == "mock-form") MockForm(p);
    else if (what == "mock-setup") MockSetup(p);
    else if (what == "mock-records") MockRecords(p);
    else if (what == "mock-enter") MockEnter(p);
    else if (what == "mock-panels") MockSmallPanels(p);
    else return false;
  } else if (what.rfind("sheet:", 0) == 0) {
    img = Sheet(what.substr(6));
  } else if (what.rfind("x3:", 0) == 0) {  // a sheet three times enlarged
    QImage small = Sheet(what.substr(3));
    // FastTransformation repeats pixels, so each becomes a sharp 3 by 3 block.
    img = small.scaled(small.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  } else {
    const PictureDef* s = FindPicture(what);
    if (!s) return false;
    img = QImage(s->width, s->height, QImage::Format_ARGB32);
    img.fill(QColor(14, 68, 38));
    QPainter p(&img);
    Put(p, what, 0, 0);
  }
  return img.save(QString::fromStdString(pngFile), "PNG");
}

}  // namespace zolvane::art
