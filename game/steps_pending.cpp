// Deal steps whose rules live in the auction, contract, trick-play and
// proposal files; until those land, these run nothing.
#include "game/steps.h"

namespace zolvane {

void MakeTorg(GameContext&, char) {}
void GivePrikup(GameContext&, char) {}
void TakeSnos(GameContext&, char) {}
void MakeEndTorg(GameContext&, char) {}
void MakeVistTorg(GameContext&, char) {}
void MakeGame(GameContext&, char) {}
void MakeChooseCard(GameContext&, char) {}
void WaitClick(GameContext&, char) {}
void OpenCard(GameContext&, char) {}
void MakeBreak(GameContext&) {}

}  // namespace zolvane
