/*
 * Lists the pictures with their sizes, painting recipes and screen places, and answers lookups by
 * name. Rows are gathered once: Build lets the Add functions append to one Builder, sorts the rows
 * by name and hands them over, and PictureTable keeps them for the rest of the run. FindPicture
 * depends on that order for its binary search. Button and Panel are shorthands over Add that also
 * set label, matte and place. A recipe learns what to draw through arg and label, so the numbers
 * chosen here are an agreement with the recipes.
 */
#include "tools/art/picture_table.h"

#include <algorithm>
#include <string>

#include "tools/art/layout.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// These opaque colours go into the matte field, which soft edges blend into. The parchment one
// equals pal::kParchment (246, 234, 204), so the two belong together when either changes.
constexpr QRgb kFeltMatte = 0xFF0E4426u;   // the table cloth
constexpr QRgb kPaperMatte = 0xFFF6EACCu;  // panel parchment
constexpr QRgb kDarkMatte = 0xFF1E2414u;   // the dark menu and chooser backdrops

struct Builder {
  std::vector<PictureDef> rows;

  // The returned reference points into rows and lasts only until the next Add, which may move the
  // vector's storage. Finish with one row before adding another.
  PictureDef& Add(std::string name, int w, int h, bool keyed, Recipe recipe, int arg = 0) {
    PictureDef s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    s.keyed = keyed;
    s.recipe = recipe;
    s.arg = arg;
    rows.push_back(std::move(s));
    return rows.back();
  }
  PictureDef& At(PictureDef& s, int x, int y) {
    s.x = x;
    s.y = y;
    return s;
  }
  // A button strip of four frames: normal, lit, pressed, disabled.
  PictureDef& Button(std::string name, int fw, int fh, const char* label, QRgb matte, int x, int y,
                     Recipe recipe = PaintButtonStrip, int arg = 0) {
    // The strip is four frames wide, so FrameWidth gives fw back: a 120 px button is a 480 px
    // picture. The label must not be null, since it is assigned to a std::string.
    PictureDef& s = Add(std::move(name), fw * 4, fh, true, recipe, arg);
    s.frames = 4;
    s.label = label;
    s.matte = matte;
    return At(s, x, y);
  }
  PictureDef& Panel(std::string name, const layout::Place& pl, const char* title, int kind, QRgb matte) {
    // Size and position come from the same layout::Place, so a panel's picture cannot disagree
    // with the spot it is laid out for.
    PictureDef& s = Add(std::move(name), pl.w, pl.h, true, PaintPanel, kind);
    s.label = title;
    s.matte = matte;
    return At(s, pl.x, pl.y);
  }
};

// Panel layouts understood by PaintPanel.
// clang-format off
enum PanelKind { kPanelTorg1 = 1, kPanelEndTorg, kPanelVist, kPanelOpen, kPanelMy, kPanelStartMenu, kPanelGameMenu,
                 // Values count up from 1 to 10 and travel to the recipe as a plain int in arg, so
                 // a name inserted in the middle renumbers those after it.
                 kPanelSetup, kPanelRecords, kPanelEnter };
// clang-format on

