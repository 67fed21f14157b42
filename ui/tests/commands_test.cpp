// The command lines of the menus, the club and the chooser on the real
// screen and engine data: each line's effect on the scene stack and the
// state, the forms it asks, and lines that must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "game/deal_commands.h"
#include "media/media_log.h"
#include "ui/tests/command_fixture.h"

namespace zolvane {
namespace {

using Stack = std::vector<std::string>;
// These strings must stay above kCommandRows: objects in one source file are initialised from top
// to bottom, and the table copies them into its stacks while it is being built.
const std::string S = "startscene", SM = "startmenuscene", GM = "gamemenuscene", M = "mainscene";

// One command line with the scene stack before and after it. A row that starts and ends on the
// same stack still proves something through its forms, its check or the empty diagnostics.
struct CommandRow {
  const char* name;
  Stack before;
  std::string line;
  Stack after;
  // Taken from the front, one for each form the line brings up. A form that finds the queue empty
  // throws in FormPlayer, and an answer left over fails the row, so the list fixes the exact
  // number of forms.
  std::vector<std::string> answers = {};
  // The game as the row needs it: a pool running, the in-game menu, a
  // network game.
  std::function<void(test::CommandFixture&)> set = nullptr;
  // Runs after the line and the stack comparison, for effects that the stack does not show. The
  // fixture arrives by reference, so the check reads the same game and screen the line worked on.
  std::function<void(test::CommandFixture&)> check = nullptr;
};

// Sets the flags and the kept stack of a pool that was interrupted for its menu. The visible stack
// is not touched: it comes from the row's "before". An empty "saved" stands for a pool that kept
// nothing, where "game 0" falls back to the main scene alone.
void InGameMenu(test::CommandFixture& f, Stack saved) {
  f.game.Flags.GameRunning = 1;
  f.game.Flags.InGameMenu = 1;
  f.game.SavedSceneStack = std::move(saved);
}

class CommandLines : public test::CommandFixture, public ::testing::WithParamInterface<CommandRow> {};
using CommandTest = test::CommandFixture;

// Keeps each reaction as one string of situation, letters and seat, in the order played: situation
// 1, letters "a" and seat 'A' give "1aA". A test can then compare the whole list at once, which
// also catches a reaction too many.
class RecordedReactions : public IReactionPort {
 public:
  void PlayReaction(int32_t situation, std::string_view letters, char seat) override {
    played.push_back(std::to_string(situation) + std::string(letters) + seat);
  }
  std::vector<std::string> played;
};

TEST_P(CommandLines, ChangeTheStackAndTheState) {
  const CommandRow& row = GetParam();
  PutUp(row.before);
  // The hook comes after PutUp, so it works on the row's own stack, and before Run, so that the
  // line already sees its flags and fields.
  if (row.set) row.set(*this);
  player->answers.assign(row.answers.begin(), row.answers.end());
  Run(row.line);
  EXPECT_EQ(game.SceneStack, row.after);
  // The forms are answered by the pump while Run is still waiting for them, so the queue must be
  // used up by the time Run returns.
  EXPECT_TRUE(player->answers.empty()) << "forms expected but not shown";
  if (row.check) row.check(*this);
  EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  // Whatever a form showed, the next one starts in the normal colours.
  EXPECT_EQ(screen->StateForTests().FormTextColor, kBgrBlack);
}

// clang-format off
const CommandRow kCommandRows[] = {
    {"RecordsFromTheStartMenu", {S, SM}, "start 2", {S, "recordscene"}},
    {"RecordsClosedToTheStartMenu", {S, "recordscene"}, "okrec", {S, SM}},
    {"RecordsClosedToTheGameMenu", {S, "recordscene"}, "okrec", {S, GM}, {},
     [](auto& f) { InGameMenu(f, {M}); }},
    {"Settings", {S, SM}, "start 3", {S, "setupscene"}, {}, nullptr,
     [](auto& f) { EXPECT_TRUE(f.screen->StateForTests().SetupShown); }},
    {"SettingsClosed", {S, "setupscene"}, "setupok", {S, SM}, {},
     [](auto& f) { f.screen->StateForTests().SetupShown = true; },
     [](auto& f) { EXPECT_FALSE(f.screen->StateForTests().SetupShown); }},
    {"SettingsClosedDuringAPool", {S, "setupscene"}, "setupok", {S, GM}, {},
     [](auto& f) { InGameMenu(f, {M}); }},
    {"About", {S, SM}, "start 4", {S, SM}, {"ok"}, nullptr,
     [](auto& f) {
       // A failed ASSERT leaves only this lambda, not the whole test, but that is enough to keep
       // the lines below from indexing an empty list.
       ASSERT_EQ(f.player->forms.size(), 1u);
       EXPECT_EQ(f.player->forms[0].Scene, "bigform");
       // The player takes the form's first line as the title and joins the rest as text, so an
       // empty title here means that the form's line list begins with an empty line.
       EXPECT_EQ(f.player->forms[0].Title, "");
       EXPECT_EQ(f.player->forms[0].Text, "О Создателях");
       EXPECT_FALSE(f.screen->StateForTests().AboutShown);
     }},
    {"ExitRefused", {S, SM}, "start 5", {S, SM}, {"no"}, nullptr,
     [](auto& f) {
       ASSERT_EQ(f.player->forms.size(), 1u);
       EXPECT_EQ(f.player->forms[0].Title, "ВЫХОД ИЗ ИГРЫ");
       EXPECT_EQ(f.player->forms[0].Text, "Вы уверены ?");
       EXPECT_EQ(f.player->forms[0].TextColor, 0x0000FAu);  // red
       // The fixture's QuitHook only counts, so leaving the program shows up as a number and the
       // test process goes on.
       EXPECT_EQ(f.quits, 0);
     }},
    {"ExitRefusedByEscape", {S, SM}, "start 5", {S, SM}, {"esc"}, nullptr,
     [](auto& f) { EXPECT_EQ(f.quits, 0); }},
    {"Exit", {S, SM}, "start 5", {S, SM}, {"yes"}, nullptr, [](auto& f) { EXPECT_EQ(f.quits, 1); }},
    {"BackToTheGame", {S, GM}, "game 0", {M, "torg1scene"}, {},
     [](auto& f) { InGameMenu(f, {M, "torg1scene"}); },
     [](auto& f) {
       EXPECT_EQ(f.game.Flags.InGameMenu, 0);
       // Going back uses up the kept stack. If it stayed, a later return from the menu could find
       // the scenes of an earlier moment.
       EXPECT_TRUE(f.game.SavedSceneStack.empty());
     }},
    {"BackToNoGame", {S, SM}, "game 0", {S, SM}},
    {"BackToTheTableWhenNothingWasKept", {S, GM}, "game 0", {M}, {}, [](auto& f) { InGameMenu(f, {}); }},
    {"LeavingRefused", {S, GM}, "game 1", {S, GM}, {"no"}, [](auto& f) { InGameMenu(f, {M}); },
     [](auto& f) {
       EXPECT_EQ(f.player->forms.at(0).Title, "Выход из игры");
       // A closing line break ends the last line, as in a list of lines.
       EXPECT_EQ(f.player->forms.at(0).Text, "Вы действительно\nхотите выйти ?");
       EXPECT_EQ(f.game.Flags.GameRunning, 1);
     }},
    {"Leaving", {S, GM}, "game 1", {S, SM}, {"yes"},
     [](auto& f) {
       // The mover and the discard mode are made non-zero so that the check can tell a reset deal
       // from one that was never touched.
       InGameMenu(f, {M});
       f.game.Deal.Mover = 'C';
       f.game.Play.DiscardMode = 1;
     },
     [](auto& f) {
       EXPECT_EQ(f.game.Flags.GameRunning, 0);
       EXPECT_EQ(f.game.Deal.Mover, 0);
       EXPECT_EQ(f.game.Play.DiscardMode, 0);
       EXPECT_EQ(f.quits, 0);
     }},
    {"LeavingANetworkGame", {S, GM}, "game 1", {S, GM}, {"yes"},
     [](auto& f) {
       // In a network game the same Yes ends the program instead of returning to the start menu.
       // The stack stays as it was because the hook returns here.
       InGameMenu(f, {M});
       f.game.Flags.NetGame = 1;
     },
     [](auto& f) { EXPECT_EQ(f.quits, 1); }},
    {"JoinTheClub", {S, SM}, "start 0", {S, "enterscene"}, {},
     [](auto& f) { f.Type("ivan", "pw"); },
     [](auto& f) {
       // "start 0" and "start 1" both lead to the login scene; this flag is what tells joining
       // from logging in.
       EXPECT_TRUE(f.screen->StateForTests().RegisterMode);
       EXPECT_TRUE(f.screen->StateForTests().TextEntryOn);
       EXPECT_EQ(f.screen->StateForTests().LoginField, 1);
       EXPECT_EQ(f.screen->StateForTests().LoginName, "ivan");  // what was typed stays
       EXPECT_TRUE(f.Enabled("okenter"));
     }},
    {"JoinIgnoredOnANetworkHost", {S, SM}, "start 0", {S, SM}, {}, [](auto& f) { f.game.Flags.NetGame = 1; }},
    {"NewGameWithNoNameRemembered", {S, SM}, "start 1", {S, "enterscene"}, {}, nullptr,
     [](auto& f) {
       EXPECT_FALSE(f.screen->StateForTests().RegisterMode);
       EXPECT_TRUE(f.screen->StateForTests().TextEntryOn);
       EXPECT_EQ(f.screen->StateForTests().LoginName, "");
       // OK is off while the name is empty. With "petr" remembered, the row below finds it on
       // although the password is empty, so the name alone is enough.
       EXPECT_FALSE(f.Enabled("okenter"));
     }},
    {"NewGameWithTheLastName", {S, SM}, "start 1", {S, "enterscene"}, {},
     [](auto& f) {
       // The old password is there to be cleared: the name comes from the settings, and a password
       // typed earlier must not be carried over to it.
       f.settings->WriteString("lastname", "petr");
       f.screen->StateForTests().LoginPassword = "old";
     },
     [](auto& f) {
       EXPECT_EQ(f.screen->StateForTests().LoginName, "petr");
       EXPECT_EQ(f.screen->StateForTests().LoginPassword, "");
       EXPECT_TRUE(f.Enabled("okenter"));
     }},
    {"NewGameOnANetworkClient", {S, SM}, "start 1", {S, SM}, {},
     [](auto& f) { f.game.Flags.NetGame = f.game.Flags.IsNetClient = 1; }},
    {"NewGameOnANetworkHostRunsItsPools", {S, SM}, "start 1", {M}, {},
     [](auto& f) {
       // The hook takes the place of the host's pools and leaves the main scene behind as its
       // mark, so the row's final stack proves that it was called.
       f.game.Flags.NetGame = 1;
       f.commands().HostPoolLoop = [&f] { f.game.SceneStack = {M}; };
     }},
    {"PoolSheetShown", {M}, "pylat", {M, "pylascene"}},
    {"PoolSheetHidden", {M, "pylascene"}, "pylat", {M}},
    {"OfferAnswered", {M, "myscene"}, "my1", {M, "myscene"},
     {},
     [](auto& f) { f.game.Waits.ProposalPending = 1; },
     [](auto& f) {
       EXPECT_EQ(f.game.Waits.ProposalPending, 0);
       // The type is the digit written directly after "my", here 1. With a space between them the
       // line is refused, as the malformed rows show.
       EXPECT_EQ(f.game.Offer.ProposalType, 1);
     }},
    {"FormAnswerYes", {M}, "modal 0", {M}, {}, nullptr, [](auto& f) { EXPECT_EQ(f.game.Waits.ModalAnswer, 6); }},
    {"FormAnswerOkByItsFirstCharacter", {M}, "modal 2nd", {M}, {}, nullptr,
     [](auto& f) { EXPECT_EQ(f.game.Waits.ModalAnswer, 1); }},
    {"LoginErrorAcknowledged", {S, SM}, "logerrok", {S, SM}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, CommandLines, ::testing::ValuesIn(kCommandRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lines that change nothing ---------------------------------------------------

struct Snapshot {
  // A value takes part in the comparison only if it is declared here, filled in Take and compared
  // in operator==, so a new one needs all three places.
  Stack stack;
  TDealRecord deal;
  int32_t modal, offerType, offerPending;
  bool setup, entry, reg;
  int32_t page, field;
  uint8_t running, menu;
  bool operator==(const Snapshot& o) const {
    // The deal is compared as raw bytes, so a change in any of its fields counts without the field
    // being named here.
    return stack == o.stack && std::memcmp(&deal, &o.deal, sizeof deal) == 0 && modal == o.modal &&
           offerType == o.offerType && offerPending == o.offerPending && setup == o.setup && entry == o.entry &&
           reg == o.reg && page == o.page && field == o.field && running == o.running && menu == o.menu;
  }
};

// clang-format off
Snapshot Take(test::CommandFixture& f) {
  const TScreenState& s = f.screen->StateForTests();
  // The values fill Snapshot by position, so their order must follow the declaration. Several
  // neighbours share a type, and the compiler would not notice two of them swapped.
  return {f.game.SceneStack,       f.game.Deal,  f.game.Waits.ModalAnswer,   f.game.Offer.ProposalType,
          f.game.Waits.ProposalPending, s.SetupShown, s.TextEntryOn,          s.RegisterMode,
          s.ChooserPage,          s.LoginField, f.game.Flags.GameRunning,  f.game.Flags.InGameMenu};
}
// clang-format on

class Malformed : public test::CommandFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(Malformed, ChangeNothingAndLeaveOneLogLine) {
  // Non-zero values make a half-obeyed line visible: an offer answered by mistake would clear
  // ProposalPending, and a bid wrongly reset would lose its 7 and 2. They must be set before the
  // snapshot is taken.
  game.Deal.Answer = 7;
  game.Deal.AnswerSuit = 2;
  game.Deal.MinBidLevel = 5;
  game.Deal.MinBidSuit = 1;
  game.Waits.ProposalPending = 1;
  const Snapshot before = Take(*this);
  Run(GetParam());
  EXPECT_TRUE(Take(*this) == before) << GetParam();
  EXPECT_TRUE(player->forms.empty());
  ASSERT_EQ(diagnostics.size(), 1u) << GetParam();
  // The log line has to stay printable ASCII, 0x20 to 0x7E, even for the row whose word is made of
  // bytes above 0x7F.
  for (unsigned char ch : diagnostics[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << diagnostics[0];
}

// The rows cover wrong case, missing or unknown arguments, numbers out of range and words run
// together. Leading blanks are refused too, although the trailing one in "start 2 " is accepted
// further down. "chose ok" is well formed, but here the start menu is up and not the chooser.
INSTANTIATE_TEST_SUITE_P(Rows, Malformed,
                         ::testing::Values("", "hello", "Start 1", "START 1", "start", "start 9", "start 12",
                                           "startt 1", "game", "game 2", "chose up", "chose", "chose ok", "torg1",
                                           "torg1 jump", "torg17", "endt pass", "vistt open", "opent vist", "my",
                                           "my 1", "my7", "myself", "modal", "modal 9", "setupo", "enter ok", "pyla",
                                           "okre", "\xC8\xE3\xF0\xE0 1", "   start 2"));

// ---- Arguments taken as the words take them ----------------------------------------

TEST_F(CommandTest, ArgumentsAreCutAndTrimmedAsEachWordTakesThem) {
  // "game" reads characters 5 and 6 only; "chose" characters 6 to 15;
  // "modal" the first character of the rest; "start" the whole rest.
  PutUp({S, GM});
  InGameMenu(*this, {M});
  // Characters 5 and 6 are "0" and a blank, which trim to "0"; the words after them are never
  // looked at.
  Run("game 0 and more");
  EXPECT_EQ(game.SceneStack, (Stack{M}));
  PutUp({"choosescene"});
  screen->StateForTests().ChooserPage = 1;
  game.Seats.SeatCharacter[0] = 0;
  // The x is character 16, just past the part that is read, so the argument trims to "prev" and
  // the left character goes from 0 to 1.
  Run("chose  prev     x");  // characters 6..15 are "  prev    "
  EXPECT_EQ(game.Seats.SeatCharacter[0], 1);
  Run("modal   1");
  // The answer codes differ from the argument: "modal 1" gives 7, while the rows above get 6 from
  // "modal 0" and 1 from "modal 2nd". Zero is left to mean that no answer has come yet.
  EXPECT_EQ(game.Waits.ModalAnswer, 7);
  EXPECT_TRUE(diagnostics.empty());
  PutUp({S, SM});
  Run("start 2 ");
  EXPECT_EQ(game.SceneStack, (Stack{S, "recordscene"}));
}

TEST_F(CommandTest, BidArrowsNoteThePressAndMoveTheBid) {
  std::vector<std::string> log;
  // The sink writes into the local list through a reference, so it must not be called after this
  // test has returned.
  media::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
  PutUp({M, "torg1scene"});
  game.Deal.Mover = 'C';
  // The bid starts exactly at its minimum, so one "+" makes it index 1 and gives the back arrow
  // somewhere to go.
  game.Deal.MinBidLevel = kBidSix;
  game.Deal.MinBidSuit = kSpades;
  game.Deal.Answer = kBidSix;
  game.Deal.AnswerSuit = kSpades;
  Run("torg1 +");
  media::LogDiscard();
  // Whole lines are compared, in the log's own CP1251 bytes; exactly one means that a press is not
  // noted twice.
  EXPECT_EQ(std::count(log.begin(), log.end(), ToCp1251("Нажата кнопка")), 1);
  EXPECT_EQ(SelectedBidIndex(game.Deal), 1);
  EXPECT_TRUE(Enabled("torg1prev"));
  EXPECT_TRUE(diagnostics.empty());
}

// ---- The opponent chooser ------------------------------------------------------------

struct ChooserRow {
  const char* name;
  bool videos;
  // The page being chosen on, then the characters of the left (a) and right (b) opponents before
  // the line; the "want" fields hold the same three afterwards.
  int page, a, b;
  const char* line;
  int wantPage, wantA, wantB;
  bool stronger, weaker;  // "chprev", "chnext" enabled afterwards
};

class Chooser : public test::CommandFixture, public ::testing::WithParamInterface<ChooserRow> {};

TEST_P(Chooser, MovesTheCharacterAndItsArrows) {
  const ChooserRow& r = GetParam();
  RecordedReactions reactions;
  game.Reactions = &reactions;
  game.Options.Options[GameOptions::kVideos] = r.videos ? 1 : 0;
  PutUp({"choosescene"});
  screen->StateForTests().ChooserPage = r.page;
  game.Seats.SeatCharacter[0] = static_cast<uint8_t>(r.a);
  game.Seats.SeatCharacter[1] = static_cast<uint8_t>(r.b);
  Run(r.line);
  EXPECT_EQ(screen->StateForTests().ChooserPage, r.wantPage);
  EXPECT_EQ(game.Seats.SeatCharacter[0], r.wantA);
  EXPECT_EQ(game.Seats.SeatCharacter[1], r.wantB);
  EXPECT_EQ(Enabled("chprev"), r.stronger);
  EXPECT_EQ(Enabled("chnext"), r.weaker);
  // Every "chose ok" row starts on page 1, where OK only turns to the second opponent, so the
  // chooser stays up. On page 2 it would go on to the pool.
  EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
  // The left opponent greets the player when chosen.
  EXPECT_EQ(reactions.played,
            std::string(r.line) == "chose ok" ? std::vector<std::string>{"1aA"} : std::vector<std::string>{});
  EXPECT_TRUE(diagnostics.empty());
}

// Characters run from 0, the weakest, to 4, the strongest; "prev" goes up and "next" down,
// stopping at the ends. Page 2 opens one above a, so 2 gives 3, and 4 wraps to 0. With videos on,
// the two may not be the same: from b = 1 with a = 2, "prev" skips to 3, and with a = 4 and b = 3
// there is no step up left. Without videos the first case stops at 2.
const ChooserRow kChooserRows[] = {
    {"StrongerOnPageOne", false, 1, 0, 1, "chose prev", 1, 1, 1, true, true},
    {"StrongestStays", false, 1, 4, 1, "chose prev", 1, 4, 1, false, true},
    {"WeakestStays", false, 1, 0, 1, "chose next", 1, 0, 1, true, false},
    {"WeakerOnPageOne", false, 1, 3, 1, "chose next", 1, 2, 1, true, true},
    {"PageTwoStartsAboveA", false, 1, 2, 0, "chose ok", 2, 2, 3, true, true},
    {"PageTwoAfterTheStrongestStartsAtZero", false, 1, 4, 2, "chose ok", 2, 4, 0, true, false},
    {"VideosPageTwoAfterTheStrongest", true, 1, 4, 2, "chose ok", 2, 4, 0, true, false},
    {"VideosSkipOverA", true, 2, 2, 1, "chose prev", 2, 2, 3, true, true},
    {"VideosSkipOverADownwards", true, 2, 2, 3, "chose next", 2, 2, 1, true, true},
    {"VideosNoRoomAboveA", true, 2, 4, 3, "chose prev", 2, 4, 3, false, true},
    {"VideosNoRoomBelowA", true, 2, 0, 1, "chose next", 2, 0, 1, true, false},
    {"WithoutVideosTheSameCharacter", false, 2, 2, 1, "chose prev", 2, 2, 2, true, true},
    {"WithoutVideosDownToA", false, 2, 2, 3, "chose next", 2, 2, 2, true, true},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, Chooser, ::testing::ValuesIn(kChooserRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane
