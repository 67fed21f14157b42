// The game context: every piece of state of the running game, grouped in a
// few named structs and owned by one object, so that a test builds a fresh
// table in one line and the screens and the network share the same state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/deal_record.h"
#include "game/ports.h"

namespace zolvane {

enum SeatKinds : uint8_t { kSeatComputer = 0, kSeatLocal = 1, kSeatRemote = 2 };

// Per-seat tables, indexed A, B, C.
struct SeatTables {
  uint8_t SeatKind[3] = {kSeatComputer, kSeatComputer, kSeatLocal};
  uint8_t SeatCharacter[3] = {0, 1, 5};  // 0..4 computer characters, 5..7 human pictures
  uint8_t BidSignShown[3] = {0, 0, 0};
  uint8_t SeatPresent[3] = {1, 1, 1};

  uint8_t Kind(char seat) const { return IsSeat(seat) ? SeatKind[SeatIndex(seat)] : kSeatComputer; }
};

// The ten option bytes: eight rule options, the video switch at index 3 and
// the sound switch at index 9.
struct GameOptions {
  uint8_t Options[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

  static constexpr int kVideos = 3;
  static constexpr int kSound = 9;
  bool VideosOn() const { return Options[kVideos] != 0; }
  // The rule options as the deal record's bits: option bytes 0, 1, 2, 4..8.
  uint32_t RuleBits() const {
    static constexpr int kBytes[8] = {0, 1, 2, 4, 5, 6, 7, 8};
    uint32_t bits = 0;
    for (int b = 0; b < 8; ++b)
      if (Options[kBytes[b]] == 1) bits |= 1u << b;
    return bits;
  }
};

// Flags shared by the steps, the input handlers and the network handlers.
struct GameFlags {
  uint8_t GameRunning = 0;  // a pool is in progress
  uint8_t AbortLatch = 0;   // GameRunning as it was when the current wait began
  uint8_t NetGame = 0;
  uint8_t IsGameHost = 1;   // this machine runs the game: single play or host
  uint8_t IsNetClient = 0;
  uint8_t GameReady = 0;
  uint8_t InputBusy = 0;
  uint8_t InGameMenu = 0;
  uint8_t DecisionUp = 0;   // a decision panel of the local user is open
  uint8_t ShowAllCards = 0;
  // Debug switches (single play only): force the next computer bid to
  // misère, the next computer whist answer to half-whist or to pass.
  uint8_t DebugForceMisere = 0;
  uint8_t DebugForceHalfWhist = 0;
  uint8_t DebugForcePass = 0;
};

// The flags that waiting steps wait on.
struct WaitFlags {
  uint8_t WaitCount = 0;       // cards still to pick or answers still awaited
  int32_t WaitClickCount = 0;  // clicks still awaited
  int32_t BidWait = 0;         // the auction's wait for a bid
  int32_t ProposalPending = 0;
  int32_t ModalAnswer = 0;     // 6 yes, 7 no, 1 ok
};

struct GameContext {
  TDealRecord Deal{};
  TDealRecord InitialDeal{};
  SeatTables Seats;
  GameOptions Options;
  GameFlags Flags;
  WaitFlags Waits;
  std::vector<std::string> SceneStack;
  std::vector<std::string> SavedSceneStack;
  std::vector<std::string> GameLog;  // the current deal's log lines (UTF-8)

  // Ports; the defaults are the real clock and generator, an idle pump and
  // no AI. Tests and the program replace them.
  IEventPump* Pump = nullptr;
  IClock* Clock = nullptr;
  IRandom* Random = nullptr;
  IAi* Ai = nullptr;
  INetPort* Net = nullptr;  // network games only

  GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

 private:
  std::unique_ptr<IEventPump> ownPump_;
  std::unique_ptr<IClock> ownClock_;
  std::unique_ptr<IRandom> ownRandom_;
};

}  // namespace zolvane
