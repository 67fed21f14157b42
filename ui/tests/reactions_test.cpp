// The opponents' reactions against a recording screen: phrases chosen by
// situation, letters, seat and character under a scripted generator, the
// bubble timers on a scripted clock, the silence rules, the clip lookup and
// its name rules, the sounds around a clip and the result clip.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "base/cp1251.h"
#include "base/tests/temp_dir.h"
#include "game/fakes.h"
#include "game/net_kinds.h"
#include "game/pool_driver.h"
#include "game/tests/flow_fakes.h"
#include "ui/reactions.h"

namespace zolvane {
namespace {

namespace fs = std::filesystem;

// Answers from a script (0 once it is empty) and notes every range asked.
class ScriptedRandom : public IRandom {
 public:
  void Reseed() override {}
  uint32_t Below(uint32_t n) override {
    asked.push_back(n);
    uint32_t v = 0;
    if (!script.empty()) {
      v = script.front();
      script.pop_front();
    }
    EXPECT_LT(v, n) << "a scripted draw out of range";
    return v;
  }
  std::deque<uint32_t> script;
  std::vector<uint32_t> asked;
};

std::string Name(const media::TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Notes every request in order, as one line each.
class FakeScreen : public IReactionScreen {
 public:
  explicit FakeScreen(FakeClock& clock) : clock_(clock) {}
  void SetBubbleText(char seat, const std::string& text) override {
    bubble[seat == 'A' ? 0 : 1] = text;
    if (!text.empty()) lastShown = seat;
    if (!text.empty()) shown.push_back(seat + (":" + FromCp1251(text)));
    events.push_back(std::string("bubble ") + seat + (text.empty() ? " off" : " on"));
  }
  void Redraw() override {
    ++redraws;
    events.push_back("redraw");
  }
  void SetResultClipMode(bool on, int32_t character) override {
    events.push_back((on ? "result on " : "result off ") + std::to_string(character));
  }
  void PauseMusic() override { events.push_back("pause music"); }
  void ResumeMusic() override { events.push_back("resume music"); }
  void ReleaseSounds() override { events.push_back("release sounds"); }
  void RestoreSounds() override { events.push_back("restore sounds"); }
  TClipOutcome PlayClip(const fs::path& file, const media::TRect& window, int32_t startFrame,
                        const std::function<void(uint32_t)>& pump, const std::function<bool()>& abandoned) override {
    played.push_back(file.parent_path().filename().string() + "/" + file.filename().string());
    playedAt.push_back(clock_.now);
    events.push_back("play " + played.back() + " in " + Name(window) + " from " + std::to_string(startFrame) +
                     (pump ? " pumping" : ""));
    if (abandoned()) return TClipOutcome::Abandoned;
    return outcome;
  }
  void CaptureFace(char seat) override { events.push_back(std::string("capture ") + seat); }

  std::string bubble[2];
  char lastShown = '-';
  // Every text shown, as "seat:text" in UTF-8.
  std::vector<std::string> shown;
  int redraws = 0;
  std::vector<std::string> events;
  std::vector<std::string> played;
  std::vector<uint64_t> playedAt;
  TClipOutcome outcome = TClipOutcome::Played;

 private:
  FakeClock& clock_;
};

// The event of the one clip played.
std::string PlayEvent(const std::vector<std::string>& events) {
  for (const auto& e : events)
    if (e.starts_with("play ")) return e;
  return "";
}

class FakeNet : public INetPort {
 public:
  explicit FakeNet(GameContext& ctx) : ctx_(ctx) {}
  void SendGameMessage(int32_t kind, char) override { sent.push_back({kind, ctx_.Offer.ChatLine, ctx_.Offer.Speaker}); }
  void BroadcastGameMessage(int32_t kind) override { sent.push_back({kind, ctx_.Offer.ChatLine, ctx_.Offer.Speaker}); }
  struct Sent {
    int32_t kind;
    std::string line;
    char speaker;
  };
  std::vector<Sent> sent;

 private:
  GameContext& ctx_;
};

class ReactionsTest : public ::testing::Test {
 protected:
  ReactionsTest() {
    ctx.Clock = &clock;
    ctx.Pump = &pump;
    ctx.Random = &random;
    ctx.Net = &net;
    ctx.SceneStack = {"mainscene"};
    ctx.Flags.GameRunning = 1;
    reactions.SetDataFolder(dir_);
  }
  // An (empty) clip file in a character's folder; the fake screen never
  // opens it.
  void AddClip(int character, const std::string& name) {
    const fs::path folder = dir_ / "video" / std::to_string(character);
    fs::create_directories(folder);
    std::ofstream(folder / name) << "clip";
  }
  void SetVideos(bool on) { ctx.Options.Options[GameOptions::kVideos] = on ? 1 : 0; }
  void SetCharacters(int a, int b) {
    ctx.Seats.SeatCharacter[0] = static_cast<uint8_t>(a);
    ctx.Seats.SeatCharacter[1] = static_cast<uint8_t>(b);
  }

  FakeClock clock;
  ScriptedPump pump{&clock, 10};
  ScriptedRandom random;
  GameContext ctx;
  FakeNet net{ctx};
  FakeScreen screen{clock};
  TReactions reactions{ctx, screen};
  const test::TempDir temp_{"zolvane-reactions"};
  const fs::path dir_ = temp_.Path();
};

// --- The phrase tables -----------------------------------------------------

TEST(PhraseTables, HoldTheShownEntriesWithTheirAlternatives) {
  struct Row {
    int32_t situation;
    char letter;
    int alternatives[5];  // per character; 0: no entry
  };
  const Row rows[] = {
      {6, 'a', {2, 2, 1, 2, 3}},  {6, 'b', {2, 2, 2, 2, 2}},  {6, 'c', {1, 2, 1, 1, 1}},  {8, 'a', {2, 1, 2, 1, 2}},
      {9, 'a', {2, 2, 2, 2, 2}},  {9, 'b', {2, 2, 2, 2, 2}},  {10, 'b', {1, 1, 1, 1, 0}}, {12, 'a', {2, 2, 2, 2, 2}},
      {12, 'b', {2, 2, 2, 2, 2}}, {12, 'c', {1, 1, 1, 1, 1}}, {13, 'a', {1, 2, 2, 1, 2}},
  };
  size_t entries = 0;
  for (const Row& row : rows)
    for (int c = 0; c < 5; ++c) {
      const std::string_view text = PhraseTableText(c, row.situation, row.letter);
      const int alternatives = text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '#'));
      EXPECT_EQ(alternatives, row.alternatives[c]) << row.situation << row.letter << " character " << c;
      entries += text.empty() ? 0 : 1;
    }
  EXPECT_EQ(entries, 54u);
  size_t total = 0;
  for (int c = 0; c < 5; ++c) total += PhraseTableSize(c);
  EXPECT_EQ(total, 54u) << "no entries beyond the shown ones";

