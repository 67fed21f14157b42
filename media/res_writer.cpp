/*
 * Packs named files into one archive held in memory, in the layout that ReadResDirectory parses.
 * Add checks each file and queues it. Build sizes the name table and the directory first, because
 * directory entries hold absolute offsets, and then appends the images in the same order.
 */
#include "media/res_writer.h"

#include <map>
#include <stdexcept>

#include "base/bytes.h"
#include "base/files.h"

namespace zolvane::media {

// The entry joins entries_ after the last check, so a refused name or size leaves the writer
// unchanged. Duplicates are compared after lower-casing: "A" and "a" collide.
void TResArchiveWriter::Add(std::string_view name, uint8_t kind, std::string bytes) {
  Entry e;
  e.name = LowerResName(name);
  e.kind = kind;
  size_t start = 0;
  for (size_t i = 0; i <= e.name.size(); ++i) {
    if (i == e.name.size() || e.name[i] == '\\') {
      std::string part = e.name.substr(start, i - start);
      if (part.empty()) throw std::invalid_argument("archive name with an empty component");
      if (part.size() > 255) throw std::invalid_argument("archive name component too long");
      e.parts.push_back(std::move(part));
      start = i + 1;
    }
  }
  if (e.parts.size() > 255) throw std::invalid_argument("archive name with too many components");
  if (bytes.size() > 0x7FFFFFFFu) throw std::invalid_argument("archive entry too large");
  for (const Entry& other : entries_)
    if (other.name == e.name) throw std::invalid_argument("archive name given twice");
  e.bytes = std::move(bytes);
  entries_.push_back(std::move(e));
}

std::string TResArchiveWriter::Build() const {
  if (entries_.empty()) throw std::logic_error("an archive needs at least one entry");
  // Name table: each component once, numbered in order of first use.
  std::map<std::string, uint16_t> index;
  ByteWriter names;
  for (const Entry& e : entries_)
    for (const std::string& p : e.parts)
      if (!index.count(p)) {
        // Indexes run from 0 to 65535, so the 65537th distinct component is refused.
        if (index.size() > 0xFFFF) throw std::logic_error("archive name table full");
        index.emplace(p, static_cast<uint16_t>(index.size()));
        names.U8(static_cast<uint8_t>(p.size()));
        names.Bytes(p);
      }
  size_t dirSize = 0;
  // 11 is the lead byte, K, Kind and two 4-byte fields; each component adds 2, so an entry with
  // three components takes 17 bytes.
  for (const Entry& e : entries_) dirSize += 11 + 2 * e.parts.size();
  uint64_t offset = 2 + 4 + names.Size() + 4 + dirSize;
  ByteWriter dir;
  for (const Entry& e : entries_) {
    // Offset is a signed 32-bit field, and the end of each image is held to its range too.
    if (offset + e.bytes.size() > 0x7FFFFFFFu) throw std::logic_error("archive too large");
    dir.U8(0);
    dir.U8(static_cast<uint8_t>(e.parts.size()));
    for (const std::string& p : e.parts) dir.U16(index.at(p));
    dir.U8(e.kind);
    dir.I32(static_cast<int32_t>(offset));
    dir.I32(static_cast<int32_t>(e.bytes.size()));
    offset += e.bytes.size();
  }
  ByteWriter out;
  out.U8(0);
  out.U8(0);
  out.U32(static_cast<uint32_t>(names.Size()));
  out.Bytes(names.Data());
  out.U32(static_cast<uint32_t>(dir.Size()));
  out.Bytes(dir.Data());
  // The images must follow in the order that assigned the offsets above.
  for (const Entry& e : entries_) out.Bytes(e.bytes);
  return out.Take();
}

bool TResArchiveWriter::WriteFile(const std::filesystem::path& path) const { return WriteFileAtomic(path, Build()); }

}  // namespace zolvane::media
