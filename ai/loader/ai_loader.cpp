/*
 * Turns the packed library into a loaded one and puts the game's calls through its entry table.
 * LoadAiLibraryFrom unpacks the bytes, then tries the memory file and after it the private folder,
 * unless the options pin one way. Both ways write the bytes, read them back against the digest and
 * only then call dlopen on the same descriptor. The handle passes to a TAiLibrary once the table
 * has been found and checked, and is closed with it. Trouble while loading is thrown as
 * AiLoadError, a failing call later on as AiFailure.
 */
#include "ai/loader/ai_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zolvane::ai {

extern const unsigned char kPackedAiLibrary[];
extern const std::size_t kPackedAiLibrarySize;
extern const unsigned char kPackedAiDigest[32];

namespace {

#ifndef MFD_EXEC
// Older C library headers lack this flag; a kernel that does not know it answers EINVAL, which
// LoadFromMemoryFile handles.
#define MFD_EXEC 0x0010U
#endif

constexpr const char* kLibraryFileName = "libzolvane_ai.so";

// Reads errno when called, so it has to follow the failed call with nothing in between that may
// change it.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Closes its descriptor when the scope ends, on a throw as well; -1 stands for none.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // One write may take fewer bytes than asked, so the loop goes on from done; an interrupted
    // call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw AiLoadError(Errno("writing the library"));
    done += static_cast<size_t>(n);
  }
}

// Reads the file back and compares its digest with the expected one.
void VerifyFd(int fd, size_t size, const Sha256Digest& digest) {
  std::vector<uint8_t> back(size);
  size_t done = 0;
  while (done < size) {
    // pread takes its own offset, since WriteAll has left the file position at the end. A result
    // of 0 before size bytes means the file is too short and counts as a failure.
    ssize_t n = ::pread(fd, back.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw AiLoadError(Errno("reading the library back"));
    done += static_cast<size_t>(n);
  }
  if (Sha256(back) != digest) throw AiLoadError("the written library does not match its digest");
}

void* Open(const std::string& path) {
  ::dlerror();
  // RTLD_NOW resolves the functions at once, so a missing one fails here and not in the middle of
  // a deal; RTLD_LOCAL keeps the library's symbols out of later lookups by others.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = ::dlerror();
    throw AiLoadError(std::string("the library cannot be loaded: ") + (e ? e : "unknown error"));
  }
  return h;
}

