// The screen: every picture the player sees is composed here from the scene
// stack and the game state into the 800 x 600 surfaces of the media layer.
//
// TScreen is the game's table port (the deal steps ask it to redraw, fly a
// card, move the clock) and the scene runtime's host (a button's command,
// its sound, the picture set). It owns the scene runtime, which reads the
// game context's scene stacks, and the screen's own state (TScreenState).
//
// Drawing goes to the back surface (the composed scene), then the work
// surface (the scene with what is drawn over it), then the primary surface,
// which the window shows. Full recompositions: RedrawScreen and MakeBack.
// Small changes (one hand, one button, the clock) are drawn on their own and
// collected as dirty rectangles that FlushDirtyRects copies to the screen.
//
// The pieces live in files of their own: composition (compose.cpp), the
// cards (cards.cpp over card_layout.h), the pool sheet (pool_sheet_view.h),
// table drawing and effects (table_drawing.cpp), declaration signs
// (bid_signs.cpp), message forms (forms.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/context.h"
#include "media/canvas.h"
#include "media/media.h"
#include "scene/scene_runtime.h"
#include "ui/card_layout.h"
#include "ui/screen_state.h"

namespace zolvane {

// What the screen needs from the window that shows it and from the
// program's timers. The defaults do nothing (tests, tools).
class IScreenHost {
 public:
  virtual ~IScreenHost() = default;
  // The primary surface changed: show it.
  virtual void Present() {}
  // The mouse pointer's image ("ARROW2", "HAND", "CLOCK").
  virtual void SetWindowCursor(std::string_view /*image*/) {}
  virtual void SetIdleTimer(bool /*on*/) {}
  virtual void SetBubbleInterval(char /*seat*/, uint32_t /*ms*/) {}
  virtual void StopCursorTimer() {}
};

// Message form sizes and buttons.
enum EFormSize : int32_t { kFormSmall = 0, kFormMiddle = 1, kFormBig = 2 };
enum EFormButtons : uint32_t { kFormYes = 1u << 0, kFormNo = 1u << 1, kFormOk = 1u << 2 };
// Form answers.
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;
inline constexpr int32_t kAnswerOk = 1;

class TScreen : public ITablePort, public ISceneHost {
 public:
  TScreen(GameContext& game, media::TMediaContext& media, IScreenHost* host = nullptr);
  ~TScreen() override;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  GameContext& Game() { return game_; }
  media::TMediaContext& Media() { return media_; }
  TSceneRuntime& Scenes() { return *runtime_; }
  TEngineData& Engine() { return runtime_->Data(); }
  TScreenState State;
  THitMap HitMap;

  // The command interpreter the buttons' command lines go to. By default
  // the deal's decision commands; the program puts its full interpreter
  // here.
  std::function<void(const std::string&)> CommandHandler;

  void SetHost(IScreenHost* host);

  // ---- Start-up: the engine data and the picture archive ----
  // Reads the engine data from "engine.res" (or loose streams) in the
  // program folder. Throws what the loader throws.
  void LoadEngineData();

  // ---- Composition ----
  // Recomposes and shows the whole screen; does nothing while deactivated.
  void RedrawScreen();
  // Recomposes into the back and work surfaces only.
  void MakeBack();
  // The name of the bottom scene ("" for none).
  std::string BottomScene() const;
  bool SceneStacked(std::string_view name) const;

  // ---- Table drawing ----
  void DrawTableCards();
  // Redraws one card area ('A', 'B', 'C', 'P') on the back and work
  // surfaces and adds it to the dirty rectangles.
  void DrawHand(char area);
  void ClearHitMap() { HitMap.Clear(); }
  TCardHit CardAtPoint(int x, int y) const;
  void DrawPulya();
  void DrawBidSign(char seat);
  // The chat box with the line being typed, rebuilt on the back and work
  // surfaces and added to the dirty rectangles (while the chat is open).
  void DrawChatBox();
  // The seat's declaration sign picture (big or small): its registered
  // picture, or null.
  media::TVDBitmap* GetBidSignPicture(char seat, bool small) const;
  media::TVDBitmap* GetBidSuitPicture(char seat, bool small) const;

