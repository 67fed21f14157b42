// Test doubles for the deal flow: a table, reactions and sound that record
// what they were asked, a scripted AI, a pump that plays scripted events and
// then lets a responder act as the local user, and a network port whose
// remote players answer every question through the pump.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/contract_steps.h"
#include "game/deal_commands.h"
#include "game/fakes.h"
#include "game/net_kinds.h"
#include "game/tricks.h"

namespace zolvane::test {

class RecordingTable : public ITablePort {
 public:
  void SetButtonEnabled(std::string_view b, bool on) override { enabled[std::string(b)] = on; }
  void SetButtonPicture(std::string_view b, std::string_view pic) override { pictures[std::string(b)] = pic; }
  void SetTurnClock(char seat) override { clock.push_back(seat); }
  void FlyBidSign(char seat) override { signs.push_back(seat); }
  void OpenPanel(std::string_view scene) override { panels.emplace_back(scene); }
  void SetBubbleInterval(char seat, uint32_t ms) override { bubbles[seat] = ms; }
  void MoveCardPicture(int x, int y, char, char) override { flights.emplace_back(x, y); }
  void SetIdleTimer(bool on) override { idle.push_back(on); }
  void SetCursor(std::string_view name) override { cursors.emplace_back(name); }
  void ZoomIn() override { ++zooms; }
  int32_t ShowMessageForm(int32_t size, uint32_t buttons, std::string_view text, std::string_view title,
                          bool overCurrent) override {
    forms.emplace_back(std::string(title) + "|" + std::string(text));
    formShapes.push_back({size, buttons, overCurrent});
    return formAnswer;
  }
  struct FormShape {
    int32_t size;
    uint32_t buttons;
    bool overCurrent;
    bool operator==(const FormShape&) const = default;
  };
  std::vector<FormShape> formShapes;
  std::map<std::string, bool> enabled;
  std::map<std::string, std::string> pictures;
  std::vector<char> clock, signs;
  std::vector<std::string> panels, forms, cursors;
  std::vector<bool> idle;
  std::map<char, uint32_t> bubbles;
  std::vector<std::pair<int, int>> flights;
  int32_t formAnswer = 7;
  int zooms = 0;
};

class RecordingReactions : public IReactionPort {
 public:
  void PlayReaction(int32_t s, std::string_view letters, char seat) override {
    reactions.push_back(std::to_string(s) + std::string(letters) + seat);
  }
  void ShowSpeech(std::string_view text, char seat) override {
    speech.push_back(seat + std::string(":") + std::string(text));
  }
  void ShowAndBroadcastSpeech(std::string_view text, char seat) override { ShowSpeech(text, seat); }
  void ShowChatLine(std::string_view text, char seat) override {
    chatLines.push_back(seat + std::string(":") + std::string(text));
    IReactionPort::ShowChatLine(text, seat);
  }
  std::vector<std::string> reactions, speech, chatLines;
};

class RecordingSound : public ISoundPort {
 public:
  void Play(std::string_view n) override { played.emplace_back(n); }
  void Stop(std::string_view n) override { stopped.emplace_back(n); }
  std::vector<std::string> played, stopped;
};

// The first legal card of a hand (the lowest slot).
inline TCard FirstPlayable(const TDealRecord& d, char seat) {
  for (const TCard& c : d.Hands[SeatIndex(seat)])
    if (c.Playable()) return c;
  return TCard{};
}

// Answers by phase: bids from a queue (pass when empty), the talon cards as
// the discard, the auction's contract, a fixed whist answer, and the first
// legal card. Phases listed in fail throw; hook, when set, answers first.
class ScriptedAi : public IAi {
 public:
  void ChooseAction(TDealRecord& d) override {
    calls.push_back({d.Phase, d.Phase == kPhaseDiscard ? d.Declarer : d.Mover, d.MinBidLevel, d.MinBidSuit});
    if (fail.count(d.Phase)) throw AiFailure("scripted failure");
    if (hook && hook(d)) return;
    switch (d.Phase) {
      case kPhaseBidding:
        if (bids.empty()) {
          d.Answer = kBidPass;
        } else {
          d.Answer = bids.front().first;
          d.AnswerSuit = bids.front().second;
          bids.pop_front();
        }
        break;
      case kPhaseDiscard:
        d.EngineCards[0] = d.Hands[SeatIndex(d.Declarer)][10];
        d.EngineCards[1] = d.Hands[SeatIndex(d.Declarer)][11];
        break;
      case kPhaseWhist: d.Answer = whist; break;
      case kPhaseOpenPlay: d.Answer = 2; break;
      case kPhaseTrickPlay: d.EngineCards[0] = FirstPlayable(d, d.Mover); break;
      default: break;
    }
  }
  int32_t ForecastTricks(TDealRecord& d) override {
    d.Answer = forecast;
    return forecast;
  }
  bool IsMisereSafe(TDealRecord&) override { return false; }

