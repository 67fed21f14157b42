#include "ai/loader/ai_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
#define MFD_EXEC 0x0010U
#endif

constexpr const char* kLibraryFileName = "libzolvane_ai.so";

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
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
    ssize_t n = ::pread(fd, back.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw AiLoadError(Errno("reading the library back"));
    done += static_cast<size_t>(n);
  }
  if (Sha256(back) != digest) throw AiLoadError("the written library does not match its digest");
}

void* Open(const std::string& path) {
  ::dlerror();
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
  if (f.fd < 0 && errno == EINVAL) f.fd = ::memfd_create("zolvane-ai", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (f.fd < 0) throw AiLoadError(Errno("memfd_create"));
  WriteAll(f.fd, lib);
  if (::fcntl(f.fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
    throw AiLoadError(Errno("sealing the memory file"));
  VerifyFd(f.fd, lib.size(), digest);
  return Open("/proc/self/fd/" + std::to_string(f.fd));
}

std::vector<std::filesystem::path> FolderCandidates(const AiLoadOptions& options) {
  if (!options.FolderBase.empty()) return {options.FolderBase};
  std::vector<std::filesystem::path> out;
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* v = std::getenv(var); v && *v) out.emplace_back(v);
  out.emplace_back("/tmp");
  if (const char* v = std::getenv("XDG_CACHE_HOME"); v && *v) out.emplace_back(std::filesystem::path(v) / "zolvane");
  else if (const char* h = std::getenv("HOME"); h && *h) out.emplace_back(std::filesystem::path(h) / ".cache" / "zolvane");
  return out;
}

void* LoadFromPrivateFolder(std::span<const uint8_t> lib, const Sha256Digest& digest, const AiLoadOptions& options) {
  std::string reasons;
  for (const auto& base : FolderCandidates(options)) {
    std::error_code ec;
    if (!base.is_absolute()) continue;
    if (base.filename() == "zolvane") std::filesystem::create_directories(base, ec);
    if (!std::filesystem::is_directory(base, ec)) continue;
    std::string tmpl = (base / "zolvane-ai-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
      reasons += Errno(("mkdtemp in " + base.string()).c_str()) + "; ";
      continue;
    }
    const std::string dir = tmpl;
    const std::string file = dir + "/" + kLibraryFileName;
    Fd dfd;
    dfd.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Whatever happens below, the file and the folder go right away.
    struct Cleanup {
      const Fd& dfd;
      const std::string& dir;
      ~Cleanup() {
        if (dfd.fd >= 0) ::unlinkat(dfd.fd, kLibraryFileName, 0);
        ::rmdir(dir.c_str());
      }
    } cleanup{dfd, dir};
    try {
      if (dfd.fd < 0) throw AiLoadError(Errno("opening the private folder"));
      {
        Fd out;
        out.fd = ::openat(dfd.fd, kLibraryFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out.fd < 0) throw AiLoadError(Errno("creating the library file"));
        WriteAll(out.fd, lib);
        if (::fsync(out.fd) != 0) throw AiLoadError(Errno("flushing the library file"));
      }
      Fd in;
      in.fd = ::openat(dfd.fd, kLibraryFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      struct stat st {};
      if (in.fd < 0 || ::fstat(in.fd, &st) != 0) throw AiLoadError(Errno("reopening the library file"));
      if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || static_cast<size_t>(st.st_size) != lib.size())
        throw AiLoadError("the library file is not the one written");
      VerifyFd(in.fd, lib.size(), digest);
      return Open(file);
    } catch (const AiLoadError& e) {
      reasons += e.what();
      reasons += "; ";
    }
  }
  throw AiLoadError("no private folder could take the library" + (reasons.empty() ? "" : ": " + reasons));
}

const char* FailureText(int32_t code) {
  switch (code) {
    case ZAI_NOT_ANSWERED: return "the AI does not answer this question";
    case ZAI_BAD_RECORD:   return "the AI refused the deal record";
    default:               return "the AI failed inside";
  }
}

}  // namespace

void CheckAiTable(const ZolvaneAiTable* t) {
  if (t == nullptr) throw AiLoadError("the library returned no entry table");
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
  if (rc < 0) throw AiFailure(FailureText(rc));
}

int32_t TAiLibrary::ForecastTricks(TDealRecord& deal) {
  int32_t rc = table_->Entries[ZAI_ENTRY_FORECAST_TRICKS](&deal);
  if (rc < 0) throw AiFailure(FailureText(rc));
  return rc == ZAI_OK ? deal.Answer : -1;
}

bool TAiLibrary::IsMisereSafe(TDealRecord& deal) {
  int32_t rc = table_->Entries[ZAI_ENTRY_IS_MISERE_SAFE](&deal);
  if (rc < 0) throw AiFailure(FailureText(rc));
  return rc != 0;
}

}  // namespace zolvane::ai
