#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

namespace zolvane {
namespace {

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A temporary left by a writer that was killed between creating and
// renaming it stays for good unless someone removes it. Ours are regular
// files of our own with our naming pattern; a minute is far longer than any
// write of ours takes, so a temporary that young may still be in use.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string target = path.filename().string();
  Fd dfd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.fd < 0) return;
  const int listFd = ::dup(dfd.fd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const time_t now = ::time(nullptr);
  const uid_t me = ::geteuid();
  while (const dirent* e = ::readdir(dir)) {
    if (!IsAtomicTemporaryName(e->d_name, target)) continue;
    struct stat st {};
    if (::fstatat(dfd.fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || now - st.st_mtime < 60) continue;
    ::unlinkat(dfd.fd, e->d_name, 0);
  }
  ::closedir(dir);
}

// The rename itself is only durable once the folder is flushed too.
void SyncFolder(const std::filesystem::path& path) {
  Fd dfd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.fd >= 0) ::fsync(dfd.fd);
}

}  // namespace

FileReadResult ReadFileChecked(const std::filesystem::path& path, size_t maxBytes) {
  FileReadResult result;
  // Non-blocking: opening a FIFO for reading would otherwise wait for a
  // writer, and reading a terminal for input.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.fd < 0) {
    result.Status = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    return result;
  }
  result.Status = FileRead::Unreadable;
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return result;
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return result;
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  // One byte past the cap tells a file that grew beyond it.
  for (;;) {
    if (have == data.size()) {
      if (have > maxBytes) return result;
      data.resize(std::min(maxBytes + 1, have < 4096 ? size_t{4096} : have * 2));
    }
    ssize_t n = ::read(fd.fd, data.data() + have, data.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return result;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) return result;
  data.resize(have);
  result.Bytes = std::move(data);
  result.Status = FileRead::Read;
  return result;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
  FileReadResult r = ReadFileChecked(path, maxBytes);
  if (!r.Ok()) return std::nullopt;
  return std::move(r.Bytes);
}

std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& path, std::string_view tag) {
  constexpr int kMaxCopies = 1000;
  const std::string base = path.filename().string() + "." + std::string(tag) + "-";
  for (int n = 1; n <= kMaxCopies; ++n) {
    const std::filesystem::path aside = FolderOf(path) / (base + std::to_string(n));
    // Never over a name that is taken, even one taken a moment ago.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolder(path);
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
    // A file system without that kind of rename: a second link, then the
    // old name goes.
    if (::link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    if (::unlink(path.c_str()) != 0) {
      // The damaged file still stands: it was not set aside.
      ::unlink(aside.c_str());
      return std::nullopt;
    }
    SyncFolder(path);
    return aside;
  }
  return std::nullopt;
}

bool IsAtomicTemporaryName(std::string_view name, std::string_view target) {
  if (target.empty() || name.size() <= target.size() + 4) return false;
  if (name.substr(0, target.size()) != target || name.substr(target.size(), 4) != ".tmp") return false;
  const std::string_view digits = name.substr(target.size() + 4);
  if (digits.size() > 10) return false;  // a 32-bit number
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  RemoveStaleTemporaries(path);
  // A fresh temporary beside the file: never an existing file or a link
  // that someone placed there.
  std::random_device rd;
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = path;
    tmp += ".tmp" + std::to_string(rd());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

}  // namespace zolvane
