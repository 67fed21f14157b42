/*
 * Checks the step from parsed manifest to engine data, starting from a small manifest that is
 * known to be good. The same text with one broken addition must make CheckManifest report a single
 * error on the added line. For BuildEngineData, the main test saves the result to streams and
 * loads them into a second object before looking at it, so its expectations hold for what survives
 * the round trip; the text test looks at the built data directly. Each test makes its own Fixture,
 * so none depends on another.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "tools/databuild/engine_build.h"

namespace zolvane::databuild {
namespace {

// The strip divides into 4 frames of 100 pixels or 2 of 200, while the 401-pixel one leaves a
// remainder with 4 states. The panel is smaller than the screen, so centring it gives positions
// other than zero.
const char* kPictures =
    "bmp\\bg\\fon\t800\t600\t0\n"
    "bmp\\bg\\panel\t300\t100\t1\n"
    "bmp\\buttons\\strip\t400\t30\t1\n"
    "bmp\\buttons\\odd\t401\t30\t1\n";

const char* kGood =
    "sound  click snd\\snd11\n"
    "action h     sound=click\n"
    "action a_go  run=\"start 1\"\n"
    "bitmap fon   file=bmp\\bg\\fon at=0,0\n"
    "bitmap panel file=bmp\\bg\\panel at=c,c\n"
    "scene  mainscene  bg=fon\n"
    "scene  menuscene  bg=panel\n"
    "button go    scene=menuscene file=bmp\\buttons\\strip rel=10,20 hover=h press=a_go\n"
    "button park  scene= file=bmp\\buttons\\strip at=c,0 states=2 disabled\n"
    "key    go    codes=50\n";

struct Fixture {
  PictureList pictures;
  Manifest manifest;
  // Both parsers append to one error list, and extra must parse without error: a fault meant for
  // CheckManifest has to be well-formed manifest text, or the fixture itself fails.
  explicit Fixture(const std::string& extra = "") {
    std::vector<std::string> errors;
    pictures = PictureList::Parse(kPictures, &errors);
    manifest = ParseManifest(std::string(kGood) + extra, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
};

TEST(CheckManifest, AGoodManifestPasses) {
  Fixture f;
  auto errors = CheckManifest(f.manifest, f.pictures);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

struct Broken {
  const char* name;
  const char* extra;  // lines added to the good manifest
  const char* fault;  // part of the expected message
};

class CheckFaults : public ::testing::TestWithParam<Broken> {};

TEST_P(CheckFaults, AreReportedWithTheirLine) {
  Fixture f(GetParam().extra);
  auto errors = CheckManifest(f.manifest, f.pictures);
  // One fault must give one message, with no follow-up errors. The failure text allows for an
  // empty list, because this line also fails when nothing was reported.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
  EXPECT_NE(errors[0].find("manifest line 11"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().fault), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheckFaults,
    ::testing::Values(
        Broken{"MissingPicture", "bitmap b2 file=bmp\\bg\\nothere at=0,0\n", "not produced by the picture generator"},
        Broken{"LongName", "action a_sixteen_chars_ run=x\n", "longer than 15"},
        Broken{"LongCommand", "action a2 run=\"start 12345678901234567890123456789012345\"\n", "longer than 40"},
        Broken{"DuplicateIgnoringCase", "action A_GO run=x\n", "named twice"},
        Broken{"ButtonBitmapClash", "button panel scene=menuscene file=bmp\\buttons\\strip at=0,0\n", "clashes"},
        Broken{"UnknownSound", "action a3 sound=boom\n", "unknown sound"},
        Broken{"NotAGameSound", "sound boom snd\\snd17\n", "not one of"},
        Broken{"NoBackground", "scene s3 bg=nothing\n", "has no background bitmap"},
        Broken{"FormInName", "scene myform bg=panel\n", "\"form\""},
        Broken{"ReservedScene", "scene interface bg=panel\n", "reserved"},
        Broken{"UnknownScene", "button b3 scene=nowhere file=bmp\\buttons\\strip at=0,0\n", "unknown scene"},
        Broken{"NavigationNameOnTable", "button cardnext scene=mainscene file=bmp\\buttons\\strip at=0,0\n",
               "prev, next or chok"},
        Broken{"StripNotDivisible", "button b4 scene=menuscene file=bmp\\buttons\\odd at=0,0\n", "whole number of 4"},
        Broken{"ZeroStates", "button b5 scene=menuscene file=bmp\\buttons\\strip at=0,0 states=0\n", "at least one"},
        Broken{"UnknownAction", "button b6 scene=menuscene file=bmp\\buttons\\strip at=0,0 press=none\n",
               "unknown action"},
        Broken{"RelativeWithoutScene", "button b7 scene= file=bmp\\buttons\\strip rel=0,0\n", "rel= needs"},
        Broken{"KeyForNothing", "key ghost codes=49\n", "unknown button"},
        Broken{"KeyTakenOnTheScene",
               "key go2 codes=51,50\nbutton go2 scene=menuscene file=bmp\\buttons\\strip at=0,0\n",
               "already presses \"go\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildEngineData, ObjectsCarryTheManifestAndThePictureSizes) {
  Fixture f;
  TEngineData data;
  BuildEngineData(f.manifest, f.pictures, data);

  // The streams read back into the same objects.
  TEngineData back;
  for (int k = 0; k < kKindCount; ++k) back.LoadKindStream(EKind(k), data.SaveStream(EKind(k)));

  EXPECT_EQ(back.List(EKind::Sounds).Size(), 1u);
  EXPECT_EQ(back.List(EKind::Actions).Size(), 2u);
  EXPECT_EQ(back.List(EKind::Scenes).Size(), 2u);
  EXPECT_EQ(back.List(EKind::Buttons).Size(), 2u);
  EXPECT_EQ(back.List(EKind::Bitmaps).Size(), 4u);  // two backgrounds, one image per button
  for (EKind k : {EKind::Acts, EKind::Animes, EKind::Things, EKind::Keys}) EXPECT_TRUE(back.List(k).Empty());

  const TGEAction* go = back.FindAction("a_go");
  ASSERT_NE(go, nullptr);
  // An action with run= gets CallExcept and its command line in Parametr; "h" has only a sound, so
  // the flag must stay unset there.
  EXPECT_TRUE(go->CallExcept);
  EXPECT_EQ(go->Parametr, "start 1");
  const TGEAction* hover = back.FindAction("h");
  ASSERT_NE(hover, nullptr);
  EXPECT_FALSE(hover->CallExcept);
  EXPECT_EQ(hover->Sound, "click");

  const TGEBitmap* panel = back.FindSceneBitmap("menuscene");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->X, 250);  // centred: (800 - 300) / 2
  EXPECT_EQ(panel->Y, 250);
  EXPECT_TRUE(panel->Transparent);
  EXPECT_FALSE(back.FindSceneBitmap("mainscene")->Transparent);

  const TGEButton* b = back.FindButton("go");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Image, "go");
  EXPECT_EQ(b->NState, 4);
  EXPECT_TRUE(b->Enabled);
  EXPECT_EQ(b->ActiveAction, "h");
  EXPECT_EQ(b->PressAction, "a_go");
  const TGEBitmap* img = back.FindButtonBitmap("go");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FileName, "bmp\\buttons\\strip");
  EXPECT_EQ(img->Width, 400);  // the whole strip
  EXPECT_EQ(img->Height, 30);
  EXPECT_EQ(img->X, 260);  // panel + (10, 20)
  EXPECT_EQ(img->Y, 270);

  const TGEButton* park = back.FindButton("park");
  ASSERT_NE(park, nullptr);
  EXPECT_FALSE(park->Enabled);
  EXPECT_EQ(park->Scene, "");
  // With states=2 the 400-pixel strip gives (800 - 200) / 2 = 300; centring the whole strip would
  // give 200.
  EXPECT_EQ(back.FindButtonBitmap("park")->X, 300);  // one 200-pixel frame centred
}

TEST(BuildEngineData, TextsGoIntoTheEngineDataAsCodePage1251) {
  Fixture f("action a_ru run=\"Привет\"\n");
  TEngineData data;
  BuildEngineData(f.manifest, f.pictures, data);
  const TGEAction* a = data.FindAction("a_ru");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Parametr, ToCp1251("Привет"));
  // The six Cyrillic letters take two bytes each in UTF-8, so text passed through unconverted
  // would have 12.
  EXPECT_EQ(a->Parametr.size(), 6u);
}

}  // namespace
}  // namespace zolvane::databuild
