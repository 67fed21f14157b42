// The deal-step dispatcher, dealing, the timed pause and the wait that every
// decision step shares.
//
// A step that waits for a decision (a local user's click, a remote player's
// message) runs a nested event loop: it pumps events until its wait flag is
// cleared by the handler that stores the answer, or until a game that was
// running when the wait began has been abandoned.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "game/context.h"

namespace zolvane {

// Runs the step named stepName (any mix of capitals) for the seat that is the
// first character of seatText. A name that matches no step does nothing.
void RunGameStep(GameContext& ctx, std::string_view stepName, std::string_view seatText);

// The step names RunGameStep knows, in the order it compares them, and the
// place of a name among them (any mix of capitals; -1 for none).
std::span<const std::string_view> GameStepNames();
int GameStepIndex(std::string_view stepName);

// Shuffles a fresh deck and deals it into ctx.Deal.
void GiveCards(GameContext& ctx);

// Returns after ms milliseconds, pumping events all the while (at least
// once) and sleeping between them.
void PumpWait(GameContext& ctx, uint32_t ms);

// Does nothing; called after the engine objects load and after the first
// bidder of a deal is chosen.
void GameEmptyHook();

// The wait of a decision step: latches AbortLatch from GameRunning, then
// pumps while pending() holds and the game has not been abandoned since.
// pending() may change only in the handler of an event: the wait sleeps
// until the next one. Returns false when the wait ended by abandonment.
bool WaitWhile(GameContext& ctx, const std::function<bool()>& pending);

// A message form waiting for its player's answer, or a timed effect that
// holds input off, for as long as one of these lives. A network game's
// queued actions wait meanwhile: an action started inside such a wait would
// wait in its turn for the player, whose input reaches only the form (or
// nothing, during an effect), and the outer wait could not end before it.
// Each one that ends wakes the queued actions, which run once none is left.
class TActionHold {
 public:
  enum class EKind { Form, Effect };
  TActionHold(GameContext& ctx, EKind kind);
  ~TActionHold();
  TActionHold(const TActionHold&) = delete;
  TActionHold& operator=(const TActionHold&) = delete;

 private:
  int32_t& Count() const;
  GameContext& ctx_;
  EKind kind_;
};

// True when a game that was running when the current wait began has been
// abandoned: the test every caller makes after a step.
inline bool Abandoned(const GameContext& ctx) { return ctx.Flags.GameRunning == 0 && ctx.Flags.AbortLatch == 1; }

// The deal steps that RunGameStep dispatches to.
void MakeTorg(GameContext& ctx, char seat);
void GivePrikup(GameContext& ctx, char seat);
void TakeSnos(GameContext& ctx, char seat);
void MakeEndTorg(GameContext& ctx, char seat);
void MakeVistTorg(GameContext& ctx, char seat);
void MakeGame(GameContext& ctx, char seat);
void MakeChooseCard(GameContext& ctx, char seat);
void WaitClick(GameContext& ctx, char seat);
void OpenCard(GameContext& ctx, char seat);
void MakeBreak(GameContext& ctx);

}  // namespace zolvane
