// The binary records: byte layouts of every class, round trips, record sizes
// and broken streams.
#include <gtest/gtest.h>

#include <functional>

#include "scene/engine_data.h"
#include "scene/tests/test_bytes.h"

using namespace zolvane;
using namespace zolvane::testing;

namespace {

// The result is one bare record, with no header and no count, so tests can index it by offset, and
// records join into a stream by plain concatenation.
std::string Save(const TGEObject& o) {
  ByteWriter w;
  o.SaveToStream(w);
  return w.Take();
}

// One field of a layout: where it starts and the bytes it must hold.
struct FieldAt {
  size_t offset;
  std::string bytes;
};

// `make` is a factory and not a finished object because ValuesIn needs copyable rows, which a
// unique_ptr member would prevent, and because RoundTrip needs two separate objects from one row.
// `fields` must tile the record without gaps or overlaps, so that the lengths add up to `size`.
struct LayoutCase {
  const char* what;
  EKind kind;
  std::function<std::unique_ptr<TGEObject>()> make;
  size_t size;
  std::vector<FieldAt> fields;
};

// The numbers all differ, and the record stores width before height, so two swapped fields show up
// as a mismatch against kFrameBytes.
std::unique_ptr<TGEKadr> SampleKadr() {
  auto k = std::make_unique<TGEKadr>();
  k->Name = "k1";
  k->FileName = "bmp\\anim\\f1";
  k->X = 1;
  k->Y = 2;
  k->ZOrder = 3;
  k->Transparent = true;
  k->Height = 5;
  k->Width = 4;
  k->Pause = 70;
  k->BackImage = "back";
  k->TakeThing = "take";
  k->PlayAnime = "play";
  return k;
}

// The expected bytes of SampleKadr, to be changed together with it. They add up to 15 + 40 + 3 * 4
// + 1 + 3 * 4 + 3 * 15 = 125, the frame size used for animations further down.
const std::string kFrameBytes = Field("k1", 15) + Field("bmp\\anim\\f1", 40) + Le32(1) + Le32(2) + Le32(3) + Byte(1) +
                                Le32(4) + Le32(5) + Le32(70) + Field("back", 15) + Field("take", 15) +
                                Field("play", 15);

// RoundTrip picks rows by index, so inserting or moving a row changes which object its parameters
// stand for.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"bitmap: width before height",
       EKind::Bitmaps,
       [] {
         // X is negative to cover signed storage: -1 must come out as four FF bytes.
         auto b = std::make_unique<TGEBitmap>();
         b->Name = "mainfon";
         b->FileName = "bmp\\bg\\mainfon";
         b->X = -1;
         b->Y = 600;
         b->ZOrder = 7;
         b->Transparent = true;
         b->Height = 118;
         b->Width = 85;
         return b;
       },
       76,
       {{0, Field("mainfon", 15)},
        {15, Field("bmp\\bg\\mainfon", 40)},
        {55, Le32(-1)},
        {59, Le32(600)},
        {63, Le32(7)},
        {67, Byte(1)},
        {68, Le32(85)},
        {72, Le32(118)}}},
      {"scene",
       EKind::Scenes,
       [] {
         auto s = std::make_unique<TGEScene>();
         s->Name = "mainscene";
         s->Background = "mainfon";
         s->CanBeOver = true;
         return s;
       },
       31,
       {{0, Field("mainscene", 15)}, {15, Field("mainfon", 15)}, {30, Byte(1)}}},
      {"animation with one frame",
       EKind::Animes,
       [] {
         // CurrentKadr is left alone, and its default shows up as the -1 at offset 52. The head
         // takes 75 bytes and ends with the frame count at 71; the frames follow directly, 125
         // bytes each.
         auto a = std::make_unique<TGEAnime>();
         a->Name = "blink";
         a->BelongP = 11;
         a->NotUserEnabled = true;
         a->WendoX = 12;
         a->WendoY = 13;
         a->AutoScene = "auto";
         a->AutoWait = 14;
         a->Looped = true;
         a->WendoState = 15;
         a->Sound = "tick";
         a->Kadrs.push_back(SampleKadr());
         return a;
       },
       75 + 125,
       {{0, Field("blink", 15)},
        {15, Le32(11)},
        {19, Byte(1)},
        {20, Le32(12)},
        {24, Le32(13)},
        {28, Field("auto", 15)},
        {43, Le32(14)},
        {47, Byte(1)},
        {48, Le32(15)},
        {52, Le32(-1)},
        {56, Field("tick", 15)},
        {71, Le32(1)},
        {75, kFrameBytes}}},
      {"action: the worked example with one listed animation",
       EKind::Actions,
       [] {
         // Only list 1 has names, so the row shows that lists are stored in order and that an
         // empty one still costs its four-byte count. List 0 sits at 105, list 1 takes 4 + 2 * 15
         // = 34 bytes from 109, and the other eight fill the 32 bytes from 143.
         auto a = std::make_unique<TGEAction>();
         a->Name = "a_bid";
         a->GotoAct = "ga";
         a->GotoScene = "gs";
         a->Sound = "click";
         a->CallExcept = true;
         a->Parametr = "torg1 game";
         a->Animes[1] = {"x", "y"};
         return a;
       },
       145 + 30,
       {{0, Field("a_bid", 15)},
        {15, Field("ga", 15)},
        {30, Field("gs", 15)},
        {45, Field("click", 15)},
        {60, Byte(1)},
        {61, Field("torg1 game", 40)},
        {101, Le32(10)},
        {105, Le32(0)},
        {109, Le32(2) + Field("x", 15) + Field("y", 15)},
        {143, std::string(32, '\0')}}},
      {"action: the plain worked example, 145 bytes",
       EKind::Actions,
       [] {
         // GotoAct and GotoScene stay empty but still take 15 zero bytes each. The tail from 105
         // is ten empty lists, 10 * 4 = 40 bytes, which gives 145.
         auto a = std::make_unique<TGEAction>();
         a->Name = "a_bid";
         a->Sound = "click";
         a->CallExcept = true;
         a->Parametr = "torg1 game";
         return a;
       },
       145,
       {{0, Field("a_bid", 15) + std::string(30, '\0')},
        {45, Field("click", 15)},
        {60, Byte(1)},
        {61, Field("torg1 game", 40)},
        {101, Le32(10)},
        {105, std::string(40, '\0')}}},
      {"act",
       EKind::Acts,
       [] {
         // Both lists put a count before their entries, but a quest takes 100 bytes and a
         // quest-act 15. The second count moves with the length of the first list, here to 34 + 2
         // * 100 = 234.
         auto a = std::make_unique<TGEAct>();
         a->Name = "act1";
         a->Scene = "s";
         a->Quests = {"first quest", "second"};
         a->QuestsAct = {"qa"};
         return a;
       },
       38 + 200 + 15,
       {{0, Field("act1", 15)},
        {15, Field("s", 15)},
        {30, Le32(2)},
        {34, Field("first quest", 100)},
        {134, Field("second", 100)},
        {234, Le32(1)},
        {238, Field("qa", 15)}}},
      {"button: states before the flags",
       EKind::Buttons,
       [] {
         // NState takes four bytes and the three flags one each, so the names resume at 15 + 4 + 3
         // = 22.
         auto b = std::make_unique<TGEButton>();
         b->Name = "ok";
         b->NState = 3;
         b->Enabled = false;
         b->Active = true;
         b->Pressed = true;
         b->ActiveAction = "hover";
         b->PressAction = "press";
         b->Scene = "pylascene";
         b->Image = "okimg";
         return b;
       },
       82,
       {{0, Field("ok", 15)},
        {15, Le32(3)},
        {19, Byte(0)},
        {20, Byte(1)},
        {21, Byte(1)},
        {22, Field("hover", 15)},
        {37, Field("press", 15)},
        {52, Field("pylascene", 15)},
        {67, Field("okimg", 15)}}},
      {"thing: nine names, InStart not stored",
       EKind::Things,
       [] {
         // InStart adds nothing to the 9 * 15 = 135 bytes. A reload works it out from the scene
         // names, so this object comes back with true; RoundTrip does not notice because it
         // compares bytes.
         auto t = std::make_unique<TGEThing>();
         t->Name = "n";
         t->SmallImage = "si";
         t->LargeImage = "li";
         t->StartScene = "ss";
         t->EndScene = "es";
         t->UseInAct = "ua";
         t->TakeAction = "ta";
         t->UsingOkAction = "ok";
         t->UsingFailAction = "fail";
         t->InStart = false;
         return t;
       },
       135,
       {{0, Field("n", 15)},
        {15, Field("si", 15)},
        {30, Field("li", 15)},
        {45, Field("ss", 15)},
        {60, Field("es", 15)},
        {75, Field("ua", 15)},
        {90, Field("ta", 15)},
        {105, Field("ok", 15)},
        {120, Field("fail", 15)}}},
      {"sound: the worked example",
       EKind::Sounds,
       [] {
         // The padding is spelled out, 5 + 10 and 9 + 31 bytes, so the text fields of this row do
         // not depend on the Field helper.
         auto s = std::make_unique<TGESound>();
         s->Name = "click";
         s->FileName = "snd\\snd11";
         return s;
       },
       56,
       {{0, std::string("click") + std::string(10, '\0')},
        {15, std::string("snd\\snd11") + std::string(31, '\0')},
        {55, Byte(0)}}},
      {"key",
       EKind::Keys,
       [] {
         // Active is true here but has no bytes in the record: 15 + 15 + 15 + 4 + 100 + 15 already
         // make up the 164.
         auto k = std::make_unique<TGEKey>();
         k->Name = "key";
         k->SwitchAct = "sw";
         k->ChangeAct = "ch";
         k->ChangeQuest = -2;
         k->Quest = "quest text";
         k->QuestAct = "qa";
         k->Active = true;
         return k;
       },
       164,
       {{0, Field("key", 15)},
        {15, Field("sw", 15)},
        {30, Field("ch", 15)},
        {45, Le32(-2)},
        {49, Field("quest text", 100)},
        {149, Field("qa", 15)}}},
  };
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, RecordHoldsEveryFieldAtItsOffset) {
  const LayoutCase& c = GetParam();
  const std::string bytes = Save(*c.make());
  // A wrong size has to end the test here, because substr throws std::out_of_range when an offset
  // lies past the end of a short record.
  ASSERT_EQ(bytes.size(), c.size);
  size_t covered = 0;
  for (const FieldAt& f : c.fields) {
    EXPECT_EQ(bytes.substr(f.offset, f.bytes.size()), f.bytes) << "field at " << f.offset;
    covered += f.bytes.size();
  }
  EXPECT_EQ(covered, c.size) << "the layout table covers the whole record";
}

