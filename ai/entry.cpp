// The entry table: each entry runs the engine and turns anything it throws
// into a result code, so no exception leaves the library.
#include "ai/entry.h"

#include <new>

namespace zolvane::ai {

namespace {

// Shared body of the three record entries: fn's return value goes back unchanged as the result
// code, and a null record is refused before the engine is reached.
template <class Fn>
int32_t Guarded(void* record, Fn fn) {
  if (record == nullptr) return ZAI_BAD_RECORD;
  try {
    return fn(*static_cast<TDealRecord*>(record));
  } catch (const AiError& e) {
    // Must come before the catch-all, or the engine's own code would be lost in the general
    // internal error.
    return e.Code();
  } catch (...) {
    return ZAI_INTERNAL_ERROR;
  }
}

int32_t ForecastEntry(void* record) {
  return Guarded(record, [](TDealRecord& r) { return CoreEngine().ForecastTricks(r); });
}
int32_t ChooseEntry(void* record) {
  return Guarded(record, [](TDealRecord& r) { return CoreEngine().ChooseAction(r); });
}
int32_t MisereSafeEntry(void* record) {
  return Guarded(record, [](TDealRecord& r) { return CoreEngine().IsMisereSafe(r); });
}
void ResetEntry(uint32_t seed) { CoreEngine().Reset(seed); }
uint32_t RandomStateEntry() { return CoreEngine().RandomState(); }

ZolvaneAiTable MakeTable() {
  // Value-initialised, so an entry slot that is not assigned below stays null.
  ZolvaneAiTable t{};
  t.AbiVersion = ZOLVANE_AI_ABI_VERSION;
  t.RecordSize = ZOLVANE_AI_RECORD_SIZE;
  t.EntryCount = ZOLVANE_AI_ENTRY_COUNT;
  t.Entries[ZAI_ENTRY_FORECAST_TRICKS] = ForecastEntry;
  t.Entries[ZAI_ENTRY_CHOOSE_ACTION] = ChooseEntry;
  t.Entries[ZAI_ENTRY_IS_MISERE_SAFE] = MisereSafeEntry;
  t.Reset = ResetEntry;
  t.RandomState = RandomStateEntry;
  return t;
}

}  // namespace

// Guarded casts the caller's bare pointer, so the size told through RecordSize has to be the real
// one.
static_assert(sizeof(TDealRecord) == ZOLVANE_AI_RECORD_SIZE);

Engine& CoreEngine() {
  // Built on first use; its state then carries over between calls until Reset.
  static Engine engine;
  return engine;
}

const ZolvaneAiTable* CoreTable() {
  static const ZolvaneAiTable table = MakeTable();
  return &table;
}

}  // namespace zolvane::ai