  struct Call {
    int32_t phase;
    char seat;
    int32_t minLevel, minSuit;
  };
  std::vector<Call> calls;
  std::deque<std::pair<int32_t, int32_t>> bids;
  std::set<int32_t> fail;
  std::function<bool(TDealRecord&)> hook;
  int32_t whist = kBidWhist;
  int32_t forecast = -1;
};

// Runs scripted events first; with none left, lets the responder act. Time
// moves 10 ms per turn; a wait that never ends fails the test.
class AutoPump : public IEventPump {
 public:
  explicit AutoPump(FakeClock& clock) : clock_(clock) {}
  void PumpOnce() override {
    clock_.now += 10;
    if (++pumps > limit) throw std::runtime_error("wait never ended");
    if (!script.empty()) {
      auto ev = std::move(script.front());
      script.pop_front();
      ev();
      return;
    }
    if (responder) responder();
  }
  std::deque<std::function<void()>> script;
  std::function<void()> responder;
  int pumps = 0;
  int limit = 2000000;

 private:
  FakeClock& clock_;
};

struct Sent {
  int32_t kind;
  char seat;  // '*' for a broadcast
  bool operator==(const Sent&) const = default;
};

// Records every message; remote seats answer the questions put to them
// through the pump, as the network layer's handlers would.
class RemoteNet : public INetPort {
 public:
  RemoteNet(GameContext& ctx, AutoPump& pump) : ctx_(ctx), pump_(pump) {}
  void BroadcastGameMessage(int32_t kind) override { sent.push_back({kind, '*'}); }
  void SendGameMessage(int32_t kind, char seat) override {
    sent.push_back({kind, seat});
    if (!answer) return;
    GameContext& c = ctx_;
    switch (kind) {
      case kMsgAskBid:
        Reply([&c, seat, this] {
          auto b = bids.empty() ? std::pair<int32_t, int32_t>{kBidPass, 0} : bids.front();
          if (!bids.empty()) bids.pop_front();
          accepted.push_back(AcceptRemoteBid(c, seat, b.first, b.second));
        });
        break;
      case kMsgAskClick: Reply([&c, seat] { CompleteClick(c, seat); }); break;
      case kMsgAskDiscard:
        for (int slot : {11, 10})
          Reply([&c, seat, slot, this] {
            accepted.push_back(AcceptRemoteDiscard(c, seat, c.Deal.Hands[SeatIndex(seat)][slot]));
          });
        break;
      case kMsgAskContract:
        Reply(
            [&c, seat, this] { accepted.push_back(AcceptRemoteContract(c, seat, c.Deal.Answer, c.Deal.AnswerSuit)); });
        break;
      case kMsgAskWhist: Reply([&c, seat, this] { accepted.push_back(AcceptRemoteWhist(c, seat, whist, 0)); }); break;
      case kMsgAskOpenPlay: Reply([&c, seat, this] { accepted.push_back(AcceptRemoteOpenPlay(c, seat, true)); }); break;
      case kMsgAskCard:
        Reply([&c, seat, this] { accepted.push_back(AcceptRemoteCard(c, seat, FirstPlayable(c.Deal, c.Deal.Mover))); });
        break;
      case kMsgProposal: Reply([&c, seat, this] { accepted.push_back(AcceptRemoteProposalAnswer(c, seat, 7)); }); break;
      default: break;
    }
  }
  std::vector<int32_t> Kinds(std::set<int32_t> only = {}) const {
    std::vector<int32_t> out;
    for (const Sent& s : sent)
      if (only.empty() || only.count(s.kind)) out.push_back(s.kind);
    return out;
  }
  size_t Count(int32_t kind, char seat) const { return std::count(sent.begin(), sent.end(), Sent{kind, seat}); }

