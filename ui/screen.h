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
// table drawing (table_drawing.cpp), the timed effects (effects.cpp),
// declaration signs and their fly-in (bid_signs.cpp), message forms
// (forms.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/context.h"
#include "media/canvas.h"
#include "media/media.h"
#include "scene/scene_runtime.h"
#include "ui/card_layout.h"
#include "ui/screen_state.h"

namespace zolvane {

class TReactions;
class TCommandInterpreter;
class TSettingsStore;

// What the screen needs from the window that shows it and from the
// program's timers. The defaults do nothing (tests, tools).
class IScreenHost {
 public:
  virtual ~IScreenHost() = default;
  // The primary surface changed: show it.
  virtual void Present() {}
  // The same at once, without waiting for the event loop (clip frames
  // are drawn while nothing is pumped).
  virtual void PresentNow() { Present(); }
  // The mouse pointer's image ("ARROW2", "HAND", "CLOCK").
  virtual void SetWindowCursor(std::string_view /*image*/) {}
  // Where the mouse pointer is on the game's screen, in its pixels; none
  // when it is off the screen or the window cannot tell.
  virtual std::optional<TScreenPoint> PointerPosition() const { return std::nullopt; }
  virtual void SetIdleTimer(bool /*on*/) {}
  virtual void SetBubbleInterval(char /*seat*/, uint32_t /*ms*/) {}
  virtual void StopCursorTimer() {}
  // The player switches away from the game (the window minimises).
  virtual void Minimise() {}
};

// The player of the end-of-pool result clip, as far as the keys work it.
class IResultClipKeys {
 public:
  virtual ~IResultClipKeys() = default;
  virtual bool Playing() const = 0;
  virtual bool Paused() const = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
};

// Whether an engine button is one of the card buttons ("7S", or "_7S" with
// videos on): pressed without being drawn, and in the focus order only
// while a decision is up.
bool IsCardButtonName(std::string_view name);
// The seven buttons whose press is a decision the deal step waits for.
bool IsDecisionButtonName(std::string_view name);

// Message form sizes, buttons and answers: EFormSize, EFormButtons,
// kAnswerYes / kAnswerNo / kAnswerOk (game/table_port.h).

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

  // The screen's own state (ui/screen_state.h), to read. The screen's code
  // and its command interpreter change it; the window, the program and the
  // reactions through the calls below.
  const TScreenState& ScreenState() const { return state_; }
  // Tests and the picture sheets stage a screen by hand through this.
  TScreenState& StateForTests() { return state_; }

  // The volumes read from the settings (0 to 20); ApplyVolume hands them on.
  void SetVolumes(int32_t music, int32_t sound);
  // The program is switched away (nothing is drawn) or back.
  void SetDeactivated(bool on);
  // Where the mouse is, as the program found it at the start.
  void SetMousePosition(TScreenPoint at);
  // A fresh start of the game: no text entry, no settings screen.
  void LeaveTextEntryAndSetup();
  // The message form's title and text lines are dropped.
  void ClearFormLines();
  // The blink timer's step: the text cursor shows or hides, and the screen
  // is redrawn.
  void BlinkTextCursor();
  // The typed character of a key press has been dealt with: the next
  // key's character is the scene's again.
  void EndKeyPress();
  // The speech bubble text of seat 'A' or 'B' (code page 1251).
  void SetBubbleText(char seat, const std::string& text);
  // The result clip's background picture is in place (on) or gone.
  void SetResultClipMode(bool on, int32_t character);

  // The opponents' reactions (bubble timers, the seat whose clip played
  // last); null when there are none (tests, tools).
  void SetReactions(TReactions* reactions) { reactions_ = reactions; }
  // The seat whose reaction clip played last ('!' none).
  char LastClipSeat() const;

  // The command interpreter the buttons' command lines go to: by default
  // the screen's own (ui/commands.h), which also runs the deal's decisions.
  void SetCommandHandler(std::function<void(const std::string&)> handler) { commandHandler_ = std::move(handler); }
  // The screen's command interpreter (its hooks: quitting, the network
  // host's pools).
  TCommandInterpreter& Commands() { return *commands_; }

  void SetHost(IScreenHost* host);

