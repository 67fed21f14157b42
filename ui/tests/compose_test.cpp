// The composed screen on the game's built data: the table at each step of a
// fixed deal, the pool sheet, a message form and the records, each against
// a golden picture; the layer rules and the pointer's choice.
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "game/contract_steps.h"
#include "game/deal_commands.h"
#include "game/pool_sheet.h"
#include "game/steps.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane {
namespace {

using test::ExpectMatchesGolden;

// Sets up game state by hand, has the screen compose a stack of scenes, then compares the primary
// surface with a golden picture, single pixels or the scene stack. SetUp deals the cards and fixes
// the opponents' characters, and the helpers then move that one deal to the stage a test needs.
// State has to be in place before Show, which composes from it; a later change reaches the picture
// only through another draw or redraw. Helper order matters too, because they overwrite hand slots
// and roles. CursorTest skips the pictures and checks which pointer MakeBack picks.
class ComposeTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Set before GiveCards, so anything drawn for the deal comes from the fixture's own generator.
    // The fixture owns it; the game holds only a pointer.
    game.Random = &random;
    GiveCards(game);
    game.Seats.SeatCharacter[0] = 2;
    game.Seats.SeatCharacter[1] = 3;
  }
  // Writes the bid into the deal and, separately, marks its sign as shown at the seat. The default
  // suit of 0 serves bids that name no suit, such as a pass, a whist or a misère.
  void Bid(char seat, int32_t kind, int32_t suit = 0) {
    game.Deal.Bids[SeatIndex(seat)] = {kind, suit};
    game.Seats.BidSignShown[SeatIndex(seat)] = 1;
  }
  // The talon goes into the declarer's hand, as the talon step leaves it.
  void TakeTalon(char seat) {
    TDealRecord& d = game.Deal;
    const int s = SeatIndex(seat);
    // Slots 10 and 11 follow the ten dealt cards and are overwritten unchecked. MakeCard rebuilds
    // each card from rank and suit alone, so flags the card had in the talon do not come along.
    d.Hands[s][10] = MakeCard(d.Talon[0].Rank, d.Talon[0].Suit);
    d.Hands[s][11] = MakeCard(d.Talon[1].Rank, d.Talon[1].Suit);
    d.Talon[0] = d.Talon[1] = TCard{};
  }
  // Plays a card from a hand onto the trick.
  void Play(char seat, int slot) {
    // A reference into the hand: the trick copy has to be made before the slot is emptied through
    // it. The other cards keep their slot numbers, so later calls can still address them by the
    // dealt positions.
    TCard& c = game.Deal.Hands[SeatIndex(seat)][slot];
    game.Deal.TrickCards[SeatIndex(seat)] = MakeCard(c.Rank, c.Suit);
    c = TCard{};
  }
  void ContractFor(char declarer, int32_t contract, char trump) {
    TDealRecord& d = game.Deal;
    d.Declarer = declarer;
    d.Contract = contract;
    d.Trump = trump;
    // Makes both other seats passers, so a test that wants a whister, an open passer or the misère
    // role must call SetSeatWhist after this helper, or its role is overwritten.
    for (char s : {'A', 'B', 'C'}) SetSeatWhist(d, s, s == declarer ? kRoleDeclarer : kRolePasser);
  }
  // The seed source returns the same number every time, so the random sequence repeats from run to
  // run; a golden picture could not match otherwise.
  TLcgRandom random{[] { return 20261218u; }};
};

TEST_F(ComposeTest, AuctionPanelUp) {
  Bid('A', kBidPass);
  Bid('B', kBidSix, kSpades);
  game.Deal.Mover = 'C';
  game.Deal.Answer = 6;
  game.Deal.AnswerSuit = kSpades;
  game.Play.TurnClockSeat = 'C';
  Show({"mainscene", "torg1scene"});
  // The button takes its picture from the answer held in the deal, so Answer and AnswerSuit are
  // filled in first. Show has already composed the screen, hence the extra redraw.
  screen->SetButtonPicture("torg1game", BidPictureName(SelectedBidIndex(game.Deal)));
  screen->RedrawScreen();
  ExpectMatchesGolden(PrimaryPicture(), "table_auction");
}

