// Feeds arbitrary bytes to the archive reader, both from memory and through
// the file reader (the bytes written as an archive in a program folder of
// its own), to the BMP and WAVE readers (the whole input and every entry),
// and to the loose-file look-ups, with names from the input and from the
// entries. Bad input may throw the readers' own errors; anything else (a
// crash, a read out of bounds, a runaway allocation, a name that leads out
// of the folder) is a bug.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "media/wave_format.h"

using namespace zolvane::media;
namespace fs = std::filesystem;

namespace {

TResArchive& Res() {
  static TResArchive res;
  return res;
}

// A program folder with a few loose files in other letter case than the
// game asks for them.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string t = (fs::temp_directory_path() / "zolvane-fuzz-XXXXXX").string();
    fs::path f = ::mkdtemp(t.data());
    fs::create_directories(f / "bmp" / "BG");
    fs::create_directories(f / "Snd");
    std::ofstream(f / "bmp" / "BG" / "MainFon.bmp", std::ios::binary) << std::string(62, 'B');
    std::ofstream(f / "Snd" / "SND1.wav", std::ios::binary) << "RIFF";
    std::ofstream(f / "Sounds.dat", std::ios::binary) << std::string(40, '\0');
    Res().SetProgramFolder(f);
    return f;
  }();
  return folder;
}

void Decode(const std::string& image) {
  try {
    DecodeBmp(image);
  } catch (const TBmpError&) {
  }
  try {
    ParseWave(image);
  } catch (const TWaveError&) {
  }
}

// Everything a game would do with an open archive.
void UseOpenArchive() {
  TResArchive& res = Res();
  for (size_t i = 0; i < res.ResEntries.size() && i < 64; ++i) {
    Decode(res.ReadResEntry(static_cast<int>(i)));
    // The entry's name as a loose file: never anything outside the folder.
    if (auto p = LooseFilePath(Folder(), res.ResEntries[i].Name + ".bmp")) {
      const std::string s = p->lexically_normal().string();
      if (s.compare(0, Folder().string().size(), Folder().string()) != 0) __builtin_trap();
    }
  }
  res.FindResEntry(LowerResName("bmp\\BG\\MainFon"));
  res.LoadStreamRes("Sounds.dat");  // the entry, or the loose file beside the archive
  res.LoadStreamRes("Buttons.dat");
  res.LoadWaveRes("snd\\snd1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path& folder = Folder();
  TResArchive& res = Res();

  try {
    res.OpenResMemory("fuzz.res", bytes);
    UseOpenArchive();
  } catch (const TStreamReadError&) {
  }
  res.CloseResFile();

  // The same bytes through the file reader; the name is looked up ignoring
  // letter case.
  std::ofstream(folder / "fuzz.res", std::ios::binary | std::ios::trunc) << bytes;
  try {
    res.OpenResFile("FUZZ.RES");
    UseOpenArchive();
  } catch (const TStreamReadError&) {
  } catch (const TFileOpenError&) {
  }
  res.CloseResFile();

  // With no archive open: loose files, under a name taken from the input.
  const std::string name = bytes.substr(0, std::min<size_t>(bytes.find('\0'), 48));
  try {
    Decode(ReadLooseFile(folder, name));
  } catch (const TFileOpenError&) {
  }
  try {
    res.LoadWaveRes(name);
  } catch (const TFileOpenError&) {
  }
  res.LoadStreamRes(name);

  Decode(bytes);
  return 0;
}
