// The engine data: loading the nine streams, look-ups, and the expansion of
// nested animations.
#include <gtest/gtest.h>

#include <map>

#include "base/cp1251.h"
#include "scene/engine_data.h"

using namespace zolvane;

namespace {

// The kind number indexes the section names, the streams and the archive entries alike, so their
// orders must agree. A number outside 0 to 8 gives an empty name, not an error.
TEST(EngineData, KindNamesAndStreamNames) {
  const char* names[] = {"Sounds", "Actions", "Acts", "Animes", "Bitmaps", "Scenes", "Things", "Buttons", "Keys"};
  for (int k = 0; k < kKindCount; ++k) EXPECT_EQ(GetKindSectionName(k), names[k]);
  EXPECT_EQ(GetKindSectionName(9), "");
  EXPECT_EQ(GetKindSectionName(-1), "");
  EXPECT_EQ(StreamName(EKind::Sounds), "Sounds.dat");
  EXPECT_EQ(ArchiveEntryName(EKind::Buttons), "buttons.dat");
  TEngineData d;
  d.AddNew(EKind::Scenes).Name = "s";
  const auto entries = d.SaveArchiveEntries();
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"sounds.dat", ""}));
  EXPECT_EQ(entries[5].first, "scenes.dat");
  // One scene takes 31 bytes and an empty list writes none at all, as entry 0 shows, so a stream
  // has no header or count in front of its records.
  EXPECT_EQ(entries[5].second.size(), 31u);
  EXPECT_EQ(d.GetKindList(9), nullptr);
  EXPECT_EQ(d.GetKindList(7), &d.List(EKind::Buttons));
}

// Writes engine data, then loads the streams back through a source that
// records what the loader asked for.
TEST(EngineData, LoaderReadsTheNineStreamsInKindOrder) {
  TEngineData src;
  auto& s = src.Add(std::make_unique<TGESound>());
  s.Name = "click";
  s.FileName = "snd\\snd11";
  // Two buttons share a name so that the look-up further down can show which one wins:
  // FindButton("OK") gives the one read first, with image "first".
  for (const char* img : {"first", "second"}) {
    auto& b = src.Add(std::make_unique<TGEButton>());
    b.Name = "ok";  // duplicates are kept, in read order
    b.Image = img;
  }
  auto& bmp = src.Add(std::make_unique<TGEBitmap>());
  bmp.Name = ToCp1251("ФонStol");
  src.AddNew(EKind::Keys).SetProp("name", std::string("key1"));

  std::map<std::string, std::string> archive;
  for (int k = 0; k < kKindCount; ++k) {
    // Leaving Things out makes the source answer nullopt for it. The loader takes that as an empty
    // stream, logs size 0 and goes on to the next kind.
    if (static_cast<EKind>(k) == EKind::Things) continue;  // a missing stream
    archive[StreamName(static_cast<EKind>(k))] = src.SaveStream(static_cast<EKind>(k));
  }
  std::vector<std::string> asked, logged;
  TEngineData d;
  d.LoadEngineObjects(
      true,
      [&](std::string_view name) -> std::optional<std::string> {
        asked.emplace_back(name);
        auto it = archive.find(std::string(name));
        if (it == archive.end()) return std::nullopt;
        return it->second;
      },
      [&](std::string_view t) { logged.emplace_back(t); });

  ASSERT_EQ(asked.size(), 9u);
  EXPECT_EQ(asked.front(), "Sounds.dat");
  EXPECT_EQ(asked.back(), "Keys.dat");
  EXPECT_EQ(logged[0], "Get In Stream:0 Sounds size:56");
  EXPECT_EQ(logged[6], "Get In Stream:6 Things size:0");
  EXPECT_EQ(d.List(EKind::Buttons).Size(), 2u);
  EXPECT_EQ(d.FindButton("OK")->Image, "first");
  EXPECT_EQ(d.FindSound("Click")->FileName, "snd\\snd11");
  EXPECT_NE(d.FindBitmap(ToCp1251("фонstol")), nullptr);  // Cyrillic folds too
  EXPECT_NE(d.FindBitmap(ToCp1251("ФОНSTOL")), nullptr);
  EXPECT_EQ(d.FindBitmap("stol"), nullptr);
  EXPECT_NE(d.FindKey("KEY1"), nullptr);
  EXPECT_TRUE(d.List(EKind::Things).Empty());
}

