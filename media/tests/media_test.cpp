// The media layer over our own surfaces: screen creation, the picture
// registry and its sync, picture loading rules, text drawing, and the
// errors the layer reports.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "base/cp1251.h"
#include "media/canvas.h"
#include "media/media.h"
#include "media/media_log.h"
#include "media/res_writer.h"
#include "media_test_util.h"

namespace zolvane::media {
namespace {

using test::ScratchDir;

// Runs the media context against real surfaces in memory and real files in a scratch folder. A
// test usually packs small pictures into an archive, opens it, loads them by name into the picture
// registry, then draws them and reads pixels back. The fixture starts the media layer and an 800 x
// 600 screen before each test and collects the log lines for comparison. The last two tests do
// without the fixture, because they check what happens before start-up or without a GUI
// application. JPEG is lossy, so the pictures made here are compared by size and not by colour.
std::string Jpeg(int w, int h, QColor colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG", 95);
  return bytes.toStdString();
}

class MediaTest : public ::testing::Test {
 protected:
  TMediaContext M;
  void SetUp() override {
    // InitMedia throws when no GUI application exists, so this has to come before it.
    test::EnsureGuiApp();
    M.Res.SetProgramFolder(dir_.Path());
    M.Res.SetPhotoFolder(dir_.Path() / "photos");
    M.Res.CloseResFile();
    // Log lines arrive in code page 1251 and are converted here, so the tests can compare them
    // with ordinary literals. The sink captures this fixture and must not be called once the
    // fixture is gone.
    SetLogSink([this](std::string_view l) { log_.emplace_back(FromCp1251(l)); });
    M.InitMedia(nullptr);
    M.CreateScreen(800, 600);
  }
  void TearDown() override {
    M.DoneMedia();
    M.Res.CloseResFile();
    LogDiscard();
  }
  // The archive is opened by its bare name, which works because SetUp made the scratch folder the
  // program folder. From then on "bmp\" names are looked up in this archive and no longer as loose
  // files.
  void OpenGraphics(TResArchiveWriter& w) {
    dir_.Write("graphics.res", w.Build());
    M.Res.OpenResFile("graphics.res");
  }
  ScratchDir dir_;
  std::vector<std::string> log_;
};

TEST_F(MediaTest, CreateScreenMakesThreeBlackSurfacesAndRegistersTheWorkSurface) {
  for (const TSurfaceRef& s : {M.PrimarySurface, M.BackSurface, M.WorkSurface}) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), 800);
    EXPECT_EQ(s->Height(), 600);
    EXPECT_EQ(s->At(799, 599), 0);
  }
  EXPECT_NE(M.PrimarySurface, M.WorkSurface);
  ASSERT_EQ(M.PictureList.Names(), std::vector<std::string>{"bb2"});
  // The registry entry shares the work surface itself, not a copy, and is found in any letter
  // case.
  EXPECT_EQ(M.FindPicture("BB2")->Surface, M.WorkSurface);
  EXPECT_EQ(M.FindPicture("bb2")->Width, 800);
}

