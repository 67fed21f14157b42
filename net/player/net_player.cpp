// A test player of network games: hosts a game or joins one over the
// session and plays it headless. The local seat is answered by a scripted
// player: the AI library chooses (from the cards this seat can see, the
// hidden ones filled in by guess), now and then a seeded coin chooses
// instead, and every choice goes in through the command lines, card picks
// and clicks that a user's buttons and mouse give.
//
//   net_player host --port 0 --name Host --players 2 --pool 2 --dir D
//   net_player join --port N --name Anna --dir D
//
// Options: --seed N, --options 9 digits (the rule option bytes), --pools N
// (the host's answer to a new pool is yes until N were played), --offers P
// (percent: an early-end offer on a card choice where one may be made),
// --hostile (a client that sends wrong answers before its right ones, and
// gives an illegal bid and an illegal card a deal), --leave-after-cards N
// (the player leaves the game after its N-th card), --frames-per-second N
// (the host's frame budget per client; 0 none).
//
// Lines on stdout: PORT=n, JOINED name, STARTED, CARD deal trick, OFFER,
// LEAVING, NOTICE, DONE code. On exit it writes DIR/result.txt: the sheet, the final scores
// and the balances in its own letters, whether the notice came, how many
// messages the game dropped.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/loader/ai_loader.h"
#include "base/cp1251.h"
#include "game/club_files.h"
#include "game/contract_steps.h"
#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/net_layouts.h"
#include "game/player_record.h"
#include "game/proposals.h"
#include "game/tricks.h"
#include "media/event_pump.h"
#include "net/net_game.h"
#include "net/session.h"

using namespace zolvane;
using namespace zolvane::net;

namespace {

struct TArgs {
  bool host = false;
  uint16_t port = 0;
  std::string name = "Player";
  int players = 2;
  int pool = 2;
  int pools = 1;
  uint32_t seed = 1;
  std::string options = "000000000";
  int offers = 5;
  bool hostile = false;
  int leaveAfterCards = 0;
  double framesPerSecond = THostOptions{}.MaxFramesPerSecond;
  std::string dir = ".";
};

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool OnStack(const GameContext& ctx, std::string_view scene) {
  for (const std::string& s : ctx.SceneStack)
    if (s == scene) return true;
  return false;
}

// The table of a headless player: forms are answered at once by the
// script, buttons are remembered, nothing is drawn.
class TScriptTable : public ITablePort {
 public:
  std::function<int32_t(std::string_view title)> Answer;
  bool NoticeShown = false;
  int32_t ShowMessageForm(int32_t, uint32_t buttons, std::string_view, std::string_view title, bool) override {
    if (buttons == kFormOk) {
      NoticeShown = true;
      Say("NOTICE");
      return kAnswerOk;
    }
    return Answer ? Answer(title) : kAnswerNo;
  }
};

// The scripted player at this machine's seat C.
class TScriptedPlayer : public IEventPump {
 public:
  TScriptedPlayer(GameContext& ctx, IAi* ai, uint32_t seed, int offers)
      : ctx_(ctx), ai_(ai), rng_([seed] { return seed; }), offers_(offers) {
    rng_.Reseed();
  }

  // Called before an answer goes in: a hostile player sends its wrong ones.
  std::function<void(int32_t question)> BeforeAnswer;
  // A hostile player also gives one illegal bid and one illegal card a deal
  // as its answers (a network client only: the host asks again).
  bool Illegal = false;

  void PumpOnce() override {
    qt_.PumpOnce();
    if (offering_) return AnswerOfferDialog();
    if (acting_) return;
    acting_ = true;
    Act();
    acting_ = false;
  }

  uint32_t Below(uint32_t n) { return rng_.Below(n); }

 private:
  bool Panel(std::string_view scene) const { return ctx_.SceneStack.size() > 1 && ctx_.SceneStack[1] == scene; }
  void Run(const std::string& line) { RunDealCommand(ctx_, line); }

