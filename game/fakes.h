// Test doubles for the game's ports: a clock that moves only when told, a
// pump that plays a script of events, one that sleeps between timed events,
// and a generator with a fixed seed.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "game/context.h"

namespace zolvane {

class FakeClock : public IClock {
 public:
  uint64_t NowMs() override { return now; }
  uint64_t now = 1000;
};

// Each PumpOnce runs the next scripted event; with the script empty it only
// moves the clock on by idleStepMs. A wait that pumps more than maxIdle empty
// turns throws, so a test that would hang fails instead.
class ScriptedPump : public IEventPump {
 public:
  explicit ScriptedPump(FakeClock* clock = nullptr, uint64_t idleStepMs = 10)
      : clock_(clock), idleStepMs_(idleStepMs) {}

  void Push(std::function<void()> event) { script_.push_back(std::move(event)); }
  void PumpOnce() override {
    ++pumps;
    if (!script_.empty()) {
      auto ev = std::move(script_.front());
      script_.pop_front();
      ev();
      return;
    }
    if (clock_) clock_->now += idleStepMs_;
    if (++idle_ > maxIdle) throw std::runtime_error("wait never ended");
  }
  size_t Pending() const { return script_.size(); }

  int pumps = 0;
  int maxIdle = 100000;

 private:
  FakeClock* clock_;
  uint64_t idleStepMs_;
  std::deque<std::function<void()>> script_;
  int idle_ = 0;
};

// A pump that sleeps as the program's does: each PumpOrSleep moves the clock
// on to the next scripted event when that comes within the wait's time, and
// runs it, or else to the end of the wait's time. It counts its wake-ups and
// keeps the times it was given. A wait that polls (PumpOnce) or that would
// sleep for ever with no event left fails the test instead.
class SleepingPump : public IEventPump {
 public:
  explicit SleepingPump(FakeClock& clock) : clock_(clock) {}

  // An event at a time of the clock.
  void At(uint64_t ms, std::function<void()> event) { events_.emplace(ms, std::move(event)); }
  void PumpOnce() override { throw std::logic_error("a wait polls instead of sleeping"); }
  void PumpOrSleep(uint64_t waitMs) override {
    waits.push_back(waitMs);
    const bool timed = waitMs != kUntilEvent;
    if (!events_.empty() && (!timed || events_.begin()->first <= clock_.now + waitMs)) {
      auto first = events_.begin();
      clock_.now = std::max(clock_.now, first->first);
      auto event = std::move(first->second);
      events_.erase(first);
      event();
      return;
    }
    if (!timed) throw std::runtime_error("a wait sleeps with nothing to wake it");
    clock_.now += waitMs;
  }

  std::vector<uint64_t> waits;

 private:
  FakeClock& clock_;
  std::multimap<uint64_t, std::function<void()>> events_;
};

}  // namespace zolvane
