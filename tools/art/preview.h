// PNG previews for judging the art: single pictures, contact sheets of a
// family ("sheet:bmp\cards\"), and composed screens ("mock", "mock-bid",
// "mock-pool", "mock-menu", "mock-choose", "mock-form").
#pragma once

#include <string>

namespace zolvane::art {

bool WritePreview(const std::string& what, const std::string& pngFile);

}  // namespace zolvane::art
