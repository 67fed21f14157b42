/*
 * Turns Qt key events into the one-byte numbers the screen's input steps compare, and finds the
 * button such a number presses in a given scene. VirtualKeyOf identifies the key itself, whatever
 * the case of the letter, while TypedCharOf gives the CP1251 character it types. The resulting
 * byte then goes to HotKeyButton or NavigationPart with the name of the top scene. Everything
 * rests on constant tables scanned from the top, where the first matching row wins; 0 or an empty
 * view means no match.
 */
#include "ui/keys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

#include "base/cp1251.h"

namespace zolvane::keys {
namespace {

// Shared by the main and the keypad table, so that Lookup can read either. Several Qt keys may
// give one number, but a Qt key repeated within a table would never get past its first row.
struct TQtRow {
  int QtKey;
  uint8_t Vk;
};

// Keys by what Qt calls them. Shifted signs give the number of their key
// ('!' the 1 key), as the old keyboard did.
// clang-format off
constexpr TQtRow kQtKeys[] = {
    {Qt::Key_Backspace, kVkBack},     {Qt::Key_Tab, kVkTab},          {Qt::Key_Backtab, kVkTab},
    {Qt::Key_Clear, kVkClear},        {Qt::Key_Return, kVkReturn},    {Qt::Key_Enter, kVkReturn},
    {Qt::Key_Shift, kVkShift},        {Qt::Key_Control, kVkControl},  {Qt::Key_Alt, kVkMenu},
    {Qt::Key_Pause, kVkPause},        {Qt::Key_CapsLock, kVkCapital}, {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Space, kVkSpace},        {Qt::Key_PageUp, kVkPrior},     {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},            {Qt::Key_Home, kVkHome},        {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},              {Qt::Key_Right, kVkRight},      {Qt::Key_Down, kVkDown},
    {Qt::Key_Print, kVkSnapshot},     {Qt::Key_Insert, kVkInsert},    {Qt::Key_Delete, kVkDelete},
    {Qt::Key_Meta, kVkLWin},          {Qt::Key_Super_L, kVkLWin},     {Qt::Key_Super_R, kVkRWin},
    {Qt::Key_Menu, kVkApps},          {Qt::Key_NumLock, kVkNumLock},  {Qt::Key_ScrollLock, kVkScroll},
    {Qt::Key_Exclam, '1'},            {Qt::Key_At, '2'},              {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},            {Qt::Key_Percent, '5'},         {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},         {Qt::Key_Asterisk, '8'},        {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},        {Qt::Key_Semicolon, kVkOem1},   {Qt::Key_Colon, kVkOem1},
    {Qt::Key_Equal, kVkOemPlus},      {Qt::Key_Plus, kVkOemPlus},     {Qt::Key_Comma, kVkOemComma},
    {Qt::Key_Less, kVkOemComma},      {Qt::Key_Minus, kVkOemMinus},   {Qt::Key_Underscore, kVkOemMinus},
    {Qt::Key_Period, kVkOemPeriod},   {Qt::Key_Greater, kVkOemPeriod}, {Qt::Key_Slash, kVkOem2},
    {Qt::Key_Question, kVkOem2},      {Qt::Key_QuoteLeft, kVkOem3},   {Qt::Key_AsciiTilde, kVkOem3},
    {Qt::Key_BracketLeft, kVkOem4},   {Qt::Key_BraceLeft, kVkOem4},   {Qt::Key_Backslash, kVkOem5},
    {Qt::Key_Bar, kVkOem5},           {Qt::Key_BracketRight, kVkOem6}, {Qt::Key_BraceRight, kVkOem6},
    {Qt::Key_Apostrophe, kVkOem7},    {Qt::Key_QuoteDbl, kVkOem7},
};
// clang-format on

// The keypad with Num Lock on; with it off the keypad sends the arrows,
// Home, Delete and so on, which the table above gives.
constexpr TQtRow kKeypadKeys[] = {
    {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd},       {Qt::Key_Comma, kVkSeparator},
    {Qt::Key_Minus, kVkSubtract},    {Qt::Key_Period, kVkDecimal}, {Qt::Key_Slash, kVkDivide},
    {Qt::Key_Enter, kVkReturn},      {Qt::Key_Return, kVkReturn},
};

// The letter, digit and sign keys by their place on the keyboard (evdev
// codes), for layouts whose letters are not Latin: under a Cyrillic layout
// the key of 'N' still gives 78.
constexpr struct {
  // The scan code VirtualKeyOf receives, less 8.
  uint32_t Evdev;
  uint8_t Vk;
} kPlaces[] = {
    {2, '1'},      {3, '2'},  {4, '3'},          {5, '4'},           {6, '5'},          {7, '6'},
    {8, '7'},      {9, '8'},  {10, '9'},         {11, '0'},          {12, kVkOemMinus}, {13, kVkOemPlus},
    {16, 'Q'},     {17, 'W'}, {18, 'E'},         {19, 'R'},          {20, 'T'},         {21, 'Y'},
    {22, 'U'},     {23, 'I'}, {24, 'O'},         {25, 'P'},          {26, kVkOem4},     {27, kVkOem6},
    {30, 'A'},     {31, 'S'}, {32, 'D'},         {33, 'F'},          {34, 'G'},         {35, 'H'},
    {36, 'J'},     {37, 'K'}, {38, 'L'},         {39, kVkOem1},      {40, kVkOem7},     {41, kVkOem3},
    {43, kVkOem5}, {44, 'Z'}, {45, 'X'},         {46, 'C'},          {47, 'V'},         {48, 'B'},
    {49, 'N'},     {50, 'M'}, {51, kVkOemComma}, {52, kVkOemPeriod}, {53, kVkOem2},     {86, kVkOem102},
};

// A template because the two tables are arrays of different lengths. The 0 for "no row" lets
// callers fall through to their next step, so no row may carry 0 as its Vk.
template <class Rows>
uint8_t Lookup(const Rows& rows, int qtKey) {
  for (const auto& r : rows)
    if (r.QtKey == qtKey) return r.Vk;
  return 0;
}

// Codes are compared as plain numbers, so each letter case and each alphabet needs its own entry.
// Within a scene no code stands in two rows; a repeated one would reach only the earlier button.
// SceneKey comes here last, so a key taken by an earlier step never gets this far.
const std::vector<THotKeyRow> kHotKeys = {
    {"startmenuscene", "startbut0", {'1', 'H', 'R', 104, 114, 202, 208, 234, 240}},
    {"startmenuscene", "startbut1", {'2', 'N', 'Y', 110, 121, 205, 210, 237, 242}},
    {"startmenuscene", "startbut2", {'3', 'T', 116, 197, 229}},
    // 'S' and 115 always make the deal snapshot, so the list names only
    // what still reaches this button.
    {"startmenuscene", "startbut3", {'4', 219, 251}},
    {"startmenuscene", "startbut4", {'5', 'A', 'J', 97, 106, 206, 212, 238, 244}},
    {"startmenuscene", "startbut5", {'6', 'Q', 113, 194, 201, 226, 233}},
    {"torg1scene", "torg1mizer", {'1', 'M', 'V', 109, 118, 204, 220, 236, 252}},
    {"torg1scene", "torg1game", {'2'}},
    {"torg1scene", "torg1pass", {'3', 'G', 'P', 103, 112, 199, 207, 231, 239}},
    {"visttorgscene", "visttorgvist", {'1', 'D', 'V', 100, 118, 194, 200, 226, 232}},
    {"visttorgscene", "visttorgvi", {'2'}},
    {"visttorgscene", "visttorgpass", {'3', 'G', 'P', 103, 112, 199, 207, 231, 239}},
    {"opentorgscene", "openbut", {'C', 'J', 'O', 99, 106, 111, 209, 241}},
    {"opentorgscene", "closebut", {'D', 'N', 100, 110, 194, 210, 226, 242}},
};

// A Left row does more than name a button: FocusKeys takes it as the sign of an arrow panel, where
// Down is swallowed and Left and Right no longer walk the cards. Add Left and Right together. The
// "enterscene" entry must be a full button name, since TextEntryKey looks it up directly.
const std::vector<TNavKeyRow> kNavKeys = {
    {"torg1scene", kVkLeft, "prev"},    {"torg1scene", kVkRight, "next"},     {"endtorgscene", kVkLeft, "prev"},
    {"endtorgscene", kVkRight, "next"}, {"choosescene", kVkLeft, "prev"},     {"choosescene", kVkRight, "next"},
    {"choosescene", kVkReturn, "chok"}, {"enterscene", kVkReturn, "okenter"},
};

}  // namespace

uint8_t VirtualKeyOf(int qtKey, bool keypad, uint32_t nativeScanCode) {
  // The keypad goes first because its signs share Qt codes with the main keys: its '*' would
  // otherwise come out as '8' from the main table. With Num Lock off, Left and the like find no
  // row here and go on below.
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint8_t>(kVkNumpad0 + (qtKey - Qt::Key_0));
    if (uint8_t vk = Lookup(kKeypadKeys, qtKey)) return vk;
  }
  // Qt numbers letters and digits by their ASCII codes, which are the virtual-key numbers too:
  // Key_N is 78 with or without Shift.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint8_t>(qtKey);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<uint8_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint8_t>(kVkF1 + (qtKey - Qt::Key_F1));
  if (uint8_t vk = Lookup(kQtKeys, qtKey)) return vk;
  // Not a key of a Latin layout: its place says which key it is.
  if (nativeScanCode >= 8) {
    // X11 scan codes are evdev codes plus 8: 57 becomes 49, the 'N' key. The check above keeps the
    // unsigned subtraction from wrapping.
    const uint32_t evdev = nativeScanCode - 8;
    for (const auto& p : kPlaces)
      if (p.Evdev == evdev) return p.Vk;
  }
  return 0;
}