TEST_F(MediaTest, SyncPicturesLoadsFreesAndLogs) {
  TResArchiveWriter w;
  w.Add("bmp\\bg\\a", kResKindBmp, test::SolidBmp(3, 2, 0xFF0000));
  w.Add("bmp\\bg\\broken", kResKindBmp, "BM not really");
  w.Add("bmp\\bg\\b", kResKindBmp, test::SolidBmp(2, 2, 0x00FF00));
  w.Add("bmp\\bg\\c", kResKindBmp, test::SolidBmp(1, 1, 0x0000FF));
  OpenGraphics(w);
  // Drops the lines written during start-up and opening, since the whole log is compared below.
  log_.clear();
  // The list mixes good names with an absent one, an empty one, a broken file and a repeat in
  // capitals. The failures are logged and do not stop the later "b" from loading. The empty name
  // and the repeat leave no log line, and "c" is not loaded because it is not asked for.
  M.SyncPictures({"bmp\\bg\\a", "bmp\\bg\\missing", "", "bmp\\bg\\broken", "bmp\\bg\\b", "BMP\\BG\\A"});
  EXPECT_EQ(M.PictureList.Names(), (std::vector<std::string>{"bmp\\bg\\a", "bmp\\bg\\b"}));
  EXPECT_EQ(log_,
            (std::vector<std::string>{"---------- Загрузка картинок ----------", "Загрузка bmp\\bg\\a", "ОК",
                                      "Загрузка bmp\\bg\\missing", "FAILED", "Загрузка bmp\\bg\\broken", "FAILED",
                                      "Загрузка bmp\\bg\\b", "ОК", "-------------- Загрузка картинок окончена -----"}));
  TVDBitmap* a = M.FindPicture("bmp\\bg\\a");
  EXPECT_EQ(a->Width, 3);
  EXPECT_EQ(a->Height, 2);
  EXPECT_EQ(a->Surface->At(2, 1), Rgb565(255, 0, 0));
  // The picture keeps -1 as its setting, while the surface holds the colour that was picked, the
  // top-left pixel.
  EXPECT_EQ(a->ColorKey, -1);
  EXPECT_EQ(a->Surface->SrcColorKey(), Rgb565(255, 0, 0));

  // "bb2" is gone from the registry but the work surface lives on.
  M.WorkSurface->Fill(0x1234);
  M.BltPicture(M.WorkSurface, 0, 0, "bmp\\bg\\a", false);
  EXPECT_EQ(M.WorkSurface->At(0, 0), Rgb565(255, 0, 0));
  EXPECT_EQ(M.WorkSurface->At(3, 0), 0x1234);

  TVDBitmap* b = M.FindPicture("bmp\\bg\\b");
  // "a" is not in this list and leaves the registry, so the pointer taken above must not be used
  // any more. The one for "b" stays valid, as the comparison below shows.
  M.SyncPictures({"Bmp\\Bg\\B", "bmp\\bg\\c"});
  EXPECT_EQ(M.PictureList.Names(), (std::vector<std::string>{"bmp\\bg\\b", "bmp\\bg\\c"}));
  EXPECT_EQ(M.FindPicture("bmp\\bg\\b"), b);  // kept, not reloaded

  M.SyncPictures({});
  EXPECT_EQ(M.PictureList.Count(), 0u);
}

TEST_F(MediaTest, GetPictureSurfaceFindsFirstAndLaterPictures) {
  TResArchiveWriter w;
  w.Add("bmp\\x", kResKindBmp, test::SolidBmp(2, 2, 0xFFFFFF));
  w.Add("bmp\\y", kResKindBmp, test::SolidBmp(3, 1, 0x000000));
  OpenGraphics(w);
  M.SyncPictures({"bmp\\x", "bmp\\y"});
  // Puts a picture at position 0, where a lookup that took index 0 for "not found" would fail.
  ASSERT_EQ(M.PictureList.Names().front(), "bmp\\x");  // "bb2" is gone: x stands first
  struct Row {
    const char* name;
    int width;  // 0: not registered, the surface stays as it was
  } rows[] = {{"bmp\\x", 2}, {"BMP\\Y", 3}, {"bmp\\z", 0}};
  for (const Row& r : rows) {
    // Starting from the 800-wide back surface makes an untouched reference easy to tell from a
    // found picture.
    TSurfaceRef surface = M.BackSurface;
    M.GetPictureSurface(r.name, surface);
    ASSERT_TRUE(surface) << r.name;
    EXPECT_EQ(surface->Width(), r.width ? r.width : 800) << r.name;
    if (!r.width) {
      EXPECT_EQ(surface, M.BackSurface) << r.name;
    }
  }
}

TEST_F(MediaTest, LoadPictureOfARegisteredNameChangesNothing) {
  TResArchiveWriter w;
  w.Add("bmp\\x", kResKindBmp, test::SolidBmp(2, 2, 0xFFFFFF));
  OpenGraphics(w);
  M.LoadPicture("bmp\\x");
  TVDBitmap* first = M.FindPicture("bmp\\x");
  M.LoadPicture("BMP\\X");
  // The same pointer means that the entry was neither replaced nor loaded again.
  EXPECT_EQ(M.FindPicture("bmp\\x"), first);
  EXPECT_EQ(M.PictureList.Count(), 2u);  // bb2 and bmp\x
}