TEST_F(ComposeTest, TalonShownToTheDeclarer) {
  Bid('A', kBidPass);
  Bid('B', kBidPass);
  Bid('C', kBidSix + 1, kHearts);
  ContractFor('C', kBidSix + 1, 'H');
  game.Deal.Phase = kPhaseDiscard;
  game.Play.TalonFaceUp = 1;
  // Waiting for a click is also what turns the pointer into the hand checked at the end.
  game.Play.WaitClickMode = 1;
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_talon");
  EXPECT_EQ(screen->Scenes().CursorName, "curHand");
}

TEST_F(ComposeTest, DiscardHalfWay) {
  Bid('C', kBidSix + 1, kHearts);
  ContractFor('C', kBidSix + 1, 'H');
  game.Deal.Phase = kPhaseDiscard;
  TakeTalon('C');
  game.Play.DiscardMode = 1;
  game.Play.ControllableSeat = 'C';
  // Two discards are due and one is made below, which leaves the picture between the two.
  game.Waits.WaitCount = 2;
  for (TCard& c : game.Deal.Hands[2])
    if (c.Present()) c.Flags |= kCardChoosable;
  // A copy, not a reference, since the discard changes the hand the card comes from.
  const TCard first = game.Deal.Hands[2][3];
  ASSERT_TRUE(DiscardCard(game, first, 'C'));
  // Read after the discard, so the hovered card is whatever slot 5 holds at that point.
  game.Play.HoveredCard = game.Deal.Hands[2][5];
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_discard");
}

TEST_F(ComposeTest, TrickPlayWithCardsOnTheTable) {
  for (char s : {'A', 'B'}) Bid(s, kBidPass);
  Bid('C', kBidSix, kNoTrump);
  ContractFor('C', kBidSix, 'N');
  TakeTalon('C');
  // Empties the two slots TakeTalon just filled: the talon is gone from the table and C is back to
  // ten cards.
  game.Deal.Hands[2][10] = game.Deal.Hands[2][11] = TCard{};
  game.Deal.Discard[0] = MakeCard('7', 'S');  // face down at the talon place once the play starts
  game.Deal.Phase = kPhaseTrickPlay;
  // Agrees with the counts below: two tricks for C and one for B make three.
  game.Deal.TrickNo = 3;
  SetSeatTricks(game.Deal, 'C', 2);
  SetSeatTricks(game.Deal, 'B', 1);
  game.Play.TrickLeader = 'A';
  Play('A', 0);
  Play('B', 1);
  game.Deal.Mover = 'C';
  game.Play.HoveredCard = game.Deal.Hands[2][4];
  game.Play.TurnClockSeat = 'C';
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_tricks");
}

TEST_F(ComposeTest, AllPassTalonLead) {
  for (char s : {'A', 'B', 'C'}) Bid(s, kBidPass);
  game.Deal.Contract = kContractAllPass;
  game.Deal.Phase = kPhaseTrickPlay;
  // The card is copied to the lead before its talon slot is cleared, so it lies in one place only
  // and one talon card remains.
  game.Deal.TalonLead = game.Deal.Talon[0];
  game.Deal.Talon[0] = TCard{};
  game.Play.TalonFaceUp = 1;
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_allpass");
}