void* LoadFromMemoryFile(std::span<const uint8_t> lib, const Sha256Digest& digest) {
  Fd f;
  f.fd = ::memfd_create("zolvane-ai", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
  // A kernel without MFD_EXEC rejects the unknown flag with EINVAL; the second try leaves it out.
  if (f.fd < 0 && errno == EINVAL) f.fd = ::memfd_create("zolvane-ai", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (f.fd < 0) throw AiLoadError(Errno("memfd_create"));
  WriteAll(f.fd, lib);
  // The seals come after the writing, which F_SEAL_WRITE would block, and before the check, so the
  // bytes that VerifyFd reads can no longer change.
  if (::fcntl(f.fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
    throw AiLoadError(Errno("sealing the memory file"));
  VerifyFd(f.fd, lib.size(), digest);
  // dlopen wants a path, so the open descriptor is named through /proc. The mapping it makes
  // outlives the descriptor, which closes on return.
  return Open("/proc/self/fd/" + std::to_string(f.fd));
}

std::vector<std::filesystem::path> FolderCandidates(const AiLoadOptions& options) {
  // A given base is the only candidate; the environment is then not consulted.
  if (!options.FolderBase.empty()) return {options.FolderBase};
  std::vector<std::filesystem::path> out;
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* v = std::getenv(var); v && *v) out.emplace_back(v);
  out.emplace_back("/tmp");
  // HOME counts only when XDG_CACHE_HOME is unset or empty.
  if (const char* v = std::getenv("XDG_CACHE_HOME"); v && *v) out.emplace_back(std::filesystem::path(v) / "zolvane");
  else if (const char* h = std::getenv("HOME"); h && *h)
    out.emplace_back(std::filesystem::path(h) / ".cache" / "zolvane");
  return out;
}

// Whether a folder is safe to make the private folder in: ours or the
// system's, and not open to other users' writes unless sticky (as /tmp is),
// so nobody else can rename or replace what we create in it.
std::string UnsafeFolderReason(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return "owned by another user";
  // A root-owned /tmp with mode 1777 passes because of its sticky bit; the same folder with mode
  // 0777 is refused.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
    return "others may write to it and it has no sticky bit";
  return {};
}

// A fresh folder of our own below the base, made relative to the base's
// descriptor so that a swapped path cannot redirect it. Its name, or "".
std::string MakePrivateFolder(int baseFd) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::array<uint8_t, 12> random{};
    if (::getentropy(random.data(), random.size()) != 0) return {};
    std::string name = "zolvane-ai-";
    // The array size includes the closing zero, hence the minus 1: 62 characters are in use, and a
    // byte of 70 gives index 8, the letter i.
    for (uint8_t r : random) name += kChars[r % (sizeof kChars - 1)];
    // mkdirat fails on a name that exists, so a returned name is a folder made just now. Only
    // EEXIST is worth another name; any other error would come back.
    if (::mkdirat(baseFd, name.c_str(), 0700) == 0) return name;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

// Tries the candidates in order and returns the first handle. Refusals and failures are gathered
// in reasons for the final error; a base that is relative or cannot be opened is passed over
// without a word.
void* LoadFromPrivateFolder(std::span<const uint8_t> lib, const Sha256Digest& digest, const AiLoadOptions& options) {
  std::string reasons;
  for (const auto& base : FolderCandidates(options)) {
    std::error_code ec;
    if (!base.is_absolute()) continue;
    // Only a base ending in our own folder name is created. The error code is ignored, as a
    // failure shows up when the base is opened below.
    if (base.filename() == "zolvane") std::filesystem::create_directories(base, ec);
    Fd baseFd;
    baseFd.fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd.fd < 0) continue;
    struct stat baseSt {};
    if (::fstat(baseFd.fd, &baseSt) != 0) continue;
    if (std::string why = UnsafeFolderReason(baseSt); !why.empty()) {
      reasons += base.string() + " is refused: " + why + "; ";
      continue;
    }
    const std::string dir = MakePrivateFolder(baseFd.fd);
    if (dir.empty()) {
      reasons += Errno(("making a private folder in " + base.string()).c_str()) + "; ";
      continue;
    }
    Fd dfd;
    dfd.fd = ::openat(baseFd.fd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Whatever happens below, the file and the folder go right away.
    struct Cleanup {
      const Fd& baseFd;
      const Fd& dfd;
      const std::string& dir;
      // Declared after both descriptors, so it runs while they are still open. The file has to go
      // first, because AT_REMOVEDIR removes only an empty folder.
      ~Cleanup() {
        if (dfd.fd >= 0) ::unlinkat(dfd.fd, kLibraryFileName, 0);
        ::unlinkat(baseFd.fd, dir.c_str(), AT_REMOVEDIR);
      }
    } cleanup{baseFd, dfd, dir};
    try {
      struct stat st {};
      if (dfd.fd < 0 || ::fstat(dfd.fd, &st) != 0) throw AiLoadError(Errno("opening the private folder"));
      // The folder is opened by name after it was made, so owner and mode are checked again; any
      // permission bit for group or others fails.
      if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throw AiLoadError("the private folder is not the one made");
      // One descriptor writes, checks and loads the file: whatever happens
      // to the names meanwhile, what is loaded is what was checked.
      Fd f;
      // Read and write, because VerifyFd reads through the same descriptor; O_EXCL refuses a file
      // that is already there.
      f.fd = ::openat(dfd.fd, kLibraryFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (f.fd < 0) throw AiLoadError(Errno("creating the library file"));
      WriteAll(f.fd, lib);
      if (::fsync(f.fd) != 0) throw AiLoadError(Errno("flushing the library file"));
      if (::fstat(f.fd, &st) != 0) throw AiLoadError(Errno("checking the library file"));
      if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || static_cast<size_t>(st.st_size) != lib.size())
        throw AiLoadError("the library file is not the one written");
      VerifyFd(f.fd, lib.size(), digest);
      return Open("/proc/self/fd/" + std::to_string(f.fd));
    } catch (const AiLoadError& e) {
      // A failure ends only this candidate; the loop goes on with the next base.
      reasons += e.what();
      reasons += "; ";
    }
  }
  throw AiLoadError("no private folder could take the library" + (reasons.empty() ? "" : ": " + reasons));
}

const char* FailureText(int32_t code) {
  switch (code) {
    case ZAI_NOT_ANSWERED: return "the AI does not answer this question";
    case ZAI_BAD_RECORD: return "the AI refused the deal record";
    default: return "the AI failed inside";
  }
}

}  // namespace

void CheckAiTable(const ZolvaneAiTable* t) {
  if (t == nullptr) throw AiLoadError("the library returned no entry table");
  // The version is checked ahead of the other fields, whose layout depends on it, and the count
  // ahead of the entries indexed below.
  if (t->AbiVersion != ZOLVANE_AI_ABI_VERSION) throw AiLoadError("the library's interface version is wrong");
  if (t->RecordSize != ZOLVANE_AI_RECORD_SIZE) throw AiLoadError("the library expects another deal record size");
  if (t->EntryCount != ZOLVANE_AI_ENTRY_COUNT) throw AiLoadError("the library's entry table has the wrong size");
  for (int e : {ZAI_ENTRY_FORECAST_TRICKS, ZAI_ENTRY_CHOOSE_ACTION, ZAI_ENTRY_IS_MISERE_SAFE})
    if (t->Entries[e] == nullptr) throw AiLoadError("entry " + std::to_string(e) + " is missing from the library");
  if (t->Reset == nullptr || t->RandomState == nullptr) throw AiLoadError("the library's entry table is incomplete");
}

std::unique_ptr<TAiLibrary> LoadAiLibraryFrom(std::span<const uint8_t> block, std::span<const uint8_t> digestBytes,
                                              const AiLoadOptions& options) {
  std::vector<uint8_t> lib = UnpackAiLibrary(block, digestBytes);
  Sha256Digest digest{};
  std::memcpy(digest.data(), digestBytes.data(), digest.size());

  void* handle = nullptr;
  AiLoadPath by = AiLoadPath::MemoryFile;
  std::string memfdReason;
  if (options.Path != AiLoadPath::PrivateFolder) {
    try {
      handle = LoadFromMemoryFile(lib, digest);
    } catch (const AiLoadError& e) {
      // With the memory file pinned there is no second way, so the error goes straight out;
      // otherwise its text is kept for the case that the folder fails too.
      if (options.Path == AiLoadPath::MemoryFile) throw;
      memfdReason = e.what();
    }
  }
  if (handle == nullptr) {
    try {
      handle = LoadFromPrivateFolder(lib, digest, options);
      by = AiLoadPath::PrivateFolder;
    } catch (const AiLoadError& e) {
      throw AiLoadError(memfdReason.empty() ? e.what() : memfdReason + "; " + e.what());
    }
  }

  auto fn = reinterpret_cast<ZolvaneAiTableFunction>(::dlsym(handle, ZOLVANE_AI_TABLE_SYMBOL));
  // No TAiLibrary owns the handle yet, so each failure up to its construction has to close it
  // here.
  try {
    if (fn == nullptr) throw AiLoadError("the library has no entry table function");
    const ZolvaneAiTable* table = fn();
    CheckAiTable(table);
    return std::unique_ptr<TAiLibrary>(new TAiLibrary(handle, table, by));
  } catch (...) {
    ::dlclose(handle);
    throw;
  }
}

std::unique_ptr<TAiLibrary> LoadAiLibrary(const AiLoadOptions& options) {
  return LoadAiLibraryFrom({kPackedAiLibrary, kPackedAiLibrarySize}, {kPackedAiDigest, 32}, options);
}

TAiLibrary::~TAiLibrary() {
  if (handle_) ::dlclose(handle_);
}

void TAiLibrary::ChooseAction(TDealRecord& deal) {
  int32_t rc = table_->Entries[ZAI_ENTRY_CHOOSE_ACTION](&deal);
  // Only negative codes are failures.
  if (rc < 0) throw AiFailure(FailureText(rc));
}

int32_t TAiLibrary::ForecastTricks(TDealRecord& deal) {
  int32_t rc = table_->Entries[ZAI_ENTRY_FORECAST_TRICKS](&deal);
  if (rc < 0) throw AiFailure(FailureText(rc));
  // Without a forecast the engine leaves the record untouched, so deal.Answer would still hold an
  // older value; -1 is returned instead.
  return rc == ZAI_OK ? deal.Answer : -1;
}

bool TAiLibrary::IsMisereSafe(TDealRecord& deal) {
  int32_t rc = table_->Entries[ZAI_ENTRY_IS_MISERE_SAFE](&deal);
  if (rc < 0) throw AiFailure(FailureText(rc));
  return rc != 0;
}

}  // namespace zolvane::ai
