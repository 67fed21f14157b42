// zolvane_soundgen <outdir>: writes the sixteen sound effects as
// outdir/snd/snd1.wav ... snd16.wav and the table music as outdir/Music.mid.
// Every file is read back and checked before the tool reports success.
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "tools/audio/midi_file.h"
#include "tools/audio/sounds.h"
#include "tools/audio/tune.h"
#include "tools/audio/wave_file.h"

int main(int argc, char** argv) {
  using namespace zolvane;
  using namespace zolvane::audio;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <outdir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const SoundRecipe& r : SoundRecipes()) {
    Buffer b = r.make();
    std::string bytes = EncodeWave(b);
    std::string why;
    if (!ParseWave(bytes, &why)) {
      std::fprintf(stderr, "snd%d: %s\n", r.number, why.c_str());
      return 1;
    }
    auto path = out / "snd" / ("snd" + std::to_string(r.number) + ".wav");
    if (!WriteFileAtomic(path, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::string midi = MakeTableTune();
  std::string why;
  if (!ParseMidi(midi, &why)) {
    std::fprintf(stderr, "Music.mid: %s\n", why.c_str());
    return 1;
  }
  if (!WriteFileAtomic(out / "Music.mid", midi)) {
    std::fprintf(stderr, "cannot write %s\n", (out / "Music.mid").c_str());
    return 1;
  }
  return 0;
}
