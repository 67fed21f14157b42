// Conversion between the UTF-8 texts of the source code and the single-byte
// Cyrillic code page 1251 used by files, engine data, archives and messages.
#pragma once

#include <string>
#include <string_view>

namespace zolvane {

// UTF-8 to code page 1251. Characters the code page lacks become '?';
// broken UTF-8 sequences become '?' too.
std::string ToCp1251(std::string_view utf8);

// Code page 1251 to UTF-8. The one unassigned byte (0x98) becomes U+FFFD.
std::string FromCp1251(std::string_view bytes);

// The Unicode code point of one code page 1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte of a code point, or 0 when it has none
// (code point 0 itself maps to 0 as well).
unsigned char UnicodeToCp1251(char32_t cp);

// Upper-cases a code page 1251 string (Latin and Cyrillic letters).
std::string UpperCp1251(std::string_view bytes);
// Lower-cases a code page 1251 string (Latin and Cyrillic letters).
std::string LowerCp1251(std::string_view bytes);

}  // namespace zolvane