TEST(EngineData, TruncatedStreamStopsTheLoadWithEarlierObjectsKept) {
  TEngineData src;
  src.AddNew(EKind::Sounds).Name = "a";
  src.AddNew(EKind::Sounds).Name = "b";
  // A sound record is 56 bytes, so this cut leaves "a" whole and 20 bytes of "b". Reading "b" runs
  // out of data and throws.
  const std::string sounds = src.SaveStream(EKind::Sounds).substr(0, 56 + 20);
  TEngineData d;
  EXPECT_THROW(d.LoadEngineObjects(false,
                                   [&](std::string_view name) -> std::optional<std::string> {
                                     if (name == "Sounds.dat") return sounds;
                                     return std::nullopt;
                                   }),
               StreamReadError);
  // The list keeps what was complete before the throw, and the half-read object is not in it. A
  // caller that catches the error is left with partly loaded data.
  ASSERT_EQ(d.List(EKind::Sounds).Size(), 1u);
  EXPECT_NE(d.FindSound("a"), nullptr);
}

TEST(EngineData, RectanglesAndPositionsOfScenes) {
  TEngineData d;
  auto& b = d.Add(std::make_unique<TGEBitmap>());
  b.Name = "fon";
  b.FileName = "bmp\\bg\\fon";
  b.X = 10;
  b.Y = 20;
  b.Width = 300;
  b.Height = 200;
  auto& s = d.Add(std::make_unique<TGEScene>());
  s.Name = "form";
  s.Background = "FON";
  auto& orphan = d.Add(std::make_unique<TGEScene>());
  orphan.Name = "orphan";
  orphan.Background = "missing";

  EXPECT_EQ(d.GetBitmapRect("fon"), (TRect{10, 20, 310, 220}));
  EXPECT_EQ(d.GetSceneRect("Form"), (TRect{10, 20, 310, 220}));
  EXPECT_EQ(d.GetSceneRect("orphan"), std::nullopt);
  EXPECT_EQ(d.GetBitmapRect("nothing"), std::nullopt);
  EXPECT_EQ(d.GetScenePos("form"), (TPoint{10, 20}));
  // Unlike the rectangle, the position has no way to say "not found": it falls back to 0, 0, which
  // a bitmap at the origin would give as well.
  EXPECT_EQ(d.GetScenePos("nothing"), (TPoint{0, 0}));
  EXPECT_EQ(d.GetScenePictureName("form"), "bmp\\bg\\fon");
  EXPECT_EQ(d.GetScenePictureName("orphan"), "");
  EXPECT_EQ(d.FindSceneBitmap("form"), &b);
}

TEST(EngineData, CopyKadrCopiesEverythingButTheName) {
  // Each number and text differs from the others, so a copy that mixed up two fields would write
  // different bytes.
  TGEKadr k;
  k.Name = "n";
  k.FileName = "f";
  k.X = 1;
  k.Y = 2;
  k.ZOrder = 3;
  k.Transparent = true;
  k.Width = 4;
  k.Height = 5;
  k.Pause = 6;
  k.BackImage = "b";
  k.TakeThing = "t";
  k.PlayAnime = "p";
  auto c = CopyKadr(k);
  EXPECT_EQ(c->Name, "");
  // The name is put back before saving because it is part of the record; with it equal, a byte
  // that differs points to a field the copy got wrong.
  c->Name = "n";
  ByteWriter a, b;
  k.SaveToStream(a);
  c->SaveToStream(b);
  EXPECT_EQ(a.Data(), b.Data());
}

TEST(EngineData, RoundHalfEvenRoundsTiesToEven) {
  // Values outside int32_t are held at the nearest limit instead of overflowing. The tie 22.5 is
  // here because stretching frame pauses produces it.
  const std::pair<double, int32_t> rows[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},  {22.5, 22},        {-0.5, 0},
                                             {-1.5, -2}, {0.49, 0}, {0.51, 1}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
  for (auto [v, r] : rows) EXPECT_EQ(RoundHalfEven(v), r) << v;
}

// ---- Animation expansion --------------------------------------------------

