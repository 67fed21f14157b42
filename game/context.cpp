#include "game/context.h"

#include <chrono>
#include <thread>

namespace zolvane {
namespace {

// With no event source attached a pump only lets time pass.
class IdlePump : public IEventPump {
 public:
  void PumpOnce() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

}  // namespace

GameContext::GameContext()
    : ownPump_(std::make_unique<IdlePump>()),
      ownClock_(std::make_unique<TSteadyClock>()),
      ownRandom_(std::make_unique<TLcgRandom>()) {
  ClearDeal(Deal);
  ClearDeal(InitialDeal);
  Pump = ownPump_.get();
  Clock = ownClock_.get();
  Random = ownRandom_.get();
}

}  // namespace zolvane
