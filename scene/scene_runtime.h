// The scene runtime: the stack of scene names on the screen, the buttons of
// the stacked scenes, the set of pictures they need, the hit test and the
// running of a button's action.
//
// The runtime owns the engine data (TEngineData) and reaches the rest of the
// program only through ISceneHost: the command interpreter, the sound and
// picture registries, the button drawing, the login scene's cursor timer and
// the diagnostic log. The screens implement the host; tests use a recording
// fake. The runtime itself names no scene of a particular game beyond the
// few the engine gives a meaning to ("choosescene", "enterscene",
// "interface", "menu", "speak").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/engine_data.h"

namespace zolvane {

// What the picture set of the stack depends on outside the engine data.
struct TSceneSettings {
  bool VideosOn = false;
  // Characters of seats A and B: computer characters 0 to 4, humans 5 to 7.
  int32_t SeatCharacter[2] = {0, 0};
  // The registry name under which the photo of the player in seat A or B is
  // registered (wanted for a seat of character 6). The screens build it from
  // the player's sanitised name; the runtime never turns it into a path.
  std::string SeatPhotoName[2];
  int32_t ChooserPage = 1;  // page of the opponent chooser, 1 or 2
  bool ResultClipPlaying = false;
  int32_t ResultClipBackground = 0;
  int32_t SoundVolume = 0;  // 0 to 20
};

class ISceneHost {
 public:
  virtual ~ISceneHost() = default;
  // The command interpreter. It may change the stack, wait in a nested
  // message loop or end the game.
  virtual void DoCommand(const std::string& commandLine) = 0;
  // Plays the sound registered under that name.
  virtual void PlaySound(const std::string& soundName) = 0;
  // Draws a button of a stacked scene in its current state.
  virtual void DrawButton(TGEButton& button) = 0;
  // Stops the blinking-cursor timer of the login scene.
  virtual void StopCursorTimer() = 0;
  // Makes the picture registry hold exactly the wanted pictures.
  virtual void SyncPictures(const std::vector<std::string>& wanted) = 0;
  // Whether a picture of that name is registered (ignoring case).
  virtual bool IsPictureRegistered(const std::string& pictureName) = 0;
  virtual TSceneSettings Settings() = 0;
  // Called once the engine objects are loaded.
  virtual void GameEmptyHook() {}
  virtual void Log(std::string_view /*text*/) {}
};

// The result of the hit test: a button, a thing, or nothing. At most one of
// the two is set.
struct TObjectHit {
  TGEButton* Button = nullptr;
  TGEThing* Thing = nullptr;
  bool None() const { return !Button && !Thing; }
};

// The fixed part of the picture set: the pictures every screen may draw
// without a scene naming them, for a base scene and the settings.
std::vector<std::string> FixedWantedPictures(std::string_view baseScene, const TSceneSettings& settings);

// The program's cursor image for a CursorName: "curArrow" "ARROW2",
// "curHand" "HAND", "curClock" "CLOCK"; "" for any other name.
std::string CursorImageName(std::string_view cursorName);

class TSceneRuntime {
 public:
  // A runtime with a scene stack of its own (tools, tests).
  explicit TSceneRuntime(ISceneHost& host) : SceneStack(ownStack_), SavedSceneStack(ownSaved_), host_(host) {}
  // A runtime that reads and changes stacks kept elsewhere: the game keeps
  // them in its context, so the game steps, the picture set, the hit test
  // and the buttons all see one stack.
  TSceneRuntime(ISceneHost& host, std::vector<std::string>& sceneStack, std::vector<std::string>& savedSceneStack)
      : SceneStack(sceneStack), SavedSceneStack(savedSceneStack), host_(host) {}
  TSceneRuntime(const TSceneRuntime&) = delete;
  TSceneRuntime& operator=(const TSceneRuntime&) = delete;

  TEngineData& Data() { return data_; }
  const TEngineData& Data() const { return data_; }

  // Reads the engine data afresh through the stream source (the program
  // opens "engine.res" around the call), expanding nested animations when
  // asked. Throws StreamReadError / RangeError on broken streams.
  void LoadEngineData(bool expandAnimations, const StreamSource& source);
  // Frees the in-game menu's saved stack, the engine objects, the stack and
  // the active buttons.
  void FreeEngineData();

  // The last stacked scene; "" for an empty stack.
  std::string TopSceneName() const;
  // Builds the picture set the stack needs, has the host synchronise the
  // registry, rebuilds ActiveButtons, stops the login cursor timer unless
  // the login scene is up, and places the chooser arrows. Draws nothing.
  void LoadScenePictures();
  // The enabled button or the thing under a screen point.
  TObjectHit ObjectAtPoint(int32_t x, int32_t y) const;
  // Runs an action: its sound, then its command line.
  void RunAction(std::string_view name);
  // Enables or disables the first button of that name and redraws it when
  // its scene is stacked.
  void SetButtonEnabled(std::string_view name, bool enabled);
  // Points the image bitmap of a button at another picture; rebuilds the
  // picture set only when that picture is not registered yet.
  void SetButtonPicture(std::string_view buttonName, std::string_view pictureName);
  void SortSpriteSlots();

  // ---- State shared with the screens ----
 private:
  std::vector<std::string> ownStack_;
  std::vector<std::string> ownSaved_;

 public:
  std::vector<std::string>& SceneStack;  // bottom first
  // The in-game menu keeps the game's stack here while it is shown.
  std::vector<std::string>& SavedSceneStack;
  // The buttons of the stacked scenes (not owned), bottom scene first.
  std::vector<std::pair<std::string, TGEButton*>> ActiveButtons;
  TGEButton* HoveredButton = nullptr;
  std::string CursorName = "curArrow";
  std::string CurrentAct;
  std::array<TGEBitmap*, 5> SpriteSlots{};
  std::vector<std::pair<std::string, int>> SpriteOrder;
  std::string SpriteThreshold;

 private:
  void ResetSprites();

  ISceneHost& host_;
  TEngineData data_;
};

}  // namespace zolvane
