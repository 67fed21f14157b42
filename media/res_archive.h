// The resource archives "graphics.res", "sounds.res" and "engine.res" and the
// loose files that stand in for them.
//
// An archive is a plain container of whole files (little-endian):
//   2 header bytes (not interpreted), u32 NameTableSize, the name table
//   (length byte + code page 1251 characters, one path component each),
//   u32 DirectorySize, the directory (entries back to back, at least one):
//   lead byte, K, K x u16 name index, Kind byte, i32 Offset, i32 Size.
// An entry's name is its components joined with "\" ("bmp\bg\mainfon").
// Names are stored lower case; look-ups fold only A..Z.
//
// One archive is open at a time (TResArchive). Opening reads only the name table and the
// directory; each file image is read from its offset when it is wanted.
// Every index, offset and size is checked when the archive is opened: an
// archive that points outside itself, or whose entry names together are
// longer than twice the file, is refused with the stream-read error, and a
// refused open leaves nothing half open behind. Only the first 65536 names
// of the name table (all a 16-bit index can reach) are kept.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "media/wave_format.h"

namespace zolvane::media {

// The texts of the errors follow the ones the game has always shown.
class TStreamReadError : public std::runtime_error {
 public:
  TStreamReadError() : std::runtime_error("Stream read error") {}
};
class TFileOpenError : public std::runtime_error {
 public:
  explicit TFileOpenError(const std::string& what) : std::runtime_error(what) {}
};
// Media errors with fixed texts (UTF-8).
class TMediaError : public std::runtime_error {
 public:
  explicit TMediaError(const std::string& what) : std::runtime_error(what) {}
};

// One directory entry in memory. In the file Offset comes before Size.
struct TResInfo {
  std::string Name;
  uint8_t Kind = 0;
  int32_t Size = 0;
  int32_t Offset = 0;
  bool operator==(const TResInfo&) const = default;
};

// File kinds by the Kind byte; the reader stores the byte and never uses it.
inline constexpr std::array<const char*, 9> ResKindNames = {"", "ico", "bmp", "jpg", "gif", "avi", "wav", "mp3", "txt"};
enum TResKind : uint8_t {
  kResKindNone = 0,
  kResKindIco = 1,
  kResKindBmp = 2,
  kResKindJpg = 3,
  kResKindGif = 4,
  kResKindAvi = 5,
  kResKindWav = 6,
  kResKindMp3 = 7,
  kResKindTxt = 8,
};

// Random access to the bytes of an open archive.
class IResSource {
 public:
  virtual ~IResSource() = default;
  virtual uint64_t Size() const = 0;
  // Exactly n bytes from offset; throws TStreamReadError otherwise.
  virtual std::string ReadAt(uint64_t offset, size_t n) = 0;
};
// Throws TFileOpenError when the file cannot be opened.
std::unique_ptr<IResSource> OpenFileSource(const std::filesystem::path& path);
std::unique_ptr<IResSource> MemorySource(std::string bytes);

// Parses the name table and the directory of src. Throws TStreamReadError
// on a truncated archive, an empty directory, a name index past the name
// table, an entry whose bytes lie outside the archive, or names longer
// together than twice the archive.
void ReadResDirectory(IResSource& src, std::vector<std::string>& names, std::vector<TResInfo>& entries);

// Folds A..Z to a..z and leaves every other byte (Cyrillic included) as is.
std::string LowerResName(std::string_view name);

// The archive reader and the folders it reads from: one archive open at a
// time, the loose files of the program folder when none is.
class TResArchive {
 public:
  // The reader's state.
  std::unique_ptr<IResSource> ResStream;
  bool ArchiveOpen = false;
  std::vector<std::string> ResNames;
  std::vector<TResInfo> ResEntries;

  // Closes the open archive, then opens ProgramFolder() / fileName. Logs
  // "VDR Open" + fileName and "VDR Opened " + fileName + " size =" + size.
  // Failures throw TFileOpenError or TStreamReadError with nothing open.
  void OpenResFile(std::string_view fileName);
  // The same from bytes in memory (tests and the data builder's checks).
  void OpenResMemory(std::string_view label, std::string bytes);
  void CloseResFile();

  // The first entry whose name equals name byte for byte; -1 when none.
  int FindResEntry(std::string_view name) const;
  // The file image of an entry: exactly its Size bytes from its Offset.
  std::string ReadResEntry(int index) const;

  // An engine stream: the entry (name lower-cased) or, failing that, a
  // loose file of that name in the program folder; nothing when neither
  // exists.
  std::optional<std::string> LoadStreamRes(std::string_view name) const;

  // A sound. With an archive open: the entry (name lower-cased); a missing
  // entry or an image that is not a valid wave gives an empty wave. With no
  // archive: the loose file ProgramFolder() / name (the name carries its
  // extension); a missing file throws TFileOpenError, a bad one gives an
  // empty wave.
  TWave LoadWaveRes(std::string_view name) const;

  // Where read-only game data lives: the archives, loose pictures and
  // sounds. Defaults to the folder "data" beside the executable when there
  // is one, else the executable's own folder.
  void SetProgramFolder(const std::filesystem::path& folder) { programFolder_ = folder; }
  const std::filesystem::path& ProgramFolder() const;
  // Whether "engine.res", "graphics.res" and "sounds.res" all stand in the
  // program folder (the game then reads its data from the archives).
  bool ArchivesPresent() const;

  // Where the player photos live: the per-user data folder
  // ($XDG_DATA_HOME/zolvane, or ~/.local/share/zolvane).
  void SetPhotoFolder(const std::filesystem::path& folder) { photoFolder_ = folder; }
  const std::filesystem::path& PhotoFolder() const;

 private:
  void OpenFromSource(std::string_view label, std::unique_ptr<IResSource> src);

  mutable std::optional<std::filesystem::path> programFolder_;
  mutable std::optional<std::filesystem::path> photoFolder_;
};

// The file of a game name ("bmp\bg\mainfon" + ".bmp", cp1251) under folder:
// "\" and "/" separate folders, each component matches its file name
// ignoring letter case when no exact match exists. Names with empty, "." or
// ".." components are refused (nothing outside folder is ever named).
std::optional<std::filesystem::path> LooseFilePath(const std::filesystem::path& folder, std::string_view name);
// Reads a loose file; throws TFileOpenError naming the file.
std::string ReadLooseFile(const std::filesystem::path& folder, std::string_view name);

// A player's name made safe as a file name: backslash, slash, colon,
// asterisk, question mark, double quote, "<", ">", "|" and control
// characters become "_". The photo file is PhotoFolder() / that + ".jpg".
std::string SafeFileName(std::string_view name);

}  // namespace zolvane::media
