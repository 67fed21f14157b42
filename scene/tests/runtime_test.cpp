// The scene runtime against a recording host: the picture set of the stack,
// active buttons, the hit test, actions and run-time button changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "scene/scene_runtime.h"

using namespace zolvane;

namespace {

// Plays the program around the runtime and writes down what it is asked. Calls with an effect go
// into one list, so a test can check their order across kinds, while log lines go apart and do not
// disturb exact comparisons.
class RecordingHost : public ISceneHost {
 public:
  void DoCommand(const std::string& line) override { calls.push_back("command " + line); }
  void PlaySound(const std::string& name) override { calls.push_back("sound " + name); }
  void DrawButton(TGEButton& b) override { calls.push_back("draw " + b.Name); }
  void StopCursorTimer() override { calls.push_back("stop timer"); }
  void SyncPictures(const std::vector<std::string>& wanted) override {
    calls.push_back("sync");
    // The latest set replaces the one before, and registered is left alone: a test that wants the
    // registry to follow must copy synced over itself.
    synced = wanted;
  }
  bool IsPictureRegistered(const std::string& name) override {
    return std::any_of(registered.begin(), registered.end(),
                       [&](const std::string& r) { return SameEngineName(r, name); });
  }
  TSceneSettings Settings() override { return settings; }
  void GameEmptyHook() override { calls.push_back("empty hook"); }
  void Log(std::string_view text) override { log.emplace_back(text); }

  std::vector<std::string> calls, synced, registered, log;
  TSceneSettings settings;
};

// Two scenes, buttons with overlapping images, an "interface" button.
class Runtime : public ::testing::Test {
 protected:
  Runtime() : rt(host) {}

  TGEBitmap& Bitmap(const char* name, const char* file, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto& b = rt.Data().Add(std::make_unique<TGEBitmap>());
    b.Name = name;
    b.FileName = file;
    b.X = x;
    b.Y = y;
    b.Width = w;
    b.Height = h;
    return b;
  }
  TGEScene& Scene(const char* name, const char* background) {
    auto& s = rt.Data().Add(std::make_unique<TGEScene>());
    s.Name = name;
    s.Background = background;
    return s;
  }
  TGEButton& Button(const char* name, const char* scene, const char* image, int32_t states = 4) {
    auto& b = rt.Data().Add(std::make_unique<TGEButton>());
    b.Name = name;
    b.Scene = scene;
    b.Image = image;
    b.NState = states;
    return b;
  }

  // The geometry matters to the hit tests. "ok" is 40 / 4 = 10 wide and covers x 100 to 110, y 100
  // to 120; "big" is 80 / 2 = 40 wide and covers x 105 to 145, y 110 to 150. They share x 105 to
  // 110, y 110 to 120, and "big" wins there because it is added later.
  void SetUp() override {
    Bitmap("mainfon", "bmp\\bg\\mainfon", 0, 0, 800, 600);
    Bitmap("pylafon", "bmp\\bg\\pylafon", 100, 50, 600, 500);
    Bitmap("okimg", "bmp\\buttons\\ok", 100, 100, 40, 20);    // 4 states: one frame 10 wide
    Bitmap("bigimg", "bmp\\buttons\\big", 105, 110, 80, 40);  // 2 states: overlaps okimg
    Bitmap("helpimg", "bmp\\buttons\\help", 700, 10, 20, 20);
    Bitmap("cardimg", "BMP\\cards\\7s", 300, 300, 85, 118);
    Scene("mainscene", "MainFon");
    Scene("pylascene", "pylafon");
    Button("ok", "pylascene", "okimg");
    Button("card", "mainscene", "cardimg", 1);
    Button("big", "pylascene", "bigimg", 2);
    Button("help", "interface", "helpimg", 1);
    Button("ghost", "mainscene", "noimage");
  }