  void Act() {
    const TDealRecord& d = ctx_.Deal;
    const PlayState& p = ctx_.Play;
    if (OnStack(ctx_, "myscene")) return AnswerOfferDialog();
    if (OnStack(ctx_, "pylascene")) return Run("pylat");
    // The clock cursor of an offer awaiting its answer: clicks and picks do nothing.
    if (p.BusyCursor) return;
    if (p.WaitClickMode && p.ClickAwaited[2]) {
      if (BeforeAnswer) BeforeAnswer(kMsgAskClick);
      CompleteClick(ctx_, 'C');
      return;
    }
    if (Panel("torg1scene") && ctx_.Waits.BidWait) return Bid();
    if (Panel("endtorgscene") && ctx_.Waits.WaitCount) return Contract();
    if (Panel("visttorgscene") && ctx_.Waits.WaitCount) return Whist();
    if (Panel("opentorgscene") && ctx_.Waits.WaitCount) {
      if (BeforeAnswer) BeforeAnswer(kMsgAskOpenPlay);
      return Run(Below(2) ? "opent open" : "opent close");
    }
    if (p.DiscardMode && ctx_.Waits.WaitCount >= 1 && ctx_.Waits.WaitCount <= 2 && IsSeat(p.ControllableSeat))
      return Discard();
    if (p.CardChoiceMode && ctx_.Waits.WaitCount && IsSeat(d.Mover)) return Card();
  }

