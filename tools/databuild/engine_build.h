// From the manifest and the picture list to the engine objects: checks every
// rule the program relies on (names resolve, capacities hold, pictures exist,
// strip widths divide by their frame counts, the scene and button names the
// program tests by substring stay clear), resolves positions and builds the
// objects with the engine's own classes.
#pragma once

#include <string>
#include <vector>

#include "scene/engine_data.h"
#include "tools/databuild/manifest.h"
#include "tools/databuild/picture_list.h"

namespace zolvane::databuild {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Every broken rule, one message each; empty when the manifest is sound.
std::vector<std::string> CheckManifest(const Manifest& m, const PictureList& pictures);

// Screen position of a button's or bitmap's top-left corner.
struct ScreenPos {
  int x = 0, y = 0;
};
ScreenPos ResolveBitmap(const Manifest& m, const ManifestBitmap& b, const PictureList& pictures);
ScreenPos ResolveButton(const Manifest& m, const ManifestButton& b, const PictureList& pictures);

// The engine objects of a manifest that passed CheckManifest: sounds,
// actions, bitmaps (the manifest's own, then one per button named after the
// button), scenes and buttons, in manifest order. Acts, animations, things
// and keys stay empty: the game has none.
void BuildEngineData(const Manifest& m, const PictureList& pictures, TEngineData& out);

}  // namespace zolvane::databuild