  // Situations said only as clips, and characters without a table.
  for (int c = 0; c < 5; ++c) {
    for (char l = 'a'; l <= 'f'; ++l) EXPECT_TRUE(PhraseTableText(c, 4, l).empty());
    for (auto [s, l] : {std::pair{1, 'a'}, {2, 'a'}, {11, 'b'}, {11, 'c'}, {14, 'a'}, {12, 'd'}})
      EXPECT_TRUE(PhraseTableText(c, s, l).empty()) << s << l;
  }
  EXPECT_TRUE(PhraseTableText(5, 12, 'a').empty());
  EXPECT_TRUE(PhraseTableText(-1, 12, 'a').empty());
  EXPECT_EQ(PhraseTableSize(5), 0u);

  // Kept exactly as said, slips included; characters 0 and 1 share 12c.
  EXPECT_EQ(PhraseTableText(1, 12, 'b'), "Мне кажется, или я выигрываю!#Хладнокровие - 50 прцентов успеха!");
  EXPECT_EQ(PhraseTableText(4, 6, 'a'),
            "Хорошо прикупил,- хорошо заложись!#Знал бы прикуп - жил бы в Сочи.#Прощай Сочи - здравствуй Кипр!(");
  EXPECT_EQ(PhraseTableText(0, 12, 'c'), PhraseTableText(1, 12, 'c'));
  EXPECT_TRUE(PhraseTableText(2, 13, 'a').starts_with("Больше часа не думать!#"));
  // Every text fits the code page of the screen's font.
  for (const Row& row : rows)
    for (int c = 0; c < 5; ++c) {
      const std::string_view text = PhraseTableText(c, row.situation, row.letter);
      EXPECT_EQ(FromCp1251(ToCp1251(text)), text);
    }
}

// --- Phrases chosen by situation, letters, seat and character ---------------

TEST_F(ReactionsTest, PhraseChosenBySituationLettersSeatAndCharacter) {
  struct Row {
    int32_t situation;
    const char* letters;
    char seat;
    int characterA, characterB;
    std::vector<uint32_t> draws;
    char saidBy;  // '-': nobody
    const char* text;
    std::vector<uint32_t> asked;  // the ranges of the draws made
  };
  const Row rows[] = {
      {6, "a", '*', 0, 1, {0, 1}, 'A', "Хорошо прикупил - хорошо заложись!", {2, 2}},
      {6, "a", '*', 0, 4, {1, 2}, 'B', "Прощай Сочи - здравствуй Кипр!(", {2, 3}},
      {6, "c", 'A', 2, 1, {}, 'A', "Семь к мизеру ...", {1}},
      {8, "a", 'B', 0, 3, {}, 'B', "На распасах сначала забери свое, а потом забери остальное!", {1}},
      {12, "b", 'A', 1, 0, {1}, 'A', "Хладнокровие - 50 прцентов успеха!", {2}},
      {12, "cb", 'A', 1, 0, {0}, 'A', "Мне кажется, или я выигрываю!", {2}},  // the first letter of a..z
      {9, "B", 'B', 0, 3, {0}, 'B', "Сегодня точно не твой день!", {2}},      // 'B' reads as 'b'
      {8, "A", 'A', 0, 1, {1}, 'A', "Распасы", {2}},                          // 'A' reads as 'a'
      {10, "b", 'A', 3, 4, {}, 'A', "Когда я в ударе со мной шутки плохи!", {1}},
      {10, "b", 'B', 3, 4, {}, '-', "", {}},  // character 4 says nothing
      {13, "a", 'A', 2, 0, {1}, 'A', "Ходи уже, дорогой, карты стынут!", {2}},
      {12, "c", 'B', 3, 1, {}, 'B', "Ой, мизер, мизер, не морозь меня!", {1}},
      {4, "a", 'A', 0, 1, {}, '-', "", {}},    // announcements are clips only
      {2, "a", '*', 0, 1, {0}, '-', "", {2}},  // no text for the greeting
      {12, "C", 'A', 0, 1, {}, '-', "", {}},   // no lower-case letter given
      {12, "a", 'A', 5, 1, {}, '-', "", {}},   // no table for a human picture
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.situation) + row.letters + " " + row.seat);
    screen.bubble[0] = screen.bubble[1] = "";
    random.script.assign(row.draws.begin(), row.draws.end());
    random.asked.clear();
    SetCharacters(row.characterA, row.characterB);
    reactions.PlayReaction(row.situation, row.letters, row.seat);
    const std::string want = ToCp1251(row.text);
    EXPECT_EQ(screen.bubble[0], row.saidBy == 'A' ? want : "");
    EXPECT_EQ(screen.bubble[1], row.saidBy == 'B' ? want : "");
    if (row.saidBy != '-') {
      EXPECT_EQ(reactions.BubbleText(row.saidBy), row.text);
    }
    EXPECT_EQ(random.asked, row.asked);
  }
}

