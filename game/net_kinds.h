// Kinds of the game messages. Every message is a 4-byte little-endian kind
// followed by its payload (game/net_layouts.h); the sender builds each
// payload from the game context in its receiver's view (game/net_sender.h).
#pragma once

#include <cstdint>

namespace zolvane {

constexpr int32_t kMsgGameDeal = 0;       // the deal record in the receiver's view
constexpr int32_t kMsgGameDealQuiet = 1;  // the same, stored without a redraw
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
constexpr int32_t kMsgTextLine = 12;    // a line of text, kept as the chat line
constexpr int32_t kMsgHostHello = 13;   // the receiver learns the host's player id
constexpr int32_t kMsgSeatInfo = 14;    // names, kinds, characters, rules, pool size
constexpr int32_t kMsgReserved15 = 15;  // never sent
constexpr int32_t kMsgStartAck = 16;    // a client has started its game
constexpr int32_t kMsgShowAllOn = 17;   // never sent
constexpr int32_t kMsgShowAllOff = 18;  // never sent
constexpr int32_t kMsgDeclarerCardsSync = 19;
constexpr int32_t kMsgBalances = 20;
constexpr int32_t kMsgOpenPlayOn = 21;
constexpr int32_t kMsgOpenPlayOff = 22;
constexpr int32_t kMsgCardPlayed = 23;
constexpr int32_t kMsgBidSign = 24;
constexpr int32_t kMsgReserved25 = 25;      // never sent
constexpr int32_t kMsgGameAborted = 30;     // a player leaves: the game ends
constexpr int32_t kMsgGameDealNoFlag = 31;  // the deal without the second-whist byte
constexpr int32_t kMsgOpenDeclarerHand = 33;
constexpr int32_t kMsgCloseDeclarerHand = 34;
constexpr int32_t kMsgProposal = 35;
constexpr int32_t kMsgProposalAnswer = 36;
constexpr int32_t kMsgChatMessage = 40;  // a line said at the table
constexpr int32_t kMsgTyping = 41;       // a player opened its chat line
constexpr int32_t kMsgTurnClock = 42;    // the turn clock moved
constexpr int32_t kMsgMisereTrickTaken = 43;
constexpr int32_t kMsgDealScored = 44;
constexpr int32_t kMsgRemoteWaitOn = 45;  // never sent
constexpr int32_t kMsgEndWaitClick = 46;
constexpr int32_t kMsgSpeechLine = 50;        // goes out as kind 40
constexpr int32_t kMsgScoreSheetClosed = 51;  // a client closed the sheet of kind 11
constexpr int32_t kMsgDealCleared = 100;
constexpr int32_t kMsgProposalDone = 101;

}  // namespace zolvane
