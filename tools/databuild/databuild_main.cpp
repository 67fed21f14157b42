// zolvane_databuild --manifest <file> --art <dir> --sounds <dir> --out <dir>
//
// Reads the manifest and the picture generator's pictures.txt, checks every
// rule the program relies on, builds the engine objects with the scene
// engine's own classes and packs the game's three archives into <out>:
//   engine.res    the nine engine streams (every one present, empty or not)
//   graphics.res  every picture of pictures.txt, from <art>/bmp/... .bmp
//   sounds.res    snd\snd1 .. snd\snd16, from <sounds>/snd/snd<n>.wav
// Each archive is read back and checked before it is written. Any fault
// stops the build with a message naming it.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "game/sounds.h"
#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "media/res_writer.h"
#include "media/wave_format.h"
#include "tools/databuild/engine_build.h"

namespace {

using namespace zolvane;
using namespace zolvane::databuild;
namespace fs = std::filesystem;

int Fail(const std::string& why) {
  std::fprintf(stderr, "zolvane_databuild: %s\n", why.c_str());
  return 1;
}

// Reads the archive back through the game's own directory reader and checks
// that it lists exactly the expected names, each inside the file.
bool Verify(const std::string& label, const std::string& bytes, const std::vector<std::string>& names,
            std::string* why) {
  try {
    auto src = media::MemorySource(bytes);
    std::vector<std::string> table;
    std::vector<media::TResInfo> entries;
    media::ReadResDirectory(*src, table, entries);
    if (entries.size() != names.size()) {
      *why = label + ": " + std::to_string(entries.size()) + " entries read back, " + std::to_string(names.size()) +
             " written";
      return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      if (e.Name != FoldAsciiLower(names[i])) {
        *why = label + ": entry " + std::to_string(i) + " reads back as \"" + e.Name + "\"";
        return false;
      }
      if (e.Offset < 0 || e.Size < 0 || static_cast<uint64_t>(e.Offset) + e.Size > bytes.size()) {
        *why = label + ": entry \"" + e.Name + "\" lies outside the archive";
        return false;
      }
    }
    return true;
  } catch (const std::exception& ex) {
    *why = label + ": does not read back (" + ex.what() + ")";
    return false;
  }
}

struct Args {
  fs::path manifest, art, sounds, out;
};

bool ParseArgs(int argc, char** argv, Args* a) {
  std::map<std::string, fs::path*> flags = {
      {"--manifest", &a->manifest}, {"--art", &a->art}, {"--sounds", &a->sounds}, {"--out", &a->out}};
  for (int i = 1; i + 1 < argc; i += 2) {
    auto it = flags.find(argv[i]);
    if (it == flags.end()) return false;
    *it->second = argv[i + 1];
  }
  return argc == 9 && !a->manifest.empty() && !a->art.empty() && !a->sounds.empty() && !a->out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, &args)) {
    std::fprintf(stderr, "usage: zolvane_databuild --manifest <file> --art <dir> --sounds <dir> --out <dir>\n");
    return 2;
  }

  // ---- Manifest and pictures ----
  auto manifestText = ReadWholeFile(args.manifest);
  if (!manifestText) return Fail("cannot read " + args.manifest.string());
  auto pictureText = ReadWholeFile(args.art / "pictures.txt");
  if (!pictureText) return Fail("cannot read " + (args.art / "pictures.txt").string());
  std::vector<std::string> errors;
  Manifest manifest = ParseManifest(*manifestText, &errors);
  PictureList pictures = PictureList::Parse(*pictureText, &errors);
  if (errors.empty()) errors = CheckManifest(manifest, pictures);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "%s: %s\n", args.manifest.c_str(), e.c_str());
    return Fail(std::to_string(errors.size()) + " fault(s) in the data; nothing written");
  }

  // ---- engine.res ----
  TEngineData data;
  BuildEngineData(manifest, pictures, data);
  media::TResArchiveWriter engine;
  std::vector<std::string> engineNames;
  for (int k = 0; k < kKindCount; ++k) {
    EKind kind = static_cast<EKind>(k);
    std::string stream = data.SaveStream(kind);
    // The streams must read back into as many objects as were written.
    TEngineData check;
    try {
      check.LoadKindStream(kind, stream);
    } catch (const std::exception& ex) {
      return Fail(StreamName(kind) + " does not read back: " + ex.what());
    }
    if (check.List(kind).Size() != data.List(kind).Size())
      return Fail(StreamName(kind) + " reads back with a different object count");
    engine.Add(ArchiveEntryName(kind), media::kResKindNone, std::move(stream));
    engineNames.push_back(ArchiveEntryName(kind));
  }

  // ---- graphics.res ----
  media::TResArchiveWriter graphics;
  std::vector<std::string> pictureNames;
  for (const PictureInfo& pic : pictures.All()) {
    fs::path file = PictureFile(args.art, pic.name);
    auto bytes = ReadWholeFile(file);
    if (!bytes) return Fail("picture \"" + pic.name + "\" is listed but " + file.string() + " is missing");
    try {
      media::TBitmap565 bmp = media::DecodeBmp(*bytes);
      if (bmp.Width != pic.width || bmp.Height != pic.height)
        return Fail(file.string() + " is " + std::to_string(bmp.Width) + "x" + std::to_string(bmp.Height) +
                    ", pictures.txt says " + std::to_string(pic.width) + "x" + std::to_string(pic.height));
    } catch (const std::exception& ex) {
      return Fail(file.string() + ": " + ex.what());
    }
    try {
      graphics.Add(pic.name, media::kResKindBmp, std::move(*bytes));
    } catch (const std::exception& ex) {
      return Fail("picture \"" + pic.name + "\": " + ex.what());
    }
    pictureNames.push_back(pic.name);
  }

  // ---- sounds.res ----
  media::TResArchiveWriter sounds;
  std::vector<std::string> soundNames;
  for (size_t n = 1; n <= std::size(kGameSounds); ++n) {
    fs::path file = args.sounds / "snd" / ("snd" + std::to_string(n) + ".wav");
    auto bytes = ReadWholeFile(file);
    if (!bytes) return Fail("cannot read " + file.string());
    try {
      // An empty wave would switch every sound off in the game.
      if (media::ParseWave(*bytes).Empty()) return Fail(file.string() + " holds no samples");
    } catch (const std::exception& ex) {
      return Fail(file.string() + ": " + ex.what());
    }
    std::string name(kGameSounds[n - 1]);
    sounds.Add(name, media::kResKindWav, std::move(*bytes));
    soundNames.push_back(name);
  }

  // ---- Check and write ----
  const struct {
    const char* file;
    const media::TResArchiveWriter* writer;
    const std::vector<std::string>* names;
  } archives[] = {{"engine.res", &engine, &engineNames},
                  {"graphics.res", &graphics, &pictureNames},
                  {"sounds.res", &sounds, &soundNames}};
  for (const auto& a : archives) {
    std::string bytes = a.writer->Build();
    std::string why;
    if (!Verify(a.file, bytes, *a.names, &why)) return Fail(why);
    if (!WriteFileAtomic(args.out / a.file, bytes)) return Fail("cannot write " + (args.out / a.file).string());
  }
  std::printf("zolvane_databuild: %zu scenes, %zu buttons, %zu bitmaps, %zu actions, %zu pictures, 16 sounds\n",
              data.List(EKind::Scenes).Size(), data.List(EKind::Buttons).Size(), data.List(EKind::Bitmaps).Size(),
              data.List(EKind::Actions).Size(), pictureNames.size());
  return 0;
}
