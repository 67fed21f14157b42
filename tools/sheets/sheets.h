// Scene sheets: every scene of the built engine data composed by the game's
// own screen the way the game stacks it (panels over the card table, menus
// over the start screen, forms laid out by the form routine), over a sample
// table early in a deal, plus one board of the cards, signs, digits and the
// clock.
//
// The renderer owns its media context (registry, surfaces, open archive);
// it runs on the thread that holds the GUI application object.
#pragma once

#include <QImage>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane {
class TEngineData;
}
namespace zolvane::media {
class TVDBitmap;
}

namespace zolvane::sheets {

inline constexpr int kSheetWidth = 800;
inline constexpr int kSheetHeight = 600;
// The file name of the board of cards and signs.
inline constexpr const char* kPictureBoard = "pictures";

class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SheetRenderer {
 public:
  // Reads "engine.res" and opens "graphics.res" from dataDir. Throws
  // SheetError when either cannot be read.
  explicit SheetRenderer(const std::filesystem::path& dataDir);
  ~SheetRenderer();
  SheetRenderer(const SheetRenderer&) = delete;
  SheetRenderer& operator=(const SheetRenderer&) = delete;

  // The scenes of the engine data, in their order there.
  std::vector<std::string> SceneNames() const;
  // The scene stack the game shows a scene in, bottom first.
  std::vector<std::string> StackFor(const std::string& scene) const;
  // One sheet per scene; throws SheetError for a scene the data lacks.
  QImage RenderScene(const std::string& scene);
  // Both card sets and the back, then the bid signs, trick digits, the
  // clock and the volume step, on the card table.
  QImage RenderPictureBoard();
  // The engine data as loaded.
  const TEngineData& Data() const;
  // A registered picture of the last sheet; null when it is not registered.
  const media::TVDBitmap* FindPicture(std::string_view name) const;
  // Names of pictures a sheet wanted that the archive did not have.
  const std::vector<std::string>& MissingPictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes "<name>.png" into outDir (created when missing) for every scene, or
// only for the scenes named in `only`, plus the picture board when `only`
// is empty or holds kPictureBoard. Returns the files written; throws
// SheetError when a file cannot be written.
std::vector<std::filesystem::path> WriteSheets(SheetRenderer& renderer, const std::filesystem::path& outDir,
                                               const std::vector<std::string>& only = {});

}  // namespace zolvane::sheets