// Over many draws of the program's generator each alternative and each
// opponent comes up about equally often.
TEST_F(ReactionsTest, AlternativesAndOpponentsComeUpEvenly) {
  TLcgRandom lcg([] { return 12345u; });
  lcg.Reseed();
  ctx.Random = &lcg;
  SetCharacters(3, 3);
  int atA = 0, first = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    reactions.PlayReaction(12, "b", '*');
    atA += screen.lastShown == 'A';
    first += reactions.BubbleText(screen.lastShown).starts_with("Осторожно");
  }
  EXPECT_NEAR(atA, n / 2, n / 10);
  EXPECT_NEAR(first, n / 2, n / 10);
}

// --- Bubble timers -------------------------------------------------------

TEST_F(ReactionsTest, BubblesTimeOutOnTheClock) {
  const uint64_t t0 = clock.now;
  reactions.ShowSpeech("Пас", 'A');
  EXPECT_EQ(screen.bubble[0], ToCp1251("Пас"));
  EXPECT_TRUE(reactions.BubbleTimerRunning('A'));
  clock.now = t0 + 2000;
  reactions.ShowSpeech("Вист", 'A');  // replaced; the timer counts from now
  EXPECT_EQ(screen.bubble[0], ToCp1251("Вист"));
  clock.now = t0 + 5999;
  reactions.PollTimers();
  EXPECT_EQ(reactions.BubbleText('A'), "Вист");
  const int redraws = screen.redraws;
  clock.now = t0 + 6000;
  reactions.PollTimers();
  EXPECT_EQ(screen.bubble[0], "");
  EXPECT_FALSE(reactions.BubbleTimerRunning('A'));
  EXPECT_EQ(screen.redraws, redraws + 1);

  // The first-lead bubble stays 100 s; then the timer is back to 4 s.
  const uint64_t t1 = clock.now;
  reactions.SetBubbleInterval('B', 100000);
  reactions.ShowSpeech("Первый ход - мой !", 'B');
  clock.now = t1 + 99999;
  reactions.PollTimers();
  EXPECT_FALSE(screen.bubble[1].empty());
  clock.now = t1 + 100000;
  reactions.PollTimers();
  EXPECT_TRUE(screen.bubble[1].empty());
  EXPECT_EQ(reactions.BubbleInterval('B'), kBubbleMs);

  // A tick while an effect runs does nothing; the bubble goes at the next.
  const uint64_t t2 = clock.now;
  reactions.ShowSpeech("Пас", 'B');
  ctx.Flags.InputBusy = 1;
  clock.now = t2 + 4000;
  reactions.PollTimers();
  ctx.Flags.InputBusy = 0;
  clock.now = t2 + 7999;
  reactions.PollTimers();
  EXPECT_FALSE(screen.bubble[1].empty());
  // In the menu the bubble goes without a redraw.
  ctx.Flags.InGameMenu = 1;
  const int before = screen.redraws;
  clock.now = t2 + 8000;
  reactions.PollTimers();
  EXPECT_TRUE(screen.bubble[1].empty());
  EXPECT_EQ(screen.redraws, before);
}

