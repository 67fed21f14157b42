/*
 * Renders scenes from the test data directory and checks the resulting pixels, files and errors.
 * Each test builds its own SheetRenderer, while the whole suite shares one application object set
 * up before the first test. Expected places and sizes come from the renderer's own engine data, so
 * most pixel checks compare a sheet with the data it was drawn from. Picture lookups and the list
 * of missing pictures depend on what has been rendered, so those tests render first and ask
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <set>

#include "base/tests/temp_dir.h"
#include "media/canvas.h"
#include "media/media.h"
#include "scene/engine_data.h"
#include "tools/sheets/sheets.h"

namespace zolvane::sheets {
namespace {

const std::filesystem::path kDataDir = ZOLVANE_TEST_DATA_DIR;

class SheetsTest : public ::testing::Test {
 protected:
  // A renderer needs the GUI application object, so it is made here and left alive until the
  // process ends. argc and argv are static because QGuiApplication keeps referring to them after
  // its constructor returns.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "sheets_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
  }

  // The sheets' folder does not exist yet: writing them makes it.
  const zolvane::test::TempDir temp_{"zolvane-sheets"};
  // Built from temp_, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::filesystem::path tmp_ = temp_.Path() / "sheets";
};

TEST_F(SheetsTest, WritesOneScreenSizedSheetThatIsNotBlank) {
  SheetRenderer renderer(kDataDir);
  const auto files = WriteSheets(renderer, tmp_, {"torg1scene"});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], tmp_ / "torg1scene.png");
  QImage png(QString::fromStdString(files[0].string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.width(), kSheetWidth);
  EXPECT_EQ(png.height(), kSheetHeight);
  std::set<QRgb> colours;
  // Every seventh pixel each way gives 115 x 86 = 9890 samples, plenty to tell a drawn scene from
  // a flat fill.
  for (int y = 0; y < png.height(); y += 7)
    for (int x = 0; x < png.width(); x += 7) colours.insert(png.pixel(x, y));
  EXPECT_GT(colours.size(), 100u);
}

// A panel is drawn over the table: the sheet equals the table's sheet
// outside the panel and differs inside it.
TEST_F(SheetsTest, OverlayLiesOverTheTableAtItsPlace) {
  SheetRenderer renderer(kDataDir);
  ASSERT_EQ(renderer.StackFor("visttorgscene"), (std::vector<std::string>{"mainscene", "visttorgscene"}));
  const QImage table = renderer.RenderScene("mainscene");
  const QImage panel = renderer.RenderScene("visttorgscene");
  const auto rect = renderer.Data().GetSceneRect("visttorgscene");
  ASSERT_TRUE(rect);
  int inside = 0, insideDiffer = 0, outsideDiffer = 0;
  for (int y = 0; y < kSheetHeight; y += 3)
    for (int x = 0; x < kSheetWidth; x += 3) {
      // Right and bottom are exclusive, so a pixel on those edges counts as outside, where no
      // difference is allowed.
      const bool in = x >= rect->Left && x < rect->Right && y >= rect->Top && y < rect->Bottom;
      const bool differ = table.pixel(x, y) != panel.pixel(x, y);
      inside += in;
      if (in) insideDiffer += differ;
      else outsideDiffer += differ;
    }
  EXPECT_EQ(outsideDiffer, 0);
  // Some panel pixels may happen to match the table beneath, so just over half of the samples must
  // differ.
  EXPECT_GT(insideDiffer, inside / 2);
}

// Buttons show the first frame of their strip, keyed: every pixel of frame
// 0 that is not the key colour lands on the sheet unchanged.
TEST_F(SheetsTest, ButtonShowsFrameZeroKeyed) {
  SheetRenderer renderer(kDataDir);
  const QImage sheet = renderer.RenderScene("torg1scene");
  const TGEButton* button = renderer.Data().FindButton("torg1pass");
  const TGEBitmap* image = renderer.Data().FindButtonBitmap("torg1pass");
  ASSERT_TRUE(button && image);
  // The lookup answers for the last sheet, so the scene has to be rendered before this.
  const media::TVDBitmap* pic = renderer.FindPicture(image->FileName);
  ASSERT_TRUE(pic && pic->Surface);
  const QImage strip = media::SurfaceToImage(*pic->Surface);
  const QRgb key = strip.pixel(0, 0);
  // The frames lie side by side: a strip 120 wide with 3 states has frames of 40. The max keeps a
  // state count of zero from dividing by zero.
  const int frameWidth = image->Width / std::max(1, button->NState);
  int checked = 0;
  for (int y = 0; y < image->Height; ++y)
    for (int x = 0; x < frameWidth; ++x) {
      if (strip.pixel(x, y) == key) continue;
      ASSERT_EQ(sheet.pixel(image->X + x, image->Y + y), strip.pixel(x, y)) << x << "," << y;
      ++checked;
    }
  // Without this the test would pass on a strip that is nearly all key colour, where the loop
  // compares almost nothing.
  EXPECT_GT(checked, frameWidth * image->Height / 2);
}

// Every scene and the board find all their pictures in the archive.
TEST_F(SheetsTest, EverySheetFindsItsPictures) {
  SheetRenderer renderer(kDataDir);
  for (const auto& scene : renderer.SceneNames()) renderer.RenderScene(scene);
  renderer.RenderPictureBoard();
  EXPECT_EQ(renderer.SceneNames().size(), 17u);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(renderer.MissingPictures().empty()) << renderer.MissingPictures().front();
}

TEST_F(SheetsTest, RefusesMissingDataAndUnknownScenes) {
  EXPECT_THROW(SheetRenderer(tmp_ / "nothing-here"), SheetError);
  SheetRenderer renderer(kDataDir);
  EXPECT_THROW(WriteSheets(renderer, tmp_, {"nosuchscene"}), SheetError);
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "nosuchscene.png"));
}

}  // namespace
}  // namespace zolvane::sheets
