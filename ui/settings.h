// The program's settings: the values the game keeps between runs, in an INI
// file through QSettings (user scope, organisation "tabloskop", application
// "zolvane"), under the value names the game has always used:
//
//   "multiplay"   integer  1: a network installation (never written here)
//   "Pulya"       integer  pool size, 10 when absent
//   "VideoFreq"   integer  0..100: how often a reaction clip plays; 100 when
//                          the settings exist without it, 0 when there are
//                          no settings at all (never written here)
//   "opt1".."opt10" integer (0/1, any non-zero is set): the rule options,
//                          the video switch "opt4", and the sound switch,
//                          which reads as on whatever it holds
//   "musicvolume", "soundvolume"  integer 0..20, 5 when absent
//   "lastname"    string   the name last typed on the login screen
//   "useres"      integer  read but without effect: the archives are used
//                          whenever all three are present
//
// Every value is checked when it is read: a value of another type counts as
// absent, a number out of its range is brought into it (volumes 0..20, pool
// size 1..250, VideoFreq 0..100), and either case is noted in the
// diagnostic log. Texts are stored as UTF-8 and handed to the game as code
// page 1251 bytes.
#pragma once

#include <QSettings>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zolvane {

// The settings as the start-up takes them, each value checked and with its
// default in place.
struct TStoredSettings {
  bool KeyExists = false;  // the settings file exists
  bool NetGame = false;    // "multiplay" = 1
  int32_t PoolSize = 10;   // 1..250
  int32_t VideoFreq = 0;   // 0..100
  // "opt1".."opt10" as 0/1; the tenth (sound) always 1; the fourth (videos)
  // cleared in a network installation, where there are no clips.
  uint8_t Options[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  int32_t MusicVolume = 5;  // 0..20
  int32_t SoundVolume = 5;  // 0..20
  std::string LastName;     // code page 1251
  std::optional<int32_t> UseRes;
};

inline constexpr int32_t kMinVolume = 0;
inline constexpr int32_t kMaxVolume = 20;
inline constexpr int32_t kDefaultVolume = 5;
inline constexpr int32_t kMinStoredPoolSize = 1;
inline constexpr int32_t kMaxStoredPoolSize = 250;
inline constexpr int32_t kDefaultPoolSize = 10;

class TSettingsStore {
 public:
  // The program's own settings file.
  TSettingsStore();
  // A store over one INI file of that path (tests, tools).
  explicit TSettingsStore(const std::filesystem::path& file);
  ~TSettingsStore();
  TSettingsStore(const TSettingsStore&) = delete;
  TSettingsStore& operator=(const TSettingsStore&) = delete;

  // Whether the settings exist at all (their file is there).
  bool KeyExists() const;
  // Every value of the table above, checked, with its default.
  TStoredSettings Read() const;

  // One integer value: absent, or of another type, gives nothing.
  std::optional<int32_t> ReadInt(std::string_view name) const;
  // An integer brought into [low, high]; def when absent.
  int32_t ReadIntInRange(std::string_view name, int32_t low, int32_t high, int32_t def) const;
  // A text value as code page 1251 bytes.
  std::optional<std::string> ReadString(std::string_view name) const;

  // Writing creates the settings when they are missing; each write is on
  // disk when it returns.
  void WriteInt(std::string_view name, int32_t value);
  void WriteString(std::string_view name, std::string_view cp1251);

  // Where the values live.
  std::filesystem::path FileName() const;

 private:
  // Puts the values on disk; a failure is noted in the diagnostic log.
  void Sync(std::string_view name);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace zolvane