// A chat line from another machine is the seat's bubble text: a line with
// text shows as speech, an empty one takes the bubble down at once (and
// only the seat's own).
TEST_F(ReactionsTest, AnEmptyChatLineTakesTheSeatsBubbleDown) {
  reactions.ShowChatLine("Привет", 'A');
  reactions.ShowChatLine("Пас", 'B');
  EXPECT_EQ(screen.bubble[0], ToCp1251("Привет"));
  EXPECT_TRUE(reactions.BubbleTimerRunning('A'));
  const int redraws = screen.redraws;
  reactions.ShowChatLine("", 'A');
  EXPECT_EQ(screen.bubble[0], "");
  EXPECT_EQ(reactions.BubbleText('A'), "");
  EXPECT_EQ(screen.bubble[1], ToCp1251("Пас")) << "the other seat's bubble stays";
  EXPECT_EQ(screen.redraws, redraws + 1);
  reactions.ShowChatLine("", 'A');
  EXPECT_EQ(screen.redraws, redraws + 1) << "no bubble, nothing to redraw";
  // The timer still ends the bubble as before.
  clock.now += kBubbleMs;
  reactions.PollTimers();
  EXPECT_FALSE(reactions.BubbleTimerRunning('A'));
  EXPECT_EQ(screen.bubble[0], "");
}

// --- Silence ----------------------------------------------------------------