struct Frame {
  int32_t pause;
  const char* playAnime = "";
  int32_t x = 0, y = 0;
  const char* backImage = "";
};

// Builds an animation owned by d and returns a reference to it. Frame holds bare character
// pointers, so the text behind them must live until this call returns.
TGEAnime& AddAnime(TEngineData& d, const char* name, std::vector<Frame> frames, int32_t wendoY = 0) {
  auto& a = d.Add(std::make_unique<TGEAnime>());
  a.Name = name;
  a.WendoY = wendoY;
  for (const Frame& f : frames) {
    auto k = std::make_unique<TGEKadr>();
    // Every frame starts with a name so that a test can see expansion drop it, also for frames
    // that are not replaced.
    k->Name = "frame";
    k->Pause = f.pause;
    k->PlayAnime = f.playAnime;
    k->X = f.x;
    k->Y = f.y;
    k->BackImage = f.backImage;
    a.Kadrs.push_back(std::move(k));
  }
  return a;
}

std::vector<int32_t> Pauses(const TGEAnime& a) {
  std::vector<int32_t> p;
  for (const auto& k : a.Kadrs) p.push_back(k->Pause);
  return p;
}

struct ExpandCase {
  int32_t outerPause;
  std::vector<int32_t> innerPauses;
  std::vector<int32_t> expected;
};

class Expand : public ::testing::TestWithParam<ExpandCase> {};