TEST_F(MediaTest, MissingArchivePictureIsAnEmptyBitmapThatCannotBeRegistered) {
  TResArchiveWriter w;
  w.Add("bmp\\x", kResKindBmp, test::SolidBmp(2, 2, 0xFFFFFF));
  OpenGraphics(w);
  // With an archive open, a missing entry yields an empty bitmap without an error; the failure
  // comes only when the picture is to be registered. It therefore carries this text and is not the
  // TFileOpenError that a missing loose file gives.
  try {
    M.LoadPicture("bmp\\y");
    FAIL() << "no error";
  } catch (const TMediaError& e) {
    EXPECT_STREQ(e.what(), "0x0DDERR_INVALIDPARAMS");
  }
  EXPECT_FALSE(M.FindPicture("bmp\\y"));
}

// A picture gets exactly its entry's bytes: one cut short does not run on
// into the entry stored after it.
TEST_F(MediaTest, PictureCutShortDoesNotReadTheNextEntry) {
  const std::string whole = test::SolidBmp(4, 4, 0x00FF00);
  TResArchiveWriter w;
  w.Add("bmp\\cut", kResKindBmp, whole.substr(0, whole.size() - 2));
  // The next entry begins with exactly the two bytes cut from the first. A reader that ran on past
  // its entry would find a complete picture and report no error.
  w.Add("bmp\\next", kResKindBmp, whole.substr(whole.size() - 2) + whole);
  OpenGraphics(w);
  TBitmap565 cut;
  EXPECT_ANY_THROW(M.LoadBitmapRes(cut, "bmp\\cut"));
  // The direct load above throws; the sync takes the same failure in its stride and just leaves
  // the name out.
  M.SyncPictures({"bmp\\cut"});
  EXPECT_FALSE(M.FindPicture("bmp\\cut"));
}

TEST_F(MediaTest, KeyColourIsTheTopLeftPixelAfterTruncation) {
  // Top-left (250, 1, 252); (255, 3, 255) truncates to the same colour and
  // is transparent too; (247, 0, 255) does not.
  TResArchiveWriter w;
  w.Add("bmp\\k", kResKindBmp, test::MakeBmp(3, 1, [](int x, int) {
          return x == 0 ? 0xFA01FCu : x == 1 ? 0xFF03FFu : 0xF700FFu;
        }));
  OpenGraphics(w);
  M.LoadPicture("bmp\\k");
  // A pixel skipped as transparent shows up as 0x0042.
  M.WorkSurface->Fill(0x0042);
  M.BltPicture(M.WorkSurface, 10, 10, "bmp\\k", true);
  EXPECT_EQ(M.WorkSurface->At(10, 10), 0x0042);
  EXPECT_EQ(M.WorkSurface->At(11, 10), 0x0042);
  EXPECT_EQ(M.WorkSurface->At(12, 10), Rgb565(247, 0, 255));
}

