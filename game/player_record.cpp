/*
 * Converts player records between the struct and their fixed-size stored form, and keeps the
 * records table on disk. Loading starts from a default table, puts in each sound entry from the
 * file, and moves a damaged file aside. Saving refuses to replace a file that is not a sound
 * table, so after damage a new table can be written only once that move has succeeded. Names and
 * logins are held in cp1251 behind a length byte; the Utf8 variants convert on the way in or out.
 */
#include "game/player_record.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/cp1251.h"
#include "base/files.h"

namespace zolvane {
namespace {

// Text fields: a length byte, then the field.
void PutText(uint8_t& len, char* field, size_t capacity, std::string_view text) {
  // Text beyond the capacity is cut; cp1251 uses one byte per character, so no character is split.
  // The whole field is zeroed first because the encoder writes all of it, and the tail of a longer
  // earlier text would otherwise reach the file.
  size_t n = std::min(text.size(), capacity);
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), n);
  len = static_cast<uint8_t>(n);
}

std::string GetText(uint8_t len, const char* field, size_t capacity) {
  return std::string(field, std::min<size_t>(len, capacity));
}

}  // namespace

TPlayerRecord EmptyPlayerRecord() {
  TPlayerRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

// The caller must supply kPlayerRecordSize readable bytes. Fields are read in the order
// EncodePlayerRecord writes them, so a change to one needs the same change in the other.
TPlayerRecord DecodePlayerRecord(const void* bytes) {
  ByteReader in(bytes, kPlayerRecordSize);
  TPlayerRecord r = EmptyPlayerRecord();
  // A length byte above its field's capacity (a damaged or foreign file) is
  // cut to the capacity so that no reader ever runs past the field.
  r.NameLen = static_cast<uint8_t>(std::min<size_t>(in.U8(), sizeof r.Name));
  in.Bytes(r.Name, sizeof r.Name);
  r.LoginLen = static_cast<uint8_t>(std::min<size_t>(in.U8(), sizeof r.Login));
  in.Bytes(r.Login, sizeof r.Login);
  r.PasswordLen = static_cast<uint8_t>(std::min<size_t>(in.U8(), sizeof r.Password));
  in.Bytes(r.Password, sizeof r.Password);
  r.PasswordForm = in.U8();
  in.Bytes(r.PasswordSalt, sizeof r.PasswordSalt);
  in.Bytes(r.PasswordHash, sizeof r.PasswordHash);
  r.PasswordRounds = in.U32();
  in.Bytes(r.Reserved1, sizeof r.Reserved1);
  r.Score = in.I32();
  r.NewEntry = in.U8();
  in.Bytes(r.Reserved2, sizeof r.Reserved2);
  return r;
}

// Each text field is written at full width whatever its length byte says. That keeps every record
// the same size, which the table code needs to find entry i at i * kPlayerRecordSize.
std::string EncodePlayerRecord(const TPlayerRecord& r) {
  ByteWriter out;
  out.U8(r.NameLen);
  out.Bytes(r.Name, sizeof r.Name);
  out.U8(r.LoginLen);
  out.Bytes(r.Login, sizeof r.Login);
  out.U8(r.PasswordLen);
  out.Bytes(r.Password, sizeof r.Password);
  out.U8(r.PasswordForm);
  out.Bytes(r.PasswordSalt, sizeof r.PasswordSalt);
  out.Bytes(r.PasswordHash, sizeof r.PasswordHash);
  out.U32(r.PasswordRounds);
  out.Bytes(r.Reserved1, sizeof r.Reserved1);
  out.I32(r.Score);
  out.U8(r.NewEntry);
  out.Bytes(r.Reserved2, sizeof r.Reserved2);
  return out.Take();
}

std::string RecordName(const TPlayerRecord& r) { return GetText(r.NameLen, r.Name, sizeof r.Name); }
std::string RecordNameUtf8(const TPlayerRecord& r) { return FromCp1251(RecordName(r)); }
std::string RecordLogin(const TPlayerRecord& r) { return GetText(r.LoginLen, r.Login, sizeof r.Login); }

void SetRecordName(TPlayerRecord& r, std::string_view cp1251) { PutText(r.NameLen, r.Name, sizeof r.Name, cp1251); }
void SetRecordNameUtf8(TPlayerRecord& r, std::string_view utf8) { SetRecordName(r, ToCp1251(utf8)); }
void SetRecordLogin(TPlayerRecord& r, std::string_view cp1251) { PutText(r.LoginLen, r.Login, sizeof r.Login, cp1251); }
void SetRecordPassword(TPlayerRecord& r, std::string_view cp1251) {
  PutText(r.PasswordLen, r.Password, sizeof r.Password, cp1251);
}

// Clears by position, not by name: every byte from LoginLen up to, but not including, Score. The
// result depends on the order of the fields in the struct, and a field added between those two
// would be cleared as well.
void ClearRecordCredentials(TPlayerRecord& r) {
  uint8_t* p = reinterpret_cast<uint8_t*>(&r);
  std::memset(p + offsetof(TPlayerRecord, LoginLen), 0,
              offsetof(TPlayerRecord, Score) - offsetof(TPlayerRecord, LoginLen));
}

TRecordsTable DefaultRecordsTable() {
  struct Row {
    const char* name;
    int32_t score;
  };
  // The rows run from highest to lowest score, the order that GetLowestRecordScore relies on.
  static constexpr Row kRows[kRecordsTableSize] = {
      {"Бублик", 500}, {"Шулер", 400},   {"Профи", 300},  {"Любитель", 250}, {"Ёжик", 200},
      {"Пончик", 150}, {"Новичок", 100}, {"Сухарик", 50}, {"Кренделёк", 10},
  };
  TRecordsTable t;
  for (size_t i = 0; i < kRecordsTableSize; ++i) {
    t[i] = EmptyPlayerRecord();
    SetRecordNameUtf8(t[i], kRows[i].name);
    t[i].Score = kRows[i].score;
    t[i].NewEntry = 1;
  }
  return t;
}

// Reads the last slot without searching, so the table must be sorted highest first. For the
// default table the result is 10.
int32_t GetLowestRecordScore(const TRecordsTable& table) { return table[kRecordsTableSize - 1].Score; }

// Must be given the raw bytes: after decoding, an overlong length has been cut and looks valid. It
// uses struct offsets on stored data, so the struct layout has to match the stored layout up to
// PasswordLen.
bool StoredLengthsFit(const void* bytes) {
  // Length bytes as stored, before the decoder cuts them to their fields.
  const auto* b = static_cast<const uint8_t*>(bytes);
  return b[offsetof(TPlayerRecord, NameLen)] <= sizeof TPlayerRecord::Name &&
         b[offsetof(TPlayerRecord, LoginLen)] <= sizeof TPlayerRecord::Login &&
         b[offsetof(TPlayerRecord, PasswordLen)] <= sizeof TPlayerRecord::Password;
}

bool HasControlByte(std::string_view text) {
  // Without the cast, Cyrillic cp1251 letters would be negative where char is signed, and would
  // count as control bytes.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; });
}

namespace {

// Whether the 168 bytes are an entry a records table can hold.
bool IsSoundRecordsEntry(const void* bytes) {
  if (!StoredLengthsFit(bytes)) return false;
  const TPlayerRecord r = DecodePlayerRecord(bytes);
  if (HasControlByte(RecordName(r))) return false;
  // Requiring a score of at least 1 also rejects an entry that is all zeros.
  return r.NewEntry <= 1 && r.Score >= 1;
}

}  // namespace

bool IsRecordsTableFile(std::string_view bytes) {
  // With nine entries of 168 bytes the only accepted size is 1512; the loop may then index every
  // entry without further bounds checks.
  if (bytes.size() != kRecordsTableSize * kPlayerRecordSize) return false;
  for (size_t i = 0; i < kRecordsTableSize; ++i)
    if (!IsSoundRecordsEntry(bytes.data() + i * kPlayerRecordSize)) return false;
  return true;
}

RecordsLoad DecodeRecordsTable(std::string_view bytes) {
  RecordsLoad load;
  // Starting from the defaults means that a slot whose entry is missing or unsound keeps its
  // default row, so the table is always full.
  load.Table = DefaultRecordsTable();
  load.FileFound = true;
  load.Status = FileRead::Read;
  // Only complete entries are looked at. A file of 400 bytes gives 2 of them, the last 64 bytes
  // are ignored, and slots 2 to 8 keep their defaults.
  const size_t whole = std::min(bytes.size() / kPlayerRecordSize, kRecordsTableSize);
  for (size_t i = 0; i < whole; ++i) {
    const char* entry = bytes.data() + i * kPlayerRecordSize;
    if (!IsSoundRecordsEntry(entry)) continue;
    load.Table[i] = DecodePlayerRecord(entry);
    ++load.WholeRecords;
  }
  // A records table is nine records, every one of them sound.
  load.Damaged = bytes.size() != kRecordsTableSize * kPlayerRecordSize || load.WholeRecords != kRecordsTableSize;
  // Default rows mixed with rows from the file can break the descending order, so the table is
  // sorted again; equal scores keep their slot order. An undamaged table stays in the order it was
  // stored.
  if (load.Damaged)
    std::stable_sort(load.Table.begin(), load.Table.end(),
                     [](const TPlayerRecord& a, const TPlayerRecord& b) { return a.Score > b.Score; });
  return load;
}

std::string EncodeRecordsTable(const TRecordsTable& table) {
  std::string out;
  out.reserve(kRecordsTableSize * kPlayerRecordSize);
  for (const TPlayerRecord& r : table) out += EncodePlayerRecord(r);
  return out;
}

namespace {
// This is 1048576 bytes against the 1512 of a sound table, so a file with some extra bytes can
// still be read and judged by its content.
constexpr size_t kMaxScoresFileBytes = size_t{1} << 20;
}

// Every path returns a full table: with no directory or a failed read the caller gets the
// defaults, and after a failed read Status tells why.
RecordsLoad LoadRecordsTable(const std::filesystem::path& dir) {
  RecordsLoad none;
  none.Table = DefaultRecordsTable();
  if (dir.empty()) return none;
  FileReadResult file = ReadFileChecked(dir / kScoresFileName, kMaxScoresFileBytes);
  if (!file.Ok()) {
    none.Status = file.Status;
    return none;
  }
  RecordsLoad load = DecodeRecordsTable(file.Bytes);
  // A damaged file goes aside with every byte it holds; the next write then
  // starts the table afresh instead of covering it.
  if (load.Damaged)
    load.SetAsideAs = SetFileAside(dir / kScoresFileName, kDamagedFileTag).value_or(std::filesystem::path());
  return load;
}

// Empty when there was no damage. The two texts differ because a damaged file still under its own
// name makes SaveRecordsTable refuse, whereas one moved aside leaves room for a new table.
std::string RecordsDamageNotice(const RecordsLoad& load) {
  if (!load.Damaged) return std::string();
  if (load.LeftInPlace())
    return "Файл рекордов поврежден\r\nи оставлен как был.\r\nНовые рекорды\r\nне будут записаны.";
  return "Файл рекордов поврежден.\r\nОн сохранен под именем\r\n\"" + load.SetAsideAs.filename().string() +
         "\",\r\nначата новая таблица.";
}

bool SaveRecordsTable(const std::filesystem::path& dir, const TRecordsTable& table) {
  if (dir.empty()) return false;
  // What stands there and cannot be read, or is no records table, would be
  // lost for good.
  const FileReadResult now = ReadFileChecked(dir / kScoresFileName, kMaxScoresFileBytes);
  // The file is read again at each save, so the decision rests on what is there now and not on
  // what was loaded earlier. A failed read other than Unreadable does not stop the write.
  if (now.Status == FileRead::Unreadable || (now.Ok() && !IsRecordsTableFile(now.Bytes))) return false;
  return WriteFileAtomic(dir / kScoresFileName, EncodeRecordsTable(table));
}

}  // namespace zolvane
