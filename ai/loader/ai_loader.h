// The program's side of the AI library: at start-up the packed library the
// program carries is unpacked and checked, written into a sealed anonymous
// memory file (or, where that cannot be loaded, into a fresh private folder
// that is removed again right after loading), loaded through the very
// descriptor it was checked through, and bound through its one exported
// function. TAiLibrary is the game's IAi over that table.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "ai/ai_abi.h"
#include "ai/pack/pack_format.h"
#include "game/ports.h"

namespace zolvane::ai {

enum class AiLoadPath {
  Auto,           // the memory file, else the private folder
  MemoryFile,     // memfd only
  PrivateFolder,  // a fresh 0700 folder only
};

struct AiLoadOptions {
  AiLoadPath Path = AiLoadPath::Auto;
  // Where the private folder is made; empty: the runtime folder, TMPDIR,
  // /tmp, then the user's cache folder. A folder of another user, or one
  // that others may write to without the sticky bit, is passed over.
  std::filesystem::path FolderBase;
};

class TAiLibrary : public zolvane::IAi {
 public:
  ~TAiLibrary() override;
  TAiLibrary(const TAiLibrary&) = delete;
  TAiLibrary& operator=(const TAiLibrary&) = delete;

  // Throw AiFailure when the library reports a failure.
  void ChooseAction(TDealRecord& deal) override;
  // The forecast written into deal.Answer, or -1 when the library gives none.
  int32_t ForecastTricks(TDealRecord& deal) override;
  bool IsMisereSafe(TDealRecord& deal) override;

  const ZolvaneAiTable& Table() const { return *table_; }
  // The path the library was actually loaded by.
  AiLoadPath LoadedBy() const { return loadedBy_; }

 private:
  friend std::unique_ptr<TAiLibrary> LoadAiLibraryFrom(std::span<const uint8_t>, std::span<const uint8_t>,
                                                       const AiLoadOptions&);
  TAiLibrary(void* handle, const ZolvaneAiTable* table, AiLoadPath by)
      : handle_(handle), table_(table), loadedBy_(by) {}

  void* handle_;
  const ZolvaneAiTable* table_;
  AiLoadPath loadedBy_;
};

// Unpacks, checks and loads a packed library. Throws AiLoadError.
std::unique_ptr<TAiLibrary> LoadAiLibraryFrom(std::span<const uint8_t> block, std::span<const uint8_t> digest,
                                              const AiLoadOptions& options = {});
// The library the program carries. Throws AiLoadError.
std::unique_ptr<TAiLibrary> LoadAiLibrary(const AiLoadOptions& options = {});

// Checks the table a library returned. Throws AiLoadError.
void CheckAiTable(const ZolvaneAiTable* table);

}  // namespace zolvane::ai
