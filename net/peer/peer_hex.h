// How the test peer writes bytes on its command lines and in what it
// prints: two lower-case hex digits a byte, "-" for none.
#pragma once

#include <string>
#include <string_view>

namespace zolvane::net {

inline std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  if (bytes.empty()) return "-";
  std::string s;
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

inline std::string Unhex(const std::string& hex) {
  if (hex == "-") return {};
  std::string s;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return s;
}

}  // namespace zolvane::net