  // The deal as this seat may know it: every card it cannot see is put,
  // by guess, into the places that hide one, so the AI gets a whole deal.
  TDealRecord World() {
    TDealRecord w = ctx_.Deal;
    bool seen[32] = {};
    auto mark = [&](const TCard& c) {
      const int r = RankPos(c.Rank), s = SuitCode(c.Suit);
      if (r >= 0 && s >= 1 && s <= 4) seen[(s - 1) * 8 + r] = true;
    };
    auto hidden = [](const TCard& c) { return c.Flags != 0 && c.Rank == 0; };
    for (auto& hand : w.Hands)
      for (const TCard& c : hand) mark(c);
    for (const TCard& c : w.Talon) mark(c);
    for (const TCard& c : w.Discard) mark(c);
    for (const TCard& c : w.TrickCards) mark(c);
    mark(w.TalonLead);
    std::vector<TCard> unseen;
    for (int i = 0; i < 32; ++i)
      if (!seen[i]) unseen.push_back(MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8]));
    for (size_t i = unseen.size(); i > 1; --i) std::swap(unseen[i - 1], unseen[Below(static_cast<uint32_t>(i))]);
    auto fill = [&](TCard& c) {
      if (!hidden(c)) return;
      if (unseen.empty()) {
        c = TCard{};
        return;
      }
      const uint32_t flags = c.Flags;
      c = unseen.back();
      c.Flags = flags;
      unseen.pop_back();
    };
    for (auto& hand : w.Hands)
      for (TCard& c : hand) fill(c);
    for (TCard& c : w.Talon) fill(c);
    for (TCard& c : w.Discard) fill(c);
    w.EngineCards[0] = w.EngineCards[1] = TCard{};
    return w;
  }

  bool AskAi(TDealRecord& w) {
    if (!ai_) return false;
    try {
      ai_->ChooseAction(w);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // Now and then the coin chooses instead of the AI.
  bool Coin() { return Below(100) < 25; }

  void Bid() {
    const TDealRecord& d = ctx_.Deal;
    if (BeforeAnswer) BeforeAnswer(kMsgAskBid);
    TDealRecord w = World();
    w.Phase = kPhaseBidding;
    w.Mover = 'C';
    int32_t a = kBidPass, s = 0;
    if (AskAi(w)) a = w.Answer, s = w.AnswerSuit;
    if (Coin()) {
      const uint32_t r = Below(10);
      a = r < 6 ? kBidPass : r < 9 ? d.MinBidLevel : kBidMisere;
      s = d.MinBidSuit;
    }
    if (Illegal && illegalBidIn_ != d.DealNo && ctx_.Options.Options[GameOptions::kAuctionJumps] == 0 &&
        MinBidIndex(d) < 22) {
      // Ten no trump over a panel that offers no jump.
      illegalBidIn_ = d.DealNo;
      ctx_.Deal.Answer = 9;
      ctx_.Deal.AnswerSuit = kNoTrump;
      return Run("torg1 game");
    }
    const bool misereFree = CountSeatBids(d, kBidMisere) == 0 && GetSeatBid(d, 'C') == kBidNone;
    if (a == kBidMisere && misereFree) return Run("torg1 mizer");
    if (!IsGameBid(a) || GetSeatBid(d, 'C') == kBidMisere) return Run("torg1 pass");
    // The panel starts on the lowest bid; its arrow goes up to the wanted
    // one as far as the panel lets it.
    const int32_t target = BidIndex(a, s);
    for (int i = 0; i < 24 && SelectedBidIndex(d) < target; ++i) {
      const TDealRecord before = d;
      Run("torg1 +");
      if (!BidAllowed(ctx_, 'C', d.Answer, d.AnswerSuit)) {
        ctx_.Deal.Answer = before.Answer;
        ctx_.Deal.AnswerSuit = before.AnswerSuit;
        break;
      }
    }
    Run(BidAllowed(ctx_, 'C', d.Answer, d.AnswerSuit) ? "torg1 game" : "torg1 pass");
  }

  void Contract() {
    const TDealRecord& d = ctx_.Deal;
    if (BeforeAnswer) BeforeAnswer(kMsgAskContract);
    TDealRecord w = World();
    w.Phase = kPhaseContract;
    w.Mover = 'C';
    int32_t target = SelectedBidIndex(d);
    if (AskAi(w) && IsGameBid(w.Answer) && w.AnswerSuit >= kSpades && w.AnswerSuit <= kNoTrump)
      target = BidIndex(w.Answer, w.AnswerSuit);
    for (int i = 0; i < 24 && SelectedBidIndex(d) < target && SelectedBidIndex(d) < 24; ++i) Run("endt +");
    Run("endt game");
  }

  void Whist() {
    if (BeforeAnswer) BeforeAnswer(kMsgAskWhist);
    TDealRecord w = World();
    w.Phase = kPhaseWhist;
    w.Mover = 'C';
    int32_t a = kBidWhist;
    if (AskAi(w)) a = w.Answer;
    if (Coin()) a = kBidWhist + static_cast<int32_t>(Below(3));
    if (a == kBidHalfWhist && !HalfWhistAllowed(ctx_)) a = kBidWhist;
    Run(a == kBidPass ? "vistt pass" : a == kBidHalfWhist ? "vistt vi" : "vistt vist");
  }

  std::vector<TCard> Playable(char seat) const {
    std::vector<TCard> cards;
    if (const int i = SeatIndex(seat); i >= 0)
      for (const TCard& c : ctx_.Deal.Hands[i])
        if (c.Playable()) cards.push_back(c);
    return cards;
  }

  void Discard() {
    const char holder = ctx_.Play.ControllableSeat;
    const std::vector<TCard> cards = Playable(holder);
    if (cards.empty()) return;
    if (ctx_.Waits.WaitCount == 2) {
      if (BeforeAnswer) BeforeAnswer(kMsgAskDiscard);
      TDealRecord w = World();
      w.Phase = kPhaseDiscard;
      w.Declarer = holder;
      pick_[0] = pick_[1] = TCard{};
      if (AskAi(w) && !Coin()) pick_[0] = w.EngineCards[0], pick_[1] = w.EngineCards[1];
    }
    for (const TCard& want : pick_)
      for (const TCard& c : cards)
        if (want.Rank && c.SameCard(want) && DiscardCard(ctx_, c, holder)) return;
    DiscardCard(ctx_, cards[Below(static_cast<uint32_t>(cards.size()))], holder);
  }

  void Card() {
    const TDealRecord& d = ctx_.Deal;
    const char mover = d.Mover;
    const std::vector<TCard> cards = Playable(mover);
    if (cards.empty()) return;
    if (offers_ > 0 && Below(100) < static_cast<uint32_t>(offers_) && CanPropose(ctx_, 'C') && offeredIn_ != d.DealNo) {
      offeredIn_ = d.DealNo;
      offerType_ = static_cast<int>(Below(2));
      offering_ = true;
      const bool made = OfferByKey(ctx_);
      offering_ = false;
      Say(std::string("OFFER ") + (made ? "made" : "none"));
      return;  // the card, if still asked, at the next turn
    }
    if (BeforeAnswer) BeforeAnswer(kMsgAskCard);
    if (Illegal && illegalCardIn_ != d.DealNo) {
      // A card the hand to play does not hold.
      illegalCardIn_ = d.DealNo;
      for (int i = 0; i < 32; ++i) {
        const TCard c = MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], kCardPlayable);
        bool held = false;
        for (const TCard& h : d.Hands[SeatIndex(mover)]) held |= h.Present() && h.SameCard(c);
        if (held) continue;
        ctx_.Play.ChosenCard = c;
        ctx_.Play.CardChoiceMode = 0;
        ctx_.Waits.WaitCount = 0;
        return;
      }
    }
    TDealRecord w = World();
    w.Phase = kPhaseTrickPlay;
    TCard chosen = cards[Below(static_cast<uint32_t>(cards.size()))];
    if (AskAi(w) && !Coin())
      for (const TCard& c : cards)
        if (c.SameCard(w.EngineCards[0])) chosen = c;
    Say("CARD " + std::to_string(d.DealNo) + " " + std::to_string(d.TrickNo));
    PickCard(ctx_, chosen);
    if (AfterCard) AfterCard(chosen);
  }

  void AnswerOfferDialog() {
    if (OnStack(ctx_, "myscene")) Run("my " + std::to_string(offerType_));
  }

 public:
  // Called with the card just picked (a hostile player sends it twice).
  std::function<void(const TCard&)> AfterCard;

 private:
  TQtEventPump qt_;
  GameContext& ctx_;
  IAi* ai_;
  TLcgRandom rng_;
  int offers_;
  bool acting_ = false;
  bool offering_ = false;
  int offerType_ = 0;
  int32_t offeredIn_ = -1;
  int32_t illegalBidIn_ = -1, illegalCardIn_ = -1;
  TCard pick_[2]{};
};

