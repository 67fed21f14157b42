// Kinds of the game messages that the game logic asks the network layer to
// send. The payloads are built by the network layer from the game context.
#pragma once

#include <cstdint>

namespace zolvane {

constexpr int32_t kMsgGameDeal = 0;  // the deal record in the receiver's view

}  // namespace zolvane
