// The shipped manifest against the names the program looks up: scenes,
// buttons with their command lines, the card buttons, the complete set of
// command lines and the panel hot keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/files.h"
#include "tools/databuild/game_names.h"
#include "tools/databuild/manifest.h"
#include "ui/keys.h"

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
  auto it =
      std::find_if(m.buttons.begin(), m.buttons.end(), [](const ManifestButton& b) { return b.scene == "pylascene"; });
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

TEST(ShippedManifest, KeyRowsAreTheProgramsKeyTables) {
  const Manifest& m = Shipped();
  auto rowOf = [&](std::string_view button) {
    return std::find_if(m.keys.begin(), m.keys.end(), [&](const ManifestKey& k) { return k.button == button; });
  };
  // Every panel hot key of the program is a row for its button, on its scene.
  for (const keys::THotKeyRow& hot : keys::PanelHotKeys()) {
    auto it = rowOf(hot.Button);
    ASSERT_NE(it, m.keys.end()) << hot.Button;
    EXPECT_EQ(it->codes, std::vector<int>(hot.Codes.begin(), hot.Codes.end())) << hot.Button;
    const ManifestButton* b = m.FindButton(std::string(hot.Button));
    ASSERT_NE(b, nullptr) << hot.Button;
    EXPECT_EQ(b->scene, hot.Scene) << hot.Button;
  }
  // Every navigation key finds its button on its scene, and the row says so.
  for (const keys::TNavKeyRow& nav : keys::NavigationKeys()) {
    int found = 0;
    for (const ManifestButton& b : m.buttons) {
      if (b.scene != nav.Scene || b.name.find(nav.NamePart) == std::string::npos) continue;
      ++found;
      auto it = rowOf(b.name);
      ASSERT_NE(it, m.keys.end()) << b.name;
      EXPECT_EQ(it->codes, std::vector<int>{nav.Code}) << b.name;
    }
    EXPECT_EQ(found, 1) << nav.Scene << " " << nav.NamePart;
  }
  // And the manifest claims no key the program does not press.
  for (const ManifestKey& k : m.keys) {
    const ManifestButton* b = m.FindButton(k.button);
    ASSERT_NE(b, nullptr) << k.button;
    for (int code : k.codes) {
      const auto c = static_cast<uint8_t>(code);
      const std::string_view part = keys::NavigationPart(b->scene, c);
      const bool pressed =
          keys::HotKeyButton(b->scene, c) == k.button || (!part.empty() && b->name.find(part) != std::string::npos);
      EXPECT_TRUE(pressed) << k.button << " " << code;
    }
  }
  // 'S' is the snapshot key everywhere: no panel may claim it.
  for (const auto& k : m.keys)
    for (int c : k.codes) EXPECT_TRUE(c != 'S' && c != keys::kVkF4) << k.button;
}

TEST(ShippedManifest, EachPanelEndsWithAButtonThatEnterMayPress) {
  // With no button focused Enter presses, and Tab starts from, the last
  // button of the stacked scenes: it must be enabled whenever the panel is
  // up, and a sensible default.
  // clang-format off
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"torg1scene", "torg1pass"},  {"endtorgscene", "endtorggame"}, {"visttorgscene", "visttorgpass"},
      {"opentorgscene", "closebut"}, {"myscene", "nomy"},            {"choosescene", "chok"},
      {"gamemenuscene", "gmback"},  {"pylascene", "pylaok"},        {"setupscene", "setupok"},
      {"recordscene", "recok"},     {"enterscene", "okenter"},
  };
  // clang-format on
  const Manifest& m = Shipped();
  for (const auto& [scene, button] : expected) {
    const ManifestButton* last = nullptr;
    for (const ManifestButton& b : m.buttons)
      if (b.scene == scene) last = &b;
    ASSERT_NE(last, nullptr) << scene;
    EXPECT_EQ(last->name, button) << scene;
    EXPECT_TRUE(last->enabled) << scene;
  }
}

TEST(ShippedManifest, ButtonsThatLockInputEndTheDealStepsWait) {
  // Releasing these locks input until the deal step goes on, so each must
  // run a command the deal step is waiting for.
  const Manifest& m = Shipped();
  for (const char* name :
       {"torg1game", "torg1pass", "torg1mizer", "endtorggame", "visttorgvi", "visttorgpass", "visttorgvist"}) {
    const ManifestButton* b = m.FindButton(name);
    ASSERT_NE(b, nullptr);
    std::string cmd = CommandOf(m, *b);
    EXPECT_TRUE(cmd.rfind("torg1 ", 0) == 0 || cmd.rfind("endt ", 0) == 0 || cmd.rfind("vistt ", 0) == 0) << name;
  }
}

}  // namespace
}  // namespace zolvane::databuild
