// The game context: every piece of state of the running game, grouped in a
// few named structs and owned by one object, so that a test builds a fresh
// table in one line and the screens and the network share the same state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/deal_record.h"
#include "game/pool_sheet.h"
#include "game/ports.h"
#include "game/table_port.h"

namespace zolvane {

enum SeatKinds : uint8_t { kSeatComputer = 0, kSeatLocal = 1, kSeatRemote = 2 };

// A seat's character: 0 to 4 the computer opponents, then the pictures of a
// human player.
enum SeatCharacters : uint8_t {
  kCharacterStandardPicture = 5,
  kCharacterOwnPhoto = 6,  // registered under the player's name, shown only in a network game
  kCharacterPhotoLoading = 7,
};

// Per-seat tables, indexed A, B, C.
struct SeatTables {
  uint8_t SeatKind[3] = {kSeatComputer, kSeatComputer, kSeatLocal};
  uint8_t SeatCharacter[3] = {0, 1, kCharacterStandardPicture};  // 0..4 computer characters, 5..7 human pictures
  uint8_t BidSignShown[3] = {0, 0, 0};
  uint8_t SeatPresent[3] = {1, 1, 1};

  uint8_t Kind(char seat) const { return IsSeat(seat) ? SeatKind[SeatIndex(seat)] : uint8_t{kSeatComputer}; }
};

// The ten option bytes: eight rule options, the video switch at index 3 and
// the sound switch at index 9. A rule is on when its byte is 1.
struct GameOptions {
  uint8_t Options[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

  static constexpr int kBlindSixSpades = 0;         // "6 ПИК - в темную": six spades is whisted unasked
  static constexpr int kGreedyWhist = 1;            // "Вист жлобский"
  static constexpr int kResponsibleWhist = 2;       // "Вист ответственный"
  static constexpr int kVideos = 3;                 // the clips instead of the speech bubbles
  static constexpr int kProgressiveAllPass = 4;     // "Распасы прогрессирующие"
  static constexpr int kAllPassExitOnSuccess = 5;   // "Выход из распасов - удачная игра"
  static constexpr int kComputerCatchesMisere = 6;  // "Компьютер ловит мизер"
  static constexpr int kAuctionJumps = 7;           // "Прыжки в торге"
  static constexpr int kOpenFirstLead = 8;          // "Первый ход игрока в открытую"
  static constexpr int kSound = 9;

  bool VideosOn() const { return Options[kVideos] != 0; }
  // The rule options as the deal record's bits: option bytes 0, 1, 2, 4..8.
  uint32_t RuleBits() const {
    static constexpr int kBytes[8] = {kBlindSixSpades,     kGreedyWhist,          kResponsibleWhist,
                                      kProgressiveAllPass, kAllPassExitOnSuccess, kComputerCatchesMisere,
                                      kAuctionJumps,       kOpenFirstLead};
    uint32_t bits = 0;
    for (int b = 0; b < 8; ++b)
      if (Options[kBytes[b]] == 1) bits |= 1u << b;
    return bits;
  }
};

// The switches that hold whatever the settings stored: the sound is always
// on, and a network game plays no clips.
inline void ForceOptionSwitches(uint8_t (&options)[10], bool netGame) {
  options[GameOptions::kSound] = 1;
  if (netGame) options[GameOptions::kVideos] = 0;
}

// Flags shared by the steps, the input handlers and the network handlers.
struct GameFlags {
  uint8_t GameRunning = 0;  // a pool is in progress
  uint8_t AbortLatch = 0;   // GameRunning as it was when the current wait began
  uint8_t NetGame = 0;
  uint8_t IsGameHost = 1;  // this machine runs the game: single play or host
  uint8_t IsNetClient = 0;
  uint8_t GameReady = 0;
  uint8_t InputBusy = 0;
  uint8_t InGameMenu = 0;
  uint8_t DecisionUp = 0;  // a decision panel of the local user is open
  uint8_t ShowAllCards = 0;
  // Debug switches (single play only): force the next computer bid to
  // misère, the next computer whist answer to half-whist or to pass.
  uint8_t DebugForceMisere = 0;
  uint8_t DebugForceHalfWhist = 0;
  uint8_t DebugForcePass = 0;
};

// The flags that waiting steps wait on.
struct WaitFlags {
  uint8_t WaitCount = 0;  // cards still to pick or answers still awaited
  int32_t BidWait = 0;    // the auction's wait for a bid
  int32_t ProposalPending = 0;
  int32_t ModalAnswer = 0;  // 6 yes, 7 no, 1 ok
  // The waits that a network game's queued actions wait for (TActionHold,
  // game/steps.h): message forms waiting for their answer, and timed
  // effects holding input off while they run.
  int32_t FormsWaiting = 0;
  int32_t EffectsRunning = 0;
};

// Trick play, the talon and the decisions between the auction and the play.
struct PlayState {
  TCard ChosenCard{};               // the card the seat to move plays
  TCard HoveredCard{};              // the card drawn raised under the mouse
  char TrickLeader = kNoSeat;       // first player of the current trick
  char ControllableSeat = kNoSeat;  // whose cards the local user may pick now
  char TurnClockSeat = kNoSeat;     // whose turn clock shows ('!' none); the table moves it
  uint8_t CardChoiceMode = 0;       // the mouse picks a card to play
  uint8_t DiscardMode = 0;          // a click on the declarer's hand discards
  uint8_t WaitClickMode = 0;        // the click wait is up
  uint8_t RemoteWait = 0;           // a remote player waits for the click wait to end
  uint8_t ClockTicking = 0;         // the local turn clock's ticking sound is on
  uint8_t BusyCursor = 0;
  char FlyingCard[2] = {' ', ' '};
  uint8_t ClosedFirstLead = 0;
  uint8_t PastOpeningLead = 0;
  uint8_t OpenPlay = 0;
  uint8_t TalonFaceUp = 0;
  uint8_t DeclarerHandOpen = 0;
  uint8_t WhistRound = 0;     // the second whist question after a half-whist
  uint8_t BidStepChoice = 0;  // the lowest allowed bid equals the next seat's bid
  // The cards that may still be in the declarer's hand, index suit * 8 + rank.
  TCard DeclarerCards[32]{};
  // Once-per-deal marks of the play reactions.
  uint8_t MadeReactionShown = 0;
  uint8_t LostReactionShown = 0;
  // The click wait: the seats whose click or acknowledgement is still awaited.
  uint8_t ClickAwaited[3] = {0, 0, 0};
  // The question now put to a remote seat (kind of the message that asked),
  // so that an answer from anyone else, or to another question, is dropped.
  char AwaitedSeat = kNoSeat;
  int32_t AwaitedKind = -1;
  // The question put before it that is still open: a card awaited while an
  // offer's answer is asked of another seat.
  char OuterAwaitedSeat = kNoSeat;
  int32_t OuterAwaitedKind = -1;
  // The local player's decision panel that the pool sheet stands in for
  // while it is shown ("" none): it comes back when the sheet closes.
  std::string PanelUnderSheet;
};

// Early-end offers.
struct ProposalState {
  int32_t ProposalType = 1000;  // 0 all yours, 1 all mine, 2 my own game, 1000 none
  char Proposer = kNoSeat;
  int32_t ProposerRole = -1;  // 0 declarer, 1 defender: as it stood when the offer was made
  uint8_t ProposalAccepted = 0;
  char Speaker = kNoSeat;
  std::string ChatLine;
};

// The pool driver's own counters.
struct PoolFlow {
  int32_t AllPassDeals = 0;
  uint8_t RemoteSheetOpen[2] = {0, 0};  // seats A and B still have the sheet open
  uint8_t PoolRunning = 0;              // guards against entering the pool loop twice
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
  PlayState Play;
  ProposalState Offer;
  PoolFlow Flow;
  PoolState Pool;                     // the pool sheet, settlement and player records
  std::filesystem::path UserDataDir;  // per-user folder of club.dat, scores.dat, pula.txt, cheat.txt
  // The local player's name in the network session (UTF-8); a network
  // pool gives it to seat C's record when it starts.
  std::string LocalNetName;
  // The diagnostic log, for the media layer's log sink or a test;
  // lines are plain ASCII. Empty: the lines go nowhere.
  std::function<void(std::string_view)> Diagnostic;
  // Called whenever a form or an effect of WaitFlags ends: a network game
  // wakes its queued actions with it once nothing holds them. Empty outside
  // a network game.
  std::function<void()> HoldEnded;

  // Ports; the defaults are the real clock and generator, an idle pump and
  // no AI. Tests and the program replace them.
  IEventPump* Pump = nullptr;
  IClock* Clock = nullptr;
  IRandom* Random = nullptr;
  IAi* Ai = nullptr;
  INetPort* Net = nullptr;  // network games only
  ITablePort* Table = NullTablePort();
  IReactionPort* Reactions = NullReactionPort();
  ISoundPort* Sound = NullSoundPort();

  GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

 private:
  std::unique_ptr<IEventPump> ownPump_;
  std::unique_ptr<IClock> ownClock_;
  std::unique_ptr<IRandom> ownRandom_;
};

// Notes a line in the diagnostic log, when there is one.
inline void Diagnose(const GameContext& ctx, std::string_view line) {
  if (ctx.Diagnostic) ctx.Diagnostic(line);
}

}  // namespace zolvane