TEST_F(ReactionsTest, SilentWhileTheSettlementRunsAndReactionsOffInNetworkGames) {
  struct Row {
    const char* what;
    bool settlement, finished, network, menu;
    bool speechShown, reactionShown, redrawn;
  };
  const Row rows[] = {
      {"plain", false, false, false, false, true, true, true},
      {"settlement", true, false, false, false, false, false, false},
      {"pool finished", false, true, false, false, false, false, false},
      {"network game", false, false, true, false, true, false, true},
      {"in-game menu", false, false, false, true, true, false, false},
  };
  SetCharacters(0, 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ctx.Pool.SettlementRunning = row.settlement;
    ctx.Pool.PoolFinished = row.finished;
    ctx.Flags.NetGame = row.network;
    ctx.Flags.IsGameHost = !row.network;
    ctx.Flags.InGameMenu = row.menu;
    screen.bubble[0] = screen.bubble[1] = "";
    screen.redraws = 0;
    reactions.ShowSpeech("Ходи", 'A');
    EXPECT_EQ(!screen.bubble[0].empty(), row.speechShown);
    EXPECT_EQ(screen.redraws > 0, row.redrawn);
    reactions.ShowAndBroadcastSpeech("Ходи", 'B');
    EXPECT_EQ(!screen.bubble[1].empty(), row.speechShown);
    screen.bubble[0] = "";
    random.asked.clear();
    reactions.PlayReaction(12, "a", 'A');
    EXPECT_EQ(!screen.bubble[0].empty(), row.reactionShown);
    if (row.network || row.menu) {
      EXPECT_TRUE(random.asked.empty()) << "no draw at all";
    }
  }
  EXPECT_TRUE(net.sent.empty()) << "a network client sends nothing";
}

TEST_F(ReactionsTest, AHostSendsTheLineToTheRemoteSeats) {
  ctx.Flags.NetGame = 1;
  ctx.Flags.IsGameHost = 1;
  ctx.Offer.Speaker = 'C';
  reactions.ShowAndBroadcastSpeech("В ОТКРЫТУЮ .", 'B');
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].kind, kMsgSpeechLine);
  EXPECT_EQ(net.sent[0].line, "В ОТКРЫТУЮ .");
  EXPECT_EQ(net.sent[0].speaker, 'B');
  EXPECT_EQ(screen.bubble[1], ToCp1251("В ОТКРЫТУЮ ."));
  ctx.Flags.NetGame = 0;  // single play: shown only
  reactions.ShowAndBroadcastSpeech("Предлагаю - все ваши.", 'A');
  EXPECT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(screen.bubble[0], ToCp1251("Предлагаю - все ваши."));
}

// The text to show may be the very state that showing it sets anew: the
// chat line a host broadcasts, or the bubble's own text.
TEST_F(ReactionsTest, ATextThatIsTheReactionsOwnStateIsShownWhole) {
  ctx.Flags.NetGame = 1;
  ctx.Flags.IsGameHost = 1;
  ctx.Offer.ChatLine = "В ЗАКРЫТУЮ .";
  reactions.ShowAndBroadcastSpeech(ctx.Offer.ChatLine, 'B');
  EXPECT_EQ(screen.bubble[1], ToCp1251("В ЗАКРЫТУЮ ."));
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].line, "В ЗАКРЫТУЮ .");
  reactions.ShowSpeech("Первый ход - мой !", 'A');
  reactions.ShowSpeech(reactions.BubbleText('A'), 'A');
  EXPECT_EQ(screen.bubble[0], ToCp1251("Первый ход - мой !"));
}

// A lone whister's choice on a network host, through the pool driver with
// these reactions: the whister's bubble says how it plays.
TEST(ReactionsInADeal, ALoneWhistersChoiceOnANetworkHostShowsInItsBubble) {
  test::Table t;
  FakeScreen screen{t.clock};
  TReactions reactions{t.ctx, screen};
  t.ctx.Reactions = &reactions;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Flags.IsGameHost = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  // A names six spades; B, remote, whists alone and plays open; C passes.
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.ai.bids = {{5, 1}};
  t.localWhist = "vistt pass";
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  ASSERT_EQ(t.net.Count(kMsgAskOpenPlay, 'B'), 1u);
  EXPECT_NE(std::find(screen.shown.begin(), screen.shown.end(), "B:В ОТКРЫТУЮ ."), screen.shown.end())
      << ::testing::PrintToString(screen.shown);
  EXPECT_EQ(t.net.Count(kMsgSpeechLine, '*'), 1u);
}

// --- Clips ------------------------------------------------------------------

