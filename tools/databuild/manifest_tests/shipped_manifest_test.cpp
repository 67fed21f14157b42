// The shipped manifest against the names the program looks up: scenes,
// buttons with their command lines, the card buttons, the complete set of
// command lines and the panel hot keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/files.h"
#include "tools/databuild/game_names.h"
#include "tools/databuild/manifest.h"

namespace zolvane::databuild {
namespace {

const Manifest& Shipped() {
  static const Manifest m = [] {
    auto text = ReadWholeFile(ZOLVANE_MANIFEST);
    EXPECT_TRUE(text) << "cannot read " << ZOLVANE_MANIFEST;
    std::vector<std::string> errors;
    Manifest parsed = ParseManifest(text ? *text : "", &errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    return parsed;
  }();
  return m;
}

std::string CommandOf(const Manifest& m, const ManifestButton& b) {
  const ManifestAction* a = m.FindAction(b.press);
  return a ? a->run : "<no action>";
}

TEST(ShippedManifest, HoldsExactlyTheGamesScenesEachWithABackground) {
  const std::set<std::string> expected(kGameScenes.begin(), kGameScenes.end());
  const Manifest& m = Shipped();
  std::set<std::string> got;
  for (const auto& s : m.scenes) {
    got.insert(s.name);
    EXPECT_NE(m.FindBitmap(s.background), nullptr) << s.name;
  }
  EXPECT_EQ(got, expected);
}

class RequiredButton : public ::testing::TestWithParam<NamedButton> {};

TEST_P(RequiredButton, SitsOnItsSceneAndRunsItsCommand) {
  const Manifest& m = Shipped();
  const ManifestButton* b = m.FindButton(GetParam().name);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->scene, GetParam().scene);
  EXPECT_EQ(CommandOf(m, *b), GetParam().command);
  EXPECT_GE(b->states, 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RequiredButton, ::testing::ValuesIn(kNamedButtons),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenes whose buttons carry free names but must offer these commands.
TEST(ShippedManifest, FreeNamedButtonsOfferTheirCommands) {
  const struct {
    const char* scene;
    std::vector<std::string> commands;
  } rows[] = {{"pylascene", {"pylat"}},
              {"gamemenuscene", {"game 0", "game 1", "start 2", "start 3", "start 4", "start 5"}},
              {"setupscene", {"setupok"}},
              {"recordscene", {"okrec"}}};
  const Manifest& m = Shipped();
  for (const auto& row : rows) {
    std::vector<std::string> got;
    for (const auto& b : m.buttons)
      if (b.scene == row.scene) got.push_back(CommandOf(m, b));
    std::sort(got.begin(), got.end());
    auto want = row.commands;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << row.scene;
  }
}

TEST(ShippedManifest, PoolSheetOkIsTheOkPictureWhereTheSheetRedrawsIt) {
  const Manifest& m = Shipped();
  auto it = std::find_if(m.buttons.begin(), m.buttons.end(),
                         [](const ManifestButton& b) { return b.scene == "pylascene"; });
  ASSERT_NE(it, m.buttons.end());
  EXPECT_EQ(it->file, "bmp\\buttons\\ok");
  EXPECT_EQ(it->at.mode, Placement::Mode::kScreen);
  EXPECT_EQ(it->at.x, 345);
  EXPECT_EQ(it->at.y, 410);
  const ManifestBitmap* sheet = m.FindBitmap(m.FindScene("pylascene")->background);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->file, "bmp\\bg\\pylafon");
  EXPECT_EQ(sheet->at.x, 264);
  EXPECT_EQ(sheet->at.y, 106);
  const ManifestBitmap* table = m.FindBitmap(m.FindScene("mainscene")->background);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->file, "bmp\\bg\\mainfon");
  EXPECT_EQ(table->at.x, 0);
  EXPECT_EQ(table->at.y, 0);
}

TEST(ShippedManifest, TheCommandLinesAreExactlyTheThirtyEight) {
  const std::multiset<std::string> expected(kCommandLines.begin(), kCommandLines.end());
  ASSERT_EQ(expected.size(), 38u);
  std::multiset<std::string> got;
  for (const auto& a : Shipped().actions)
    if (!a.run.empty()) got.insert(a.run);
  EXPECT_EQ(got, expected);
}

TEST(ShippedManifest, EveryCardHasAButtonOffTheScreenAndTheBackIsDisabled) {
  const Manifest& m = Shipped();
  int found = 0;
  for (const std::string& name : CardButtonNames()) {
    if (name == "99") continue;
    const ManifestButton* b = m.FindButton(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->scene, "mainscene");
    EXPECT_EQ(b->states, 1);
    EXPECT_GE(b->at.x, 800) << name;
    EXPECT_NE(b->file.find("cards"), std::string::npos);
    ++found;
  }
  EXPECT_EQ(found, 64);
  const ManifestButton* back = m.FindButton("99");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->enabled);
  EXPECT_EQ(back->scene, "mainscene");
}

TEST(ShippedManifest, PanelHotKeysAreTheGamesCodes) {
  const std::vector<std::pair<std::string, std::vector<int>>> expected = {
      {"torg1game", {50}},
      {"torg1mizer", {49, 77, 86, 109, 118, 204, 220, 236, 252}},
      {"torg1pass", {51, 71, 80, 103, 112, 199, 207, 231, 239}},
      {"visttorgvist", {49, 68, 86, 100, 118, 194, 200, 226, 232}},
      {"visttorgvi", {50}},
      {"visttorgpass", {51, 71, 80, 103, 112, 199, 207, 231, 239}},
      {"openbut", {67, 74, 79, 99, 106, 111, 209, 241}},
      {"closebut", {68, 78, 100, 110, 194, 210, 226, 242}},
      {"startbut0", {49, 72, 82, 104, 114, 202, 208, 234, 240}},
      {"startbut1", {50, 78, 89, 110, 121, 205, 210, 237, 242}},
      {"startbut2", {51, 84, 116, 197, 229}},
      {"startbut3", {52, 219, 251}},
      {"startbut4", {53, 65, 74, 97, 106, 206, 212, 238, 244}},
      {"startbut5", {54, 81, 113, 194, 201, 226, 233}},
  };
  const Manifest& m = Shipped();
  for (const auto& [button, codes] : expected) {
    auto it = std::find_if(m.keys.begin(), m.keys.end(), [&](const ManifestKey& k) { return k.button == button; });
    ASSERT_NE(it, m.keys.end()) << button;
    EXPECT_EQ(it->codes, codes) << button;
  }
  // 'S' is the snapshot key everywhere: no panel may claim it.
  for (const auto& k : m.keys)
    for (int c : k.codes) EXPECT_TRUE(c != 83 && c != 115) << k.button;
}

TEST(ShippedManifest, ButtonsThatLockInputEndTheDealStepsWait) {
  // Releasing these locks input until the deal step goes on, so each must
  // run a command the deal step is waiting for.
  const Manifest& m = Shipped();
  for (const char* name : {"torg1game", "torg1pass", "torg1mizer", "endtorggame", "visttorgvi",
                           "visttorgpass", "visttorgvist"}) {
    const ManifestButton* b = m.FindButton(name);
    ASSERT_NE(b, nullptr);
    std::string cmd = CommandOf(m, *b);
    EXPECT_TRUE(cmd.rfind("torg1 ", 0) == 0 || cmd.rfind("endt ", 0) == 0 || cmd.rfind("vistt ", 0) == 0) << name;
  }
}

}  // namespace
}  // namespace zolvane::databuild