// Control keys are told by their Qt code before the text is looked at, so Enter and Backspace
// arrive as the numbers TextEntryKey tests for. Otherwise only the first character of the text
// counts: a Cyrillic 'Н' gives 205, where VirtualKeyOf gives 'Y' for the same key.
uint8_t TypedCharOf(int qtKey, std::u32string_view text) {
  switch (qtKey) {
    case Qt::Key_Backspace: return kVkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Escape: return kVkEscape;
    default: break;
  }
  if (text.empty()) return 0;
  return UnicodeToCp1251(text.front());
}

const std::vector<THotKeyRow>& PanelHotKeys() { return kHotKeys; }

// Only the top scene's rows count, so a panel covered by another gets no hot keys. For
// "torg1scene" and '3' the answer is "torg1pass"; SceneKey still checks that the button exists and
// is enabled.
std::string_view HotKeyButton(std::string_view topScene, uint8_t code) {
  for (const THotKeyRow& r : kHotKeys)
    if (r.Scene == topScene && std::find(r.Codes.begin(), r.Codes.end(), code) != r.Codes.end()) return r.Button;
  return {};
}

const std::vector<TNavKeyRow>& NavigationKeys() { return kNavKeys; }

// The view points into the constant table, so it may be kept. For "choosescene", Return gives
// "chok", while "torg1scene" has no Return row and FocusKeys presses the focused button instead.
std::string_view NavigationPart(std::string_view topScene, uint8_t code) {
  for (const TNavKeyRow& r : kNavKeys)
    if (r.Scene == topScene && r.Code == code) return r.NamePart;
  return {};
}

}  // namespace zolvane::keys