TEST_F(ComposeTest, MiserePanelAndTheOpenCatchers) {
  Bid('A', kBidMisere);
  Bid('B', kBidPass);
  Bid('C', kBidPass);
  ContractFor('A', kContractMisere, 0);
  // Replaces the plain declarer role that ContractFor has just given A.
  SetSeatWhist(game.Deal, 'A', kRoleMisere);
  TakeTalon('A');
  game.Deal.Hands[0][10] = game.Deal.Hands[0][11] = TCard{};
  game.Deal.Phase = kPhaseTrickPlay;
  game.Play.PastOpeningLead = 1;
  // The declarer's cards: three already gone, the rest live.
  for (const TCard& c : game.Deal.Hands[0])
    if (c.Present()) game.Play.DeclarerCards[(SuitCode(c.Suit) - 1) * 8 + RankPos(c.Rank)] = MakeCard(c.Rank, c.Suit);
  // Runs after the table of the declarer's cards is filled, because it only changes flags on
  // entries that already hold a rank and suit. An entry's index is eight per suit plus the rank
  // position: suit code 2 with rank position 3 gives 8 + 3 = 11.
  for (int slot : {0, 1, 2}) {
    const TCard& c = game.Deal.Hands[0][slot];
    game.Play.DeclarerCards[(SuitCode(c.Suit) - 1) * 8 + RankPos(c.Rank)].Flags = kCardDrawn;
    // Cleared last: c refers to this very slot, and the index above is worked out from its rank
    // and suit.
    game.Deal.Hands[0][slot] = TCard{};
  }
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_misere");
}

TEST_F(ComposeTest, OpenPlayWithTheDeclarersHandShown) {
  Bid('A', kBidSix + 2, kClubs);
  Bid('B', kBidWhist);
  Bid('C', kBidPass);
  ContractFor('A', kBidSix + 2, 'C');
  // B and C leave ContractFor as passers; these two calls turn them into the whister and the open
  // passer.
  SetSeatWhist(game.Deal, 'B', kRoleWhister);
  SetSeatWhist(game.Deal, 'C', kRoleOpenPasser);
  TakeTalon('A');
  game.Deal.Hands[0][10] = game.Deal.Hands[0][11] = TCard{};
  game.Deal.Phase = kPhaseTrickPlay;
  game.Play.OpenPlay = 1;
  game.Play.PastOpeningLead = 1;
  game.Play.DeclarerHandOpen = 1;
  game.Deal.Mover = 'B';
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_open");
}

// The sheet with running totals, the newest values of the last deal in blue.
TEST_F(ComposeTest, PoolSheetWithKnownValues) {
  PoolState& p = game.Pool;
  p.PoolSize = 20;
  p.AddPulya('C', 4, kAppend);
  p.AddPulya('C', 6, kAppend);
  p.AddGora('A', 10);
  p.AddGora('A', 4);
  p.AddVist('B', 'C', 12, kAppend);
  p.AddVist('B', 'A', 8, kAppend);
  p.AddVist('A', 'B', 30, kAppend);
  for (int v = 1; v <= 14; ++v) p.AddPulya('B', v, kAppend);
  // Divides old from new: what was added above loses its changed mark, so only the three values
  // added below count as the last deal's.
  p.ClearChangedFlags();
  p.AddPulya('B', 2, kAppend);
  p.AddGora('C', 6);
  p.AddVist('A', 'C', 16, kAppend);
  Show({"mainscene", "pylascene"});
  ExpectMatchesGolden(PrimaryPicture(), "pool_sheet");
  // The sheet is on the work surface too, over what the table shows.
  EXPECT_EQ(media.WorkSurface->At(400, 300), media.PrimarySurface->At(400, 300));
}

TEST_F(ComposeTest, PoolSheetWithTheSettlement) {
  PoolState& p = game.Pool;
  p.PoolSize = 10;
  p.AddPulya('A', 10, kAppend);
  p.AddPulya('B', 10, kAppend);
  p.AddPulya('C', 10, kAppend);
  p.AddGora('C', 4);
  p.FinalScores[0] = 35;
  p.FinalScores[1] = -35;
  p.FinalScores[2] = 0;
  // Each row adds up to that seat's final score: 0 + 12 + 23 = 35, -12 + 0 - 23 = -35, -23 + 23 +
  // 0 = 0. Entries mirrored across the diagonal have opposite signs, as one seat's gain is
  // another's loss. Keep both properties when changing a number.
  const int32_t m[3][3] = {{0, 12, 23}, {-12, 0, -23}, {-23, 23, 0}};
  // Copies the nine values as one flat run, which relies on both matrices being three by three.
  std::copy(&m[0][0], &m[0][0] + 9, &p.SettlementMatrix[0][0]);
  p.PoolFinished = 1;
  Show({"mainscene", "pylascene"});
  ExpectMatchesGolden(PrimaryPicture(), "pool_settlement");
}

