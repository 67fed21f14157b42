// The keyboard as the game reads it: every key press becomes the number the
// old Windows keyboard gave it (its virtual-key code), and the game's hot-key
// tables compare those numbers. So 'S' is 83 from the S key, 112 is F1 and
// 100 is the keypad's 4, on any layout: letters go by the key's place when
// the layout is not a Latin one, so the hot keys stay where they were under a
// Cyrillic layout too.
//
// The tables here are the one place of these numbers: the window maps its
// key events through VirtualKeyOf, the screens compare with the panel hot
// keys and the navigation keys below, and the data build's tests hold the
// engine data's key rows against the same tables.
//
// Nothing of Qt shows in this header (Qt's key numbers are plain ints here),
// so tools without a window can link the tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::keys {

// ---- Virtual-key numbers ---------------------------------------------------
inline constexpr uint8_t kVkBack = 8;
inline constexpr uint8_t kVkTab = 9;
inline constexpr uint8_t kVkClear = 12;
inline constexpr uint8_t kVkReturn = 13;
inline constexpr uint8_t kVkShift = 16;
inline constexpr uint8_t kVkControl = 17;
inline constexpr uint8_t kVkMenu = 18;  // Alt
inline constexpr uint8_t kVkPause = 19;
inline constexpr uint8_t kVkCapital = 20;
inline constexpr uint8_t kVkEscape = 27;
inline constexpr uint8_t kVkSpace = 32;
inline constexpr uint8_t kVkPrior = 33;
inline constexpr uint8_t kVkNext = 34;
inline constexpr uint8_t kVkEnd = 35;
inline constexpr uint8_t kVkHome = 36;
inline constexpr uint8_t kVkLeft = 37;
inline constexpr uint8_t kVkUp = 38;
inline constexpr uint8_t kVkRight = 39;
inline constexpr uint8_t kVkDown = 40;
inline constexpr uint8_t kVkSnapshot = 44;
inline constexpr uint8_t kVkInsert = 45;
inline constexpr uint8_t kVkDelete = 46;
// '0'..'9' are 48..57 and 'A'..'Z' 65..90: the characters themselves.
inline constexpr uint8_t kVkLWin = 0x5B;
inline constexpr uint8_t kVkRWin = 0x5C;
inline constexpr uint8_t kVkApps = 0x5D;
inline constexpr uint8_t kVkNumpad0 = 0x60;  // .. 0x69 the keypad's 9
inline constexpr uint8_t kVkMultiply = 0x6A;
inline constexpr uint8_t kVkAdd = 0x6B;
inline constexpr uint8_t kVkSeparator = 0x6C;
inline constexpr uint8_t kVkSubtract = 0x6D;
inline constexpr uint8_t kVkDecimal = 0x6E;
inline constexpr uint8_t kVkDivide = 0x6F;
inline constexpr uint8_t kVkF1 = 0x70;  // .. 0x87 F24
inline constexpr uint8_t kVkF4 = 0x73;
inline constexpr uint8_t kVkNumLock = 0x90;
inline constexpr uint8_t kVkScroll = 0x91;
inline constexpr uint8_t kVkOem1 = 0xBA;       // ;:
inline constexpr uint8_t kVkOemPlus = 0xBB;    // =+
inline constexpr uint8_t kVkOemComma = 0xBC;   // ,<
inline constexpr uint8_t kVkOemMinus = 0xBD;   // -_
inline constexpr uint8_t kVkOemPeriod = 0xBE;  // .>
inline constexpr uint8_t kVkOem2 = 0xBF;       // /?
inline constexpr uint8_t kVkOem3 = 0xC0;       // `~, the key left of 1
inline constexpr uint8_t kVkOem4 = 0xDB;       // [{
inline constexpr uint8_t kVkOem5 = 0xDC;       // \|
inline constexpr uint8_t kVkOem6 = 0xDD;       // ]}
inline constexpr uint8_t kVkOem7 = 0xDE;       // '"
inline constexpr uint8_t kVkOem102 = 0xE2;     // the extra key beside the left Shift

// The key left of 1 reaches the scene's key handler as this character.
inline constexpr uint8_t kGraveAsScene = '~';

// The virtual-key number of a key event: Qt's key number (a Qt::Key
// value), whether the key is on the keypad, and the window system's native
// scan code (the X11 / Wayland key code, the evdev code + 8; 0 when not
// known). 0 for a key the game has no number for.
uint8_t VirtualKeyOf(int qtKey, bool keypad, uint32_t nativeScanCode);

// The code page 1251 byte a typed text gives (its first character), or 0
// when it gives none the code page holds. Backspace, Tab, Enter and Escape
// type 8, 9, 13 and 27 even when the window system sends no text for them.
uint8_t TypedCharOf(int qtKey, std::u32string_view text);

// ---- Panel and menu hot keys --------------------------------------------------
// The codes that press a button while its scene is the top of the stack: the
// digit, the Latin letter, the lower-case code of the same row and the code
// page 1251 codes of the Cyrillic letters. They are compared with key codes,
// so a lower-case code is the key with that number (100 the keypad's 4, 115
// F4) and a Cyrillic one mostly no key at all.
struct THotKeyRow {
  std::string_view Scene;
  std::string_view Button;
  std::vector<uint8_t> Codes;
};
const std::vector<THotKeyRow>& PanelHotKeys();

// The button that code presses on that top scene ("" for none).
std::string_view HotKeyButton(std::string_view topScene, uint8_t code);

// ---- Navigation keys ---------------------------------------------------------
// Left and Right press the button whose name holds "prev" / "next" on the
// bidding panels and the chooser, Enter the chooser's OK; Enter in the
// login's password field presses its OK.
struct TNavKeyRow {
  std::string_view Scene;
  uint8_t Code;
  std::string_view NamePart;
};
const std::vector<TNavKeyRow>& NavigationKeys();

// The name part the code looks for on that top scene ("" for none).
std::string_view NavigationPart(std::string_view topScene, uint8_t code);

}  // namespace zolvane::keys
