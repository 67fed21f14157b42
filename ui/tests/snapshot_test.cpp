// The deal snapshot's three files: named after the moment, the log as the
// game kept it, the deal record byte for byte as it was dealt, and the
// picture read back by Qt's own BMP reader; the screen it leaves behind; a
// folder it cannot write to.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <cstring>

#include "base/cp1251.h"
#include "base/files.h"
#include "game/steps.h"
#include "ui/bmp4.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

class SnapshotTest : public test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    screen->LocalTime = [] {
      std::tm t{};
      t.tm_mday = 5;
      t.tm_mon = 2;     // March
      t.tm_year = 124;  // 2024
      t.tm_hour = 7;
      t.tm_min = 8;
      t.tm_sec = 9;
      return t;
    };
    game.Random = &random;
    GiveCards(game);
    game.InitialDeal = game.Deal;
    // Play on from the deal: the snapshot still holds it as dealt.
    game.Deal.Phase = kPhaseTrickPlay;
    game.Deal.TrickCards[0] = game.Deal.Hands[0][0];
    game.Deal.Hands[0][0] = TCard{};
    game.GameLog = {"---------Начинаем торг-----------", "Игрок A: Пас"};
    Show({"mainscene"});
  }
  std::filesystem::path File(const char* extension) {
    return userDir / (std::string("05-03-24  07-08-09") + extension);
  }

  TLcgRandom random{[] { return 99u; }};
};

uint32_t U32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
uint16_t U16At(const std::string& s, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

TEST_F(SnapshotTest, SWritesTheThreeFiles) {
  Key('S');
  const auto txt = ReadWholeFile(File(".txt"));
  const auto dat = ReadWholeFile(File(".dat"));
  const auto bmp = ReadWholeFile(File(".bmp"));
  ASSERT_TRUE(txt && dat && bmp);
  EXPECT_EQ(*txt, ToCp1251("---------Начинаем торг-----------\r\nИгрок A: Пас\r\n"));
  ASSERT_EQ(dat->size(), 536u);
  EXPECT_EQ(std::memcmp(dat->data(), &game.InitialDeal, 536), 0);
  EXPECT_NE(std::memcmp(dat->data(), &game.Deal, 536), 0);
  // Only the player may read it: it shows every hand.
  EXPECT_EQ(std::filesystem::status(File(".dat")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The headers as written: 16 colours, 4 bits a pixel, 400 x 300.
  EXPECT_EQ(bmp->substr(0, 2), "BM");
  EXPECT_EQ(U32At(*bmp, 2), bmp->size());
  EXPECT_EQ(U32At(*bmp, 10), 14u + 40u + 64u);
  EXPECT_EQ(U32At(*bmp, 18), 400u);
  EXPECT_EQ(U32At(*bmp, 22), 300u);
  EXPECT_EQ(U16At(*bmp, 28), 4u);
  EXPECT_EQ(U32At(*bmp, 46), 16u);
  EXPECT_EQ(bmp->size(), 14u + 40u + 64u + 200u * 300u);

  // And as Qt's reader sees them.
  QImageReader reader(QString::fromStdString(File(".bmp").string()));
  EXPECT_EQ(reader.format(), "bmp");
  EXPECT_EQ(reader.size(), QSize(400, 300));
  const QImage picture = reader.read();
  ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(picture.colorCount(), 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(picture.color(i), qRgb(kVgaPalette[i].R, kVgaPalette[i].G, kVgaPalette[i].B)) << i;

  // The picture is the table at half size, every hand open: every pixel
  // is the nearest of the 16 colours to its pixel of that composition.
  game.Flags.ShowAllCards = 1;
  screen->MakeBack();
  game.Flags.ShowAllCards = 0;
  const media::TSurface& open = *media.BackSurface;
  int off = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const media::Pixel p = open.At(2 * x, 2 * y);
      const TRgb want =
          kVgaPalette[NearestPaletteIndex(kVgaPalette, {media::Red8(p), media::Green8(p), media::Blue8(p)})];
      off += picture.pixel(x, y) != qRgb(want.R, want.G, want.B);
    }
  EXPECT_EQ(off, 0);
}

TEST_F(SnapshotTest, TheOpenHandsShowInThePictureButNotOnTheScreen) {
  const QImage before = PrimaryPicture();
  std::vector<media::Pixel> work(media.WorkSurface->Bits(), media.WorkSurface->Bits() + 800 * 600);
  Key('S');
  EXPECT_EQ(game.Flags.ShowAllCards, 0);
  // Nothing of the open hands stays where later small redraws copy from.
  EXPECT_TRUE(std::equal(work.begin(), work.end(), media.WorkSurface->Bits()));
  EXPECT_EQ(PrimaryPicture(), before);
  // Hand A lies open in the picture: it differs from the table as shown.
  const QImage picture(QString::fromStdString(File(".bmp").string()));
  ASSERT_FALSE(picture.isNull());
  int differ = 0;
  for (int y = 220 / 2; y < 400 / 2; ++y)
    for (int x = 50 / 2; x < 220 / 2; ++x) {
      const QRgb shown = before.pixel(2 * x, 2 * y);
      differ += qAbs(qRed(picture.pixel(x, y)) - qRed(shown)) > 100;
    }
  EXPECT_GT(differ, 100);
}

// Answers the error form when it shows.
class FormAnsweringPump : public IEventPump {
 public:
  explicit FormAnsweringPump(GameContext& g) : g_(g) {}
  void PumpOnce() override {
    for (const std::string& s : g_.SceneStack)
      if (s.find("form") != std::string::npos) {
        shown.push_back(s);
        g_.Waits.ModalAnswer = kAnswerOk;
      }
  }
  std::vector<std::string> shown;

 private:
  GameContext& g_;
};

TEST_F(SnapshotTest, AFolderThatCannotBeWrittenGivesAMessage) {
  std::vector<std::string> diagnostics;
  game.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
  FormAnsweringPump pump(game);
  game.Pump = &pump;
  // A file stands where the folder should be.
  WriteFileAtomic(userDir / "blocked", "x");
  game.UserDataDir = userDir / "blocked" / "zolvane";
  Key('S');  // returns: no error leaves the key handler
  ASSERT_FALSE(pump.shown.empty());
  EXPECT_EQ(pump.shown[0], "smallform");
  EXPECT_EQ(game.SceneStack, std::vector<std::string>{"mainscene"});
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.back().find("snapshot"), std::string::npos);
}

TEST_F(SnapshotTest, NoSnapshotInANetworkGame) {
  game.Flags.NetGame = 1;
  Key('S');
  EXPECT_TRUE(std::filesystem::is_empty(userDir));
}

TEST(Bmp4, OddWidthsArePaddedAndTheLeftPixelIsTheHighHalf) {
  // 3 x 2: rows of two bytes padded to four, bottom row first.
  const std::string f = EncodeBmp4(3, 2, {1, 2, 3, 4, 5, 6}, kVgaPalette);
  ASSERT_EQ(f.size(), 14u + 40u + 64u + 8u);
  const std::string rows = f.substr(118);
  EXPECT_EQ(rows, std::string("\x45\x60\x00\x00\x12\x30\x00\x00", 8));
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(f.data()), static_cast<int>(f.size()), "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0), qRgb(128, 0, 0));
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 128, 128));
}

}  // namespace
}  // namespace zolvane
