// zolvane_artgen <outdir> [--preview <name> <file.png>]...
// Draws every picture of the game into outdir. With --preview it instead
// writes the named pictures (or "mock" for a composed table) as PNG files,
// for looking at the art.
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "tools/art/generator.h"
#include "tools/art/preview.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc >= 4 && std::string(argv[1]) == "--preview") {
    for (int i = 2; i + 1 < argc; i += 2)
      if (!zolvane::art::WritePreview(argv[i], argv[i + 1])) {
        std::fprintf(stderr, "zolvane_artgen: no picture %s\n", argv[i]);
        return 1;
      }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: zolvane_artgen <outdir>\n       zolvane_artgen --preview <name|mock> <file.png> ...\n");
    return 2;
  }
  std::string error;
  int n = zolvane::art::GenerateAll(argv[1], &error);
  if (n < 0) {
    std::fprintf(stderr, "zolvane_artgen: %s\n", error.c_str());
    return 1;
  }
  std::printf("zolvane_artgen: %d pictures in %s\n", n, argv[1]);
  return 0;
}
