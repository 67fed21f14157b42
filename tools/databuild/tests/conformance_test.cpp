// The generated data as the program will meet it: every archive reads back,
// every scene that can be stacked has a background picture, every button the
// program names is on its scene with its command line, every picture the
// program always asks for is in "graphics.res", and the sixteen sounds, the
// music and the font are there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRawFont>
#include <QString>

#include <cctype>
#include <set>
#include <string_view>

#include "base/bytes.h"
#include "base/files.h"
#include "media/res_writer.h"
#include "media/wave_format.h"
#include "tools/art/picture_table.h"
#include "tools/audio/midi_file.h"
#include "tools/databuild/game_names.h"
#include "tools/databuild/tests/data_fixture.h"

namespace zolvane::databuild {
namespace {

const GameData& D() { return GameData::Get(); }

// ---- Archives ----------------------------------------------------------------

class EveryArchive : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryArchive, ReadsBackWithEveryEntryInsideTheFile) {
  const std::string file = GetParam();
  const Archive& a = file == "engine.res" ? D().engine : file == "graphics.res" ? D().graphics : D().sounds;
  ASSERT_TRUE(a.error.empty()) << a.error;
  ASSERT_FALSE(a.entries.empty());
  std::set<std::string> names;
  for (const auto& e : a.entries) {
    EXPECT_GE(e.Offset, 0) << e.Name;
    EXPECT_GE(e.Size, 0) << e.Name;
    EXPECT_LE(static_cast<uint64_t>(e.Offset) + static_cast<uint64_t>(e.Size), a.bytes.size()) << e.Name;
    EXPECT_EQ(e.Name, media::LowerResName(e.Name)) << "stored lower case";
    EXPECT_TRUE(names.insert(e.Name).second) << e.Name << " stored twice";
  }
}

TEST_P(EveryArchive, RewritesToTheSameBytes) {
  const std::string file = GetParam();
  const Archive& a = file == "engine.res" ? D().engine : file == "graphics.res" ? D().graphics : D().sounds;
  ASSERT_TRUE(a.error.empty()) << a.error;
  // Every entry packed again in the order read, under the name read: the
  // directory, the name table and the file images come out the same.
  media::TResArchiveWriter again;
  for (const auto& e : a.entries)
    again.Add(e.Name, e.Kind, a.bytes.substr(static_cast<size_t>(e.Offset), static_cast<size_t>(e.Size)));
  EXPECT_TRUE(again.Build() == a.bytes) << file << " does not round-trip";
  if (file == "graphics.res") {
    for (const auto& e : a.entries) EXPECT_EQ(e.Kind, media::kResKindBmp) << e.Name;
  } else if (file == "sounds.res") {
    for (const auto& e : a.entries) EXPECT_EQ(e.Kind, media::kResKindWav) << e.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Data, EveryArchive, ::testing::Values("engine.res", "graphics.res", "sounds.res"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

TEST(EngineArchive, HoldsTheNineStreamsAndTheyLoad) {
  std::set<std::string> names;
  for (const auto& e : D().engine.entries) names.insert(e.Name);
  EXPECT_EQ(names, (std::set<std::string>{"sounds.dat", "actions.dat", "acts.dat", "animes.dat", "bitmaps.dat",
                                          "scenes.dat", "things.dat", "buttons.dat", "keys.dat"}));
  EXPECT_TRUE(D().loadError.empty()) << D().loadError;
  // Written by the objects' own records, so each stream reads and writes
  // back to the same bytes.
  for (int k = 0; k < kKindCount; ++k) {
    EKind kind = static_cast<EKind>(k);
    auto bytes = D().engine.Entry(ArchiveEntryName(kind));
    ASSERT_TRUE(bytes) << ArchiveEntryName(kind);
    TEngineData again;
    again.LoadKindStream(kind, *bytes);
    EXPECT_EQ(again.SaveStream(kind), *bytes) << ArchiveEntryName(kind);
  }
  // The hit test gives things and the stream leftovers meanings of their own.
  EXPECT_TRUE(D().objects.List(EKind::Things).Empty());
  EXPECT_TRUE(D().objects.List(EKind::Animes).Empty());
}

// ---- Scenes --------------------------------------------------------------------

class StackableScene : public ::testing::TestWithParam<const char*> {};

TEST_P(StackableScene, HasABackgroundWhosePictureIsInTheArchive) {
  const TGEScene* s = D().objects.FindScene(GetParam());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, GetParam());  // the stack compares scene names exactly
  const TGEBitmap* bg = D().objects.FindSceneBitmap(GetParam());
  ASSERT_NE(bg, nullptr) << "the picture set-up would fail on this scene";
  const media::TBitmap565* pic = D().Picture(bg->FileName);
  ASSERT_NE(pic, nullptr) << bg->FileName << " missing from graphics.res";
  EXPECT_EQ(pic->Width, bg->Width);
  EXPECT_EQ(pic->Height, bg->Height);
  // Overlays and forms fold open with their colour key, so they are keyed;
  // the full-screen backdrops are not.
  const std::string n = GetParam();
  bool fullScreen = n == "mainscene" || n == "startscene" || n == "choosescene";
  EXPECT_EQ(bg->Transparent, !fullScreen) << n;
  // The table and the pool sheet are drawn again by name at fixed places
  // (hand redraws, sign fly-in, the sheet's second pass), and the picture
  // registry holds them only as these scenes' backgrounds.
  if (n == "mainscene") {
    EXPECT_EQ(bg->FileName, "bmp\\bg\\mainfon");
  }
  if (n == "pylascene") {
    EXPECT_EQ(bg->FileName, "bmp\\bg\\pylafon");
    EXPECT_EQ(bg->X, 264);
    EXPECT_EQ(bg->Y, 106);
    EXPECT_EQ(bg->Width, 272);
    EXPECT_EQ(bg->Height, 388);
  }
  if (fullScreen) {
    EXPECT_EQ(bg->X, 0);
    EXPECT_EQ(bg->Y, 0);
    EXPECT_EQ(bg->Width, 800);
    EXPECT_EQ(bg->Height, 600);
  }
  EXPECT_GE(bg->X, 0);
  EXPECT_GE(bg->Y, 0);
  EXPECT_LE(bg->X + bg->Width, 800);
  EXPECT_LE(bg->Y + bg->Height, 600);
}

INSTANTIATE_TEST_SUITE_P(Data, StackableScene, ::testing::ValuesIn(kGameScenes),
                         [](const auto& info) { return std::string(info.param); });

TEST(Scenes, NamesTheProgramTestsBySubstringStayClear) {
  for (const auto& e : D().objects.List(EKind::Scenes).Entries()) {
    const std::string& n = e->Name;
    if (n.find("form") != std::string::npos) {
      EXPECT_TRUE(n == "smallform" || n == "middleform" || n == "bigform") << n;
    }
    EXPECT_TRUE(n != "interface" && n != "menu" && n != "speak") << n;
  }
  for (const auto& e : D().objects.List(EKind::Buttons).Entries()) {
    const auto& b = static_cast<const TGEButton&>(*e);
    EXPECT_NE(b.Scene, "interface") << b.Name;
    if (b.Scene == "mainscene") {
      for (const char* part : {"prev", "next", "chok"}) EXPECT_EQ(b.Name.find(part), std::string::npos) << b.Name;
    }
  }
}

// ---- Buttons and command lines ---------------------------------------------------

const std::set<std::string>& KnownCommands() {
  static const std::set<std::string> k(kCommandLines.begin(), kCommandLines.end());
  return k;
}

class RequiredButton : public ::testing::TestWithParam<NamedButton> {};

TEST_P(RequiredButton, IsOnItsSceneWithItsCommandAndAPicture) {
  const NamedButton& want = GetParam();
  const TGEButton* b = D().objects.FindButton(want.name);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name, want.name);
  EXPECT_EQ(b->Scene, want.scene);
  const TGEAction* a = D().objects.FindAction(b->PressAction);
  ASSERT_NE(a, nullptr) << want.name << " runs nothing";
  EXPECT_TRUE(a->CallExcept);
  EXPECT_EQ(a->Parametr, want.command);
  const TGEBitmap* img = D().objects.FindButtonBitmap(want.name);
  ASSERT_NE(img, nullptr);
  ASSERT_GE(b->NState, 1);
  EXPECT_EQ(img->Width % b->NState, 0) << "frames of " << img->FileName;
  ASSERT_NE(D().Picture(img->FileName), nullptr) << img->FileName;
}

INSTANTIATE_TEST_SUITE_P(Data, RequiredButton, ::testing::ValuesIn(kNamedButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Buttons, EveryCommandLineIsOneTheInterpreterKnows) {
  std::set<std::string> seen;
  for (const auto& e : D().objects.List(EKind::Actions).Entries()) {
    const auto& a = static_cast<const TGEAction&>(*e);
    if (!a.CallExcept) continue;
    EXPECT_TRUE(KnownCommands().count(a.Parametr)) << a.Name << ": \"" << a.Parametr << "\"";
    seen.insert(a.Parametr);
    // The offer answer is read from the fourth character alone.
    if (a.Parametr.rfind("my", 0) == 0) {
      EXPECT_EQ(a.Parametr.size(), 3u);
    }
  }
  EXPECT_EQ(seen, KnownCommands());
}

TEST(Buttons, EveryImageIsInTheArchiveAndEveryActionResolves) {
  for (const auto& e : D().objects.List(EKind::Buttons).Entries()) {
    const auto& b = static_cast<const TGEButton&>(*e);
    const TGEBitmap* img = D().objects.FindButtonBitmap(b.Name);
    ASSERT_NE(img, nullptr) << b.Name;
    const media::TBitmap565* pic = D().Picture(img->FileName);
    ASSERT_NE(pic, nullptr) << img->FileName;
    EXPECT_EQ(pic->Width, img->Width) << b.Name;
    EXPECT_EQ(pic->Height, img->Height) << b.Name;
    ASSERT_GE(b.NState, 1) << b.Name;
    EXPECT_EQ(img->Width % b.NState, 0) << b.Name;
    for (const std::string* act : {&b.ActiveAction, &b.PressAction}) {
      if (!act->empty()) {
        EXPECT_NE(D().objects.FindAction(*act), nullptr) << b.Name << " -> " << *act;
      }
    }
  }
  for (const auto& e : D().objects.List(EKind::Actions).Entries()) {
    const auto& a = static_cast<const TGEAction&>(*e);
    if (a.Sound.empty()) continue;
    const TGESound* s = D().objects.FindSound(a.Sound);
    ASSERT_NE(s, nullptr) << a.Name;
    EXPECT_TRUE(D().sounds.Entry(s->FileName)) << s->FileName;
  }
}

TEST(Buttons, EachStateShowsAFrameOfItsOwn) {
  // A strip whose width happens to divide by a wrong state count passes the
  // width rule but shows slices of two frames: NState must be the number of
  // frames the picture was drawn with, also for every bid picture that
  // replaces the bid buttons' image.
  for (const auto& e : D().objects.List(EKind::Buttons).Entries()) {
    const auto& b = static_cast<const TGEButton&>(*e);
    const TGEBitmap* img = D().objects.FindButtonBitmap(b.Name);
    ASSERT_NE(img, nullptr) << b.Name;
    const art::PictureDef* drawn = art::FindPicture(img->FileName);
    ASSERT_NE(drawn, nullptr) << img->FileName;
    EXPECT_EQ(b.NState, drawn->frames) << b.Name << " on " << img->FileName;
  }
  const int bidStates = D().objects.FindButton("torg1game")->NState;
  EXPECT_EQ(D().objects.FindButton("endtorggame")->NState, bidStates);
  for (int g = 0; g <= 28; ++g) {
    const art::PictureDef* drawn = art::FindPicture("bmp\\buttons\\g" + std::to_string(g));
    ASSERT_NE(drawn, nullptr) << g;
    EXPECT_EQ(drawn->frames, bidStates) << g;
  }
}

TEST(Buttons, OverlayButtonsLieOnTheirPanel) {
  // A button outside its panel would be drawn on the table or the menu
  // backdrop; the panels are laid out around their buttons.
  for (const auto& e : D().objects.List(EKind::Buttons).Entries()) {
    const auto& b = static_cast<const TGEButton&>(*e);
    if (b.Scene.empty() || b.Scene == "mainscene") continue;
    auto panel = D().objects.GetSceneRect(b.Scene);
    const TGEBitmap* img = D().objects.FindButtonBitmap(b.Name);
    ASSERT_TRUE(panel && img) << b.Name;
    int fw = img->Width / b.NState;
    EXPECT_GE(img->X, panel->Left) << b.Name;
    EXPECT_GE(img->Y, panel->Top) << b.Name;
    EXPECT_LE(img->X + fw, panel->Right) << b.Name;
    EXPECT_LE(img->Y + img->Height, panel->Bottom) << b.Name;
  }
}

TEST(Buttons, OfferDialogFitsTheRectangleWhereAReleaseDoesNotCancel) {
  auto r = D().objects.GetSceneRect("myscene");
  ASSERT_TRUE(r);
  EXPECT_GE(r->Left, 260);
  EXPECT_GE(r->Top, 249);
  EXPECT_LE(r->Right, 542);
  EXPECT_LE(r->Bottom, 428);
}

TEST(Buttons, FixedPlacesOfThePoolOkAndTheChooser) {
  const struct {
    const char* bitmap;
    int x, y;
  } rows[] = {{"chprev", 433, 127}, {"chnext", 433, 167}};
  for (const auto& r : rows) {
    const TGEBitmap* b = D().objects.FindBitmap(r.bitmap);  // the chooser moves these by name
    ASSERT_NE(b, nullptr) << r.bitmap;
    EXPECT_EQ(b->X, r.x);
    EXPECT_EQ(b->Y, r.y);
  }
  bool poolOk = false;
  for (const auto& e : D().objects.List(EKind::Buttons).Entries()) {
    const auto& b = static_cast<const TGEButton&>(*e);
    if (b.Scene != "pylascene") continue;
    const TGEBitmap* img = D().objects.FindButtonBitmap(b.Name);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->FileName, "bmp\\buttons\\ok");
    EXPECT_EQ(img->X, 345);
    EXPECT_EQ(img->Y, 410);
    EXPECT_GE(img->Width / b.NState, 110);
    EXPECT_GE(img->Height, 31);
    poolOk = true;
  }
  EXPECT_TRUE(poolOk);
}

TEST(Buttons, CardsHaveTheirButtonsAndFaces) {
  for (const auto& n : CardButtonNames()) {
    const TGEButton* b = D().objects.FindButton(n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->Scene, "mainscene");
    EXPECT_EQ(b->Enabled, n != "99") << n;             // the moving back is never hit
    const TGEBitmap* img = D().objects.FindBitmap(n);  // the table finds card bitmaps by name
    ASSERT_NE(img, nullptr) << n;
    EXPECT_EQ(img->Width, 85);
    EXPECT_EQ(img->Height, 118);
    EXPECT_TRUE(img->Transparent);
    EXPECT_NE(D().Picture(img->FileName), nullptr) << img->FileName;
  }
}

TEST(Buttons, BidPicturesAllHaveTheBidButtonsSize) {
  for (const char* button : {"torg1game", "endtorggame"}) {
    const TGEBitmap* img = D().objects.FindButtonBitmap(button);
    ASSERT_NE(img, nullptr);
    for (int g = 0; g <= 28; ++g) {
      const media::TBitmap565* pic = D().Picture("bmp\\buttons\\g" + std::to_string(g));
      ASSERT_NE(pic, nullptr) << g;
      EXPECT_EQ(pic->Width, img->Width) << g;
      EXPECT_EQ(pic->Height, img->Height) << g;
    }
  }
  // Each bid button has a bitmap of its own: changing one picture must not
  // change the other.
  EXPECT_NE(D().objects.FindButtonBitmap("torg1game"), D().objects.FindButtonBitmap("endtorggame"));
}

// ---- Pictures ---------------------------------------------------------------

TEST(Pictures, TheFixedWantedListIsInTheArchive) {
  const auto wanted = WantedPictures();
  EXPECT_EQ(wanted.size(), 139u);
  for (const auto& n : wanted) EXPECT_NE(D().Picture(n), nullptr) << n << " would be FAILED at every scene change";
}

TEST(Pictures, FixedSizes) {
  const struct {
    const char* name;
    int w, h;
  } rows[] = {{"bmp\\bg\\mainfon", 800, 600},    {"bmp\\bg\\zastavka", 800, 600}, {"bmp\\bg\\choosefon0", 800, 600},
              {"bmp\\bg\\choosefon1", 800, 600}, {"bmp\\bg\\endfon0", 800, 600},  {"bmp\\bg\\endfon4", 800, 600},
              {"bmp\\bg\\pylafon", 272, 388},    {"bmp\\buttons\\clock", 42, 55}, {"bmp\\pic\\face0", 170, 142},
              {"bmp\\pic\\face7", 170, 142},     {"bmp\\pic\\_face4", 170, 142},  {"bmp\\pic\\face8", 170, 142},
              {"bmp\\buttons\\gs", 40, 40},      {"bmp\\buttons\\gs1", 20, 20}};
  for (const auto& r : rows) {
    const media::TBitmap565* pic = D().Picture(r.name);
    ASSERT_NE(pic, nullptr) << r.name;
    EXPECT_EQ(pic->Width, r.w) << r.name;
    EXPECT_EQ(pic->Height, r.h) << r.name;
  }
  const media::TBitmap565* level = D().Picture("bmp\\buttons\\level");
  ASSERT_NE(level, nullptr);
  EXPECT_LE(level->Width, 10);  // the volume steps are 10 pixels apart
}

// Pictures the drawing code always draws with their colour key, whatever
// the engine data says: all of the wanted list but the opaque backdrops,
// faces, portraits and volume step. The bid pictures are keyed when the bid
// buttons' image is.
bool DrawnKeyed(const std::string& name) {
  for (const char* opaque : {"bmp\\bg\\endfon", "bmp\\bg\\choosefon", "bmp\\pic\\face", "bmp\\pic\\_face",
                             "bmp\\pic\\player", "bmp\\pic\\_player", "bmp\\buttons\\level"})
    if (name.rfind(opaque, 0) == 0) return false;
  const std::string bid = "bmp\\buttons\\g";
  if (name.rfind(bid, 0) == 0 && name.size() > bid.size() && std::isdigit(static_cast<unsigned char>(name[bid.size()])))
    return D().objects.FindButtonBitmap("torg1game")->Transparent;
  return true;
}

// The 24-bit colour of a pixel of a stored picture, read from the file the
// game's decoder turned into pic.
uint32_t StoredRgb(const std::string& bmp, const media::TBitmap565& pic, int x, int y) {
  ByteReader r(bmp);
  r.Seek(10);
  const uint32_t offset = r.U32();
  const size_t stride = (static_cast<size_t>(pic.Width) * 3 + 3) & ~size_t(3);
  r.Seek(offset + static_cast<size_t>(pic.Height - 1 - y) * stride + static_cast<size_t>(x) * 3);
  const uint32_t b = r.U8(), g = r.U8(), red = r.U8();
  return red << 16 | g << 8 | b;
}

TEST(Pictures, EveryColourKeyIsUniqueInItsPicture) {
  std::set<std::string> keyed;
  for (const auto& n : WantedPictures())
    if (DrawnKeyed(n)) keyed.insert(n);
  for (const auto& e : D().objects.List(EKind::Bitmaps).Entries()) {
    const auto& b = static_cast<const TGEBitmap&>(*e);
    if (b.Transparent) keyed.insert(b.FileName);
  }
  EXPECT_GT(keyed.size(), 150u);
  for (const auto& name : keyed) {
    auto bytes = D().graphics.Entry(name);
    const media::TBitmap565* pic = D().Picture(name);
    ASSERT_TRUE(bytes && pic) << name;
    ASSERT_EQ(std::string_view(*bytes).substr(28, 2), std::string_view("\x18\0", 2)) << name << " is not 24-bit";
    // The key is the top-left pixel as the screen holds it (16 bits); a
    // pixel that rounds to it but was drawn in another colour would vanish.
    const media::Pixel key = pic->At(0, 0);
    const uint32_t keyRgb = StoredRgb(*bytes, *pic, 0, 0);
    size_t keyPixels = 0, clashes = 0;
    for (int y = 0; y < pic->Height; ++y)
      for (int x = 0; x < pic->Width; ++x) {
        if (pic->At(x, y) != key) continue;
        ++keyPixels;
        if (StoredRgb(*bytes, *pic, x, y) != keyRgb) ++clashes;
      }
    EXPECT_EQ(clashes, 0u) << name;
    EXPECT_LT(keyPixels, pic->Pixels.size()) << name << " is all key";
  }
}

// ---- Sounds, music, font ---------------------------------------------------------

class GameSound : public ::testing::TestWithParam<int> {};

TEST_P(GameSound, IsInTheSoundArchiveAsPcmWave) {
  const std::string name = "snd\\snd" + std::to_string(GetParam());
  auto bytes = D().sounds.Entry(name);
  ASSERT_TRUE(bytes) << name;
  media::TWave w = media::ParseWave(*bytes);
  EXPECT_FALSE(w.Empty());  // an empty wave would switch every sound off
  EXPECT_EQ(w.Format.FormatTag, media::kWaveFormatPcm);
  EXPECT_EQ(w.Format.Channels, 1);
  EXPECT_EQ(w.Format.SamplesPerSec, 22050u);
  EXPECT_EQ(w.Format.BitsPerSample, 16);
  if (GetParam() == 12 || GetParam() == 7) {
    EXPECT_EQ(w.Data.size(), 2u * 22050u) << "a one-second loop";
  }
}

INSTANTIATE_TEST_SUITE_P(Data, GameSound, ::testing::Range(1, 17),
                         [](const auto& info) { return "snd" + std::to_string(info.param); });

TEST(OtherFiles, MusicAndFontAreBesideTheArchives) {
  auto midi = ReadWholeFile(GameData::Dir() / "Music.mid");
  ASSERT_TRUE(midi);
  std::string why;
  auto sum = audio::ParseMidi(*midi, &why);
  ASSERT_TRUE(sum) << why;
  EXPECT_EQ(sum->format, 0);
  EXPECT_GT(sum->noteOns, 100u);

  auto font = ReadWholeFile(GameData::Dir() / "Tmk.ttf");
  ASSERT_TRUE(font);
  ASSERT_GE(font->size(), 4u);
  EXPECT_EQ(font->substr(0, 4), std::string("\0\1\0\0", 4)) << "a TrueType font";
}

TEST(OtherFiles, TheFontHasEveryLetterTheScreensWrite) {
  static int argc = 1;
  static char name[] = "databuild_tests";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  QRawFont font(QString::fromStdString((GameData::Dir() / "Tmk.ttf").string()), 20);
  ASSERT_TRUE(font.isValid());
  // Every letter of code page 1251's Russian alphabet, the digits and the
  // signs the pool sheet and the panels use.
  const QString wanted = QString::fromUtf8(
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
      "0123456789+-=.,:;!?()[]%№«»");
  for (QChar c : wanted) EXPECT_TRUE(font.supportsCharacter(c)) << QString(c).toStdString();
}

}  // namespace
}  // namespace zolvane::databuild
