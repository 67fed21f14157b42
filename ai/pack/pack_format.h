// The packed form of the AI library that the program carries: a 32-bit
// little-endian unpacked size, a 32-bit little-endian packed size and one
// zlib stream, with the SHA-256 digest of the unpacked library kept beside
// the block. The build packs the library (zolvane_ai_pack); the program
// unpacks and checks it at start-up (ai/loader).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zolvane::ai {

// Any failure to unpack, check or load the AI library; the message says why.
class AiLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Sha256Digest = std::array<uint8_t, 32>;

// The largest library the unpacker accepts.
constexpr uint32_t kMaxUnpackedAiSize = 64u << 20;

struct PackedAiLibrary {
  std::vector<uint8_t> Block;  // sizes and zlib stream
  Sha256Digest Digest{};       // of the unpacked bytes
};

Sha256Digest Sha256(std::span<const uint8_t> bytes);

// Compresses at maximum compression. Throws AiLoadError.
PackedAiLibrary PackAiLibrary(std::span<const uint8_t> library);

// Inflates a block and checks it: both sizes, a complete zlib stream that
// fills exactly the unpacked size, and the digest. Throws AiLoadError.
std::vector<uint8_t> UnpackAiLibrary(std::span<const uint8_t> block, std::span<const uint8_t> digest);

// The C++ source that holds a packed library in the program's data.
std::string PackedAiSource(const PackedAiLibrary& packed);

}  // namespace zolvane::ai
