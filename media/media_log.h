// The diagnostic log: every subsystem notes here what it is doing ("Load
// Engine Data", "VDR Open graphics.res", ...). Nothing in the game depends on
// these lines and by default they go nowhere. For debugging the sink can be
// pointed at stderr, at a file, or at any callable (tests record lines).
//
// Texts are code page 1251 bytes, like every name the game passes around.
// The stderr sink converts them to UTF-8 for the terminal; the file sink
// writes the bytes as they are.
//
// Never log what the player types (passwords are typed too): log the event,
// not the character.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zolvane::media {

using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; an empty function discards (the default).
void SetLogSink(LogSink sink);
void LogDiscard();
void LogToStderr();
// Appends to the file; false when it cannot be opened (the sink is unchanged).
bool LogToFile(const std::filesystem::path& path);
// ZOLVANE_LOG=stderr or ZOLVANE_LOG=<file>; unset leaves the sink alone.
void LogFromEnvironment();

void Log(std::string_view text);

// The text form of a value as the log writes it: decimal numbers,
// "True"/"False" for Booleans, strings as they are.
inline std::string LogText(bool v) { return v ? "True" : "False"; }
inline std::string LogText(std::string_view v) { return std::string(v); }
inline std::string LogText(const std::string& v) { return v; }
inline std::string LogText(const char* v) { return v ? v : ""; }
template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
std::string LogText(T v) {
  return std::to_string(v);
}

// Logs text directly followed by the value's text form.
template <typename T>
void LogValue(std::string_view text, const T& value) {
  std::string line(text);
  line += LogText(value);
  Log(line);
}

// Result codes of the media layer's device calls, named in the log the way
// the old DirectX names read (the names are only ever logged).
enum class TMediaResult : int32_t {
  Ok = 0,
  Allocated,
  ControlUnavail,
  BadFormat,
  InvalidParam,
  NoAggregation,
  OutOfMemory,
  Uninitialized,
  Unsupported,
  Generic,
};
const char* DDErrorText(TMediaResult code);

// Logs text + " : " + the error text of code.
void LogDDError(std::string_view text, TMediaResult code);

}  // namespace zolvane::media
