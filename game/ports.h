// The narrow doors through which the game logic reaches the world: the event
// pump of the nested waits, a monotonic clock, the shuffle's random source
// and the AI library. The screens, sound, network and files plug in through
// further ports declared beside the code that uses them; tests plug in fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "game/deal_record.h"

namespace zolvane {

// Hands pending events (input, timers, network) to their handlers.
class IEventPump {
 public:
  // The wait of PumpOrSleep that ends only with an event.
  static constexpr uint64_t kUntilEvent = UINT64_MAX;

  virtual ~IEventPump() = default;
  // Hands the pending events on once. It may block for a short while when
  // nothing is pending.
  virtual void PumpOnce() = 0;
  // Hands the pending events on; when none is pending, sleeps until one
  // comes or waitMs milliseconds have passed, whichever is first, and hands
  // that one on (0: never sleeps; kUntilEvent: no time of its own). A wait
  // passes the time until it is next due, so that it wakes for its events
  // and its time alike and costs nothing in between. A pump that cannot
  // sleep on its events pumps once.
  virtual void PumpOrSleep(uint64_t waitMs) {
    (void)waitMs;
    PumpOnce();
  }
};

// Milliseconds on a monotonic clock.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint64_t NowMs() = 0;
};

// The program's random generator: reseeded before each shuffle.
class IRandom {
 public:
  virtual ~IRandom() = default;
  virtual void Reseed() = 0;
  // A number below n (n > 0).
  virtual uint32_t Below(uint32_t n) = 0;
};

// Raised when the AI library fails to answer; the steps that have a
// fall-back catch it.
class AiFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The AI library's entry points, each given the whole deal record.
class IAi {
 public:
  virtual ~IAi() = default;
  // Answers the question that deal.Phase names, in EngineCards, Answer and
  // AnswerSuit. Throws AiFailure.
  virtual void ChooseAction(TDealRecord& deal) = 0;
  // The declarer's forecast of its remaining tricks. Throws AiFailure.
  virtual int32_t ForecastTricks(TDealRecord& deal) = 0;
  // Whether the misère player's hand is safe. Throws AiFailure.
  virtual bool IsMisereSafe(TDealRecord& deal) = 0;
};

// What the game sends to remote seats. Seats are host letters; the network
// layer builds each message's payload from the game context, in the
// receiver's view.
class INetPort {
 public:
  virtual ~INetPort() = default;
  virtual void SendGameMessage(int32_t kind, char seat) = 0;
  virtual void BroadcastGameMessage(int32_t kind) = 0;
};

// The generator of the shuffle: a 32-bit linear congruential generator
// (seed := seed * 134775813 + 1; a number below n is the high half of
// seed * n). Reseeding takes a fresh seed from the seed source, which in play
// is the system's secure random source and in tests a fixed value.
class TLcgRandom : public IRandom {
 public:
  using SeedSource = std::function<uint32_t()>;
  TLcgRandom();  // seeds from the secure random source
  explicit TLcgRandom(SeedSource source) : source_(std::move(source)) {}

  void Reseed() override { seed_ = source_(); }
  uint32_t Below(uint32_t n) override {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
  }
  void SetSeed(uint32_t seed) { seed_ = seed; }
  uint32_t Seed() const { return seed_; }

 private:
  SeedSource source_;
  uint32_t seed_ = 0;
};

// A 32-bit value from the operating system's secure random source.
uint32_t SecureRandom32();

// The steady clock of the machine.
class TSteadyClock : public IClock {
 public:
  uint64_t NowMs() override;
};

}  // namespace zolvane