  // Where the settings screen's volume bars go once clicked (0 to 20): by
  // default the screen applies and keeps them (SaveMusicVolume,
  // SaveSoundVolume). Unset, only the bars move.
  void SetVolumeChanged(std::function<void(bool music, int32_t volume)> handler) {
    volumeChanged_ = std::move(handler);
  }
  // The local time the deal snapshot is named after (tests fix it).
  std::function<std::tm()> LocalTime;
  // The result clip's player while one plays (none: the clip keys only end
  // its wait). A player going away takes itself off, if it is the one set.
  void SetResultClip(IResultClipKeys* clip) { resultClip_ = clip; }
  void DropResultClip(const IResultClipKeys* clip) {
    if (resultClip_ == clip) resultClip_ = nullptr;
  }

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
  // The bare table is on top: no menu, form, sheet or panel over it, so a
  // click or a key may pick, play or discard one of its cards.
  bool TableOnTop() const;

  // ---- Table drawing ----
  void DrawTableCards();
  // Redraws one card area ('A', 'B', 'C', 'P') on the back and work
  // surfaces and adds it to the dirty rectangles.
  void DrawHand(char area);
  void ClearHitMap() { hitMap_.Clear(); }
  TCardHit CardAtPoint(int x, int y) const;
  void DrawPulya();
  void DrawBidSign(char seat);
  // The chat box with the line being typed, rebuilt on the back and work
  // surfaces and added to the dirty rectangles (while the chat is open).
  void DrawChatBox();
  // Whether the chat box lies in sight: on the table, with nothing stacked
  // over its place.
  bool ChatBoxInSight();
  // The seat's declaration sign picture (big or small): its registered
  // picture, or null.
  media::TVDBitmap* GetBidSignPicture(char seat, bool small) const;
  media::TVDBitmap* GetBidSuitPicture(char seat, bool small) const;
  // One frame of a flying sign: six ring icons (the source square
  // (0,0)-(40,40) of ringPicture scaled to a half-size of 20 * scale) at
  // radius around (cx, cy), turned by angleDeg, and centreRect of
  // centrePicture scaled by scale over them, all keyed. Nothing without a
  // centre picture; no ring without a ring picture.
  static void DrawStarBurst(media::TSurface& dest, const media::TVDBitmap* ringPicture,
                            const media::TVDBitmap* centrePicture, media::TRect centreRect, int cx, int cy,
                            double scale, int angleDeg, int count, double radius);

  // ---- Incremental drawing ----
  void FlushDirtyRects();
  void BltClipped(const media::TSurface& src, media::TSurface& dest, media::TRect rect, bool keyed);
  void BltClippedAt(const media::TSurface& src, media::TSurface& dest, int x, int y, media::TRect srcRect, bool keyed);
  void DrawSpriteFrame(int x, int y, int srcX, int srcY, int w, int h, std::string_view picture, bool keyed,
                       bool alsoBack);
  // The software cursor is the window's own: nothing to draw.
  void DrawCursorAt(int /*x*/, int /*y*/) {}
  static bool ClockPosition(char seat, TScreenPoint& point);
  // Copies rect of the work surface to the screen and shows it.
  void PresentRect(media::TRect rect);
  // Shows what was drawn straight onto the primary surface, at once.
  void PresentPrimaryNow(media::TRect rect);
  void PresentAll();

  // ---- Effects (effects.cpp; the sign fly-in is in bid_signs.cpp) ----
  // Each is timed on the game's clock, pumps events while it waits, holds
  // input off, and ends on the same picture however many of its steps
  // were drawn.
  // Shows the composed work surface with the diagonal tile wipe.
  void RevealScreen();
  // Opens the pool sheet with a zoom from the centre of the screen.
  void ZoomInEffect();
  // Keeps what the screen shows in the face window of seat 'A' or 'B' as
  // that face's picture (the last frame of a clip).
  void CaptureFace(char seat);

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
  // The fold of the top scene: it opens from its middle line outward, or
  // closes toward it, over the screen without it. 21 frames paced on the
  // game's clock (pumping while it waits, input held off), so the fast clock
  // shows the last frame at once. Nothing with one scene on the stack or no
  // picture for the top scene; only a composition while deactivated. The
  // stack is the same afterwards; after a close the back and work surfaces
  // hold the screen without the top scene.
  void OpenFormAnimated();
  void CloseFormAnimated();
  // A message form is the top scene (its scene's name holds "form").
  bool IsFormOnTop() const;
  // A form still asking (no answer yet) takes its Escape answer, as if
  // Escape were pressed; nothing without a form on top.
  void AnswerOpenForm();

