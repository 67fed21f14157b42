// Kinds of the game messages that the game logic asks the network layer to
// send. The payloads are built by the network layer from the game context.
#pragma once

#include <cstdint>

namespace zolvane {

constexpr int32_t kMsgGameDeal = 0;  // the deal record in the receiver's view
constexpr int32_t kMsgGameDealQuiet = 1;     // the same, stored without a redraw
constexpr int32_t kMsgAskBid = 2;
constexpr int32_t kMsgTalonShown = 3;
constexpr int32_t kMsgTalonHidden = 4;
constexpr int32_t kMsgAskClick = 5;
constexpr int32_t kMsgAskDiscard = 6;
constexpr int32_t kMsgAskContract = 7;
constexpr int32_t kMsgAskWhist = 8;
constexpr int32_t kMsgAskOpenPlay = 9;
constexpr int32_t kMsgAskCard = 10;
constexpr int32_t kMsgScoreSheet = 11;
constexpr int32_t kMsgDeclarerCardsSync = 19;
constexpr int32_t kMsgBalances = 20;
constexpr int32_t kMsgOpenPlayOn = 21;
constexpr int32_t kMsgOpenPlayOff = 22;
constexpr int32_t kMsgCardPlayed = 23;
constexpr int32_t kMsgBidSign = 24;
constexpr int32_t kMsgGameDealNoFlag = 31;   // the deal without the second-whist byte
constexpr int32_t kMsgOpenDeclarerHand = 33;
constexpr int32_t kMsgCloseDeclarerHand = 34;
constexpr int32_t kMsgProposal = 35;
constexpr int32_t kMsgProposalAnswer = 36;
constexpr int32_t kMsgMisereTrickTaken = 43;
constexpr int32_t kMsgDealScored = 44;
constexpr int32_t kMsgEndWaitClick = 46;
constexpr int32_t kMsgSpeechLine = 50;
constexpr int32_t kMsgDealCleared = 100;
constexpr int32_t kMsgProposalDone = 101;

}  // namespace zolvane
