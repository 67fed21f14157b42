/*
 * Finds named file images in one packed archive, or in loose files under the program folder.
 * Opening closes the old archive, wraps a file or memory block in a source and parses its
 * directory; the source moves into ResStream once that has passed its checks. Look-ups turn a
 * lower-cased name into an index into ResEntries, and ReadResEntry then fetches the bytes on
 * demand. Loose names are resolved by LooseFilePath, which the archive files themselves go through
 * too.
 */
#include "media/res_archive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/bytes.h"
#include "base/cp1251.h"
#include "media/media_log.h"

namespace zolvane::media {

namespace {

class FileSource : public IResSource {
 public:
  FileSource(std::ifstream in, uint64_t size) : in_(std::move(in)), size_(size) {}
  uint64_t Size() const override { return size_; }
  std::string ReadAt(uint64_t offset, size_t n) override {
    // Subtracting from size_ avoids the wrap that offset + n could have, and the first test keeps
    // the subtraction from going below zero. With size_ 100 and offset 90, n of 10 passes and 11
    // throws.
    if (offset > size_ || n > size_ - offset) throw TStreamReadError();
    std::string out(n, '\0');
    // A failed read leaves the stream's error bits set, and seekg would then fail as well, so one
    // bad read would spoil later ones.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (n && !in_.read(out.data(), static_cast<std::streamsize>(n))) throw TStreamReadError();
    return out;
  }

 private:
  std::ifstream in_;
  uint64_t size_;
};

class MemSource : public IResSource {
 public:
  explicit MemSource(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  std::string ReadAt(uint64_t offset, size_t n) override {
    if (offset > bytes_.size() || n > bytes_.size() - offset) throw TStreamReadError();
    return bytes_.substr(static_cast<size_t>(offset), n);
  }

 private:
  std::string bytes_;
};

std::string FileOpenText(const std::filesystem::path& path, int err) {
  return "Cannot open file \"" + path.string() + "\". " + std::strerror(err);
}

std::filesystem::path DefaultProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  if (std::filesystem::is_directory(dir / "data", ec)) return dir / "data";
  return dir;
}

std::filesystem::path DefaultPhotoFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset, and HOME is tried next.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "zolvane";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local/share/zolvane";
  return std::filesystem::temp_directory_path() / "zolvane";
}

}  // namespace

std::unique_ptr<IResSource> OpenFileSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TFileOpenError(FileOpenText(path, errno ? errno : ENOENT));
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) throw TFileOpenError(FileOpenText(path, EIO));
  in.seekg(0);
  return std::make_unique<FileSource>(std::move(in), static_cast<uint64_t>(size));
}

std::unique_ptr<IResSource> MemorySource(std::string bytes) { return std::make_unique<MemSource>(std::move(bytes)); }

void ReadResDirectory(IResSource& src, std::vector<std::string>& names, std::vector<TResInfo>& entries) {
  names.clear();
  entries.clear();
  const uint64_t fileSize = src.Size();
  try {
    const std::string headBytes = src.ReadAt(0, 6);
    ByteReader head(headBytes);
    head.U8();  // header bytes: not interpreted
    head.U8();
    // Held in 64 bits so that the sums below cannot wrap: 0xFFFFFFFF plus 10 would come out as 9
    // in 32 bits and pass the check.
    const uint64_t nameTableSize = head.U32();
    // Sizes are checked against the file before any buffer is made.
    if (6 + nameTableSize + 4 > fileSize) throw TStreamReadError();
    std::string table = src.ReadAt(6, static_cast<size_t>(nameTableSize));
    ByteReader nt(table);
    // A 16-bit index reaches only the first 65536 names; the rest are read
    // past, not kept, so a table of empty names cannot cost 32 bytes a byte.
    constexpr size_t kIndexableNames = 65536;
    while (!nt.AtEnd()) {
      size_t len = nt.U8();
      if (names.size() < kIndexableNames) names.push_back(nt.Bytes(len));
      else nt.Skip(len);
    }
    // The directory follows the name table: with nameTableSize 20, its size field sits at 26 and
    // its entries start at 30.
    const std::string dirSizeBytes = src.ReadAt(6 + nameTableSize, 4);
    ByteReader ds(dirSizeBytes);
    const uint64_t directorySize = ds.U32();
    if (10 + nameTableSize + directorySize > fileSize) throw TStreamReadError();
    std::string dir = src.ReadAt(10 + nameTableSize, static_cast<size_t>(directorySize));
    ByteReader d(dir);
    // An entry joins up to 255 names of up to 255 bytes, so 521 bytes of
    // directory could make a 65 KB name. All names together may not be
    // longer than twice the file (real names are a few dozen bytes, and
    // each entry's file image is far longer), so that reading a directory
    // never costs more than a small multiple of the file.
    const uint64_t nameBudget = 2 * fileSize + 65536;
    uint64_t nameBytes = 0;
    do {  // at least one entry, even from an empty directory
      TResInfo e;
      d.U8();  // lead byte: not interpreted
      // A K of 0 is accepted and gives an entry with an empty name.
      const size_t k = d.U8();
      for (size_t i = 0; i < k; ++i) {
        uint16_t index = d.U16();
        if (index >= names.size()) throw TStreamReadError();
        // Separators count too: components of 3, 2 and 7 bytes add 3+1+2+1+7 = 14. The budget is
        // tested before the append, so an over-long name stops growing there.
        nameBytes += names[index].size() + (i + 1 < k ? 1 : 0);
        if (nameBytes > nameBudget) throw TStreamReadError();
        e.Name += names[index];
        if (i + 1 < k) e.Name += '\\';
      }
      e.Kind = d.U8();
      e.Offset = d.I32();
      e.Size = d.I32();
      // The signs are tested before the casts, since Offset -1 with Size 5 would wrap round to 4
      // and look valid. An empty entry may sit exactly at the end of the file.
      if (e.Offset < 0 || e.Size < 0 || static_cast<uint64_t>(e.Offset) + static_cast<uint64_t>(e.Size) > fileSize)
        throw TStreamReadError();
      entries.push_back(std::move(e));
    } while (!d.AtEnd());
  } catch (const ShortRead&) {
    throw TStreamReadError();
  }
}

