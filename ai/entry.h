// The entry table of the AI core. The shared library exports it through its
// one C function; tests link the core statically and use the same table.
#pragma once

#include "ai/ai_abi.h"
#include "ai/engine.h"

namespace zolvane::ai {

// The table of the library's single engine.
const ZolvaneAiTable* CoreTable();
// That engine (tests: to plug in a scripted generator or read the state).
Engine& CoreEngine();

}  // namespace zolvane::ai
