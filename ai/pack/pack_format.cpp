/*
 * Packs a library image into a size-prefixed compressed block, reverses that with checks at each
 * stage, and prints the block as C++ arrays. Packing hashes the raw input and unpacking hashes the
 * inflated output, so both digests cover the same bytes. Rejected input and failed zlib or digest
 * calls end in AiLoadError, and bytes are returned only after the digest matches.
 */
#include "ai/pack/pack_format.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "base/bytes.h"

namespace zolvane::ai {

Sha256Digest Sha256(std::span<const uint8_t> bytes) {
  Sha256Digest out{};
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, EVP_sha256(), nullptr) != 1 || len != out.size())
    throw AiLoadError("SHA-256 failed");
  return out;
}

PackedAiLibrary PackAiLibrary(std::span<const uint8_t> library) {
  if (library.empty() || library.size() > kMaxUnpackedAiSize) throw AiLoadError("library size out of range");
  // bound goes in as the worst-case capacity and comes back from compress2 as the real length,
  // which the later resize relies on.
  uLongf bound = compressBound(static_cast<uLong>(library.size()));
  std::vector<uint8_t> stream(bound);
  if (compress2(stream.data(), &bound, library.data(), static_cast<uLong>(library.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw AiLoadError("compression failed");
  stream.resize(bound);
  ByteWriter w;
  w.U32(static_cast<uint32_t>(library.size()));
  w.U32(static_cast<uint32_t>(stream.size()));
  w.Bytes(stream.data(), stream.size());
  PackedAiLibrary packed;
  packed.Block.assign(w.Data().begin(), w.Data().end());
  packed.Digest = Sha256(library);
  return packed;
}

std::vector<uint8_t> UnpackAiLibrary(std::span<const uint8_t> block, std::span<const uint8_t> digest) {
  uint32_t unpacked = 0, packed = 0;
  try {
    ByteReader r(block.data(), block.size());
    unpacked = r.U32();
    packed = r.U32();
  } catch (const ShortRead&) {
    throw AiLoadError("the packed block is shorter than its header");
  }
  // Both header reads succeeded, so the block has at least 8 bytes and the subtraction cannot
  // wrap; a 108-byte block must state 100.
  if (packed != block.size() - 8) throw AiLoadError("the packed size does not match the block");
  // Must precede the allocation below, which takes its size from the header.
  if (unpacked == 0 || unpacked > kMaxUnpackedAiSize) throw AiLoadError("the unpacked size is out of range");
  if (digest.size() != Sha256Digest{}.size()) throw AiLoadError("the digest has the wrong length");

  std::vector<uint8_t> out(unpacked);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw AiLoadError("zlib cannot start");
  z.next_in = const_cast<Bytef*>(block.data() + 8);
  z.avail_in = packed;
  z.next_out = out.data();
  z.avail_out = unpacked;
  // Z_FINISH expects the whole stream in one call, as the output buffer has exactly the stated
  // size.
  int rc = inflate(&z, Z_FINISH);
  uLong produced = z.total_out;
  uInt leftIn = z.avail_in;
  inflateEnd(&z);
  // A full buffer here means more output was waiting; with room left, the input ran out early and
  // the next check reports damage.
  if (rc == Z_BUF_ERROR && z.avail_out == 0) throw AiLoadError("the library is larger than its unpacked size");
  if (rc != Z_STREAM_END) throw AiLoadError("the packed stream is damaged");
  if (produced != unpacked) throw AiLoadError("the library is shorter than its unpacked size");
  if (leftIn != 0) throw AiLoadError("bytes follow the packed stream");
  Sha256Digest got = Sha256(out);
  if (std::memcmp(got.data(), digest.data(), got.size()) != 0) throw AiLoadError("the library's digest does not match");
  return out;
}

std::string PackedAiSource(const PackedAiLibrary& packed) {
  std::string s;
  // A byte takes at most four characters, as in "255,", plus a newline after every 24th, so five
  // per byte is enough.
  s.reserve(packed.Block.size() * 5 + 512);
  s += "// The packed AI library, written by zolvane_ai_pack at build time.\n";
  s += "#include <cstddef>\n\nnamespace zolvane::ai {\n\n";
  auto bytes = [&s](const uint8_t* p, size_t n) {
    char buf[8];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "%u,", static_cast<unsigned>(p[i]));
      s += buf;
      if (i % 24 == 23) s += '\n';
    }
  };
  s += "extern const unsigned char kPackedAiLibrary[] = {\n";
  bytes(packed.Block.data(), packed.Block.size());
  s += "};\nextern const std::size_t kPackedAiLibrarySize = sizeof kPackedAiLibrary;\n\n";
  s += "extern const unsigned char kPackedAiDigest[32] = {\n";
  bytes(packed.Digest.data(), packed.Digest.size());
  s += "};\n\n}  // namespace zolvane::ai\n";
  return s;
}

}  // namespace zolvane::ai