// Callers close the old archive first. The source stays in src while the directory is parsed, so a
// throw releases it and ArchiveOpen stays false. The "Opened" line is logged before the parse, so
// it does not prove that the archive was accepted.
void TResArchive::OpenFromSource(std::string_view label, std::unique_ptr<IResSource> src) {
  std::string line = "VDR Opened ";
  line += label;
  line += " size =";
  line += std::to_string(src->Size());
  Log(line);
  try {
    ReadResDirectory(*src, ResNames, ResEntries);
  } catch (...) {
    // Nothing half read stays behind: a stream load after a failed open
    // must not see the entries parsed so far.
    ResEntries.clear();
    throw;
  }
  ResStream = std::move(src);
  ArchiveOpen = true;
}

// A failed open does not bring the previous archive back, because that one is closed before the
// new name is looked up.
void TResArchive::OpenResFile(std::string_view fileName) {
  CloseResFile();
  std::string line = "VDR Open";
  line += fileName;
  Log(line);
  auto path = LooseFilePath(ProgramFolder(), fileName);
  if (!path) throw TFileOpenError(FileOpenText(ProgramFolder() / FromCp1251(fileName), ENOENT));
  OpenFromSource(fileName, OpenFileSource(*path));
}

void TResArchive::OpenResMemory(std::string_view label, std::string bytes) {
  CloseResFile();
  std::string line = "VDR Open";
  line += label;
  Log(line);
  OpenFromSource(label, MemorySource(std::move(bytes)));
}

// Indexes from FindResEntry are void after this. ResNames keeps its contents until the next
// ReadResDirectory clears it; look-ups go by ResEntries.
void TResArchive::CloseResFile() {
  ResStream.reset();
  ResEntries.clear();
  ArchiveOpen = false;
}

std::string LowerResName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// No folding happens here, so callers pass the name through LowerResName first. The index holds
// until the archive is closed or another is opened.
int TResArchive::FindResEntry(std::string_view name) const {
  for (size_t i = 0; i < ResEntries.size(); ++i)
    if (ResEntries[i].Name == name) return static_cast<int>(i);
  return -1;
}

std::string TResArchive::ReadResEntry(int index) const {
  if (!ResStream || index < 0 || static_cast<size_t>(index) >= ResEntries.size()) throw TStreamReadError();
  const TResInfo& e = ResEntries[static_cast<size_t>(index)];
  return ResStream->ReadAt(static_cast<uint64_t>(e.Offset), static_cast<size_t>(e.Size));
}

