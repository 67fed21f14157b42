// Test doubles for the game's ports: a clock that moves only when told, a
// pump that plays a script of events, and a generator with a fixed seed.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>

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

}  // namespace zolvane
