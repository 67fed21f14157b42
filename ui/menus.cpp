// The switch between a running game and the in-game menu: the game's stack
// is kept aside while the menu is shown and comes back when it closes.
#include "ui/screen.h"

namespace zolvane {

void TScreen::EnterStartMenu() {
  if (!game_.Flags.GameRunning || game_.Flags.InGameMenu) return;
  game_.SavedSceneStack = game_.SceneStack;
  game_.SceneStack = {"startscene", "gamemenuscene"};
  // Nothing of the settings or the login screen stays live behind the menu.
  state_.SetupShown = false;
  state_.TextEntryOn = false;
  runtime_->LoadScenePictures();
  MakeBack();
  game_.Flags.InGameMenu = 1;
  Reveal();
}

void TScreen::LeaveStartMenu() {
  if (!game_.Flags.GameRunning || !game_.Flags.InGameMenu) return;
  game_.SceneStack = game_.SavedSceneStack;
  // A game always has its table to come back to.
  if (game_.SceneStack.empty()) game_.SceneStack = {kMainScene};
  // The settings opened from the menu do not follow the player back to
  // the table, where their click rows lie over the cards.
  state_.SetupShown = false;
  state_.TextEntryOn = false;
  runtime_->LoadScenePictures();
  MakeBack();
  game_.Flags.InGameMenu = 0;
  Reveal();
  game_.SavedSceneStack.clear();
}

}  // namespace zolvane