void AddScreens(Builder& b) {
  b.At(b.Add("bmp\\bg\\mainfon", 800, 600, false, PaintMainFon), 0, 0);
  b.At(b.Add("bmp\\bg\\startfon", 800, 600, false, PaintStartFon), 0, 0);
  b.At(b.Add("bmp\\bg\\zastavka", 800, 600, false, PaintSplash), 0, 0);
  for (int page = 0; page < 2; ++page)
    b.At(b.Add("bmp\\bg\\choosefon" + std::to_string(page), 800, 600, false, PaintChooseFon, page), 0, 0);
  for (int c = 0; c < 5; ++c) b.At(b.Add("bmp\\bg\\endfon" + std::to_string(c), 800, 600, false, PaintEndFon, c), 0, 0);
  b.At(b.Add("bmp\\bg\\pylafon", 272, 388, true, PaintPoolSheet), 264, 106);
  b.At(b.Add("bmp\\bg\\mizerfon", 200, 90, true, PaintMisereFon), 303, 74);
  b.At(b.Add("bmp\\bg\\chatleft", 300, 70, true, PaintBubble, 0), 24, 36);
  b.At(b.Add("bmp\\bg\\chatright", 300, 70, true, PaintBubble, 1), 465, 36);
  b.At(b.Add("bmp\\bg\\chat", 303, 56, true, PaintChatBox), 278, 480);
  PictureDef& about = b.Add("bmp\\bg\\about", 520, 290, true, PaintAbout);
  about.matte = kPaperMatte;
  b.At(about, layout::kBigForm.x + 39, layout::kBigForm.y + 53);

  b.Panel("bmp\\bg\\torg1fon", layout::kTorg1, "Торговля", kPanelTorg1, kFeltMatte);
  b.Panel("bmp\\bg\\endtorgfon", layout::kEndTorg, "Заказ игры", kPanelEndTorg, kFeltMatte);
  b.Panel("bmp\\bg\\visttorgfon", layout::kVistTorg, "Вистовать?", kPanelVist, kFeltMatte);
  b.Panel("bmp\\bg\\opentorgfon", layout::kOpenTorg, "Как играем?", kPanelOpen, kFeltMatte);
  b.Panel("bmp\\bg\\myfon", layout::kMy, "Предложение", kPanelMy, kFeltMatte);
  b.Panel("bmp\\bg\\startmenufon", layout::kStartMenu, "Главное меню", kPanelStartMenu, kDarkMatte);
  b.Panel("bmp\\bg\\gamemenufon", layout::kStartMenu, "Меню игры", kPanelGameMenu, kDarkMatte);
  b.Panel("bmp\\bg\\setupfon", layout::kSetup, "Настройки", kPanelSetup, kDarkMatte);
  b.Panel("bmp\\bg\\recordfon", layout::kRecords, "Лучшие игроки клуба", kPanelRecords, kDarkMatte);
  b.Panel("bmp\\bg\\enterfon", layout::kEnter, "Вход в клуб", kPanelEnter, kDarkMatte);
  const layout::Place forms[] = {layout::kSmallForm, layout::kMiddleForm, layout::kBigForm};
  const char* formNames[] = {"bmp\\bg\\smallform", "bmp\\bg\\middleform", "bmp\\bg\\bigform"};
  // The two arrays run in parallel, and the index is also the recipe's arg: 0 small, 1 middle, 2
  // big.
  for (int i = 0; i < 3; ++i) {
    PictureDef& f = b.Add(formNames[i], forms[i].w, forms[i].h, true, PaintForm, i);
    f.matte = kDarkMatte;
    b.At(f, forms[i].x, forms[i].y);
  }
}

void AddButtons(Builder& b) {
  using namespace layout;
  // Bid pictures: g3..g27 are the 25 bids 6 spades .. 10 no trump; g0..g2
  // and g28 are neutral faces of the same size.
  for (int g = 0; g <= 28; ++g) {
    PictureDef& s = b.Button("bmp\\buttons\\g" + std::to_string(g), kBidW, kBidH, "", kPaperMatte, kTorg1.x + kBidX,
                             kTorg1.y + kBidRowY, PaintBidStrip, g);
    s.label.clear();
  }
  const struct {
    const char* name;
    int dir, x;
  } arrows[] = {{"bmp\\buttons\\arrleft", 0, kPrevX},
                {"bmp\\buttons\\arrright", 1, kNextX},
                {"bmp\\buttons\\arrup", 2, kUpX},
                {"bmp\\buttons\\arrdown", 3, kDownX}};
  for (const auto& a : arrows)
    b.Button(a.name, kArrowW, kArrowH, "", kPaperMatte, kTorg1.x + a.x, kTorg1.y + kBidRowY, PaintArrowStrip, a.dir);

  // Offsets are added to the panel's corner, so buttons move with their panel. This one ends at 22
  // + 120 = 142 and the next starts at 158, a gap of 16.
  b.Button("bmp\\buttons\\mizer", 120, 34, "Мизер", kPaperMatte, kTorg1.x + 22, kTorg1.y + 108);
  b.Button("bmp\\buttons\\pass", 120, 34, "Пас", kPaperMatte, kTorg1.x + 158, kTorg1.y + 108);
  b.Button("bmp\\buttons\\vist", 92, 34, "Вист", kPaperMatte, kVistTorg.x + 16, kVistTorg.y + 56);
  b.Button("bmp\\buttons\\polvist", 92, 34, "Полвиста", kPaperMatte, kVistTorg.x + 114, kVistTorg.y + 56);
  b.Button("bmp\\buttons\\vistpass", 92, 34, "Пас", kPaperMatte, kVistTorg.x + 212, kVistTorg.y + 56);
  b.Button("bmp\\buttons\\open", 134, 34, "В открытую", kPaperMatte, kOpenTorg.x + 18, kOpenTorg.y + 56);
  b.Button("bmp\\buttons\\close", 134, 34, "В закрытую", kPaperMatte, kOpenTorg.x + 168, kOpenTorg.y + 56);
  b.Button("bmp\\buttons\\allmy", 200, 30, "Все мои", kPaperMatte, kMy.x + 40, kMy.y + 46);
  b.Button("bmp\\buttons\\nomy", 200, 30, "Все ваши", kPaperMatte, kMy.x + 40, kMy.y + 80);
  b.Button("bmp\\buttons\\mymy", 200, 30, "Своя игра", kPaperMatte, kMy.x + 40, kMy.y + 114);

  const char* startLabels[] = {"Вступить в клуб", "Новая игра", "Рекорды", "Настройки", "О создателях", "Выход"};
  const char* gameLabels[] = {"Вернуться в игру", "Покинуть партию", "Рекорды", "Настройки", "О создателях", "Выход"};
  // i sets the name, the label and the row together: start2 carries the third label, 60 + 92 = 152
  // px below the panel's top. The first menu passes i + 1 as arg, the second 10 for each row. Both
  // use the same places, as their panels share kStartMenu.
  for (int i = 0; i < 6; ++i) {
    b.Button("bmp\\buttons\\start" + std::to_string(i), kMenuW, kMenuH, startLabels[i], kPaperMatte, kStartMenu.x + 40,
             kStartMenu.y + 60 + 46 * i, PaintButtonStrip, i + 1);
    b.Button("bmp\\buttons\\gamemenu" + std::to_string(i), kMenuW, kMenuH, gameLabels[i], kPaperMatte,
             kStartMenu.x + 40, kStartMenu.y + 60 + 46 * i, PaintButtonStrip, 10);
  }

  // OK, yes, no: the message forms lay their buttons out 110 px wide; the
  // same OK serves the settings, records and login screens.
  b.Button("bmp\\buttons\\btnok", kModalW, kModalH, "ОК", kPaperMatte, kSetup.x + 165, kSetup.y + 196);
  // Both coordinates are -1, the mark for no fixed place, because the forms position these two
  // themselves.
  b.Button("bmp\\buttons\\yes", kModalW, kModalH, "Да", kPaperMatte, -1, -1);
  b.Button("bmp\\buttons\\no", kModalW, kModalH, "Нет", kPaperMatte, -1, -1);
  b.Button("bmp\\buttons\\ok", kPoolOkW, kPoolOkH, "ОК", kPaperMatte, 345, 410);

  b.Button("bmp\\buttons\\chprev", 120, 36, "Сильнее", kDarkMatte, 433, 127, PaintButtonStrip, 11);
  b.Button("bmp\\buttons\\chnext", 120, 36, "Слабее", kDarkMatte, 433, 167, PaintButtonStrip, 12);
  b.Button("bmp\\buttons\\chok", 170, 44, "Играть!", kDarkMatte, 315, 516);
}

