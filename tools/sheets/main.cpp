// zolvane_sheets <datadir> <outdir> [name...]
// Renders one 800x600 PNG per scene of the built engine data, composed the
// way the game stacks it, and one board of the cards and signs, into
// outdir. With names, only those scenes (or "pictures" for the board).
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "tools/sheets/sheets.h"

int main(int argc, char** argv) {
  // Headless: no display and no sound card needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (argc < 3) {
    std::fprintf(stderr, "usage: zolvane_sheets <datadir> <outdir> [scene|pictures ...]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  try {
    zolvane::sheets::SheetRenderer renderer(argv[1]);
    std::vector<std::string> only(argv + 3, argv + argc);
    const auto files = zolvane::sheets::WriteSheets(renderer, argv[2], only);
    for (const auto& name : renderer.MissingPictures())
      std::fprintf(stderr, "zolvane_sheets: picture %s is not in graphics.res\n", zolvane::FromCp1251(name).c_str());
    std::printf("zolvane_sheets: %zu sheets in %s\n", files.size(), argv[2]);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "zolvane_sheets: %s\n", ex.what());
    return 1;
  }
  return 0;
}
