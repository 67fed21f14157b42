// The picture behind a scene: the scene engine names the bitmap, the media
// layer holds the pictures. The screens are where both meet.
#pragma once

#include <string>
#include <string_view>

#include "media/media.h"
#include "scene/engine_data.h"

namespace zolvane {

// The registered picture of a scene's background: the one named by the
// FileName of the bitmap the scene's Background names (looked up ignoring
// case); none when the scene, the bitmap or the picture is absent.
inline media::TVDBitmap* GetScenePicture(const media::TMediaContext& media, const TEngineData& data,
                                         std::string_view sceneName) {
  const std::string file = data.GetScenePictureName(sceneName);
  return file.empty() ? nullptr : media.PictureList.Find(file);
}

}  // namespace zolvane
