// Key events to the numbers the game compares, and typed text to the code
// page's bytes.
#include "ui/keys.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

namespace zolvane::keys {
namespace {

// One key press as Qt reports it, with the number expected back. In these rows a Latin key value
// decides by itself, and the scan code matters where that value gives nothing: 0x0422 becomes 'N'
// with scan code 57 but 0 with scan code 0.
struct TKeyCase {
  const char* name;
  int qtKey;
  // Tells apart keys that share a Qt value: Key_Minus gives 0x6D with it and 0xBD without.
  bool keypad;
  uint32_t scanCode;
  uint8_t vk;
};
// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type; a failing case then prints its name instead of raw bytes.
void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeyTest : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(VirtualKeyTest, GivesTheOldKeyNumber) {
  const TKeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyOf(c.qtKey, c.keypad, c.scanCode), c.vk);
}

// X11 key codes are the evdev codes + 8: N is evdev 49, the key left of 1
// evdev 41.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(
        TKeyCase{"LetterS", Qt::Key_S, false, 0, 'S'}, TKeyCase{"DigitFour", Qt::Key_4, false, 0, '4'},
        TKeyCase{"ShiftedOneIsTheOneKey", Qt::Key_Exclam, false, 0, '1'}, TKeyCase{"F1", Qt::Key_F1, false, 0, 112},
        TKeyCase{"F4", Qt::Key_F4, false, 0, 115}, TKeyCase{"Escape", Qt::Key_Escape, false, 0, 27},
        TKeyCase{"Enter", Qt::Key_Return, false, 0, 13}, TKeyCase{"KeypadEnter", Qt::Key_Enter, true, 0, 13},
        TKeyCase{"KeypadEight", Qt::Key_8, true, 0, 0x68}, TKeyCase{"KeypadFour", Qt::Key_4, true, 0, 100},
        TKeyCase{"KeypadSlash", Qt::Key_Slash, true, 0, 0x6F}, TKeyCase{"KeypadMinus", Qt::Key_Minus, true, 0, 0x6D},
        TKeyCase{"KeypadPeriod", Qt::Key_Period, true, 0, 110},
        TKeyCase{"KeypadEightWithoutNumLock", Qt::Key_Up, true, 0, 38},
        TKeyCase{"KeypadDeleteWithoutNumLock", Qt::Key_Delete, true, 0, 46},
        TKeyCase{"MainMinus", Qt::Key_Minus, false, 0, 0xBD}, TKeyCase{"Grave", Qt::Key_QuoteLeft, false, 0, 0xC0},
        TKeyCase{"BracketLeft", Qt::Key_BracketLeft, false, 0, 219},
        TKeyCase{"CyrillicLayoutKeyOfN", 0x0422, false, 49 + 8, 'N'},
        TKeyCase{"CyrillicLayoutKeyLeftOfOne", 0x0401, false, 41 + 8, 0xC0},
        TKeyCase{"LatinLetterWinsOverItsPlace", Qt::Key_A, false, 16 + 8, 'A'},
        TKeyCase{"UnknownKeyWithoutPlace", 0x0422, false, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Backspace, Tab, Return and Escape come with empty text here, so their codes must be taken from
// the key. U+20AC has the byte 0x88 in the code page, while U+4E2D has none and gives 0, as Shift
// does.
TEST(TypedChar, TextBecomesCodePage1251AndControlKeysTheirCodes) {
  struct Row {
    int qtKey;
    std::u32string text;
    uint8_t ch;
  } rows[] = {
      {Qt::Key_A, U"a", 'a'},    {0x0416, U"ж", 0xE6},      {Qt::Key_Backspace, U"", 8}, {Qt::Key_Tab, U"", 9},
      {Qt::Key_Return, U"", 13}, {Qt::Key_Escape, U"", 27}, {Qt::Key_Space, U" ", ' '},  {0x20AC, U"\u20AC", 0x88},
      {0x4E2D, U"\u4E2D", 0},    {Qt::Key_Shift, U"", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(TypedCharOf(r.qtKey, r.text), r.ch) << r.qtKey;
}

// An empty string stands for a key that has no button or navigation part in that scene. The code
// 219 is the left bracket, as in the key table above.
TEST(HotKeys, AFewRowsAsThePlayerMeetsThem) {
  EXPECT_EQ(HotKeyButton("torg1scene", '3'), "torg1pass");
  EXPECT_EQ(HotKeyButton("visttorgscene", '2'), "visttorgvi");
  EXPECT_EQ(HotKeyButton("startmenuscene", 219), "startbut3");
  // The snapshot key presses nothing on the start menu.
  EXPECT_EQ(HotKeyButton("startmenuscene", 'S'), "");
  EXPECT_EQ(HotKeyButton("endtorgscene", '2'), "");
  EXPECT_EQ(NavigationPart("torg1scene", kVkLeft), "prev");
  EXPECT_EQ(NavigationPart("choosescene", kVkReturn), "chok");
  EXPECT_EQ(NavigationPart("visttorgscene", kVkLeft), "");
}

}  // namespace
}  // namespace zolvane::keys
