/*
 * Passes diagnostic lines to one sink shared by the whole process. Each setter replaces that sink
 * outright, and LogFromEnvironment picks a setter from ZOLVANE_LOG. Log is the single way out and
 * drops the line while the sink is empty.
 */
#include "media/media_log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/cp1251.h"

namespace zolvane::media {
namespace {

// Built on first use, so code running during static initialisation can already log.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void LogDiscard() { Sink() = nullptr; }

void LogToStderr() {
  Sink() = [](std::string_view line) {
    std::string utf8 = FromCp1251(line);
    std::fprintf(stderr, "%s\n", utf8.c_str());
  };
}

bool LogToFile(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  // std::function needs a copyable target, so the handle is shared; the file closes when the last
  // copy of the sink goes.
  std::shared_ptr<std::FILE> file(f, [](std::FILE* p) { std::fclose(p); });
  Sink() = [file](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    // Flushed per line, so a later crash does not lose it.
    std::fflush(file.get());
  };
  return true;
}

void LogFromEnvironment() {
  const char* v = std::getenv("ZOLVANE_LOG");
  // An empty value counts as unset.
  if (!v || !*v) return;
  if (std::string_view(v) == "stderr") LogToStderr();
  else LogToFile(v);
}

void Log(std::string_view text) {
  if (Sink()) Sink()(text);
}

const char* DDErrorText(TMediaResult code) {
  switch (code) {
    case TMediaResult::Ok: return "DS_OK";
    case TMediaResult::Allocated: return "DSERR_ALLOCATED";
    case TMediaResult::ControlUnavail: return "DSERR_CONTROLUNAVAIL";
    case TMediaResult::BadFormat: return "DSERR_BADFORMAT";
    case TMediaResult::InvalidParam: return "DSERR_INVALIDPARAM";
    case TMediaResult::NoAggregation: return "DSERR_NOAGGREGATION";
    case TMediaResult::OutOfMemory: return "DSERR_OUTOFMEMORY";
    case TMediaResult::Uninitialized: return "DSERR_UNINITIALIZED";
    case TMediaResult::Unsupported: return "DSERR_UNSUPPORTED";
    case TMediaResult::Generic: return "DSERR_GENERIC";
  }
  // Reached only by a value outside the enum.
  return "Unknown Error";
}

void LogDDError(std::string_view text, TMediaResult code) {
  std::string line(text);
  line += " : ";
  line += DDErrorText(code);
  Log(line);
}

}  // namespace zolvane::media