  // ---- Incremental drawing ----
  void FlushDirtyRects();
  void BltClipped(const media::TSurface& src, media::TSurface& dest, media::TRect rect, bool keyed);
  void BltClippedAt(const media::TSurface& src, media::TSurface& dest, int x, int y, media::TRect srcRect,
                    bool keyed);
  void DrawSpriteFrame(int x, int y, int srcX, int srcY, int w, int h, std::string_view picture, bool keyed,
                       bool alsoBack);
  // The software cursor is the window's own: nothing to draw.
  void DrawCursorAt(int /*x*/, int /*y*/) {}
  static bool ClockPosition(char seat, TScreenPoint& point);
  // Copies rect of the work surface to the screen and shows it.
  void PresentRect(media::TRect rect);
  void PresentAll();

  // ---- Message forms ----
  // A modal form over the current screen; returns the answer (6 yes, 7 no,
  // 1 ok), or 0 when the pool was abandoned meanwhile. A missing form
  // scene answers OK.
  int32_t ShowMessageFormEx(int32_t size, uint32_t buttons, std::string_view textUtf8, std::string_view titleUtf8,
                            bool overCurrent);
  // The two halves of it: the form put up (false when its scene is
  // missing), and taken down again with the overlay it moved aside.
  bool BeginMessageForm(int32_t size, uint32_t buttons, std::string_view textUtf8, std::string_view titleUtf8,
                        std::string& overlay);
  void EndMessageForm(const std::string& overlay);
  void OpenFormAnimated();
  void CloseFormAnimated();

  // ---- The in-game menu ----
  // A running game to its menu and back (nothing when no pool runs, or the
  // menu is already shown / not shown).
  void EnterStartMenu();
  void LeaveStartMenu();

  // ---- ITablePort ----
  void Redraw() override { RedrawScreen(); }
  void Compose() override { MakeBack(); }
  void Reveal() override;
  void ZoomIn() override;
  void OpenPanel(std::string_view scene) override;
  void ClosePanel() override;
  void SyncPictures() override;
  void SetButtonEnabled(std::string_view button, bool on) override;
  void SetButtonPicture(std::string_view button, std::string_view picture) override;
  void DrawButton(std::string_view button) override;
  void SetTurnClock(char seat) override;
  void FlyBidSign(char seat) override;
  void MoveCardPicture(int x, int y, char rank, char suit) override;
  void HideCursor() override;
  void SetCursor(std::string_view name) override;
  void BuildHitMap() override;
  void SetIdleTimer(bool on) override;
  void SetBubbleInterval(char seat, uint32_t ms) override;
  void HoverAtSavedMouse() override {}
  int32_t ShowMessageForm(std::string_view title, std::string_view text) override;
  int32_t ShowNotice(std::string_view title, std::string_view text) override;

  // ---- ISceneHost ----
  void DoCommand(const std::string& commandLine) override;
  void PlaySound(const std::string& soundName) override;
  void DrawButton(TGEButton& button) override;
  void StopCursorTimer() override;
  void SyncPictures(const std::vector<std::string>& wanted) override;
  bool IsPictureRegistered(const std::string& pictureName) override;
  TSceneSettings Settings() override;
  void Log(std::string_view text) override;

 private:
  // Composition layers (compose.cpp).
  void DrawSceneLayers(const std::string& sceneName);
  void DrawFormTexts(const std::string& sceneName);
  void DrawScreenTexts(const std::string& sceneName);
  void DrawSceneButtons(const std::string& sceneName);
  void DrawTableFirst();
  void DrawTableSecond();
  void DrawMiserePanel();
  void DrawTwoLines(media::TCanvas& c, const std::string& text, bool cursor, TScreenPoint grey1, TScreenPoint navy1,
                    TScreenPoint grey2, TScreenPoint navy2);
  void DrawSheetOverlay();
  void ChooseCursor();
  void TakeModalButtonsOff();
  void DrawCard(const TPlacedCard& place, bool moveBitmaps);
  // The frame of a button's picture strip its state shows.
  static int ButtonFrame(TGEButton& button);
  media::TSurface& Back() { return *media_.BackSurface; }
  media::TSurface& Work() { return *media_.WorkSurface; }
  media::TSurface& Primary() { return *media_.PrimarySurface; }
  bool Ready() const;

  GameContext& game_;
  media::TMediaContext& media_;
  IScreenHost* host_;
  IScreenHost defaultHost_;
  std::unique_ptr<TSceneRuntime> runtime_;
};

// Picture names of the cards: the face ("7S", "_7S" with videos on) and the
// back.
std::string CardPictureName(char rank, char suit, bool videosOn);
inline constexpr const char* kCardBackName = "99";

}  // namespace zolvane