TEST_F(ComposeTest, MessageFormWithTitleAndLines) {
  Show({"mainscene"});
  std::string overlay;
  // The overlay string is filled here and must be handed to EndMessageForm, which uses it to
  // restore the stack.
  ASSERT_TRUE(screen->BeginMessageForm(kFormMiddle, kFormYes | kFormNo,
                                       "Игрок Йорик предлагает:\r\nвсе взятки ваши.\r\nСогласны?", "ПРЕДЛОЖЕНИЕ",
                                       overlay));
  screen->RedrawScreen();
  ExpectMatchesGolden(PrimaryPicture(), "form_middle");
  EXPECT_EQ(screen->StateForTests().FormEscAnswer, kAnswerNo);
  // Two buttons 110 wide with three equal gaps.
  const auto rect = screen->Engine().GetSceneRect("middleform");
  ASSERT_TRUE(rect);
  const TGEBitmap* yes = screen->Engine().FindButtonBitmap("modalbut0");
  const TGEBitmap* no = screen->Engine().FindButtonBitmap("modalbut1");
  ASSERT_TRUE(yes && no);
  // The 220 is both buttons together. A form 400 wide gives (400 - 220) / 3 = 60, placing the
  // buttons 60 and 230 from its left edge. The division drops any remainder, so a spare pixel or
  // two ends up at the right.
  const int gap = (rect->Right - rect->Left - 220) / 3;
  EXPECT_EQ(yes->X, rect->Left + gap);
  EXPECT_EQ(no->X, rect->Left + 2 * gap + 110);
  EXPECT_EQ(yes->Y, rect->Bottom - 76);
  screen->EndMessageForm(overlay);
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene"}));
  // The button object outlives the form but no longer belongs to a scene.
  EXPECT_TRUE(screen->Engine().FindButton("modalbut0")->Scene.empty());
}

TEST_F(ComposeTest, FormOverThePoolSheetPutsTheSheetBack) {
  Show({"mainscene", "pylascene"});
  std::string overlay;
  ASSERT_TRUE(screen->BeginMessageForm(kFormSmall, kFormOk, "text", "title", overlay));
  // The form takes the sheet's place in the stack instead of lying on top of it; ending the form
  // swaps them back.
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene", "smallform"}));
  EXPECT_EQ(screen->StateForTests().FormEscAnswer, kAnswerOk);
  screen->EndMessageForm(overlay);
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene", "pylascene"}));
}

TEST_F(ComposeTest, RecordsScreenStopsAtTheFirstOldEntry) {
  TRecordsTable& t = game.Pool.RecordsTable;
  // Entries 0 to 6 are new and entry 7 is the first old one. The named entry, 2, lies inside the
  // new run, so it is on the picture.
  for (size_t i = 0; i < t.size(); ++i) t[i].NewEntry = i < 7 ? 1 : 0;
  SetRecordNameUtf8(t[2], "Йорик");
  t[2].Score = 321;
  Show({"startscene", "recordscene"});
  ExpectMatchesGolden(PrimaryPicture(), "records");
}