void AddSigns(Builder& b) {
  // The name holds the number, then 1 for the small size, then r for arg + 100. So gn71r is the 7
  // at 20 px with arg 107, and gn101 is the small 10.
  for (int n = 6; n <= 10; ++n) {
    const std::string t = std::to_string(n);
    b.Add("bmp\\buttons\\gn" + t, 40, 40, true, PaintNumberSign, n);
    b.Add("bmp\\buttons\\gn" + t + "r", 40, 40, true, PaintNumberSign, n + 100);
    b.Add("bmp\\buttons\\gn" + t + "1", 20, 20, true, PaintNumberSign, n);
    b.Add("bmp\\buttons\\gn" + t + "1r", 20, 20, true, PaintNumberSign, n + 100);
  }
  const char* suits[] = {"gs", "gc", "gd", "gh", "g!"};
  for (int i = 0; i < 5; ++i) {
    b.Add(std::string("bmp\\buttons\\") + suits[i], 40, 40, true, PaintSuitSign, i + 1);
    b.Add(std::string("bmp\\buttons\\") + suits[i] + "1", 20, 20, true, PaintSuitSign, i + 1);
  }
  const struct {
    const char* sign;
    const char* icon;
    const char* letter;
  } words[] = {{"gnpass", "gpass", "П"}, {"gnvist", "gvist", "В"}, {"gnmizer", "gmizer", "М"}};
  for (int i = 0; i < 3; ++i) {
    for (int small = 0; small < 2; ++small) {
      const std::string suffix = small ? "1" : "";
      const int side = small ? 20 : 40;
      b.Add(std::string("bmp\\buttons\\") + words[i].sign + suffix, side, side, true, PaintWordSign).label =
          words[i].letter;
      b.Add(std::string("bmp\\buttons\\") + words[i].icon + suffix, side, side, true, PaintWordIcon, i);
    }
  }
  b.Add("bmp\\buttons\\gnpolvist", 86, 40, true, PaintWordSign).label = "½В";
  b.Add("bmp\\buttons\\gnpolvist1", 43, 20, true, PaintWordSign).label = "½В";
  for (int n = 1; n <= 10; ++n) b.Add("bmp\\buttons\\" + std::to_string(n), 22, 20, true, PaintTrickCount, n);
  b.Add("bmp\\buttons\\clock", 42, 55, true, PaintClock);
  PictureDef& level = b.Add("bmp\\buttons\\level", 8, 18, false, PaintLevel);
  level.matte = 0xFF1A120Au;
}

