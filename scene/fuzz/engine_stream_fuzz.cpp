// Feeds arbitrary bytes to the stream loader of every object kind, then
// saves what was read, reads that again and expands the animations. Broken
// streams may only end in the loader's own errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/engine_data.h"

using namespace zolvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int k = 0; k < kKindCount; ++k) {
    const EKind kind = static_cast<EKind>(k);
    TEngineData engine;
    try {
      engine.LoadKindStream(kind, bytes);
    } catch (const EngineError&) {
    }
    // Whatever was read writes and reads back without error.
    const std::string saved = engine.SaveStream(kind);
    TEngineData again;
    again.LoadKindStream(kind, saved);
    if (again.SaveStream(kind) != saved) __builtin_trap();
    if (kind == EKind::Animes) {
      try {
        engine.ExpandAnimations();
      } catch (const RangeError&) {
      }
    }
  }
  return 0;
}