TEST_F(ComposeTest, LoginAndSettingsTexts) {
  screen->StateForTests().TextEntryOn = true;
  screen->StateForTests().LoginField = 1;
  screen->StateForTests().LoginName = "ABCDEFGHIJ";
  screen->StateForTests().LoginPassword = "secret";
  Show({"startscene", "enterscene"});
  ExpectMatchesGolden(PrimaryPicture(), "login");
  screen->StateForTests().SoundVolume = 20;
  screen->StateForTests().MusicVolume = 0;
  Show({"startscene", "setupscene"});
  // Sound at 20: 21 steps, the last at x = 542; music at 0: one step.
  const media::TVDBitmap* level = media.FindPicture("bmp\\buttons\\level");
  ASSERT_TRUE(level && level->Surface);
  // The centre of the level picture serves as the probe colour for one volume step.
  const media::Pixel inside = level->Surface->At(level->Width / 2, level->Height / 2);
  // Steps are 10 pixels apart from x = 342, so volume 20 puts its last one at 342 + 20 * 10 = 542.
  EXPECT_EQ(media.PrimarySurface->At(542 + level->Width / 2, 247 + level->Height / 2), inside);
  EXPECT_EQ(media.PrimarySurface->At(342 + level->Width / 2, 310 + level->Height / 2), inside);
  // Where a second music step would be: volume 0 draws the step at 342 and nothing at 352.
  EXPECT_NE(media.PrimarySurface->At(352 + level->Width / 2, 310 + level->Height / 2), inside);
}

TEST_F(ComposeTest, BubblesAndChat) {
  screen->StateForTests().BubbleTextA = ToCp1251("Ну что ж, посмотрим, что у вас на руках, господа хорошие!");
  // Capitals with marks over them and letters below the line, whole.
  screen->StateForTests().BubbleTextB = ToCp1251("ДАВАЙ. Ёлки, у друга пас!");
  game.Flags.NetGame = 1;
  // A network player with the standard picture: the name under the face.
  game.Seats.SeatCharacter[1] = 5;
  SetRecordNameUtf8(game.Pool.SeatRecords[1], "Йорик Дрыгунов");
  screen->StateForTests().ChatOpen = true;
  screen->StateForTests().ChatInput = ToCp1251("Привет всем");
  Show({"mainscene"});
  ExpectMatchesGolden(PrimaryPicture(), "table_bubbles");
}

// Nothing of the stacked scenes while the big result clip plays.
TEST_F(ComposeTest, ResultClipShowsOnlyItsBackground) {
  game.Options.Options[GameOptions::kVideos] = 1;
  screen->StateForTests().ResultClipPlaying = true;
  screen->StateForTests().ResultClipBackground = 2;
  Show({"mainscene"});
  const media::TVDBitmap* bg = media.FindPicture("bmp\\bg\\endfon2");
  ASSERT_TRUE(bg && bg->Surface);
  // Two opposite corners and the middle must show the bare background.
  for (auto [x, y] : {std::pair{10, 10}, {400, 300}, {790, 590}})
    EXPECT_EQ(media.PrimarySurface->At(x, y), bg->Surface->At(x, y)) << x << "," << y;
}

// A missing scene background ends the composition quietly: the back
// surface keeps what was drawn (nothing), the screen what it showed.
TEST_F(ComposeTest, MissingSceneEndsTheCompositionQuietly) {
  Show({"mainscene"});
  const QImage before = PrimaryPicture();
  // The unknown scene comes first, so the composition stops before it reaches the auction panel.
  Show({"nosuchscene", "torg1scene"});
  EXPECT_EQ(PrimaryPicture(), before);
  EXPECT_EQ(media.BackSurface->At(400, 300), 0);
}

// One case of the pointer choice: the state flags, the scene stack, and the pointer before and
// after composing. Equal before and after means the choice must leave the pointer alone.
struct CursorRow {
  const char* what;
  bool waitClick, menu, remoteWait, busy;
  std::vector<std::string> stack;
  const char* before;
  const char* after;
};

class CursorTest : public test::ScreenFixture, public ::testing::WithParamInterface<CursorRow> {};

TEST_P(CursorTest, ChoiceFollowsTheRules) {
  const CursorRow& r = GetParam();
  game.Play.WaitClickMode = r.waitClick;
  game.Flags.InGameMenu = r.menu;
  game.Play.RemoteWait = r.remoteWait;
  game.Play.BusyCursor = r.busy;
  game.SceneStack = r.stack;
  screen->Scenes().CursorName = r.before;
  // Composing the back surface is enough to make the choice; nothing has to reach the screen.
  screen->MakeBack();
  EXPECT_EQ(screen->Scenes().CursorName, r.after);
}

