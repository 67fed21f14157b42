// What the screen keeps of its own: the state that only drawing and input
// need. The game's state (the deal, the flags, the scene stack, the pool)
// stays in the game context; this is everything the screens add to it.
// Texts here are code page 1251 bytes, as they reach the screen's fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/surface.h"

namespace zolvane {

// Colours are the game's blue-green-red values ($00BBGGRR).
inline constexpr uint32_t kBgrBlack = 0x000000;
inline constexpr uint32_t kBgrWhite = 0xFFFFFF;
inline constexpr uint32_t kBgrNavy = 0x800000;
inline constexpr uint32_t kBgrGrey = 0x808080;
inline constexpr uint32_t kBgrBlue = 0xFF0000;
inline constexpr uint32_t kBgrGreen = 0x008000;
inline constexpr uint32_t kBgrRed = 0x0000FF;

struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TScreenState {
  // The program is switched away: nothing is drawn.
  bool Deactivated = false;
  TScreenPoint MousePos;
  // Rectangles changed since the last flush (right and bottom exclusive).
  std::vector<media::TRect> DirtyRects;

  // ---- The table ----
  bool HoldCardPositions = false;  // a card is flying: drawing leaves the card pictures where they are
  uint32_t SheetHighlightColor = kBgrBlue;

  // ---- Speech bubbles and the chat line ----
  std::string BubbleTextA;
  std::string BubbleTextB;
  std::string ChatInput;
  bool ChatOpen = false;

  // ---- Message forms ----
  std::vector<std::string> FormLines;  // line 0 the title, then the text
  uint32_t FormTitleColor = kBgrWhite;
  uint32_t FormTitleShadowColor = kBgrBlack;
  uint32_t FormTextColor = kBgrBlack;
  uint32_t FormTextShadowColor = kBgrWhite;
  int32_t FormEscAnswer = 7;
  bool AboutShown = false;
  bool SetupShown = false;

  // ---- The login scene ----
  bool TextEntryOn = false;
  bool RegisterMode = false;
  int32_t LoginField = 0;  // 1 the name, 2 the password
  std::string LoginName;
  std::string LoginPassword;
  int32_t BlinkPhase = 0;  // 0: the text cursor shows

  // ---- Menus, settings and clips ----
  int32_t ChooserPage = 1;
  bool ResultClipPlaying = false;
  int32_t ResultClipBackground = 0;
  int32_t SoundVolume = 5;  // 0 to 20
  int32_t MusicVolume = 5;  // 0 to 20

  // ---- Input ----
  bool SceneMouseHeld = false;
  bool KeyHandled = false;
  // A button flash is running: keys and button presses are held off until
  // its command has started.
  bool FlashActive = false;
};

}  // namespace zolvane