  // ---- Keyboard and mouse (input_keys.cpp, input_mouse.cpp) ----
  // A key: its virtual-key number while the chat line is closed (the key
  // left of 1 as '~'), the typed code page 1251 character while it is open.
  void SceneKey(uint8_t key);
  // Mouse events on the 800 x 600 screen; left: the left button.
  void SceneMouseDown(int x, int y, bool left);
  void SceneMouseMove(int x, int y);
  void SceneMouseUp(int x, int y, bool left);
  // The keys while the result clip plays (Backspace, Space, Escape work the
  // player); true when the clip took the key.
  bool ResultClipKey(uint8_t key);
  // A key or a click while the result clip plays ends the wait for it to
  // be dismissed (the clip plays on).
  void EndResultClipWait();

  // ---- Keyboard focus, card navigation, discard, flash (focus.cpp) ----
  // The focused button: the first active, enabled one of the stacked
  // scenes, else the last button of them; none without buttons.
  TGEButton* FindActiveButton();
  // The first button of the stacked scenes whose name holds text, else the
  // last one.
  TGEButton* FindNavButton(std::string_view text);
  // The focus's next place by the buttons' places on the screen: the same
  // row onwards, else the next row, else round to the first (last) button.
  TGEButton* NextButtonForward(const TGEButton* from);
  TGEButton* NextButtonBackward(const TGEButton* from);
  // The next selectable card of the hand to move, right or left of the
  // hovered one (the first or last when none is hovered); "!!" with no
  // flags when there is none.
  TCard NextCardRight();
  TCard NextCardLeft();
  // A card of the declarer's discard picked ('A', 'B', 'C') or the first one
  // taken back, with the talon place and the hand redrawn and shown.
  bool DiscardCard(TCard card, char from);
  // Lights a button as if clicked, for a moment; false when a flash is
  // already running (the caller then runs nothing).
  bool FlashButton(TGEButton& button);
  // Flashes a button and runs its press action, as a click would.
  void PressByKey(TGEButton& button);