  // The host comes before the runtime because members are built in this order and the runtime is
  // given the host in its constructor.
  RecordingHost host;
  TSceneRuntime rt;
};

std::vector<std::string> Tail(const std::vector<std::string>& v, size_t from) {
  return {v.begin() + static_cast<std::ptrdiff_t>(from), v.end()};
}

// ---- The picture set ------------------------------------------------------

TEST_F(Runtime, FixedPictureSetForTheTableWithPhotoSeat) {
  // Seat 0 has a face picture of its own number, face2. Character 6 takes the seat's photo name
  // instead, as it stands.
  host.settings.SeatCharacter[0] = 2;
  host.settings.SeatCharacter[1] = 6;
  host.settings.SeatPhotoName[1] = "photo:ivan";
  const auto w = FixedWantedPictures("mainscene", host.settings);
  // The sum follows the order of the groups: indexes 0 to 1, 2 to 30, 31 to 40, 41 to 43, 44 to
  // 63, 64 to 89 and 90 to 91, 92 pictures in all. The checks below look at the borders of these
  // groups, where a missing or extra name would show.
  ASSERT_EQ(w.size(), 2u + 29 + 10 + 3 + 20 + 26 + 2);
  EXPECT_EQ(w[0], "bmp\\bg\\about");
  EXPECT_EQ(w[1], "bmp\\bg\\chat");
  EXPECT_EQ(w[2], "bmp\\buttons\\g0");
  EXPECT_EQ(w[30], "bmp\\buttons\\g28");
  EXPECT_EQ(w[31], "bmp\\buttons\\1");
  EXPECT_EQ(w[40], "bmp\\buttons\\10");
  EXPECT_EQ(w[41], "bmp\\bg\\mizerfon");
  EXPECT_EQ(w[43], "bmp\\buttons\\clock");
  // Four runs of 6 to 10.
  EXPECT_EQ(w[44], "bmp\\buttons\\gn6");
  // Each run has five names, made of gn, a number from 6 to 10 and an ending: none, 1, r, 1r. So
  // gn61 is 6 with the ending 1, and gn101r at 63 is 10 with the ending 1r.
  EXPECT_EQ(w[49], "bmp\\buttons\\gn61");
  EXPECT_EQ(w[54], "bmp\\buttons\\gn6r");
  EXPECT_EQ(w[59], "bmp\\buttons\\gn61r");
  EXPECT_EQ(w[63], "bmp\\buttons\\gn101r");
  EXPECT_EQ(w[64], "bmp\\bg\\chatleft");
  EXPECT_EQ(w[75], "bmp\\buttons\\g!");
  EXPECT_EQ(w[89], "bmp\\buttons\\gmizer1");
  EXPECT_EQ(Tail(w, 90), (std::vector<std::string>{"bmp\\pic\\face2", "photo:ivan"}));
}

struct FaceCase {
  const char* what;
  const char* base;
  bool videos;
  int32_t a, b;
  bool clip;
  std::vector<std::string> expectedTail;  // what follows the fixed signs
  std::vector<std::string> expectedHead;  // what starts the set
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

// The set ends with the pictures of the two seats, and their names follow from the settings. At
// the table a seat gives face plus the character, with _face when videos are on. In the chooser it
// gives player or _player, and then infoface with the seat and the character: seat 1 with
// character 4 gives infoface14, with a final e when videos are on.
TEST_P(Faces, FollowVideosBaseSceneAndCharacters) {
  const FaceCase& c = GetParam();
  TSceneSettings s;
  s.VideosOn = c.videos;
  s.SeatCharacter[0] = c.a;
  s.SeatCharacter[1] = c.b;
  // Both photo names and the clip background are set in every case, so the expected lists show
  // when they are used: the photo for characters 6 and 8, the background when the clip plays.
  s.SeatPhotoName[0] = "photoA";
  s.SeatPhotoName[1] = "photoB";
  s.ResultClipPlaying = c.clip;
  s.ResultClipBackground = 3;
  const auto w = FixedWantedPictures(c.base, s);
  const auto signs = std::find(w.begin(), w.end(), "bmp\\buttons\\gmizer1");
  ASSERT_NE(signs, w.end());
  EXPECT_EQ(std::vector<std::string>(signs + 1, w.end()), c.expectedTail) << c.what;
  EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + c.expectedHead.size()), c.expectedHead) << c.what;
}

