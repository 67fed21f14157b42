#include "ui/settings.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "base/cp1251.h"
#include "game/context.h"
#include "media/media_log.h"

namespace zolvane {

namespace {

QString Key(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

void LogLine(std::string_view utf8) { media::Log(ToCp1251(utf8)); }

}  // namespace

TSettingsStore::TSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "tabloskop", "zolvane")) {}

TSettingsStore::TSettingsStore(const std::filesystem::path& file)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat)) {}

TSettingsStore::~TSettingsStore() = default;

std::filesystem::path TSettingsStore::FileName() const { return settings_->fileName().toStdString(); }

bool TSettingsStore::KeyExists() const {
  // The user's own file, or values an installation put into the system's.
  return QFileInfo::exists(settings_->fileName()) || !settings_->allKeys().isEmpty();
}

std::optional<int32_t> TSettingsStore::ReadInt(std::string_view name) const {
  const QVariant v = settings_->value(Key(name));
  if (!v.isValid()) return std::nullopt;
  bool ok = false;
  const int value = v.typeId() == QMetaType::QStringList ? 0 : v.toString().trimmed().toInt(&ok);
  if (!ok) {
    // A value of another type is taken as missing, never as a reason not
    // to start.
    LogLine("Settings: \"" + std::string(name) + "\" is not a number; the default is used");
    return std::nullopt;
  }
  return value;
}

int32_t TSettingsStore::ReadIntInRange(std::string_view name, int32_t low, int32_t high, int32_t def) const {
  const std::optional<int32_t> v = ReadInt(name);
  if (!v) return def;
  const int32_t clamped = std::clamp(*v, low, high);
  if (clamped != *v)
    LogLine("Settings: \"" + std::string(name) + "\" " + std::to_string(*v) + " out of range, " +
            std::to_string(clamped) + " used");
  return clamped;
}

std::optional<std::string> TSettingsStore::ReadString(std::string_view name) const {
  const QVariant v = settings_->value(Key(name));
  if (!v.isValid()) return std::nullopt;
  // An INI value with a comma in it reads as a list: it is still one text.
  const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(',') : v.toString();
  return ToCp1251(text.toStdString());
}

void TSettingsStore::WriteInt(std::string_view name, int32_t value) {
  settings_->setValue(Key(name), value);
  Sync(name);
}

void TSettingsStore::WriteString(std::string_view name, std::string_view cp1251) {
  settings_->setValue(Key(name), QString::fromStdString(FromCp1251(cp1251)));
  Sync(name);
}

void TSettingsStore::Sync(std::string_view name) {
  // QSettings keeps its first error for good: whether this write reached
  // the disk is told by the file, which each good write replaces.
  const std::filesystem::path file = FileName();
  std::error_code ec;
  const auto before = std::filesystem::last_write_time(file, ec);
  const bool existed = !ec;
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return;
  const auto after = std::filesystem::last_write_time(file, ec);
  if (!ec && (!existed || after != before)) return;
  // The game goes on with the value in memory; the log says it was not kept.
  LogLine("Settings: \"" + std::string(name) + "\" could not be saved to " + FileName().string());
}

TStoredSettings TSettingsStore::Read() const {
  TStoredSettings s;
  LogLine("----- Чтение из реестра ------");
  s.KeyExists = KeyExists();
  if (!s.KeyExists) {
    LogLine("-------- Чтение окончено --------");
    return s;  // every default; no clips without settings
  }
  LogLine("Открыт успешно");
  s.NetGame = ReadInt("multiplay") == 1;
  s.PoolSize = ReadIntInRange("Pulya", kMinStoredPoolSize, kMaxStoredPoolSize, kDefaultPoolSize);
  s.VideoFreq = ReadIntInRange("VideoFreq", 0, 100, 100);
  for (int i = 0; i < 10; ++i) s.Options[i] = ReadInt("opt" + std::to_string(i + 1)).value_or(0) != 0 ? 1 : 0;
  ForceOptionSwitches(s.Options, s.NetGame);
  s.MusicVolume = ReadIntInRange("musicvolume", kMinVolume, kMaxVolume, kDefaultVolume);
  s.SoundVolume = ReadIntInRange("soundvolume", kMinVolume, kMaxVolume, kDefaultVolume);
  s.LastName = ReadString("lastname").value_or(std::string());
  s.UseRes = ReadInt("useres");
  media::LogValue("Pulya=", s.PoolSize);
  media::LogValue("VideoFreq=", s.VideoFreq);
  media::LogValue("musicvolume=", s.MusicVolume);
  media::LogValue("soundvolume=", s.SoundVolume);
  LogLine("Закрыт успешно");
  LogLine("-------- Чтение окончено --------");
  return s;
}

}  // namespace zolvane