std::optional<std::string> TResArchive::LoadStreamRes(std::string_view name) const {
  // With no archive open ResEntries is empty, so this search fails and the loose file is tried
  // without a look at ArchiveOpen. A found entry that cannot be read throws instead of falling
  // back.
  int index = FindResEntry(LowerResName(name));
  if (index >= 0) return ReadResEntry(index);
  auto path = LooseFilePath(ProgramFolder(), name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  // The file can vanish after the check above or exceed ReadLooseFile's size limit; both count as
  // not found.
  try {
    return ReadLooseFile(ProgramFolder(), name);
  } catch (const TFileOpenError&) {
    return std::nullopt;
  }
}

TWave TResArchive::LoadWaveRes(std::string_view name) const {
  std::string bytes;
  if (ArchiveOpen) {
    int index = FindResEntry(LowerResName(name));
    // An open archive rules out the loose file here, unlike in LoadStreamRes.
    if (index < 0) return {};
    bytes = ReadResEntry(index);
  } else {
    bytes = ReadLooseFile(ProgramFolder(), name);
  }
  // Just the parse is guarded: read and open errors from above still reach the caller.
  try {
    return ParseWave(bytes);
  } catch (const TWaveError& e) {
    std::string line = "Wave ";
    line += name;
    line += ": ";
    line += e.what();
    Log(line);
    return {};
  }
}

const std::filesystem::path& TResArchive::ProgramFolder() const {
  if (!programFolder_) programFolder_ = DefaultProgramFolder();
  return *programFolder_;
}

bool TResArchive::ArchivesPresent() const {
  for (const char* name : {"engine.res", "graphics.res", "sounds.res"}) {
    auto path = LooseFilePath(ProgramFolder(), name);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return false;
  }
  return true;
}

const std::filesystem::path& TResArchive::PhotoFolder() const {
  if (!photoFolder_) photoFolder_ = DefaultPhotoFolder();
  return *photoFolder_;
}

// A returned path need not exist, so callers test it themselves. The exact name of a component is
// tried before its folder is scanned: with "BMP/Bg.bmp" on disk, "bmp\bg.bmp" resolves to "BMP"
// and then "Bg.bmp".
std::optional<std::filesystem::path> LooseFilePath(const std::filesystem::path& folder, std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    // The end of the name acts as a last separator, so the final component is checked too. A
    // leading separator gives an empty component and is refused; joining an absolute path would
    // otherwise replace folder.
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      std::string part(name.substr(start, i - start));
      if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
      parts.push_back(std::move(part));
      start = i + 1;
    }
  }
  std::filesystem::path cur = folder;
  bool exists = true;
  for (const std::string& part : parts) {
    std::filesystem::path utf8 = FromCp1251(part);
    std::error_code ec;
    if (exists && !std::filesystem::exists(cur / utf8, ec) && std::filesystem::is_directory(cur, ec)) {
      // Letter case of the game's names need not match the files'.
      const std::string want = LowerCp1251(part);
      std::filesystem::path found;
      // The scan order is unspecified, so of two files that differ just in letter case either may
      // win.
      for (auto it = std::filesystem::directory_iterator(cur, ec); !ec && it != std::filesystem::directory_iterator();
           it.increment(ec)) {
        std::string have = LowerCp1251(ToCp1251(it->path().filename().string()));
        if (have == want) {
          found = it->path().filename();
          break;
        }
      }
      if (!found.empty()) {
        cur /= found;
        continue;
      }
      // Below a missing folder nothing can match, so the remaining components are appended without
      // further scans.
      exists = false;
    }
    cur /= utf8;
  }
  return cur;
}

std::string ReadLooseFile(const std::filesystem::path& folder, std::string_view name) {
  auto path = LooseFilePath(folder, name);
  if (!path) throw TFileOpenError(FileOpenText(folder / FromCp1251(name), ENOENT));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) throw TFileOpenError(FileOpenText(*path, ENOENT));
  std::ifstream in(*path, std::ios::binary);
  if (!in) throw TFileOpenError(FileOpenText(*path, errno ? errno : ENOENT));
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // No loose media file comes near this; anything bigger is not ours.
  constexpr std::streamoff kMaxLoose = 64 << 20;
  if (size < 0 || size > kMaxLoose) throw TFileOpenError(FileOpenText(*path, EFBIG));
  in.seekg(0);
  std::string out(static_cast<size_t>(size), '\0');
  if (size && !in.read(out.data(), size)) throw TFileOpenError(FileOpenText(*path, EIO));
  return out;
}

std::string SafeFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    // Testing u keeps bytes from 128 up out of the control range where char is signed. A zero byte
    // would match the terminator in strchr, but u < 32 catches it first. Different names can give
    // one result: "A/B" and "A:B" both become "A_B".
    if (u < 32 || u == 127 || std::strchr("\\/:*?\"<>|", c)) c = '_';
  }
  return out;
}

}  // namespace zolvane::media