// "ChooseScene" differs from the chooser's name in its capitals and so gets the table's pictures:
// the base scene is compared letter for letter, unlike picture names.
INSTANTIATE_TEST_SUITE_P(
    Runtime, Faces,
    // clang-format off
    ::testing::Values(
        FaceCase{"videos off, table, face 7 and photo", "mainscene", false, 7, 6, false,
                 {"bmp\\pic\\face7", "photoB"}, {"bmp\\bg\\about", "bmp\\bg\\chat", "bmp\\buttons\\g0"}},
        FaceCase{"videos off, table, free seat takes the name", "mainscene", false, 8, 0, false,
                 {"photoA", "bmp\\pic\\face0"}, {"bmp\\bg\\about"}},
        FaceCase{"videos on, table", "mainscene", true, 1, 4, false, {"bmp\\pic\\_face1", "bmp\\pic\\_face4"},
                 {"bmp\\bg\\about"}},
        FaceCase{"videos on, chooser", "choosescene", true, 1, 4, false,
                 {"bmp\\pic\\_player1", "bmp\\pic\\_player4", "bmp\\pic\\infoface01e", "bmp\\pic\\infoface14e"},
                 {"bmp\\bg\\about", "bmp\\bg\\chat", "bmp\\bg\\choosefon0", "bmp\\bg\\choosefon1",
                  "bmp\\buttons\\g0"}},
        FaceCase{"videos off, chooser", "choosescene", false, 0, 2, false,
                 {"bmp\\pic\\player0", "bmp\\pic\\player2", "bmp\\pic\\infoface00", "bmp\\pic\\infoface12"},
                 {"bmp\\bg\\about", "bmp\\bg\\chat", "bmp\\bg\\choosefon0"}},
        FaceCase{"result clip", "mainscene", false, 0, 1, true, {"bmp\\pic\\face0", "bmp\\pic\\face1"},
                 {"bmp\\bg\\about", "bmp\\bg\\endfon3", "bmp\\bg\\chat"}},
        FaceCase{"base compared exactly", "ChooseScene", false, 0, 1, false, {"bmp\\pic\\face0", "bmp\\pic\\face1"},
                 {"bmp\\bg\\about", "bmp\\bg\\chat", "bmp\\buttons\\g0"}}),
    // clang-format on
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Runtime, StackAddsBackgroundsAndButtonImagesBottomFirst) {
  rt.SceneStack = {"mainscene", "pylascene"};
  rt.LoadScenePictures();
  const size_t fixed = FixedWantedPictures("mainscene", host.settings).size();
  // Each scene gives its background first and then the pictures of its buttons in list order.
  // "ghost" adds none, since its image names no bitmap, and "help" adds none because "interface"
  // is not in the stack.
  EXPECT_EQ(Tail(host.synced, fixed),
            (std::vector<std::string>{"bmp\\bg\\mainfon", "BMP\\cards\\7s", "bmp\\bg\\pylafon", "bmp\\buttons\\ok",
                                      "bmp\\buttons\\big"}));
  std::vector<std::string> active;
  for (const auto& [name, button] : rt.ActiveButtons) {
    active.push_back(name);
    EXPECT_EQ(button->Name, name);
  }
  // "interface" is never stacked, so its button is not active.
  EXPECT_EQ(active, (std::vector<std::string>{"card", "ghost", "ok", "big"}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop timer", "sync"}));
}

TEST_F(Runtime, PicturesAreWantedOnceIgnoringCaseAndScenesMatchExactly) {
  // The file name differs from that of "mainfon" in case alone, so the two bitmaps must ask for
  // one picture.
  Bitmap("dup", "BMP\\BG\\MAINFON", 0, 0, 1, 1);
  Button("dupbutton", "mainscene", "dup");
  // Scene names of buttons are matched letter for letter against the stack: this button is left
  // out, and with it the picture of "bigimg", which no other button of the scene uses.
  Button("wrongcase", "MainScene", "bigimg");
  rt.SceneStack = {"mainscene"};
  rt.LoadScenePictures();
  EXPECT_EQ(std::count_if(host.synced.begin(), host.synced.end(),
                          [](const std::string& s) { return s == "BMP\\BG\\MAINFON" || s == "bmp\\bg\\mainfon"; }),
            1);
  EXPECT_EQ(std::count(host.synced.begin(), host.synced.end(), "bmp\\buttons\\big"), 0);
  EXPECT_EQ(rt.ActiveButtons.size(), 3u);  // card, ghost, dupbutton
}

// After every change of the stack or of a button's picture the registry
// holds exactly the fixed set plus what the stacked scenes name.
TEST_F(Runtime, RegistryFollowsEveryChange) {
  // The steps run on one runtime and build on each other, so their order counts. The picture given
  // to "big" is stored in its bitmap and is still there in the last step, after the overlay was
  // gone for a while.
  struct Step {
    const char* what;
    std::function<void(TSceneRuntime&)> change;
    std::vector<std::string> scenePictures;  // after the fixed set, in order
    bool synced;                             // the change rebuilt the set
  };
  // Changing SceneStack alone loads nothing, so the change also calls LoadScenePictures. The inner
  // function keeps its own copy of the names, since it runs after this one has returned.
  auto stack = [](std::vector<std::string> s) {
    return [s](TSceneRuntime& rt) {
      rt.SceneStack = s;
      rt.LoadScenePictures();
    };
  };
  const Step steps[] = {
      {"base scene", stack({"mainscene"}), {"bmp\\bg\\mainfon", "BMP\\cards\\7s"}, true},
      {"overlay pushed",
       stack({"mainscene", "pylascene"}),
       {"bmp\\bg\\mainfon", "BMP\\cards\\7s", "bmp\\bg\\pylafon", "bmp\\buttons\\ok", "bmp\\buttons\\big"},
       true},
      {"button takes a new picture",
       [](TSceneRuntime& rt) { rt.SetButtonPicture("big", "bmp\\buttons\\big2"); },
       {"bmp\\bg\\mainfon", "BMP\\cards\\7s", "bmp\\bg\\pylafon", "bmp\\buttons\\ok", "bmp\\buttons\\big2"},
       true},
      {"button takes a registered picture",
       [](TSceneRuntime& rt) { rt.SetButtonPicture("ok", "BMP\\BG\\PYLAFON"); },
       // nothing loads or frees: the old picture of "ok" stays until the next change
       {"bmp\\bg\\mainfon", "BMP\\cards\\7s", "bmp\\bg\\pylafon", "bmp\\buttons\\ok", "bmp\\buttons\\big2"},
       false},
      {"overlay popped", stack({"mainscene"}), {"bmp\\bg\\mainfon", "BMP\\cards\\7s"}, true},
      {"other base", stack({"pylascene"}), {"bmp\\bg\\pylafon", "bmp\\buttons\\big2"}, true},
  };
  // The registry keeps exactly what it was last asked for.
  const size_t fixed = FixedWantedPictures("mainscene", host.settings).size();
  for (const Step& s : steps) {
    host.calls.clear();
    s.change(rt);
    const bool synced = std::find(host.calls.begin(), host.calls.end(), "sync") != host.calls.end();
    EXPECT_EQ(synced, s.synced) << s.what;
    // Without a sync the registry keeps its old content. That is what the step with the registered
    // picture relies on: "ok" leaves bmp\buttons\ok behind until the next rebuild.
    if (synced) host.registered = host.synced;
    EXPECT_EQ(Tail(host.registered, fixed), s.scenePictures) << s.what;
  }
}

TEST_F(Runtime, CursorTimerStopsUnlessTheLoginSceneIsTheOverlay) {
  Scene("enterscene", "mainfon");
  // The timer keeps running when "enterscene" is on top of another scene. As the base, or with a
  // scene above it, it does not count and the timer stops.
  const std::vector<std::vector<std::string>> stopping = {
      {"mainscene"}, {"mainscene", "pylascene"}, {"enterscene"}, {"mainscene", "enterscene", "pylascene"}};
  for (const auto& stack : stopping) {
    host.calls.clear();
    rt.SceneStack = stack;
    rt.LoadScenePictures();
    EXPECT_EQ(host.calls.front(), "stop timer") << stack.size();
  }
  host.calls.clear();
  rt.SceneStack = {"startscene", "enterscene"};
  rt.LoadScenePictures();
  EXPECT_EQ(host.calls, std::vector<std::string>{"sync"});
}

TEST_F(Runtime, EmptyStackChangesNothing) {
  EXPECT_EQ(rt.TopSceneName(), "");
  // A leftover entry shows that the list is not even cleared: with no scene the load returns
  // before touching anything.
  rt.ActiveButtons.emplace_back("x", nullptr);
  rt.LoadScenePictures();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(rt.ActiveButtons.size(), 1u);
}

TEST_F(Runtime, SceneWithoutBackgroundBitmapShowsWithoutIt) {
  Scene("broken", "nosuchbitmap");
  Button("b1", "broken", "okimg");
  rt.SceneStack = {"mainscene", "broken"};
  EXPECT_NO_THROW(rt.LoadScenePictures());
  EXPECT_EQ(host.calls.back(), "sync");
  EXPECT_EQ(host.synced.back(), "bmp\\buttons\\ok");
  EXPECT_EQ(rt.ActiveButtons.back().first, "b1");
  EXPECT_FALSE(host.log.empty());
}

TEST_F(Runtime, ChooserArrowsMoveWithThePage) {
  Scene("choosescene", "mainfon");
  rt.SceneStack = {"choosescene"};
  EXPECT_NO_THROW(rt.LoadScenePictures());  // no arrows in the data: nothing to place
  auto& next = Bitmap("chnext", "bmp\\x\\next", 1, 1, 10, 10);
  auto& prev = Bitmap("chprev", "bmp\\x\\prev", 2, 2, 10, 10);
  struct Row {
    // Page 1 puts both arrows at x 433, pages 2 and 3 at 299, while y stays 167 and 127. The
    // bitmaps themselves are moved, so the arrows keep their place when another scene is loaded.
    int32_t page;
    TPoint next, prev;
  } rows[] = {{1, {433, 167}, {433, 127}}, {2, {299, 167}, {299, 127}}, {3, {299, 167}, {299, 127}}};
  for (const Row& r : rows) {
    host.settings.ChooserPage = r.page;
    rt.SceneStack = {"choosescene"};
    rt.LoadScenePictures();
    EXPECT_EQ((TPoint{next.X, next.Y}), r.next) << r.page;
    EXPECT_EQ((TPoint{prev.X, prev.Y}), r.prev) << r.page;
  }
  // Not the chooser: the arrows stay.
  next.X = 5;
  host.settings.ChooserPage = 1;
  rt.SceneStack = {"mainscene"};
  rt.LoadScenePictures();
  EXPECT_EQ(next.X, 5);
}

// ---- Hit test -------------------------------------------------------------

TGEThing& AddThing(TSceneRuntime& rt, const char* name, const char* start, const char* end, const char* image,
                   bool inStart) {
  auto& t = rt.Data().Add(std::make_unique<TGEThing>());
  t.Name = name;
  t.StartScene = start;
  t.EndScene = end;
  // The image goes into the field that fits the present state: the small one in the start scene,
  // the large one in the end scene. The other stays empty, so a hit proves that the right one was
  // used.
  t.SmallImage = inStart ? image : "";
  t.LargeImage = inStart ? "" : image;
  t.InStart = inStart;
  return t;
}

struct HitCase {
  const char* what;
  const char* top;
  int32_t x, y;
  std::string expected;  // "b:" button or "t:" thing name; "" for none
  std::function<void(TSceneRuntime&)> change = {};
};

// The parameter comes in through WithParamInterface because Runtime is already a test;
// TestWithParam would bring in a second Test base.
class Hits : public Runtime, public ::testing::WithParamInterface<HitCase> {};

// Buttons are gone through before things, and a later hit replaces an earlier one. Edges count as
// inside, so a frame 10 wide at 100 takes x 100 to 110, eleven pixels. The "interface" buttons are
// tested along with the top scene, but not under "menu" or "speak".
TEST_P(Hits, FindsTheLastEnabledObjectUnderThePoint) {
  const HitCase& c = GetParam();
  if (c.change) c.change(rt);
  // "mainscene" is the base in every case and the tested scene lies on top, unless they are the
  // same. "menu" and "speak" are not in the data: for the hit test the name is enough.
  rt.SceneStack = {"mainscene"};
  if (std::string_view(c.top) != "mainscene") rt.SceneStack.push_back(c.top);
  const TObjectHit hit = rt.ObjectAtPoint(c.x, c.y);
  ASSERT_FALSE(hit.Button && hit.Thing);
  const std::string got = hit.Button ? "b:" + hit.Button->Name : hit.Thing ? "t:" + hit.Thing->Name : "";
  EXPECT_EQ(got, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, Hits,
    ::testing::Values(HitCase{"left top corner", "pylascene", 100, 100, "b:ok"},
                      HitCase{"right edge of one frame is inside", "pylascene", 110, 100, "b:ok"},
                      HitCase{"one past the frame", "pylascene", 111, 100, ""},
                      HitCase{"bottom edge is inside", "pylascene", 100, 120, "b:ok"},
                      HitCase{"one below", "pylascene", 100, 121, ""},
                      HitCase{"later overlapping button wins", "pylascene", 107, 115, "b:big"},
                      HitCase{"disabled button is passed over", "pylascene", 107, 115, "b:ok",
                              [](TSceneRuntime& rt) { rt.Data().FindButton("big")->Enabled = false; }},
                      HitCase{"button of another scene", "mainscene", 100, 100, ""},
                      HitCase{"interface button over an overlay", "pylascene", 705, 15, "b:help"},
                      HitCase{"interface button over the base", "mainscene", 720, 30, "b:help"},
                      HitCase{"no interface under the menu", "menu", 705, 15, ""},
                      HitCase{"no interface under speech", "speak", 705, 15, ""},
                      HitCase{"one-state card spans its width", "mainscene", 385, 300, "b:card"},
                      HitCase{"zero states count as one", "mainscene", 385, 300, "b:card",
                              [](TSceneRuntime& rt) { rt.Data().FindButton("card")->NState = 0; }},
                      HitCase{"negative states count as one", "mainscene", 385, 418, "b:card",
                              [](TSceneRuntime& rt) { rt.Data().FindButton("card")->NState = -3; }},
                      HitCase{"thing after a button replaces it", "pylascene", 107, 115, "t:cup",
                              [](TSceneRuntime& rt) { AddThing(rt, "cup", "pylascene", "", "bigimg", true); }},
                      HitCase{"pistolet cancels a button hit", "pylascene", 100, 100, "",
                              [](TSceneRuntime& rt) { AddThing(rt, "pistolet", "pylascene", "", "okimg", true); }},
                      HitCase{"pistolet counts in its act", "pylascene", 100, 100, "t:pistolet",
                              [](TSceneRuntime& rt) {
                                // Outside its act this thing does more than miss: it wipes the hit
                                // on "ok" found before it. In act27 it is an ordinary thing and is
                                // hit itself.
                                AddThing(rt, "pistolet", "pylascene", "", "okimg", true);
                                rt.CurrentAct = "act27";
                              }},
                      HitCase{"chicken cancels outside its acts", "pylascene", 100, 100, "",
                              [](TSceneRuntime& rt) { AddThing(rt, "chicken", "pylascene", "", "okimg", true); }},
                      HitCase{"a later thing after pistolet still hits", "pylascene", 100, 100, "t:ball",
                              [](TSceneRuntime& rt) {
                                // Order matters: the wiped hit does not end the search, so "ball",
                                // added later and lying at its end scene, is still found.
                                AddThing(rt, "pistolet", "pylascene", "", "okimg", true);
                                AddThing(rt, "ball", "", "pylascene", "okimg", false);
                              }},
                      HitCase{"thing out of its start scene is not hit there", "pylascene", 100, 100, "b:ok",
                              [](TSceneRuntime& rt) {
                                // With InStart off the thing belongs to its end scene, which is
                                // empty here, so the button below it stays the hit.
                                AddThing(rt, "cup", "pylascene", "", "okimg", true).InStart = false;
                              }},
                      HitCase{"thing image missing", "pylascene", 100, 100, "b:ok",
                              [](TSceneRuntime& rt) { AddThing(rt, "cup", "pylascene", "", "noimage", true); }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Actions --------------------------------------------------------------

TEST_F(Runtime, RunActionPlaysTheSoundThenRunsTheCommand) {
  auto& snd = rt.Data().Add(std::make_unique<TGESound>());
  snd.Name = "click";
  snd.FileName = "snd\\snd11";
  struct Row {
    const char* sound;
    bool callExcept;
    std::vector<std::string> calls;
  } rows[] = {
      {"CLICK", true, {"sound snd\\snd11", "command torg1 game"}},
      {"click", false, {"sound snd\\snd11"}},
      {"nosuchsound", true, {"command torg1 game"}},
      {"", false, {}},
  };
  for (const Row& r : rows) {
    // A look-up gives the first object of a name, so the action of the row before has to go or its
    // values would be tested again.
    rt.Data().List(EKind::Actions).Clear();
    auto& a = rt.Data().Add(std::make_unique<TGEAction>());
    a.Name = "a_bid";
    a.Sound = r.sound;
    a.CallExcept = r.callExcept;
    a.Parametr = "torg1 game";
    host.calls.clear();
    // Set before each run, so the null afterwards is the work of RunAction. It is cleared for a
    // known action even when there is neither sound nor command.
    rt.HoveredButton = rt.Data().FindButton("ok");
    rt.RunAction("A_Bid");
    EXPECT_EQ(host.calls, r.calls) << r.sound;
    EXPECT_EQ(rt.HoveredButton, nullptr);
  }
  // Unknown and empty names do nothing at all.
  for (const char* name : {"", "nosuch"}) {
    host.calls.clear();
    rt.HoveredButton = rt.Data().FindButton("ok");
    rt.RunAction(name);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_NE(rt.HoveredButton, nullptr);
  }
}

// The command may free the engine data (leaving the game): the runtime must
// not touch the action afterwards.
TEST_F(Runtime, CommandThatFreesTheEngineDataIsSafe) {
  class FreeingHost : public RecordingHost {
   public:
    TSceneRuntime* rt = nullptr;
    void DoCommand(const std::string& line) override {
      // The line is recorded before the data is freed, since it may be part of the action that
      // goes away with it.
      RecordingHost::DoCommand(line);
      rt->FreeEngineData();
    }
  } freeing;
  TSceneRuntime own(freeing);
  freeing.rt = &own;
  auto& a = own.Data().Add(std::make_unique<TGEAction>());
  a.Name = "quit";
  a.CallExcept = true;
  a.Parametr = "exit";
  own.SceneStack = {"mainscene"};
  // The action is destroyed while RunAction is still running; whatever it needs after the command
  // must have been copied or done before.
  own.RunAction("quit");
  EXPECT_EQ(freeing.calls, std::vector<std::string>{"command exit"});
  EXPECT_TRUE(own.SceneStack.empty());
  EXPECT_EQ(own.Data().FindAction("quit"), nullptr);
}

TEST_F(Runtime, SetButtonEnabledDrawsOnlyWhenItsSceneIsStacked) {
  rt.SceneStack = {"MAINSCENE", "PylaScene"};  // the stack test ignores case here
  rt.SetButtonEnabled("OK", false);
  EXPECT_FALSE(rt.Data().FindButton("ok")->Enabled);
  EXPECT_EQ(host.calls, std::vector<std::string>{"draw ok"});
  host.calls.clear();
  rt.SceneStack = {"mainscene"};
  rt.SetButtonEnabled("ok", true);
  EXPECT_TRUE(rt.Data().FindButton("ok")->Enabled);
  EXPECT_TRUE(host.calls.empty());
  rt.SetButtonEnabled("nosuch", false);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Runtime, SetButtonPictureRebuildsOnlyForANewPicture) {
  // The picture is stored in the bitmap, not in the button, so every button that uses the bitmap
  // changes with it.
  Button("ok2", "pylascene", "okimg");  // shares the bitmap
  rt.SceneStack = {"mainscene", "pylascene"};
  host.registered = {"bmp\\buttons\\yes"};
  rt.SetButtonPicture("ok", "bmp\\buttons\\yes");
  EXPECT_EQ(rt.Data().FindButtonBitmap("ok2")->FileName, "bmp\\buttons\\yes");
  EXPECT_TRUE(host.calls.empty());

  // 50 letters are cut to the 40 a file name holds. The registry lacks this name, so the whole set
  // is rebuilt, timer stop included.
  rt.SetButtonPicture("ok", std::string(50, 'p'));
  EXPECT_EQ(rt.Data().FindBitmap("okimg")->FileName, std::string(40, 'p'));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop timer", "sync"}));
  EXPECT_NE(std::find(host.synced.begin(), host.synced.end(), std::string(40, 'p')), host.synced.end());

  host.calls.clear();
  rt.SetButtonPicture("ghost", "x");  // its image names no bitmap
  rt.SetButtonPicture("nosuch", "x");
  EXPECT_TRUE(host.calls.empty());
}

TEST(RuntimeCursor, CursorNamesSelectTheProgramsImages) {
  const std::pair<const char*, const char*> rows[] = {
      {"curArrow", "ARROW2"}, {"curHand", "HAND"}, {"curClock", "CLOCK"}, {"curarrow", ""}, {"", ""}};
  for (auto [name, image] : rows) EXPECT_EQ(CursorImageName(name), image) << name;
  RecordingHost host;
  EXPECT_EQ(TSceneRuntime(host).CursorName, "curArrow");
}

// ---- Loading --------------------------------------------------------------

TEST_F(Runtime, LoadEngineDataReplacesTheDataAndCallsTheHook) {
  TEngineData src;
  src.AddNew(EKind::Scenes).Name = "only";
  const std::string scenes = src.SaveStream(EKind::Scenes);
  // An entry from the old data would point to a freed button, so loading has to empty this list.
  rt.ActiveButtons.emplace_back("stale", nullptr);
  rt.LoadEngineData(true, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "Scenes.dat") return scenes;
    return std::nullopt;
  });
  EXPECT_EQ(rt.Data().List(EKind::Scenes).Size(), 1u);
  EXPECT_EQ(rt.Data().FindButton("ok"), nullptr);
  EXPECT_TRUE(rt.ActiveButtons.empty());
  EXPECT_EQ(host.calls, std::vector<std::string>{"empty hook"});
  // One opening line plus one for each of the nine streams; that puts stream 5 at index 6. Missing
  // streams are logged too.
  ASSERT_GE(host.log.size(), 10u);
  EXPECT_EQ(host.log[0], "Load Engine Data");
  EXPECT_EQ(host.log[6], "Get In Stream:5 Scenes size:31");
  EXPECT_EQ(rt.SpriteThreshold, "999");
  ASSERT_EQ(rt.SpriteOrder.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rt.SpriteOrder[i], (std::pair<std::string, int>{"0", i}));
}

TEST_F(Runtime, FreeEngineDataLeavesNothingBehind) {
  rt.SceneStack = {"mainscene", "pylascene"};
  rt.SavedSceneStack = {"mainscene"};
  rt.LoadScenePictures();
  // HoveredButton and ActiveButtons point into the engine data without owning anything, so both
  // must be reset when it is freed.
  rt.HoveredButton = rt.ActiveButtons.front().second;
  rt.FreeEngineData();
  EXPECT_TRUE(rt.SceneStack.empty());
  EXPECT_TRUE(rt.SavedSceneStack.empty());
  EXPECT_TRUE(rt.ActiveButtons.empty());
  EXPECT_EQ(rt.HoveredButton, nullptr);
  for (int k = 0; k < kKindCount; ++k) EXPECT_TRUE(rt.Data().GetKindList(k)->Empty());
}

}  // namespace