// Names come from the index because gtest allows only letters, digits and underscores in them,
// while `what` holds spaces and colons.
INSTANTIATE_TEST_SUITE_P(Streams, Layout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Each kind's stream with two objects reads back into equal records.
class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, StreamOfEveryKindReadsBackToTheSameBytes) {
  // Kept in a local because `c` refers into it; indexing the returned temporary directly would
  // leave `c` dangling.
  const auto cases = LayoutCases();
  const LayoutCase& c = cases[GetParam()];
  auto first = c.make();
  auto second = c.make();
  second->Name = "exactly15chars_";  // fills the field, no zero byte
  TEngineData data;
  const EKind kind = c.kind;
  data.List(kind).Append(std::move(first));
  data.List(kind).Append(std::move(second));
  const std::string stream = data.SaveStream(kind);

  TEngineData back;
  back.LoadKindStream(kind, stream);
  ASSERT_EQ(back.List(kind).Size(), 2u);
  EXPECT_EQ(back.List(kind).At(1).Name, "exactly15chars_");
  // Comparing bytes covers what the record stores, but says nothing about members it leaves out,
  // such as InStart.
  EXPECT_EQ(back.SaveStream(kind), stream);
}

INSTANTIATE_TEST_SUITE_P(Streams, RoundTrip, ::testing::Range(0, 9));

