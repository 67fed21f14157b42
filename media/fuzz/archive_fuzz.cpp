// Feeds arbitrary bytes to the archive directory reader, the BMP reader and
// the WAVE reader. Bad input may throw the readers' own errors; anything
// else (a crash, a read out of bounds, a runaway allocation) is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "media/wave_format.h"

using namespace zolvane::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TResArchive res;
  try {
    res.OpenResMemory("fuzz.res", bytes);
    for (size_t i = 0; i < res.ResEntries.size() && i < 64; ++i) {
      std::string image = res.ReadResEntry(static_cast<int>(i));
      try { DecodeBmp(image); } catch (const TBmpError&) {}
      try { ParseWave(image); } catch (const TWaveError&) {}
    }
    res.FindResEntry(LowerResName("bmp\\BG\\MainFon"));
  } catch (const TStreamReadError&) {
  }
  res.CloseResFile();
  try { DecodeBmp(bytes); } catch (const TBmpError&) {}
  try { ParseWave(bytes); } catch (const TWaveError&) {}
  return 0;
}
