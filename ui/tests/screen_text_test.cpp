// Text on the screens keeps all of each glyph's ink: every character of
// code page 1251, in every face, cell height, weight and direction the
// screens write with, drawn through the canvas onto a surface, matches the
// same text drawn by Qt straight onto a picture without any clipping.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cctype>
#include <optional>
#include <string>

#include "base/cp1251.h"
#include "media/canvas.h"
#include "media/surface.h"
#include "ui/game_app.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane {
namespace {

struct TextStyle {
  const char* where;
  const char* face;
  int cell;
  bool bold;
  int angle;
  std::optional<uint32_t> brush;  // the text background, none = transparent
};

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kGreen = 0x0000FF00;

// Every text style of the screens, the form, records, login, bubble and
// name texts, the misère panel and the pool sheet's columns and balances.
const TextStyle kStyles[] = {
    {"form title", "PresentScript", 22, true, 0, std::nullopt},
    {"form text", "PresentScript", 20, true, 0, std::nullopt},
    {"records", "PresentScript", 19, true, 0, std::nullopt},
    {"login", "PresentScript", 25, true, 0, std::nullopt},
    {"bubbles and chat", "PresentScript", 16, false, 0, std::nullopt},
    {"names under the faces", "PresentScript", 12, false, 0, kWhite},
    {"misere panel", "Liberation Sans", 18, true, 0, std::nullopt},
    {"pool size", "Arial Cyr", 17, true, 0, std::nullopt},
    {"own columns", "Arial Cyr", 14, false, 0, std::nullopt},
    {"right columns", "Arial Cyr", 12, false, 90, std::nullopt},
    {"left columns", "Arial Cyr", 12, false, 270, std::nullopt},
    {"balances", "Arial Cyr", 12, true, 0, kGreen},
};

class ScreenTextTest : public ::testing::TestWithParam<TextStyle> {
 protected:
  static void SetUpTestSuite() {
    test::EnsureApp();
    ASSERT_TRUE(InstallScreenFonts(test::DataDir()));
  }
};

// A piece of screen with room for any glyph of these sizes on every side of
// the point the text is drawn at.
constexpr int kWidth = 240, kHeight = 200;
constexpr int kX = 120, kY = 100;

// The text as Qt draws it with nothing cut: straight onto a white 32-bit
// picture, (x, y) the top left corner of its cell, turned about it; then in
// the surface's colours.
QImage DrawnByQt(const QFont& font, const TextStyle& style, int x, int y, const std::string& text) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QTransform turn;
    turn.translate(x, y);
    turn.rotate(-style.angle);
    p.setTransform(turn);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QString s = QString::fromStdString(FromCp1251(text));
    if (style.brush) p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), media::ColorFromBgr(*style.brush));
    p.setPen(Qt::black);
    p.drawText(QPoint(0, fm.ascent()), s);
  }
  return image.convertToFormat(QImage::Format_RGB16);
}

// Pixels of two pictures in the surface's colours that differ.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const uint16_t*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const uint16_t*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += ra[x] != rb[x];
  }
  return n;
}

int Inked(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* r = reinterpret_cast<const uint16_t*>(a.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += r[x] != 0xFFFF;
  }
  return n;
}

TEST_P(ScreenTextTest, EveryCharacterKeepsAllItsInk) {
  const TextStyle& style = GetParam();
  auto surface = media::TSurface::Create(kWidth, kHeight);
  ASSERT_TRUE(surface);
  int lettersWithoutInk = 0;
  for (int code = 0x21; code <= 0xFF; ++code) {
    if (code == 0x98) continue;  // unassigned in the code page
    const std::string text(1, static_cast<char>(code));
    surface->Fill(media::Rgb565(255, 255, 255));
    QFont font;
    {
      media::TCanvas c(*surface);
      c.SetFontCell(style.face, style.cell, style.bold);
      c.SetTextColor(0);
      c.SetBrush(style.brush);
      c.TextOutAngled(kX, kY, text, style.angle);
      font = c.Painter().font();
    }
    const QImage want = DrawnByQt(font, style, kX, kY, text);
    const QImage got = media::SurfaceToImage(*surface);
    EXPECT_EQ(Differing(got, want), 0) << "character 0x" << std::hex << code << " \"" << FromCp1251(text)
                                       << "\" is not drawn whole";
    const bool letter = code >= 0xC0 || code == 0xA8 || code == 0xB8;
    if (letter && Inked(want) == 0) ++lettersWithoutInk;
  }
  // The comparison means something only when the letters leave ink.
  EXPECT_EQ(lettersWithoutInk, 0);
}

std::string StyleName(const ::testing::TestParamInfo<TextStyle>& info) {
  std::string name;
  bool up = true;
  for (const char* c = info.param.where; *c; ++c) {
    if (*c == ' ') {
      up = true;
    } else {
      name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      up = false;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Styles, ScreenTextTest, ::testing::ValuesIn(kStyles), StyleName);

}  // namespace
}  // namespace zolvane
