/*
 * Turns step names into calls through one ordered table, deals a shuffled deck, and runs the
 * nested event loops behind timed pauses and decisions. RunGameStep looks the name up and hands
 * the step the first character of the seat text. WaitWhile copies GameRunning into AbortLatch
 * before it pumps, and Abandoned reads both flags afterwards, so callers can tell a game that
 * ended during the wait from one that was not running.
 */
#include "game/steps.h"

#include <array>
#include <string>

#include "game/net_kinds.h"

namespace zolvane {
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

using StepFn = void (*)(GameContext&, char);

struct StepEntry {
  std::string_view name;
  StepFn run;
};

// Compared in this order; the names are distinct, so the first match is the only one.
const std::array<StepEntry, 11> kSteps = {{
    {"GIVE_CARDS", [](GameContext& c, char) { GiveCards(c); }},
    {"MAKE_TORG", MakeTorg},
    {"GIVE_PRIKUP", GivePrikup},
    {"TAKE_SNOS", TakeSnos},
    {"MAKE_END_TORG", MakeEndTorg},
    {"MAKE_VIST_TORG", MakeVistTorg},
    {"MAKE_GAME", MakeGame},
    {"MAKE_CHOOSE_CARD", MakeChooseCard},
    {"WAIT_CLICK", WaitClick},
    {"OPEN_CARD", OpenCard},
    {"MAKE_BREAK", [](GameContext& c, char) { MakeBreak(c); }},
}};

// Must stay below kSteps: objects in one source file are initialised in order of definition, and
// this copies the names out of the table.
const std::array<std::string_view, kSteps.size()> kStepNames = [] {
  std::array<std::string_view, kSteps.size()> names{};
  for (size_t i = 0; i < kSteps.size(); ++i) names[i] = kSteps[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> GameStepNames() { return kStepNames; }

int GameStepIndex(std::string_view stepName) {
  const std::string name = Upper(stepName);
  for (size_t i = 0; i < kSteps.size(); ++i)
    if (name == kSteps[i].name) return static_cast<int>(i);
  return -1;
}

void RunGameStep(GameContext& ctx, std::string_view stepName, std::string_view seatText) {
  // front() on an empty view is undefined, so a missing seat becomes '\0'.
  const char seat = seatText.empty() ? '\0' : seatText.front();
  if (const int i = GameStepIndex(stepName); i >= 0) kSteps[static_cast<size_t>(i)].run(ctx, seat);
}

void GiveCards(GameContext& ctx) {
  TDealRecord& deal = ctx.Deal;
  std::array<TCard, 32> deck;
  for (int i = 0; i < 32; ++i) deck[i] = MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], kCardHeld);

  ctx.Random->Reseed();
  // Swapping keeps the deck a permutation, so no card is lost or doubled; i equal to j changes
  // nothing.
  for (int k = 0; k < 10001; ++k) {
    uint32_t i = ctx.Random->Below(32);
    uint32_t j = ctx.Random->Below(32);
    std::swap(deck[i], deck[j]);
  }

  // C takes deck[2..11], B deck[12..21] and A deck[22..31]; with two cards in the talon, the 32
  // are each used once.
  for (int s = 0; s < 10; ++s) {
    deal.Hands[0][s] = deck[22 + s];
    deal.Hands[1][s] = deck[12 + s];
    deal.Hands[2][s] = deck[2 + s];
  }
  deal.Talon[0] = deck[0];
  deal.Talon[1] = deck[1];

  for (char s = 'A'; s <= 'C'; ++s) SetSeatTricks(deal, s, 0);
  for (TCard& c : deal.TrickCards) c.Flags = 0;
  deal.TalonLead.Flags = 0;
  for (TCard& c : deal.Discard) c.Flags = 0;
  deal.Phase = kPhaseBidding;

  if (ctx.Net)
    for (char s : {'A', 'B'})
      if (ctx.Seats.Kind(s) == kSeatRemote) ctx.Net->SendGameMessage(kMsgGameDeal, s);
}

void PumpWait(GameContext& ctx, uint32_t ms) {
  const uint64_t start = ctx.Clock->NowMs();
  // A clock that jumps ahead (the fast switch) ends the wait at once.
  uint64_t elapsed = ctx.Clock->NowMs() - start;
  // With ms 500 and 120 gone after the first pump, the next may sleep 380; the guard keeps the
  // unsigned difference from wrapping.
  do {
    ctx.Pump->PumpOrSleep(elapsed < ms ? ms - elapsed : 0);
  } while ((elapsed = ctx.Clock->NowMs() - start) < ms);
}

void GameEmptyHook() {}

TActionHold::TActionHold(GameContext& ctx, EKind kind) : ctx_(ctx), kind_(kind) { ++Count(); }

TActionHold::~TActionHold() {
  // Lowered before HoldEnded runs, so the callback no longer counts this hold.
  --Count();
  if (ctx_.HoldEnded) ctx_.HoldEnded();
}

int32_t& TActionHold::Count() const {
  return kind_ == EKind::Form ? ctx_.Waits.FormsWaiting : ctx_.Waits.EffectsRunning;
}

bool WaitWhile(GameContext& ctx, const std::function<bool()>& pending) {
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  // Whatever ends the wait comes with an event (input, a timer, the
  // network) and is looked at as soon as that event has been handled.
  while (pending() && !Abandoned(ctx)) ctx.Pump->PumpOrSleep(IEventPump::kUntilEvent);
  // Abandonment wins even when pending() has also turned false.
  return !Abandoned(ctx);
}

}  // namespace zolvane
