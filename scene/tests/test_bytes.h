// Hand-made record bytes for the stream tests, built without the library's
// own writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolvane::testing {

inline std::string Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

// A text field of exactly width bytes, zero padded.
inline std::string Field(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, '\0');
  return s;
}

inline std::string Byte(uint8_t b) { return std::string(1, static_cast<char>(b)); }

}  // namespace zolvane::testing
