// Whole-file reads and atomic whole-file writes (write a temporary file in the
// same folder, flush it to disk, rename it over the old one), so that a crash
// never leaves a torn file behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolvane {

// The whole file, or nothing when it cannot be read. Files larger than
// maxBytes are refused.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         size_t maxBytes = 64u << 20);

// Replaces the file atomically with one of the given permission bits;
// creates missing folders. False on failure, in which case the old file is
// left as it was.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     mode_t mode = 0644);

}  // namespace zolvane