TEST(Streams, TextAfterTheFirstZeroIsIgnoredAndWrittenBackAsZeros) {
  std::string rec = Field("mainscene", 15) + Field("mainfon", 15) + Byte(0);
  // The name has 9 characters, so its first zero is at index 9 and index 12 lies in the padding.
  rec[12] = 'x';  // old contents behind the zero
  TEngineData data;
  data.LoadKindStream(EKind::Scenes, rec);
  ASSERT_EQ(data.List(EKind::Scenes).Size(), 1u);
  EXPECT_EQ(data.FindScene("mainscene")->Background, "mainfon");
  EXPECT_EQ(data.SaveStream(EKind::Scenes), Field("mainscene", 15) + Field("mainfon", 15) + Byte(0));

  TGEScene longName;
  // One character too many for the field: saving drops the final b without an error, and no zero
  // byte follows the text.
  longName.Name = "sixteen_chars_ab";
  EXPECT_EQ(Save(longName).substr(0, 15), "sixteen_chars_a");
}

// These odd values are repaired on loading instead of refused. A frame count of -3 gives an empty
// animation, whereas a negative count in the lists of an action or act raises RangeError, as
// BrokenCases shows.
TEST(Streams, ReadingNormalisesCurrentFrameListCountAndInStart) {
  // Animation: stored current frame 5 reads as -1 and zero frames.
  const std::string anime = Field("a", 15) + Le32(0) + Byte(0) + Le32(0) + Le32(0) + Field("", 15) + Le32(0) + Byte(0) +
                            Le32(0) + Le32(5) + Field("", 15) + Le32(-3);
  // Action: list-count field 3, yet ten lists follow.
  std::string action = Field("act", 15) + Field("", 45) + Byte(2) + Field("", 40) + Le32(3);
  // All ten counts must be there even though the count field says 3; with only nine the load
  // fails.
  for (int i = 0; i < 10; ++i) action += Le32(0);
  TEngineData data;
  data.LoadKindStream(EKind::Animes, anime);
  data.LoadKindStream(EKind::Actions, action);
  EXPECT_EQ(data.FindAnime("a")->CurrentKadr, -1);
  EXPECT_TRUE(data.FindAnime("a")->Kadrs.empty());
  EXPECT_TRUE(data.FindAction("act")->CallExcept);
  const std::string saved = data.SaveStream(EKind::Actions);
  EXPECT_EQ(saved.size(), 145u);
  EXPECT_EQ(saved.substr(101, 4), Le32(10));
  // The flag was loaded from a 2 and goes back as 1, so this save differs from its input.
  EXPECT_EQ(saved[60], '\x01');

  // InStart is false only for a thing with an end scene and no start scene; with both names empty
  // it is true.
  struct Row {
    const char* start;
    const char* end;
    bool inStart;
  } rows[] = {{"", "", true}, {"s", "", true}, {"", "e", false}, {"s", "e", true}};
  for (const Row& r : rows) {
    std::string thing = Field("t", 15) + Field("", 30) + Field(r.start, 15) + Field(r.end, 15) + Field("", 60);
    // A fresh container for each row keeps a single "t" in the list, so FindThing cannot return
    // the thing of an earlier row.
    TEngineData d;
    d.LoadKindStream(EKind::Things, thing);
    EXPECT_EQ(d.FindThing("t")->InStart, r.inStart) << r.start << "/" << r.end;
  }
}