TEST_F(ReactionsTest, ClipFilesMatchTheSituationAndTheLetterAfterIt) {
  for (const char* name : {"1-a.avi", "11-b1.avi", "12-a2.avi", "12-A1.avi", "12-b.avi", "12-C1.avi", "12-c.avi", "12-",
                           "2-a.avi", "x12-a.avi"})
    AddClip(0, name);
  fs::create_directories(dir_ / "video" / "0" / "12-a-folder");
  const fs::path folder = dir_ / "video" / "0";
  struct Row {
    int32_t situation;
    const char* letters;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {1, "a", {"1-a.avi"}},   {11, "b", {"11-b1.avi"}}, {12, "aA", {"12-A1.avi", "12-a2.avi"}},
      {12, "c", {"12-c.avi"}}, {12, "C", {"12-C1.avi"}}, {12, "bc", {"12-b.avi", "12-c.avi"}},
      {13, "a", {}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> got;
    for (const auto& p : ListReactionClips(folder, row.situation, row.letters)) got.push_back(p.filename().string());
    EXPECT_EQ(got, row.names) << row.situation << row.letters;
  }
  EXPECT_TRUE(ListReactionClips(dir_ / "video" / "9", 1, "a").empty());
}

TEST_F(ReactionsTest, AClipPlaysForTheSeatWhoseFolderHoldsIt) {
  struct Row {
    const char* what;
    int characterA, characterB;
    uint8_t kindB;
    char seat;
    std::vector<std::pair<int, std::string>> clips;  // character, file
    uint32_t pick;
    std::string played;  // "" nothing
    media::TRect window;
    uint32_t candidates;
  };
  // clang-format off
  const Row rows[] = {
      {"two characters", 0, 1, kSeatComputer, '*', {{0, "12-a1.avi"}, {1, "12-a2.avi"}}, 1, "1/12-a2.avi", kFaceWindowB, 2},
      {"one character", 2, 2, kSeatComputer, '*', {{2, "12-a1.avi"}}, 1, "2/12-a1.avi", kFaceWindowA, 2},
      {"seat B named", 2, 2, kSeatComputer, 'B', {{2, "12-a1.avi"}}, 0, "2/12-a1.avi", kFaceWindowB, 1},
      {"B is no computer", 0, 1, kSeatRemote, '*', {{0, "12-a1.avi"}, {1, "12-a2.avi"}}, 0, "0/12-a1.avi", kFaceWindowA, 1},
      {"folded letter", 3, 1, kSeatComputer, 'A', {{3, "12-A.avi"}}, 0, "3/12-A.avi", kFaceWindowA, 1},
      {"no clip", 4, 1, kSeatComputer, '*', {{4, "13-a.avi"}}, 0, "", {}, 0},
  };
  // clang-format on
  SetVideos(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_ / "video");
    for (const auto& [c, f] : row.clips) AddClip(c, f);
    SetCharacters(row.characterA, row.characterB);
    ctx.Seats.SeatKind[1] = row.kindB;
    screen.events.clear();
    screen.played.clear();
    random.asked.clear();
    random.script = {row.pick, 0};
    reactions.PlayReaction(12, "a", row.seat);
    if (row.played.empty()) {
      EXPECT_TRUE(screen.events.empty()) << "videos on never fall back to phrases";
      EXPECT_TRUE(random.asked.empty());
      continue;
    }
    ASSERT_EQ(screen.played.size(), 1u);
    EXPECT_EQ(screen.played[0], row.played);
    EXPECT_EQ(random.asked, (std::vector<uint32_t>{row.candidates, 100}));
    EXPECT_NE(PlayEvent(screen.events).find(" in " + Name(row.window) + " from -1"), std::string::npos)
        << PlayEvent(screen.events);
    EXPECT_EQ(screen.events.back(), "restore sounds");
  }
}