std::string ListText(const T1DArray& list) {
  std::string s;
  for (int32_t v : list) s += " " + std::to_string(v);
  return s;
}

void WriteResult(const TArgs& args, const GameContext& ctx, bool notice, int drops) {
  std::ofstream out(args.dir + "/result.txt");
  out << "name " << args.name << "\n";
  out << "notice " << (notice ? 1 : 0) << "\n";
  out << "full " << int(ctx.Pool.PoolIsFull()) << "\n";
  out << "final";
  for (int32_t v : ctx.Pool.FinalScores) out << " " << v;
  out << "\nmatrix";
  for (const auto& row : ctx.Pool.SettlementMatrix)
    for (int32_t v : row) out << " " << v;
  out << "\n";
  for (int x = 0; x < 3; ++x) {
    const TFullPlayerPulyaRecord& s = ctx.Pool.PoolSheet.Seats[x];
    const char seat = SeatLetter(x);
    out << "list " << seat << " gora" << ListText(s.Gora) << "\n";
    out << "list " << seat << " pulya" << ListText(s.Pulya) << "\n";
    out << "list " << seat << " next" << ListText(s.VistNext) << "\n";
    out << "list " << seat << " prev" << ListText(s.VistPrev) << "\n";
  }
  out << "drops " << drops << "\n";
  for (int x = 0; x < 3; ++x) out << "seatname " << SeatLetter(x) << " " << RecordName(ctx.Pool.SeatRecords[x]) << "\n";
}