TEST(Streams, ObjectCountFollowsFromTheBytes) {
  TEngineData data;
  data.LoadKindStream(EKind::Scenes, "");
  EXPECT_EQ(data.List(EKind::Scenes).Size(), 0u);
  // 62 bytes at 31 per scene make two objects. The first is all zeros and still counts, as a scene
  // with empty names.
  data.LoadKindStream(EKind::Scenes, std::string(31, '\0') + Field("b", 31));
  EXPECT_EQ(data.List(EKind::Scenes).Size(), 2u);
  EXPECT_EQ(data.List(EKind::Scenes).At(1).Name, "b");

  TGEAnime three;
  for (int i = 0; i < 3; ++i) three.Kadrs.push_back(std::make_unique<TGEKadr>());
  // The 75-byte head plus 3 * 125 for the frames.
  EXPECT_EQ(Save(three).size(), 450u);
  EXPECT_EQ(Save(TGEAction()).size(), 145u);
}

// ---- Broken streams -------------------------------------------------------

struct BrokenCase {
  const char* what;
  EKind kind;
  std::string bytes;
  bool rangeError;  // otherwise a stream-read error
  // The complete records ahead of the broken one; the object being read when the error is thrown
  // is not added.
  size_t keptObjects;
};

std::string GoodSound(const char* name) { return Field(name, 15) + Field("snd\\snd1", 40) + Byte(0); }
// The first 105 bytes of an action, up to and including the list count, so a case only appends
// lists. The 46 blank bytes cover three names of 15 and the CallExcept byte.
std::string ActionHead() { return Field("a", 15) + Field("", 46) + Field("", 40) + Le32(10); }
// A complete 75-byte head whose last four bytes are the given frame count; the frames are left for
// the case to append.
std::string AnimeHead(int32_t frames) {
  return Field("an", 15) + Le32(0) + Byte(0) + Le32(0) + Le32(0) + Field("", 15) + Le32(0) + Byte(0) + Le32(0) +
         Le32(-1) + Field("", 15) + Le32(frames);
}