void AddFaces(Builder& b) {
  // There is no number 6, so a lookup of face6 finds nothing.
  for (int c : {0, 1, 2, 3, 4, 5, 7, 8}) b.Add("bmp\\pic\\face" + std::to_string(c), 170, 142, false, PaintFace, c);
  for (int c = 0; c < 5; ++c) {
    const std::string t = std::to_string(c);
    b.Add("bmp\\pic\\_face" + t, 170, 142, false, PaintFace, c + 16);
    b.Add("bmp\\pic\\player" + t, 340, 185, false, PaintPortrait, c);
    b.Add("bmp\\pic\\_player" + t, 340, 185, false, PaintPortrait, c + 16);
    for (int page = 0; page < 2; ++page)
      for (int videos = 0; videos < 2; ++videos) {
        // arg packs three values in decimal: 100 for the e variant, 10 for page 1, and c as the
        // last digit, so infoface13e gets 113. With c at 10 or more it would run into the page.
        PictureDef& s = b.Add("bmp\\pic\\infoface" + std::to_string(page) + t + (videos ? "e" : ""), 560, 260, true,
                              PaintInfoCard, page * 10 + c + videos * 100);
        s.matte = kDarkMatte;
        b.At(s, page ? 131 : 120, page ? 225 : 227);
      }
  }
}

void AddCards(Builder& b) {
  const char ranks[] = "7890jqka";
  const char suits[] = "scdh";
  for (int s = 0; s < 4; ++s)
    for (int r = 0; r < 8; ++r) {
      // One character per rank keeps each code two characters long, so the card between 9 and j is
      // 0. The string is started from ranks[r] because adding two chars would add their codes.
      const std::string code = std::string(1, ranks[r]) + suits[s];
      // arg is suit times 8 plus rank, 0 to 31: qd is 2 * 8 + 5 = 21. The _ variant adds 64,
      // giving 85 for _qd.
      b.Add("bmp\\cards\\" + code, 85, 118, true, PaintCardFace, s * 8 + r);
      b.Add("bmp\\cards\\_" + code, 85, 118, true, PaintCardFace, s * 8 + r + 64);
    }
  b.Add("bmp\\cards\\back", 85, 118, true, PaintCardBack);
}

// The network set-up dialog (a window of its own, before the game's screen).
void AddNetDialog(Builder& b) {
  b.Add("bmp\\net\\netfon", 780, 580, false, PaintNetBackdrop);
  const char* titles[] = {"Выбор способа подключения", "Выбор сервера для игры", "Начало игры"};
  for (int t = 0; t < 3; ++t) {
    PictureDef& s = b.Add("bmp\\net\\title" + std::to_string(t), 560, 44, true, PaintNetTitle, t);
    s.label = titles[t];
  }
  b.Add("bmp\\net\\seatframe", 187, 159, true, PaintSeatFrame);
  for (int i = 0; i < 3; ++i) {
    PictureDef& s = b.Add("bmp\\net\\plist" + std::to_string(i), 24, 24, true, PaintPlayerIcon, i);
    s.matte = kPaperMatte;
  }
  PictureDef& search = b.Add("bmp\\net\\search", 8 * 48, 48, true, PaintSearchStrip);
  search.frames = 8;
}

std::vector<PictureDef> Build() {
  Builder b;
  AddNetDialog(b);
  AddScreens(b);
  AddButtons(b);
  AddSigns(b);
  AddFaces(b);
  AddCards(b);
  // This sort fixes the final order, so the order of the Add calls does not matter. It must
  // compare as FindPicture does, or the search breaks. Two rows with one name would leave only one
  // of them reachable.
  std::sort(b.rows.begin(), b.rows.end(), [](const PictureDef& l, const PictureDef& r) { return l.name < r.name; });
  // rows is a member of a local, which a plain return would copy, so the move is explicit.
  return std::move(b.rows);
}

}  // namespace

const std::vector<PictureDef>& PictureTable() {
  // Built on the first call, with thread-safe initialisation, and not changed after that, so
  // pointers from FindPicture stay valid until the program ends.
  static const std::vector<PictureDef> table = Build();
  return table;
}

const PictureDef* FindPicture(const std::string& name) {
  const auto& t = PictureTable();
  // Yields the first name not less than the wanted one, which may be another picture: face6 lands
  // on face7. Hence the test for equality before returning, and nullptr for an unknown name.
  auto it =
      std::lower_bound(t.begin(), t.end(), name, [](const PictureDef& s, const std::string& n) { return s.name < n; });
  return it != t.end() && it->name == name ? &*it : nullptr;
}

const std::vector<CursorDef>& CursorTable() {
  static const std::vector<CursorDef> cursors = {
      {"ARROW2", 1, 1, PaintArrowCursor},
      {"HAND", 11, 2, PaintHandCursor},
      {"CLOCK", 15, 16, PaintClockCursor},
  };
  return cursors;
}

}  // namespace zolvane::art
