// Whole-file reads and atomic whole-file writes (write a temporary file in the
// same folder, flush it to disk, rename it over the old one, flush the
// folder), so that a crash never leaves a torn file behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolvane {

// How a read went. Missing: nothing stands at the path (or a folder on the
// way is missing). Unreadable: something stands there but could not be read
// whole: no permission, not a regular file (a folder, a FIFO, a device),
// larger than the caller's cap, or a read error. A caller that rewrites the
// file must not do so after an Unreadable read: what is there would be lost.
enum class FileRead { Read, Missing, Unreadable };

struct FileReadResult {
  FileRead Status = FileRead::Missing;
  std::string Bytes;  // the whole file when Status is Read
  bool Ok() const { return Status == FileRead::Read; }
};

// Reads a regular file of at most maxBytes. The file is opened without
// blocking (a FIFO or a device in its place is refused at once, never
// waited on) and never read beyond the cap, even when it grows meanwhile.
FileReadResult ReadFileChecked(const std::filesystem::path& path, size_t maxBytes = 64u << 20);

// The whole file, or nothing when it cannot be read (as ReadFileChecked,
// without telling missing from unreadable).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = 64u << 20);

// Replaces the file atomically with one of the given permission bits;
// creates missing folders. False on failure, in which case the old file is
// left as it was. The temporary is the file's name + ".tmp" + digits; such
// temporaries that a killed writer left behind (older than a minute, ours)
// are removed by the next write of the same file.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// Moves a file out of the way under the first free name
// "<name>.<tag>-1", "<name>.<tag>-2", ... in the same folder: an earlier
// copy moved aside is never replaced. Gives the new path, or nothing when
// the file could not be moved (it then stays where it was).
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& path, std::string_view tag);

// Whether name is a temporary of WriteFileAtomic for a file called target.
bool IsAtomicTemporaryName(std::string_view name, std::string_view target);

}  // namespace zolvane
