/*
 * Converts text both ways between UTF-8 and code page 1251, with Unicode code points as the step
 * between. ToCp1251 decodes each UTF-8 sequence and looks up its byte through UnicodeToCp1251,
 * while FromCp1251 turns each byte into a code point and hands it to AppendUtf8. Both lookups
 * treat ASCII and the main Cyrillic block by arithmetic and use kHigh for the rest. The case
 * functions work directly on code page bytes and so keep the length of the string.
 */
#include "base/cp1251.h"

#include <array>

namespace zolvane {
namespace {

// Code points of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Three bytes are the longest form needed, since every code point that Cp1251ToUnicode gives is at
// most U+FFFD. For example, U+0416 gives 0xC0 | 0x10 and 0x80 | 0x16, the bytes D0 96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHigh[byte - 0x80];
}

unsigned char UnicodeToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
  // U+FFFD fills the table's slot for the unassigned byte 0x98, so it is left out of the search
  // and counts as having no byte.
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp && cp != 0xFFFD) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one '?' for everything from its lead byte
    // on.
    if (i + len > utf8.size()) {
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
      // possible start: D0 followed by 'a' gives "?a".
      ++i;
      continue;
    }
    i += len;
    unsigned char b = UnicodeToCp1251(cp);
    // A result of 0 means "no byte" except for code point 0, which passes through as a zero byte.
    out += (b == 0 && cp != 0) ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string FromCp1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

namespace {
// Small Latin letters and bytes 0xE0 to 0xFF lie 32 above their capitals, but ё lies only 16 above
// Ё and needs a case of its own.
unsigned char UpperByte(unsigned char b) {
  if (b >= 'a' && b <= 'z') return b - 32;
  if (b >= 0xE0) return b - 32;  // а..я -> А..Я
  if (b == 0xB8) return 0xA8;    // ё -> Ё
  return b;
}
unsigned char LowerByte(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return b + 32;
  if (b >= 0xC0 && b <= 0xDF) return b + 32;
  if (b == 0xA8) return 0xB8;
  return b;
}
}  // namespace

std::string UpperCp1251(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCp1251(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace zolvane
