// zolvane_ai_pack <library.so> <out.cpp>: packs the AI library into the C++
// source the program's loader is built from.
#include <cstdio>
#include <exception>

#include "ai/pack/pack_format.h"
#include "base/files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zolvane_ai_pack <library> <output.cpp>\n");
    return 2;
  }
  auto bytes = zolvane::ReadWholeFile(argv[1]);
  if (!bytes) {
    std::fprintf(stderr, "zolvane_ai_pack: cannot read %s\n", argv[1]);
    return 1;
  }
  try {
    auto packed = zolvane::ai::PackAiLibrary({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
    // The packer checks its own work before the build goes on.
    zolvane::ai::UnpackAiLibrary(packed.Block, packed.Digest);
    if (!zolvane::WriteFileAtomic(argv[2], zolvane::ai::PackedAiSource(packed))) {
      std::fprintf(stderr, "zolvane_ai_pack: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zolvane_ai_pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