TEST_F(MediaTest, PictureNameDecidesWhereItComesFrom) {
  dir_.Write("Bmp/Bg/Loose.bmp", test::SolidBmp(2, 3, 0x808080));
  dir_.Write("photos/Vasya.jpg", Jpeg(8, 6, Qt::white));
  dir_.Write("photos/a_b.jpg", Jpeg(5, 5, Qt::white));
  // Stands outside the photo folder, so the row "bmp" shows that photos are looked for here as
  // well.
  dir_.Write("bmp.jpg", Jpeg(4, 4, Qt::black));  // program folder
  dir_.Write("photos/Big.jpg", Jpeg(3000, 8, Qt::white));
  TBitmap565 bmp;
  M.LoadBitmapRes(bmp, "bmp\\bg\\loose");  // no archive: loose .bmp, any letter case
  EXPECT_EQ(bmp.Width, 2);
  EXPECT_EQ(bmp.Height, 3);
  // Only a name that begins with lower-case "bmp\" is treated as a picture of the game; any other
  // name is taken for a photo. A failed load must also leave the bitmap empty.
  struct Row {
    std::string name;
    int width;  // 0: must fail
  } rows[] = {
      {"Vasya", 8},
      {"a/b", 5},             // a player's name made safe
      {"bmp", 4},             // too short for "bmp\": a photo
      {"BMP\\bg\\loose", 0},  // capitals: a photo "BMP_bg_loose.jpg", missing
      {"..\\..\\Vasya", 0},   // never leaves the folders
      {"Big", 0},             // larger than any picture may be
  };
  for (const auto& r : rows) {
    TBitmap565 out;
    if (r.width) {
      M.LoadBitmapRes(out, r.name);
      EXPECT_EQ(out.Width, r.width) << r.name;
    } else {
      EXPECT_ANY_THROW(M.LoadBitmapRes(out, r.name)) << r.name;
      EXPECT_TRUE(out.Empty()) << r.name;
    }
  }
  // No archive is open yet, so the missing loose file is an error of its own.
  EXPECT_THROW(M.LoadPicture("bmp\\bg\\none"), TFileOpenError);

  // With an archive open, "bmp\" names come from it and nowhere else.
  TResArchiveWriter w;
  w.Add("bmp\\bg\\other", kResKindBmp, test::SolidBmp(1, 1, 0));
  OpenGraphics(w);
  TBitmap565 none;
  // The loose file is still on disk, but the open archive hides it: the result is an empty bitmap
  // and no exception.
  M.LoadBitmapRes(none, "bmp\\bg\\loose");
  EXPECT_TRUE(none.Empty());
}

TEST_F(MediaTest, LoadGraphicResDoesNotFoldAndNamesTheMissingObject) {
  TResArchiveWriter w;
  w.Add("bmp\\g", kResKindBmp, test::SolidBmp(2, 1, 0x00FF00));
  OpenGraphics(w);
  EXPECT_EQ(M.LoadGraphicRes("bmp\\g").width(), 2);
  try {
    // The entry exists as "bmp\g". This lookup respects letter case, unlike the registry's, and
    // the error repeats the name as it was asked for.
    M.LoadGraphicRes("BMP\\g");
    FAIL() << "no error";
  } catch (const TMediaError& e) {
    EXPECT_EQ(std::string(e.what()), "Объект BMP\\g не найден в ресурсах");
  }
}

TEST_F(MediaTest, TextIsDrawnIntoTheSurfacesOwnPixels) {
  M.WorkSurface->Fill(0);
  int width = 0;
  {
    TCanvas c(*M.WorkSurface);
    c.SetFont("DejaVu Sans", 24, true);
    c.SetTextColor(0x00FFFFFF);
    // No brush means that only the letters are drawn and the background stays.
    c.SetBrush(std::nullopt);
    c.TextOut(100, 50, ToCp1251("Пас"));
    width = c.TextWidth(ToCp1251("Пас"));
    // Colours given to the canvas have red in the lowest byte and blue in the third, the reverse
    // of the 0xRRGGBB used for the test pictures.
    c.SetBrush(0x000000FF);  // red background
    c.TextOut(300, 50, "");
    c.FillRect({0, 0, 4, 4}, 0x00FF0000);  // blue
  }
  EXPECT_GT(width, 10);
  int lit = 0;
  // Counts pixels that are not black. The exact shapes depend on the font, so a lower limit is
  // enough.
  for (int y = 50; y < 90; ++y)
    for (int x = 100; x < 100 + width; ++x) lit += M.WorkSurface->At(x, y) != 0;
  EXPECT_GT(lit, 20);
  for (int y = 0; y < 600; y += 7) EXPECT_EQ(M.WorkSurface->At(97, y), 0);
  // The text stands once: nothing is drawn beside its cell on its rows.
  int stray = 0;
  // Leaves a margin of three pixels on both sides of the measured width for glyphs that overhang,
  // and ten columns at x = 300, where the empty string was drawn with a red brush.
  for (int y = 50; y < 90; ++y)
    for (int x = 0; x < 800; ++x)
      if ((x < 97 || x > 103 + width) && !(x >= 300 && x < 310) && !(x < 4 && y < 4))
        stray += M.WorkSurface->At(x, y) != 0;
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(M.WorkSurface->At(0, 0), Rgb565(0, 0, 255));

  M.PrimarySurface->Fill(Rgb565(255, 0, 0));
  QImage shown = M.PrimaryImage();
  ASSERT_EQ(shown.size(), QSize(800, 600));
  // Red has five bits in the surface, and its top value 31 must come back as the full 255.
  EXPECT_EQ(shown.pixelColor(799, 599), QColor(255, 0, 0));
}