// The name rules and the chance draw: a clip plays when the draw is at most
// VideoFreq or it is a result clip; character 0's first all-pass deal has a
// clip of its own; the pool-start greeting does not count as the seat's
// last clip.
TEST_F(ReactionsTest, ClipNameRulesAndTheChanceDraw) {
  struct Row {
    const char* what;
    int character;
    std::vector<std::string> files;
    int32_t situation;
    int32_t videoFreq;
    uint32_t draw;
    int32_t allPassDeals;
    std::string played;
    char lastClipSeat;
  };
  const Row rows[] = {
      {"draw at the chance", 1, {"12-a1.avi"}, 12, 30, 30, 1, "1/12-a1.avi", 'A'},
      {"draw above it", 1, {"12-a1.avi"}, 12, 30, 31, 1, "", 'A'},
      {"no chance, draw 0", 1, {"12-a1.avi"}, 12, 0, 0, 1, "1/12-a1.avi", 'A'},
      {"no chance, draw 1", 1, {"12-a1.avi"}, 12, 0, 1, 1, "", 'A'},
      {"result clip", 1, {"14-a0.avi"}, 14, 0, 99, 1, "1/14-a0.avi", 'A'},
      {"greeting", 1, {"2-a1.avi"}, 2, 100, 0, 1, "1/2-a1.avi", '!'},
      {"first all-pass", 0, {"8-a0.avi", "8-a1.avi"}, 8, 100, 0, 0, "0/8-a1.avi", 'A'},
      {"later all-pass", 0, {"8-a0.avi", "8-a1.avi"}, 8, 100, 0, 1, "0/8-a0.avi", 'A'},
      {"first all-pass, no own clip", 0, {"8-a0.avi"}, 8, 100, 0, 0, "", 'A'},
      {"other character", 1, {"8-a0.avi"}, 8, 100, 0, 0, "1/8-a0.avi", 'A'},
  };
  SetVideos(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir_ / "video");
    for (const auto& f : row.files) AddClip(row.character, f);
    SetCharacters(row.character, 4);
    reactions.SetVideoFreq(row.videoFreq);
    reactions.SetLastClipSeat('!');
    ctx.Flow.AllPassDeals = row.allPassDeals;
    screen.played.clear();
    random.script = {0, row.draw};
    reactions.PlayReaction(row.situation, "a", 'A');
    EXPECT_EQ(screen.played.empty() ? "" : screen.played[0], row.played);
    EXPECT_EQ(reactions.LastClipSeat(), row.lastClipSeat);
  }
}