bool ParseArgs(int argc, char** argv, TArgs& a) {
  if (argc < 2) return false;
  const std::string mode = argv[1];
  if (mode != "host" && mode != "join") return false;
  a.host = mode == "host";
  for (int i = 2; i < argc; ++i) {
    const std::string k = argv[i];
    if (k == "--hostile") {
      a.hostile = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (k == "--port") a.port = static_cast<uint16_t>(std::stoi(v));
    else if (k == "--name") a.name = v;
    else if (k == "--players") a.players = std::stoi(v);
    else if (k == "--pool") a.pool = std::stoi(v);
    else if (k == "--pools") a.pools = std::stoi(v);
    else if (k == "--seed") a.seed = static_cast<uint32_t>(std::stoul(v));
    else if (k == "--options") a.options = v;
    else if (k == "--offers") a.offers = std::stoi(v);
    else if (k == "--dir") a.dir = v;
    else if (k == "--leave-after-cards") a.leaveAfterCards = std::stoi(v);
    else if (k == "--frames-per-second") a.framesPerSecond = std::stod(v);
    else return false;
  }
  return a.options.size() == 9;
}

std::string Bytes(const ByteWriter& w) { return w.Data(); }

// A hostile client's wrong answers before its right one: an answer to a
// question not asked, a field out of range, an acknowledgement twice.
void SendWrongAnswers(TNetSession& session, int32_t question) {
  auto send = [&](auto&& fill) {
    ByteWriter w;
    fill(w);
    session.SendToHost(Bytes(w));
  };
  // clang-format off
  switch (question) {
    case kMsgAskBid:
      send([](ByteWriter& w) { w.I32(kMsgAskWhist); w.I32(kBidWhist); w.I32(0); });
      send([](ByteWriter& w) { w.I32(kMsgAskBid); w.I32(5); w.I32(9); });
      break;
    case kMsgAskCard:
      send([](ByteWriter& w) { w.I32(kMsgAskContract); w.I32(5); w.I32(1); });
      send([](ByteWriter& w) { w.I32(kMsgAskCard); w.U8('A'); w.U8('X'); w.U8(0); w.U8(0); w.U32(7); });
      break;
    case kMsgAskDiscard:
      send([](ByteWriter& w) { w.I32(kMsgAskDiscard); w.U8('Z'); w.U8('S'); w.U8(0); w.U8(0); w.U32(7); });
      break;
    case kMsgAskWhist:
      send([](ByteWriter& w) { w.I32(kMsgAskWhist); w.I32(7); w.I32(0); });
      break;
    case kMsgAskClick:
      send([](ByteWriter& w) { w.I32(kMsgAskClick); });
      break;
    default: break;
  }
  // clang-format on
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TArgs args;
  if (!ParseArgs(argc, argv, args)) {
    std::fprintf(stderr, "usage: net_player host|join --port N --name NAME [options]\n");
    return 2;
  }
  std::unique_ptr<ai::TAiLibrary> ai;
  try {
    ai = ai::LoadAiLibrary();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "no AI: %s\n", e.what());
  }

  GameContext ctx;
  TScriptTable table;
  TScriptedPlayer player(ctx, ai.get(), args.seed, args.offers);
  TFastClock fastClock;
  TLcgRandom random{[&args] { return args.seed * 2654435761u + 7u; }};
  ctx.Table = &table;
  ctx.Pump = &player;
  ctx.Random = &random;
  ctx.Ai = ai.get();
  if (FastSwitchOn()) ctx.Clock = &fastClock;
  ctx.UserDataDir = args.dir;
  int drops = 0;
  ctx.Diagnostic = [&drops](std::string_view line) {
    if (line.find("not taken") != std::string_view::npos || line.find("dropped") != std::string_view::npos) ++drops;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  };
  LoadPlayerFiles(ctx.Pool, ctx.UserDataDir);
  int pools = 0;
  table.Answer = [&](std::string_view title) -> int32_t {
    if (title == "Новая игра") return ++pools < args.pools ? 6 : 7;
    return player.Below(2) ? 6 : 7;  // an offer
  };

  TNetSession session;
  const TNetGame::TRole role = args.host ? TNetGame::TRole::Host : TNetGame::TRole::Client;
  TNetGame game(ctx, session, role);
  bool quit = false, started = false, closed = false;
  game.CloseRequested = [&quit] { quit = true; };
  std::vector<TNetPlayer> joined;
  const bool trace = std::getenv("ZOLVANE_NET_TRACE") != nullptr;
  session.SetEventHandler([&](const TNetEvent& e) {
    if (trace) {
      int32_t kind = -1;
      if (e.Data.size() >= 4) std::memcpy(&kind, e.Data.data(), 4);
      std::fprintf(stderr, "EVENT %d from %u kind %d (%zu bytes)\n", static_cast<int>(e.Kind), e.Player.Id, kind,
                   e.Data.size());
    }
    if (e.Kind == TNetEventKind::PlayerJoined && e.Player.Id != session.LocalId()) {
      joined.push_back(e.Player);
      Say("JOINED " + e.Player.Name);
    }
    if (e.Kind == TNetEventKind::Closed) closed = true;
    if (!args.host && e.Kind == TNetEventKind::Message && e.Player.Id == session.HostId() && e.Data.size() == 4) {
      ByteReader r(e.Data.data(), e.Data.size());
      if (r.I32() == kMsgLobbyStart) {
        started = true;
        return;
      }
    }
    game.HandleEvent(e);
  });
  if (args.hostile) {
    player.Illegal = !args.host;
    player.BeforeAnswer = [&](int32_t q) { SendWrongAnswers(session, q); };
  }
  int picks = 0;
  player.AfterCard = [&](const TCard& c) {
    if (args.hostile) {
      // The answer twice: this copy goes before the game's own.
      ByteWriter w;
      w.I32(kMsgAskCard);
      WriteCard(w, c);
      session.SendToHost(Bytes(w));
    }
    if (args.leaveAfterCards > 0 && ++picks == args.leaveAfterCards) {
      // The player leaves the game, as the in-game menu's exit does.
      Say("LEAVING");
      game.Leave();
      quit = true;
    }
  };

  QElapsedTimer clock;
  clock.start();
  // Gives up (and leaves) when the game has not ended by then.
  const char* giveUp = std::getenv("ZOLVANE_NET_GIVE_UP_MS");
  const int kGiveUpMs = giveUp ? std::atoi(giveUp) : 240000;
  auto pumpUntil = [&](const std::function<bool()>& done) {
    while (!done()) {
      if (clock.elapsed() > kGiveUpMs) return false;
      player.PumpOnce();
    }
    return true;
  };
  auto finish = [&](int code) {
    WriteResult(args, ctx, table.NoticeShown, drops);
    game.Leave();
    // Let the last frames out before the process ends.
    QElapsedTimer linger;
    linger.start();
    while (linger.elapsed() < 300) player.PumpOnce();
    Say("DONE " + std::to_string(code) + " " + std::to_string(clock.elapsed()) + " ms");
    return code;
  };

  ctx.Flags.GameReady = 1;
  if (args.host) {
    THostOptions options;
    options.Port = args.port;
    options.BindAddress = "127.0.0.1";
    options.MaxFramesPerSecond = args.framesPerSecond;
    std::string error;
    if (!session.Host(options, args.name + "&Company", args.name, &error)) {
      std::fprintf(stderr, "cannot host: %s\n", error.c_str());
      return 3;
    }
    Say("PORT=" + std::to_string(session.Port()));
    if (!pumpUntil([&] { return static_cast<int>(joined.size()) >= args.players; })) return finish(5);
    session.SetLobbyOpen(false);
    // The seats as the set-up dialog would give them.
    SeatTables& seats = ctx.Seats;
    seats.SeatKind[0] = kSeatRemote;
    seats.SeatKind[1] = args.players >= 2 ? kSeatRemote : kSeatComputer;
    seats.SeatKind[2] = kSeatLocal;
    seats.SeatCharacter[0] = kCharacterStandardPicture;
    seats.SeatCharacter[1] = args.players >= 2 ? uint8_t{kCharacterStandardPicture} : uint8_t{3};
    seats.SeatCharacter[2] = kCharacterStandardPicture;
    SetRecordName(ctx.Pool.SeatRecords[0], joined[0].Name);
    if (args.players >= 2) SetRecordName(ctx.Pool.SeatRecords[1], joined[1].Name);
    SetRecordName(ctx.Pool.SeatRecords[2], args.name);
    ctx.LocalNetName = FromCp1251(args.name);
    game.SetSeatPlayer('A', joined[0].Id);
    if (args.players >= 2) game.SetSeatPlayer('B', joined[1].Id);
    game.SetSeatPlayer('C', session.LocalId());
    for (int i = 0; i < 9; ++i) ctx.Options.Options[i] = args.options[i] == '1';
    ctx.Options.Options[GameOptions::kVideos] = 0;
    ctx.Pool.PoolSize = args.pool;
    // The greeting and the seats, as the program block sends them.
    game.Sender().BroadcastGameMessage(kMsgHostHello);
    game.Sender().BroadcastGameMessage(kMsgSeatInfo);
    if (game.StartHost()) {
      Say("STARTED");
      game.PlayPools();
    }
    return finish(0);
  }

  const std::vector<TSessionInfo> sessions = ListSessions("127.0.0.1", args.port, 5000);
  if (sessions.empty()) return 3;
  TJoinOptions join;
  join.Address = "127.0.0.1";
  join.Port = args.port;
  if (!session.Join(join, sessions.front().Name, args.name)) return 3;
  if (!pumpUntil([&] { return started || closed; })) return finish(5);
  if (closed) return finish(4);
  game.StartClient();
  Say("STARTED");
  if (!pumpUntil([&] { return quit; })) return finish(5);
  return finish(0);
}