// Rows with several conditions set fix the precedence: the menu flag keeps the pointer even during
// a click wait, busy beats a click wait, and an open form beats both.
INSTANTIATE_TEST_SUITE_P(
    Rows, CursorTest,
    ::testing::Values(CursorRow{"nothing applies", false, false, false, false, {"mainscene"}, "curHand", "curHand"},
                      CursorRow{"click wait", true, false, false, false, {"mainscene"}, "curArrow", "curHand"},
                      CursorRow{"click wait under the menu", true, true, false, false, {"mainscene"}, "x", "x"},
                      CursorRow{"menus", false, false, false, false, {"startscene"}, "curClock", "curArrow"},
                      CursorRow{"remote wait", false, false, true, false, {"mainscene"}, "curArrow", "curClock"},
                      CursorRow{"busy", true, false, false, true, {"mainscene"}, "curArrow", "curClock"},
                      CursorRow{"form over a click wait",
                                true,
                                false,
                                false,
                                true,
                                {"mainscene", "smallform"},
                                "curHand",
                                "curArrow"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "click wait"
      // becomes "click_wait". Two descriptions must not become the same name. The cast in the loop
      // is there because isalnum is undefined for negative char values.
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

}  // namespace
}  // namespace zolvane

namespace zolvane {
namespace {

// The chat box redrawn by itself shows what a full composition shows: no
// character deleted from the line stays behind, and a redraw of the
// player's hand keeps the box.
TEST_F(ComposeTest, ChatBoxRedrawLeavesNoGhostText) {
  game.Flags.NetGame = 1;
  screen->StateForTests().ChatOpen = true;
  screen->StateForTests().ChatInput = ToCp1251("Длинная строка чата");
  Show({"mainscene"});
  screen->StateForTests().ChatInput = ToCp1251("Дл");
  screen->DrawChatBox();
  screen->DrawHand('C');
  screen->FlushDirtyRects();
  // The chat box area, x 278 to 581 and y 480 to 536. It is taken before the full redraw, which
  // would paint over anything the partial one left behind.
  const QImage incremental = PrimaryPicture().copy(278, 480, 303, 56);
  screen->RedrawScreen();
  const QImage full = PrimaryPicture().copy(278, 480, 303, 56);
  EXPECT_EQ(incremental, full);
}

}  // namespace
}  // namespace zolvane

namespace zolvane {
namespace {

TEST_F(ComposeTest, InGameMenuKeepsTheTableAndClearsTheSettingsOnTheWayBack) {
  game.Flags.GameRunning = 1;
  Show({"mainscene", "pylascene"});
  screen->EnterStartMenu();
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"startscene", "gamemenuscene"}));
  EXPECT_EQ(game.SavedSceneStack, (std::vector<std::string>{"mainscene", "pylascene"}));
  EXPECT_TRUE(game.Flags.InGameMenu);
  screen->EnterStartMenu();  // already up: nothing
  EXPECT_EQ(game.SavedSceneStack.size(), 2u);
  // Stands in for the player opening the settings from the menu, so leaving has to drop a
  // different stack from the one the menu started with.
  game.SceneStack = {"startscene", "setupscene"};
  screen->StateForTests().SetupShown = true;
  screen->LeaveStartMenu();
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene", "pylascene"}));
  EXPECT_TRUE(game.SavedSceneStack.empty());
  EXPECT_FALSE(game.Flags.InGameMenu);
  EXPECT_FALSE(screen->StateForTests().SetupShown);
  // With no game running, the same call must leave the menu flag off.
  game.Flags.GameRunning = 0;
  screen->EnterStartMenu();  // no pool: nothing
  EXPECT_FALSE(game.Flags.InGameMenu);
}

}  // namespace
}  // namespace zolvane