// A frame that plays an animation is replaced by m runs of its frames. m is the frame's pause
// divided by the total of the inner pauses, rounded half to even, with 0 raised to 1; each copied
// pause is then scaled by pause / (m * total). For 75 over {30, 20}: 75 / 50 = 1.5 gives m 2, the
// scale is 75 / 100, so 30 becomes 22.5 and then 22, and 20 becomes 15. Each pause is rounded
// alone, so the sum may miss the outer pause, here 74 for 75.
TEST_P(Expand, FrameBecomesTheNamedAnimationStretchedToItsPause) {
  const ExpandCase& c = GetParam();
  TEngineData d;
  std::vector<Frame> inner;
  for (int32_t p : c.innerPauses) inner.push_back({p});
  AddAnime(d, "inner", inner);
  AddAnime(d, "outer", {{c.outerPause, "INNER"}});
  d.ExpandAnimations();
  EXPECT_EQ(Pauses(*d.FindAnime("outer")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EngineData, Expand,
                         ::testing::Values(ExpandCase{100, {30, 20}, {30, 20, 30, 20}},  // m 2, scale 1
                                           ExpandCase{50, {30, 20}, {30, 20}},           // m 1
                                           ExpandCase{25, {30, 20}, {15, 10}},           // rounds to 0: m 1
                                           ExpandCase{75, {30, 20}, {22, 15, 22, 15}},   // 1.5 -> 2, 22.5 -> 22
                                           ExpandCase{3, {0, 0}, {0, 0, 0, 0, 0, 0}},    // total taken as 1
                                           ExpandCase{-100, {30, 20}, {}},               // m negative: nothing
                                           ExpandCase{100, {}, {}}));                    // empty animation

TEST(EngineData, ExpandedCopiesTakeOffsetsBackImageAndAnchors) {
  TEngineData d;
  AddAnime(d, "inner", {{50, "", 1, 2, "innerback"}, {50, "", 3, 4}}, /*wendoY=*/77);
  AddAnime(d, "outer", {{100, "inner", 10, 20, "outerback"}, {40, "nosuch", 5, 5}, {60}}, /*wendoY=*/9);
  d.ExpandAnimations();
  const TGEAnime& outer = *d.FindAnime("outer");
  ASSERT_EQ(outer.Kadrs.size(), 4u);
  // The playing frame's position is added to that of each copy: 10 + 1 and 20 + 2 here, 10 + 3 for
  // the second. Its back image replaces "innerback", and the anchor comes from the inner
  // animation's WendoY.
  EXPECT_EQ(outer.Kadrs[0]->X, 11);
  EXPECT_EQ(outer.Kadrs[0]->Y, 22);
  EXPECT_EQ(outer.Kadrs[0]->BackImage, "outerback");
  EXPECT_EQ(outer.Kadrs[1]->BackImage, "outerback");
  EXPECT_EQ(outer.Kadrs[0]->ZOrder, 77);
  EXPECT_EQ(outer.Kadrs[0]->PlayAnime, "");
  EXPECT_EQ(outer.Kadrs[1]->X, 13);
  EXPECT_EQ(outer.Kadrs[1]->ZOrder, 77);
  // A frame naming no animation stays, with the animation's own anchor.
  EXPECT_EQ(outer.Kadrs[2]->PlayAnime, "nosuch");
  EXPECT_EQ(outer.Kadrs[2]->X, 5);
  EXPECT_EQ(outer.Kadrs[2]->ZOrder, 9);
  EXPECT_EQ(outer.Kadrs[3]->ZOrder, 9);
  for (const auto& k : outer.Kadrs) EXPECT_EQ(k->Name, "");
}

TEST(EngineData, ExpansionIsOneLevelAndFollowsListOrder) {
  TEngineData d;
  // "late" plays "leaf" but comes after "early", so early gets it unexpanded.
  AddAnime(d, "early", {{10, "late"}});
  AddAnime(d, "late", {{10, "leaf"}, {5}});
  AddAnime(d, "leaf", {{4}, {6}});
  AddAnime(d, "self", {{10}, {10, "self"}});
  d.ExpandAnimations();
  // "early" gets the frames 10 and 5 of "late" as they stand: total 15, one run, scale 10 / 15, so
  // 6.67 becomes 7 and 3.33 becomes 3. Had "late" been expanded first, three frames would come in.
  EXPECT_EQ(Pauses(*d.FindAnime("early")), (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(d.FindAnime("early")->Kadrs[0]->PlayAnime, "");
  EXPECT_EQ(Pauses(*d.FindAnime("late")), (std::vector<int32_t>{4, 6, 5}));
  // Plays itself as it stood: frames 10 and 10, total 20, 10/20 rounds to 0.
  EXPECT_EQ(Pauses(*d.FindAnime("self")), (std::vector<int32_t>{10, 5, 5}));
}

TEST(EngineData, ExpansionPlaysTheFirstAnimationOfANameInAnyLetterCase) {
  const std::string first = ToCp1251("Кадр"), second = ToCp1251("кАДР"), upper = ToCp1251("КАДР"),
                    lower = ToCp1251("кадр"), other = ToCp1251("кадры");
  TEngineData d;
  AddAnime(d, first.c_str(), {{10, "", 1}});
  AddAnime(d, second.c_str(), {{10, "", 2}});
  AddAnime(d, "outer", {{10, upper.c_str()}, {10, lower.c_str()}, {10, other.c_str(), 3}});
  d.ExpandAnimations();
  const TGEAnime& outer = *d.FindAnime("outer");
  ASSERT_EQ(outer.Kadrs.size(), 3u);
  EXPECT_EQ(outer.Kadrs[0]->X, 1);
  EXPECT_EQ(outer.Kadrs[1]->X, 1);
  EXPECT_EQ(outer.Kadrs[2]->X, 3);  // names no animation: stays as it was
  EXPECT_EQ(outer.Kadrs[2]->PlayAnime, other);
}

TEST(EngineData, RunawayExpansionStopsWithARangeError) {
  TEngineData d;
  // The total is 1, so the run count would be INT32_MAX and, with two frames a run, the frame
  // count near 4.3 billion, which does not fit int32_t.
  AddAnime(d, "tiny", {{1}, {0}});
  AddAnime(d, "huge", {{INT32_MAX, "tiny"}});
  EXPECT_THROW(d.ExpandAnimations(), RangeError);

  // The limit holds for all animations together.
  TEngineData many;
  AddAnime(many, "tiny", {{1}});
  AddAnime(many, "a", {{40000, "tiny"}});
  EXPECT_NO_THROW(many.ExpandAnimations());
  EXPECT_EQ(many.FindAnime("a")->Kadrs.size(), 40000u);
  // "a" passed with 40000 frames, so "b" would pass alone. It fails because the frames "a" already
  // holds count as well.
  AddAnime(many, "b", {{40000, "tiny"}});
  EXPECT_THROW(many.ExpandAnimations(), RangeError);
}

}  // namespace