TEST_F(ReactionsTest, SoundsGoBeforeAClipAndComeBackAfterIt) {
  AddClip(0, "9-b1.avi");
  SetVideos(true);
  SetCharacters(0, 1);
  struct Row {
    const char* what;
    bool soundOn;
    TClipOutcome outcome;
    std::vector<std::string> events;
  };
  const std::string play = "play 0/9-b1.avi in " + Name(kFaceWindowA) + " from -1";
  const Row rows[] = {
      {"played", true, TClipOutcome::Played, {"release sounds", play, "capture A", "restore sounds"}},
      {"failed", true, TClipOutcome::Failed, {"release sounds", play, "restore sounds"}},
      {"sound off", false, TClipOutcome::Played, {play, "capture A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ctx.Options.Options[GameOptions::kSound] = row.soundOn;
    screen.outcome = row.outcome;
    screen.events.clear();
    reactions.PlayReaction(9, "b", 'A');
    EXPECT_EQ(screen.events, row.events);
  }
  // The chooser shows the opponent's clip in its portrait's place.
  ctx.SceneStack = {"choosescene"};
  AddClip(1, "1-a.avi");
  screen.events.clear();
  reactions.PlayReaction(1, "a", 'B');
  ASSERT_EQ(screen.played.back(), "1/1-a.avi");
  EXPECT_NE(PlayEvent(screen.events).find(Name(kChooserWindowB)), std::string::npos) << PlayEvent(screen.events);
}

// A clip waits until both bubbles are gone, pumping; a bubble an effect keeps
// past its time holds it no longer, and is cleared first when it is the
// clip's own seat's.
TEST_F(ReactionsTest, AClipWaitsForBothBubbles) {
  AddClip(0, "12-a1.avi");
  SetVideos(true);
  SetCharacters(0, 1);
  const uint64_t t0 = clock.now;
  reactions.ShowSpeech("Пас", 'B');
  reactions.PlayReaction(12, "a", 'A');
  ASSERT_EQ(screen.playedAt.size(), 1u);
  EXPECT_GE(screen.playedAt[0], t0 + kBubbleMs);
  EXPECT_TRUE(screen.bubble[1].empty());
  EXPECT_GT(pump.pumps, 0);

  ctx.Flags.InputBusy = 1;
  const uint64_t t1 = clock.now;
  reactions.ShowSpeech("Пас", 'A');
  screen.events.clear();
  reactions.PlayReaction(12, "a", 'A');
  ASSERT_EQ(screen.playedAt.size(), 2u);
  EXPECT_GE(screen.playedAt[1], t1 + kBubbleMs);
  EXPECT_LT(screen.playedAt[1], t1 + kBubbleMs + 100);
  ASSERT_GE(screen.events.size(), 3u);
  EXPECT_EQ(screen.events[0], "bubble A off");
  EXPECT_EQ(screen.events[1], "redraw");
  ctx.Flags.InputBusy = 0;

  // The game is abandoned while the clip waits: nothing plays.
  reactions.ShowSpeech("Пас", 'B');
  pump.Push([this] { ctx.Flags.GameRunning = 0; });
  screen.events.clear();
  reactions.PlayReaction(12, "a", 'A');
  EXPECT_EQ(screen.playedAt.size(), 2u);
  EXPECT_TRUE(screen.events.empty());
}

// The clip's wait sleeps until the first bubble's time, then the other's.
TEST_F(ReactionsTest, AClipSleepsUntilEachBubblesTime) {
  AddClip(0, "12-a1.avi");
  SetVideos(true);
  SetCharacters(0, 1);
  SleepingPump sleeper(clock);
  ctx.Pump = &sleeper;
  const uint64_t t0 = clock.now;
  reactions.ShowSpeech("Пас", 'B');
  clock.now += 1000;
  reactions.ShowSpeech("Вист", 'A');
  reactions.PlayReaction(12, "a", 'A');
  ASSERT_EQ(screen.playedAt.size(), 1u);
  EXPECT_EQ(screen.playedAt[0], t0 + 1000 + kBubbleMs);
  EXPECT_EQ(sleeper.waits, (std::vector<uint64_t>{kBubbleMs - 1000, 1000}));
  EXPECT_TRUE(screen.bubble[1].empty());
}

// --- The result clip ------------------------------------------------------

TEST_F(ReactionsTest, ResultClipsStartAtTheirCharactersFrameInBigMode) {
  struct Row {
    int character;
    int32_t kind;
    int32_t frame;
  };
  const Row rows[] = {
      {0, 1, 1568}, {0, 2, 3180}, {1, 1, 1392}, {1, 2, 2257}, {2, 1, 1055}, {2, 2, 2061},
      {3, 1, 1051}, {3, 2, 2278}, {4, 1, 891},  {4, 2, 1579}, {2, 3, -1},
  };
  SetVideos(true);
  reactions.SetVideoFreq(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.character) + " kind " + std::to_string(row.kind));
    AddClip(row.character, "14-a0.avi");
    SetCharacters(row.character, (row.character + 1) % 5);
    screen.events.clear();
    random.script = {0, 99};
    // The user's click ends the clip's wait.
    pump.Push([this] {
      EXPECT_TRUE(reactions.ResultClipPlaying());
      EXPECT_EQ(ctx.Waits.WaitCount, 1);
      ctx.Waits.WaitCount = 0;
    });
    reactions.PlayResultClip('A', row.kind);
    const std::string c = std::to_string(row.character);
    // clang-format off
    const std::vector<std::string> want = {
        "result on " + c, "redraw", "pause music", "release sounds",
        "play " + c + "/14-a0.avi in " + Name(kResultClipWindow) + " from " + std::to_string(row.frame) + " pumping",
        "restore sounds", "result off " + c, "resume music", "redraw"};
    // clang-format on
    EXPECT_EQ(screen.events, want);
    EXPECT_EQ(reactions.ResultClipBackground(), row.character);
    EXPECT_FALSE(reactions.ResultClipPlaying());
    EXPECT_EQ(pump.Pending(), 0u);
  }
  // The next reaction starts its clip from the beginning again.
  reactions.PlayReaction(12, "a", 'A');
  EXPECT_EQ(reactions.ClipStartFrame(), -1);

  // Videos off: no result clip at all.
  SetVideos(false);
  screen.events.clear();
  reactions.PlayResultClip('A', 1);
  EXPECT_TRUE(screen.events.empty());
}

TEST_F(ReactionsTest, AnAbandonedResultClipGivesTheSoundsAndTheMusicBack) {
  AddClip(3, "14-a0.avi");
  SetVideos(true);
  SetCharacters(3, 1);
  pump.Push([this] { ctx.Flags.GameRunning = 0; });
  reactions.PlayResultClip('A', 2);
  const std::vector<std::string> tail(screen.events.end() - 4, screen.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"restore sounds", "result off 3", "resume music", "redraw"}));
  EXPECT_FALSE(reactions.ResultClipPlaying());
}

}  // namespace
}  // namespace zolvane