// A negative list count is a range error, while one that is merely too large runs out of bytes and
// is a stream-read error. The huge counts also test the size arithmetic: 0x7FFFFFFF * 125 and (1
// << 30) * 15 do not fit in 32 bits, and a wrapped product could look small enough to pass.
std::vector<BrokenCase> BrokenCases() {
  // The cut lengths follow from the layouts: 200 bytes hold two of three claimed quests, 36 zeros
  // are nine empty lists, and a key of 100 bytes ends inside the quest text that starts at 49.
  return {
      {"sound cut in its file name", EKind::Sounds, GoodSound("one") + GoodSound("two").substr(0, 30), false, 1},
      {"one stray byte after a scene", EKind::Scenes, Field("s", 31) + Byte(7), false, 1},
      {"button cut before its image", EKind::Buttons, Field("b", 70), false, 0},
      {"animation claiming more frames than there are bytes", EKind::Animes, AnimeHead(2) + Field("", 125), false, 0},
      {"animation claiming two billion frames", EKind::Animes, AnimeHead(0x7FFFFFFF), false, 0},
      {"action list with a negative count", EKind::Actions, ActionHead() + Le32(-1), true, 0},
      {"action list count far beyond the stream", EKind::Actions, ActionHead() + Le32(1 << 30), false, 0},
      {"action with only nine lists", EKind::Actions, ActionHead() + std::string(36, '\0'), false, 0},
      {"act with a negative quest count", EKind::Acts, Field("x", 30) + Le32(-5), true, 0},
      {"act with a negative quest-act count", EKind::Acts, Field("x", 30) + Le32(0) + Le32(-1), true, 0},
      {"act quests beyond the stream", EKind::Acts, Field("x", 30) + Le32(3) + Field("", 200), false, 0},
      {"key cut in its quest", EKind::Keys, Field("k", 100), false, 0},
      {"thing cut in its last name", EKind::Things, Field("t", 134), false, 0},
      {"bitmap cut in its height", EKind::Bitmaps, Field("b", 75), false, 0},
  };
}

class Broken : public ::testing::TestWithParam<BrokenCase> {};

// An error does not roll the load back: when a whole sound comes before a cut one, the list still
// holds the whole one after the throw.
TEST_P(Broken, StopsWithTheRightErrorAndKeepsEarlierObjects) {
  const BrokenCase& c = GetParam();
  TEngineData data;
  if (c.rangeError) EXPECT_THROW(data.LoadKindStream(c.kind, c.bytes), RangeError) << c.what;
  else EXPECT_THROW(data.LoadKindStream(c.kind, c.bytes), StreamReadError) << c.what;
  EXPECT_EQ(data.List(c.kind).Size(), c.keptObjects) << c.what;
}

// Since 31 zero bytes are a readable scene, a loader that checked the size only after reading
// would leave objects behind. The empty list shows that the check comes first.
TEST(Streams, OversizedStreamIsRefusedBeforeReading) {
  TEngineData data;
  EXPECT_THROW(data.LoadKindStream(EKind::Scenes, std::string(kMaxStreamBytes + 1, '\0')), RangeError);
  EXPECT_TRUE(data.List(EKind::Scenes).Empty());
}

INSTANTIATE_TEST_SUITE_P(Streams, Broken, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
