/*
 * Pins down how the two text inputs of the data builder are read: the manifest and the picture
 * list. Good text is parsed and compared field by field, while broken text must yield a counted
 * number of errors and leave no object behind. The inputs are string literals, so no test reads a
 * file or needs another to run first.
 */
#include <gtest/gtest.h>

#include "tools/databuild/manifest.h"
#include "tools/databuild/picture_list.h"

namespace zolvane::databuild {
namespace {

// One text holds each kind of line, with optional words both given and left out, so defaults are
// checked beside explicit values. The size assertions stop the test before a missing element would
// be indexed.
TEST(ManifestParse, ReadsEveryKind) {
  std::vector<std::string> errors;
  Manifest m = ParseManifest(
      "# a comment line\n"
      "sound  click  snd\\snd11\n"
      "sound  tick   snd\\snd12 looped\n"
      "action a_bid  sound=click run=\"torg1 game\"   # trailing comment\n"
      "action h_menu sound=click\n"
      "bitmap fon    file=bmp\\bg\\fon at=c,100\n"
      "scene  menus  bg=fon\n"
      "button ok     scene=menus file=bmp\\buttons\\ok rel=10,-5 states=2 hover=h_menu press=a_bid\n"
      "button parked scene= file=bmp\\buttons\\ok at=0,0 disabled\n"
      "key    ok     codes=49,77,109\n",
      &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(m.sounds.size(), 2u);
  EXPECT_EQ(m.sounds[0].file, "snd\\snd11");
  EXPECT_TRUE(m.sounds[1].looped);
  ASSERT_EQ(m.actions.size(), 2u);
  EXPECT_EQ(m.actions[0].run, "torg1 game");
  // An action without run= parses to an empty command, not to an error.
  EXPECT_EQ(m.actions[1].run, "");
  ASSERT_EQ(m.bitmaps.size(), 1u);
  EXPECT_TRUE(m.bitmaps[0].at.centreX);
  EXPECT_EQ(m.bitmaps[0].at.y, 100);
  ASSERT_EQ(m.buttons.size(), 2u);
  const ManifestButton& ok = m.buttons[0];
  EXPECT_EQ(ok.at.mode, Placement::Mode::kSceneRelative);
  EXPECT_EQ(ok.at.x, 10);
  // Relative offsets may be negative.
  EXPECT_EQ(ok.at.y, -5);
  EXPECT_EQ(ok.states, 2);
  EXPECT_TRUE(ok.enabled);
  EXPECT_EQ(ok.press, "a_bid");
  // "scene=" with nothing after it is accepted and gives an empty name; leaving the option out
  // altogether is an error, as the NoScene row below shows.
  EXPECT_EQ(m.buttons[1].scene, "");
  EXPECT_FALSE(m.buttons[1].enabled);
  EXPECT_EQ(m.buttons[1].states, 4);  // the engine's default
  ASSERT_EQ(m.keys.size(), 1u);
  EXPECT_EQ(m.keys[0].codes, (std::vector<int>{49, 77, 109}));
  EXPECT_EQ(m.scenes[0].line, 7);
}

struct BadLine {
  const char* name;
  const char* text;
  const char* error;  // expected start of the message
};

class ManifestErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestErrors, NameTheLineAndTheFault) {
  std::vector<std::string> errors;
  Manifest m = ParseManifest(std::string("\n") + GetParam().text, &errors);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // message may change freely.
  EXPECT_EQ(errors[0].rfind(GetParam().error, 0), 0u) << errors[0];
  // A refused line must not leave a half-filled object in its list.
  EXPECT_TRUE(m.buttons.empty() && m.scenes.empty() && m.actions.empty() && m.keys.empty());
}

// Each text carries one fault, since the test accepts only one error. In CentredRelative, "c" is
// refused because centring applies to screen positions only. 300 is a proper number, yet gets the
// same message as the non-number "x".
INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestErrors,
    ::testing::Values(BadLine{"UnknownKind", "widget w", "line 2: unknown kind"},
                      BadLine{"NoName", "scene", "line 2: \"scene\" without a name"},
                      BadLine{"UnclosedQuote", "action a run=\"torg1 +", "line 2: unclosed quote"},
                      BadLine{"UnknownOption", "scene s bg=x colour=red", "line 2: unknown option"},
                      BadLine{"Twice", "scene s bg=x bg=y", "line 2: option \"bg\" given twice"},
                      BadLine{"NoBackground", "scene s", "line 2: missing bg="},
                      BadLine{"NoScene", "button b file=f at=1,2", "line 2: missing scene="},
                      BadLine{"BadPosition", "button b scene=s file=f at=1;2", "line 2: bad position"},
                      BadLine{"BothPositions", "button b scene=s file=f at=1,2 rel=1,2", "line 2: both at= and rel="},
                      BadLine{"CentredRelative", "button b scene=s file=f rel=c,2", "line 2: bad position"},
                      BadLine{"BadStates", "button b scene=s file=f at=1,2 states=four", "line 2: bad states="},
                      BadLine{"StrayFlag", "button b scene=s file=f at=1,2 hidden", "line 2: unknown word"},
                      BadLine{"BadKeyCode", "key b codes=49,x", "line 2: bad key code"},
                      BadLine{"KeyCodeRange", "key b codes=300", "line 2: bad key code"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestParse, SplitKeepsQuotedBlanksAndDropsComments) {
  // Starts as true so that the check below proves the splitter clears the flag, not merely leaves
  // it alone.
  bool unclosed = true;
  auto w = SplitManifestLine("action  a  run=\"torg1 +\" # press \"x\"", &unclosed);
  EXPECT_FALSE(unclosed);
  EXPECT_EQ(w, (std::vector<std::string>{"action", "a", "run=torg1 +"}));
  // Inside quotes "#" is ordinary text, so the word runs on to the closing quote.
  EXPECT_EQ(SplitManifestLine("run=\"a # b\"", &unclosed), (std::vector<std::string>{"run=a # b"}));
}

TEST(PictureListParse, ReadsLinesAndFindsIgnoringCase) {
  std::vector<std::string> errors;
  // The first line ends in CR LF and the second in LF alone; both must parse alike.
  PictureList p = PictureList::Parse("bmp\\bg\\mainfon\t800\t600\t0\r\nbmp\\buttons\\ok\t440\t31\t1\n", &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(p.All().size(), 2u);
  const PictureInfo* ok = p.Find("BMP\\Buttons\\OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->width, 440);
  EXPECT_TRUE(ok->keyed);
  EXPECT_FALSE(p.Find("bmp\\bg\\mainfon")->keyed);
  // Only whole names match; a leading part of a listed path finds nothing.
  EXPECT_EQ(p.Find("bmp\\bg"), nullptr);
  EXPECT_EQ(PictureFile("/out", "bmp\\bg\\mainfon"), std::filesystem::path("/out/bmp/bg/mainfon.bmp"));
}

// Only the first line is good. The others have too few fields, a zero width, a keyed value of 2, a
// repeat of "a" in the other letter case, and a width that is no number: five errors.
TEST(PictureListParse, RefusesBrokenLinesAndRepeats) {
  std::vector<std::string> errors;
  PictureList p =
      PictureList::Parse("a\t10\t10\t0\nb\t10\t10\nc\t0\t10\t0\nd\t10\t10\t2\nA\t5\t5\t1\ne\tx\t1\t0\n", &errors);
  EXPECT_EQ(p.All().size(), 1u);
  EXPECT_EQ(errors.size(), 5u);
}

}  // namespace
}  // namespace zolvane::databuild