TEST_F(MediaTest, CanvasDrawConvertsByTruncation) {
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixelColor(0, 0, QColor(250, 1, 252));
  img.setPixelColor(1, 0, QColor(7, 7, 7));
  {
    TCanvas c(*M.BackSurface);
    c.Draw(5, 5, img);
  }
  EXPECT_EQ(M.BackSurface->At(5, 5), Rgb565(250, 1, 252));
  EXPECT_EQ(M.BackSurface->At(6, 5), Rgb565(7, 7, 7));
  // 7 >> 3 is 0 for red and blue, and 7 >> 2 is 1 for green, which sits at bit 5. Rounding to the
  // nearest step would give 1, 2, 1 instead.
  EXPECT_EQ(Rgb565(7, 7, 7), 1 << 5);  // red and blue lost, green kept one step
}

TEST_F(MediaTest, GameFontAnswersToItsFaceName) {
  const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The font belongs to the machine and not to the project, so its absence skips the test.
  if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "no DejaVu font";
  EXPECT_FALSE(LoadGameFont(dir_.Path() / "missing.ttf", "PresentScript"));
  ASSERT_TRUE(LoadGameFont(ttf, "PresentScript"));
  // The game asks for a face name that differs from the family name inside the file, so loading
  // has to register a substitution from one to the other.
  EXPECT_EQ(QFont::substitute("PresentScript").compare("DejaVu Sans", Qt::CaseInsensitive), 0);
  M.WorkSurface->Fill(0);
  TCanvas c(*M.WorkSurface);
  c.SetFont("PresentScript", 20, false);
  EXPECT_GT(c.TextWidth("W"), 5);
}

TEST_F(MediaTest, ArchivesPresentNeedsAllThree) {
  EXPECT_FALSE(M.Res.ArchivesPresent());
  dir_.Write("engine.res", "x");
  // Stored with a capital letter on purpose: the final check must still count it. The files hold a
  // single byte, so their presence decides and not their content.
  dir_.Write("Graphics.res", "x");
  EXPECT_FALSE(M.Res.ArchivesPresent());
  dir_.Write("sounds.res", "x");
  EXPECT_TRUE(M.Res.ArchivesPresent());
}

TEST(MediaStartTest, ErrorsBeforeStartUp) {
  TMediaContext M;
  try {
    M.LoadPicture("bmp\\bg\\mainfon");
    FAIL() << "no error";
  } catch (const TMediaError& e) {
    EXPECT_STREQ(e.what(), "Can't create IDirectDrawSurface, because DirectDraw not already initialized.");
  }
  // Unlike LoadPicture, this call does not throw before InitMedia; it returns and leaves the
  // surfaces null.
  M.CreateScreen(800, 600);  // nothing before InitMedia
  EXPECT_FALSE(M.PrimarySurface);
  // The leading space belongs to the message and has to survive edits to the text.
  EXPECT_EQ(std::string(kTextNoDirectDraw).front(), ' ');
}

TEST(MediaStartDeathTest, NoGuiApplicationIsTheDirectDrawError) {
  // The threadsafe style runs the test program afresh for the child, so a GUI application made by
  // an earlier test is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the outcomes apart: 0 for the expected error text, 1 for no error, 2 for a
  // different text, 3 if an application already existed. _Exit ends the child without running
  // static destructors.
  EXPECT_EXIT(
      {
        if (QCoreApplication::instance()) std::_Exit(3);
        TMediaContext M;
        try {
          M.InitMedia(nullptr);
        } catch (const TMediaError& e) {
          std::_Exit(std::string(e.what()) == kTextNoDirectDraw ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zolvane::media
