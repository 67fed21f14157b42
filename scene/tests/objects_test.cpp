// Defaults and the named-property interface of the engine objects.
#include <gtest/gtest.h>

#include <functional>

#include "base/cp1251.h"
#include "scene/objects.h"

using namespace zolvane;

namespace {

TEST(Objects, FreshObjectsCarryTheirDefaults) {
  TGEButton button;
  EXPECT_TRUE(button.Enabled);
  EXPECT_FALSE(button.Active);
  EXPECT_FALSE(button.Pressed);
  EXPECT_EQ(button.NState, 4);
  EXPECT_EQ(TGEKadr().Pause, 100);
  EXPECT_TRUE(TGEThing().InStart);
  // No frame is current in a fresh animation; 0 would already mean the first one.
  EXPECT_EQ(TGEAnime().CurrentKadr, -1);
  EXPECT_TRUE(TGEAnime().Kadrs.empty());
  EXPECT_FALSE(TGEKey().Active);
  const TGEAction action;
  for (const auto& list : action.Animes) EXPECT_TRUE(list.empty());
  // Every kind's factory gives its class.
  EXPECT_NE(dynamic_cast<TGESound*>(CreateObject(EKind::Sounds).get()), nullptr);
  EXPECT_NE(dynamic_cast<TGEKey*>(CreateObject(EKind::Keys).get()), nullptr);
  EXPECT_NE(dynamic_cast<TGEButton*>(CreateObject(EKind::Buttons).get()), nullptr);
}

// ---- Plain properties -----------------------------------------------------

struct PropCase {
  const char* what;
  // A factory, not an object, so that each case sets its property on a fresh object of the right
  // class.
  std::function<std::unique_ptr<TGEObject>()> make;
  std::string name;    // as passed, in any letter case
  PropValue value;     // what SetProp receives
  PropValue expected;  // what GetProp then answers (lower-case name)
};

const std::string k20 = "abcdefghijklmnopqrst";
const std::string k50 = std::string(50, 'f');

// The cases cover the two things SetProp does to a value before storing it. Text is cut to the
// field's length, such as 15 for names and 40 for file names, and a value of another type is
// converted to the field's own: "-85" becomes -85, 2 becomes true and 12 becomes "12".
std::vector<PropCase> PropCases() {
  auto bitmap = [] { return std::make_unique<TGEBitmap>(); };
  auto kadr = [] { return std::make_unique<TGEKadr>(); };
  auto button = [] { return std::make_unique<TGEButton>(); };
  return {
      {"name cut to 15", bitmap, "NAME", k20, k20.substr(0, 15)},
      {"file name cut to 40", bitmap, "FileName", k50, k50.substr(0, 40)},
      {"height from an integer", bitmap, "height", int32_t{120}, int32_t{120}},
      {"height on a frame", kadr, "Height", int32_t{120}, int32_t{120}},
      {"width from decimal text", bitmap, "WIDTH", std::string("-85"), int32_t{-85}},
      {"transparent from text", bitmap, "transparent", std::string("TRUE"), true},
      {"transparent from an integer", bitmap, "transparent", int32_t{2}, true},
      {"frame pause", kadr, "pause", int32_t{40}, int32_t{40}},
      {"frame plays an animation", kadr, "PlayAnime", std::string("blink"), std::string("blink")},
      {"button states", button, "nstate", std::string("2"), int32_t{2}},
      {"button enabled from false", button, "Enabled", false, false},
      {"button image", button, "image", std::string("okimg"), std::string("okimg")},
      {"scene background", [] { return std::make_unique<TGEScene>(); }, "Background", std::string("fon"),
       std::string("fon")},
      {"action command line cut to 40", [] { return std::make_unique<TGEAction>(); }, "PARAMETR", k50,
       k50.substr(0, 40)},
      {"action runs its command", [] { return std::make_unique<TGEAction>(); }, "callexcept", std::string("1"), true},
      {"sound file name", [] { return std::make_unique<TGESound>(); }, "filename", std::string("snd\\snd11"),
       std::string("snd\\snd11")},
      {"key quest cut to 100", [] { return std::make_unique<TGEKey>(); }, "Quest", std::string(120, 'q'),
       std::string(100, 'q')},
      {"key quest number", [] { return std::make_unique<TGEKey>(); }, "ChangeQuest", int32_t{-3}, int32_t{-3}},
      {"thing in start", [] { return std::make_unique<TGEThing>(); }, "instart", false, false},
      {"animation anchor", [] { return std::make_unique<TGEAnime>(); }, "WendoY", int32_t{9}, int32_t{9}},
      {"text field from an integer", button, "scene", int32_t{12}, std::string("12")},
  };
}

class PlainProps : public ::testing::TestWithParam<PropCase> {};

TEST_P(PlainProps, SetThenGetThroughTheFoldedName) {
  const PropCase& c = GetParam();
  auto o = c.make();
  o->SetProp(c.name, c.value);
  EXPECT_EQ(o->GetProp(FoldPropName(c.name)), c.expected) << c.what;
  EXPECT_EQ(o->GetProp(c.name), c.expected) << c.what;
}

// Test names may hold letters, digits and underscores, so the index makes the name and the
// description goes into the failure text instead.
INSTANTIATE_TEST_SUITE_P(Objects, PlainProps, ::testing::ValuesIn(PropCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Objects, UnknownNamesAndCyrillicCapitalsMatchNothing) {
  TGEBitmap b;
  b.Width = 5;
  EXPECT_EQ(b.GetProp("nosuch"), PropValue(std::string()));
  b.SetProp("nosuch", int32_t{1});
  // "widths" guards against matching by prefix: it begins with a real property name and must still
  // be ignored.
  b.SetProp("widths", int32_t{1});
  EXPECT_EQ(b.Width, 5);
  // Only A to Z fold: a Cyrillic capital in a property name stays itself.
  TGEScene s;
  s.SetProp(ToCp1251("Сцена"), std::string("x"));
  s.SetProp(ToCp1251("сцена"), std::string("y"));
  EXPECT_EQ(s.Name, "");
  EXPECT_EQ(s.Background, "");
}

TEST(Objects, UnconvertibleValueRaisesAndKeepsTheField) {
  TGEBitmap b;
  b.X = 7;
  // In turn: no digits, a trailing letter, a hexadecimal prefix, a leading space, a number above
  // INT32_MAX and a sign alone. The whole text must be a decimal number; nothing is trimmed or
  // read up to the first bad character.
  for (const char* bad : {"", "12a", "0x10", " 5", "99999999999", "+"}) {
    EXPECT_THROW(b.SetProp("x_position", std::string(bad)), ConvertError) << bad;
    // The conversion comes before the assignment, so a failed set leaves the old value.
    EXPECT_EQ(b.X, 7);
  }
  EXPECT_THROW(b.SetProp("transparent", std::string("maybe")), ConvertError);
  EXPECT_FALSE(b.Transparent);
}

// ---- Indexed properties ---------------------------------------------------

TGEAnime AnimeWith(int frames) {
  TGEAnime a;
  for (int i = 0; i < frames; ++i) {
    a.Kadrs.push_back(std::make_unique<TGEKadr>());
    // Pauses of 10, 20, 30 tell which frame answered.
    a.Kadrs.back()->Pause = 10 * (i + 1);
  }
  // Kadrs holds unique_ptr, so the animation can be moved but not copied.
  return a;
}

// Frame numbers in property names count from 1 and are written with two digits: "kadr_03_pause"
// reaches Kadrs[2], whose pause is 30. What follows the number is handed on as a property of that
// frame.
TEST(Objects, AnimationFramesAnswerThroughKadrNames) {
  TGEAnime three = AnimeWith(3);
  EXPECT_EQ(three.GetProp("kadr_03_pause"), PropValue(int32_t{30}));
  EXPECT_EQ(three.GetProp("KADR_02-PAUSE"), PropValue(int32_t{20}));    // A-Z folded, any second separator
  EXPECT_EQ(three.GetProp("kadr-02-pause"), PropValue(std::string()));  // get needs "kadr_"
  three.SetProp("kadr-03-x_position", int32_t{44});                     // set needs only "kadr"
  EXPECT_EQ(three.Kadrs[2]->X, 44);
  EXPECT_EQ(three.GetProp("kadrsnumber"), PropValue(int32_t{3}));

  TGEAnime two = AnimeWith(2);
  // A number past the last frame raises no error in either direction: get answers an empty string
  // and set does nothing. Number 0 is different and raises, since it would lead to index -1.
  EXPECT_EQ(two.GetProp("kadr_03_pause"), PropValue(std::string()));
  two.SetProp("kadr_03_pause", int32_t{1});  // beyond the frames: ignored
  EXPECT_EQ(two.Kadrs[1]->Pause, 20);

  // The count can be read but not set: the name begins with "kadr", so set takes it for a frame
  // name and fails on the letters where the number belongs.
  EXPECT_THROW(two.SetProp("kadrsnumber", int32_t{5}), ConvertError);
  EXPECT_THROW(two.GetProp("kadr_00_pause"), ListIndexError);
  EXPECT_THROW(two.SetProp("kadr_00_pause", int32_t{1}), ListIndexError);
  EXPECT_THROW(two.GetProp("kadr_ab_pause"), ConvertError);
  EXPECT_THROW(two.GetProp("kadr_"), ConvertError);
}

TEST(Objects, ActionListsGrowOnSet) {
  TGEAction a;
  // List 3, element 5 is Animes[2][4]. Setting it grows the list to five, and the four places
  // before it are filled with empty names.
  a.SetProp("anime_03_05", std::string("blink"));
  ASSERT_EQ(a.Animes[2].size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Animes[2][i], "");
  EXPECT_EQ(a.GetProp("ANIME_03_05"), PropValue(std::string("blink")));
  EXPECT_EQ(a.GetProp("anime_03_06"), PropValue(std::string()));
  // Reading from an eleventh list gives an empty string, while setting in it raises below: the ten
  // lists are fixed in number and just their lengths can grow.
  EXPECT_EQ(a.GetProp("anime_11_01"), PropValue(std::string()));
  a.SetProp("anime_10_01", k20);
  EXPECT_EQ(a.Animes[9][0], k20.substr(0, 15));
  // Lists beyond ten and numbers below one have no element to hold a name.
  EXPECT_THROW(a.SetProp("anime_11_01", std::string("x")), ListIndexError);
  EXPECT_THROW(a.SetProp("anime_00_01", std::string("x")), ListIndexError);
  EXPECT_THROW(a.SetProp("anime_01_00", std::string("x")), ListIndexError);
  // A negative number converts well and fails as an index; "x1" below fails earlier, in the
  // conversion.
  EXPECT_THROW(a.GetProp("anime_01_-1"), ListIndexError);
  EXPECT_THROW(a.SetProp("anime_x1_01", std::string("x")), ConvertError);
  // The plain names still work.
  a.SetProp("Sound", std::string("click"));
  EXPECT_EQ(a.Sound, "click");
}

TEST(Objects, ActQuestsAndQuestActsAreSeparateLists) {
  TGEAct act;
  act.SetProp("quests_02", std::string(120, 'q'));
  // Element 2 is set before element 1, so the later set must fill the existing place and leave
  // "second" alone. "questsact_" also begins with "quests", yet must not land in Quests, which
  // still has two elements.
  act.SetProp("questsact_02", std::string("second"));
  act.SetProp("questsact_01", std::string("first"));
  ASSERT_EQ(act.Quests.size(), 2u);
  EXPECT_EQ(act.Quests[1], std::string(100, 'q'));
  EXPECT_EQ(act.GetProp("quests_02"), PropValue(std::string(100, 'q')));
  EXPECT_EQ(act.GetProp("questsact_02"), PropValue(std::string("second")));
  EXPECT_EQ(act.GetProp("QUESTSACT_01"), PropValue(std::string("first")));
  EXPECT_EQ(act.GetProp("quests_03"), PropValue(std::string()));
  EXPECT_THROW(act.SetProp("quests_00", std::string("x")), ListIndexError);
  EXPECT_THROW(act.GetProp("questsact_zz"), ConvertError);
}

// ---- Property names and counts --------------------------------------------

TEST(Objects, PropertyNameTables) {
  struct Row {
    std::function<std::unique_ptr<TGEObject>()> make;
    int32_t count;
    std::vector<std::string> names;  // index 0 on, then one past the end ""
  } rows[] = {
      {[] { return std::make_unique<TGEBitmap>(); },
       8,
       {"name", "filename", "x_position", "y_position", "zorder", "transparent", "width", "height", ""}},
      {[] { return std::make_unique<TGEKadr>(); },
       8,
       {"name", "filename", "x_position", "y_position", "zorder", "transparent", "width", "height", ""}},
      {[] { return std::make_unique<TGEScene>(); }, 3, {"name", "background", "canbeover", ""}},
      {[] { return std::make_unique<TGEButton>(); }, 9, {"name", ""}},
      {[] { return std::make_unique<TGESound>(); }, 3, {"name", ""}},
      {[] { return std::make_unique<TGEKey>(); }, 7, {"name", ""}},
  };
  for (const Row& r : rows) {
    auto o = r.make();
    // The count and the names need not agree. A button counts 9 properties, but index 1 already
    // gives an empty string, so a caller walking the count has to expect empty names. A frame
    // names the same eight as a bitmap, without its pause.
    EXPECT_EQ(o->GetPropCount(), r.count);
    for (size_t i = 0; i < r.names.size(); ++i) EXPECT_EQ(o->GetPropName(static_cast<int32_t>(i)), r.names[i]);
    EXPECT_EQ(o->GetPropName(-1), "");
  }
}

}  // namespace