  std::vector<Sent> sent;
  std::vector<bool> accepted;
  std::deque<std::pair<int32_t, int32_t>> bids;
  int32_t whist = kBidWhist;
  bool answer = true;

 private:
  void Reply(std::function<void()> f) { pump_.script.push_back(std::move(f)); }
  GameContext& ctx_;
  AutoPump& pump_;
};

// A fresh table: A and B computers, C the local user, all doubles wired.
struct Table {
  GameContext ctx;
  FakeClock clock;
  AutoPump pump{clock};
  TLcgRandom random{[] { return 12345u; }};
  RecordingTable ui;
  RecordingReactions reactions;
  RecordingSound sound;
  ScriptedAi ai;
  RemoteNet net{ctx, pump};
  // The local user's answers: bid lines for "torg1", whist line, open line.
  std::deque<std::string> localBids;
  std::string localWhist = "vistt vist";
  std::string localOpen = "opent open";

  Table() {
    ctx.Clock = &clock;
    ctx.Pump = &pump;
    ctx.Random = &random;
    ctx.Ai = &ai;
    ctx.Table = &ui;
    ctx.Reactions = &reactions;
    ctx.Sound = &sound;
    ctx.Net = &net;
    ctx.Flags.GameRunning = 1;
    ctx.SceneStack = {"mainscene"};
    pump.responder = [this] { ActAsLocalUser(); };
  }

  bool PanelUp(std::string_view scene) const { return ctx.SceneStack.size() > 1 && ctx.SceneStack[1] == scene; }

  // Does what the local user's clicks would do for whatever waits.
  void ActAsLocalUser() {
    TDealRecord& d = ctx.Deal;
    if (std::find(ctx.SceneStack.begin(), ctx.SceneStack.end(), "pylascene") != ctx.SceneStack.end()) {
      RunDealCommand(ctx, "pylat");
    } else if (ctx.Play.WaitClickMode) {
      CompleteClick(ctx, 'C');
    } else if (PanelUp("torg1scene") && ctx.Waits.BidWait) {
      std::string line = localBids.empty() ? "torg1 pass" : localBids.front();
      if (!localBids.empty()) localBids.pop_front();
      RunDealCommand(ctx, line);
    } else if (PanelUp("endtorgscene")) {
      RunDealCommand(ctx, "endt game");
    } else if (PanelUp("visttorgscene")) {
      RunDealCommand(ctx, localWhist);
    } else if (PanelUp("opentorgscene")) {
      RunDealCommand(ctx, localOpen);
    } else if (ctx.Play.DiscardMode && ctx.Play.ControllableSeat == 'C') {
      DiscardCard(ctx, FirstPlayable(d, 'C'), 'C');
    } else if (ctx.Play.CardChoiceMode) {
      PickCard(ctx, FirstPlayable(d, d.Mover));
    }
  }

  // Puts a fixed hand into a seat's slots 0..n-1 ("7S 0H AD", rank then suit).
  void SetHand(char seat, std::string_view cards) {
    TCard* hand = ctx.Deal.Hands[SeatIndex(seat)];
    for (int i = 0; i < 12; ++i) hand[i] = TCard{};
    int i = 0;
    for (size_t p = 0; p + 1 < cards.size() + 1 && p < cards.size(); p += 3)
      hand[i++] = MakeCard(cards[p], cards[p + 1]);
  }
};

inline int CountLines(const std::vector<std::string>& log, std::string_view prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace zolvane::test