  // ---- The deal snapshot (snapshot.cpp) ----
  // Writes "dd-mm-yy  hh-nn-ss" .txt (the deal's log), .dat (the deal as
  // dealt) and .bmp (the table with every hand open, half size, 16 colours)
  // into the per-user folder. False with the reason when a file fails.
  bool WriteDealSnapshot(std::string& error);
  // ---- Volumes and the remembered name ----
  // Where the volumes and the last name are kept: the program's settings
  // (none: nothing is stored and the last name reads empty).
  TSettingsStore* SettingsStore = nullptr;
  // The music player's volume, 0 to 65535 a channel; the music player
  // connects here.
  std::function<void(uint16_t level)> MusicVolumeHook;
  // A volume setting 0..20 as the level of each channel: 11 steps of 5957.
  static uint16_t VolumeLevel(int32_t setting);
  // Applies the state's SoundVolume to the game's sounds (kind beginning with
  // 'w') or its MusicVolume to the music (any other kind).
  void ApplyVolume(std::string_view kind);
  // Apply and store one volume; the sound volume is heard at once on the
  // settings screen ("snd\snd3").
  void SaveMusicVolume();
  void SaveSoundVolume();
  // The name last typed on the login scene (code page 1251).
  void SaveLastName(std::string_view cp1251);
  std::string LoadLastName() const;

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
  void PlaceCardPicture(char seat, char rank, char suit) override;
  void CloseChatLine() override;
  void HideCursor() override;
  void SetCursor(std::string_view name) override;
  void BuildHitMap() override;
  void SetIdleTimer(bool on) override;
  void SetBubbleInterval(char seat, uint32_t ms) override;
  void HoverAtSavedMouse() override;
  // A form asked by the game: shown as ShowMessageFormEx, and the screen
  // redrawn once it is answered.
  int32_t ShowMessageForm(int32_t size, uint32_t buttons, std::string_view text, std::string_view title,
                          bool overCurrent) override;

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
  // The command interpreter is the screen's own: its words change the
  // screen's state as the screen's code does.
  friend class TCommandInterpreter;
  TScreenState state_;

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
  // The answer buttons of the set (bit 0 Yes, 1 No, 2 OK) in a row across
  // the form scene.
  void LayModalButtons(const std::string& formScene, uint32_t buttons);
  // What a message form shows and answers besides its scene and buttons:
  // its lines and their colours, the about picture, its Escape answer. A
  // fresh one is a form's plain look.
  struct TFormFace {
    std::vector<std::string> Lines;
    uint32_t TitleColor = kBgrWhite, TitleShadowColor = kBgrBlack, TextColor = kBgrBlack, TextShadowColor = kBgrWhite;
    int32_t EscAnswer = kAnswerNo;
    bool About = false;
  };
  // Puts this face on the screen's form and keeps the one it replaces.
  void SwapFormFace(TFormFace& face);
  void PlainFormLook();
  void FoldTopScene(bool opening);
  void DrawCard(const TPlacedCard& place, bool moveBitmaps);
  // Input (input_keys.cpp, input_mouse.cpp, focus.cpp).
  bool TextEntryKey(uint8_t key);
  bool EscapeInMenus();
  bool TableHotKeys(uint8_t key);
  bool EndClickWaitByKey();
  void CardKeys(uint8_t key);
  bool FocusKeys(uint8_t key);
  void OpenChatLine();
  void SendChatLine();
  // The line (code page 1251) to the others under this machine's seat.
  void SendChatText(const std::string& line);
  void DeleteBugFile();
  void SnapshotKey();
  void MoveFocus(TGEButton* from, bool forward);
  void WalkCardButtons(bool right);
  void SetHoveredCard(const TCard& card);
  bool FocusCandidate(const TGEButton& button) const;
  TGEButton* NextButton(const TGEButton* from, bool forward);
  struct TFocusPlace {
    TGEButton* Button;
    int X, Y;
  };
  // The buttons the focus may go to, with their places.
  std::vector<TFocusPlace> FocusPlaces(bool cardsOnly);
  TCard NextCard(bool right);
  char HandOfPlayer() const;
  // The card of the player's hand a card button stands for (empty if none).
  TCard CardOfButton(const TGEButton& button) const;
  // The frame of a button's picture strip its state shows.
  static int ButtonFrame(TGEButton& button);
  // The face picture of seat 'A' or 'B' and where its window is; null when
  // it is not registered.
  media::TVDBitmap* FaceWindow(char seat, TScreenPoint& at) const;
  // Restores the clock's rectangle at a clock place from the screen
  // composed without the clock.
  void EraseClock(TScreenPoint at);
  media::TSurface& Back() { return *media_.BackSurface; }
  media::TSurface& Work() { return *media_.WorkSurface; }
  media::TSurface& Primary() { return *media_.PrimarySurface; }
  bool Ready() const;

  GameContext& game_;
  media::TMediaContext& media_;
  IScreenHost* host_;
  IScreenHost defaultHost_;
  std::unique_ptr<TSceneRuntime> runtime_;
  // Surfaces for composing the screen aside (without the clock).
  media::TSurfaceRef asideBack_;
  media::TSurfaceRef asideWork_;
  std::unique_ptr<TCommandInterpreter> commands_;
  // Where the cards of the table lie, for the clicks (BuildHitMap).
  THitMap hitMap_;
  TReactions* reactions_ = nullptr;
  IResultClipKeys* resultClip_ = nullptr;
  std::function<void(const std::string&)> commandHandler_;
  std::function<void(bool music, int32_t volume)> volumeChanged_;
  // The message forms waiting for their answers, the latest last: each
  // one's scene and buttons.
  std::vector<std::pair<std::string, uint32_t>> openForms_;
};

// Picture names of the cards: the face ("7S", "_7S" with videos on) and the
// back.
std::string CardPictureName(char rank, char suit, bool videosOn);
inline constexpr const char* kCardBackName = "99";

// The table's scene, at the bottom of the stack while a pool is played.
inline constexpr const char* kMainScene = "mainscene";
// A message form's scene ("smallform", "middleform", "bigform").
bool IsFormScene(std::string_view sceneName);

}  // namespace zolvane
