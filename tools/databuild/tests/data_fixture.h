// The generated game data, opened once for all conformance tests through the
// game's own readers: the archive directories, the engine data loader, the
// BMP and WAVE decoders.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "scene/engine_data.h"

namespace zolvane::databuild {

struct Archive {
  std::string bytes;  // the whole file
  std::vector<media::TResInfo> entries;
  std::string error;  // why it did not open, when it did not

  // The file image of the first entry of that name (A-Z folded); none when
  // the archive lacks it.
  std::optional<std::string> Entry(const std::string& name) const;
};

class GameData {
 public:
  static const GameData& Get();

  Archive engine, graphics, sounds;
  TEngineData objects;
  std::string loadError;  // empty when the engine data loaded

  // The decoded picture of an archive entry, cached; none when absent.
  const media::TBitmap565* Picture(const std::string& name) const;
  static std::filesystem::path Dir() { return ZOLVANE_TEST_DATA_DIR; }

 private:
  GameData();
  mutable std::map<std::string, std::unique_ptr<media::TBitmap565>> pictures_;
};

}  // namespace zolvane::databuild
