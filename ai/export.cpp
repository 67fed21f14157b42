// The shared library's only exported symbol.
#include "ai/entry.h"

extern "C" __attribute__((visibility("default"))) const ZolvaneAiTable* zolvane_ai_table(void) {
  return zolvane::ai::CoreTable();
}
