// The 168-byte player record and the records table "scores.dat".
//
// One record layout serves the members' club file, the records table and the
// seat records of a running pool; it is copied as a whole. Texts are code
// page 1251 bytes behind a length byte. Bytes 63 to 159 hold the protected
// form of a club member's password (see club_files.h); older files have them
// zero. The codec works field by field through base/bytes.h, clamps every
// length byte to its field's capacity and keeps reserved bytes as read.
//
// "scores.dat" is exactly nine records, best first. A missing file gives the
// default table. A file that is not a records table (another size, a text
// running past its field, a control character in a name, a new-entry flag
// other than 0 or 1, a score below 1: no table the game writes has one) is
// moved aside under a name of its own, so that its bytes are kept, and a
// fresh table starts: the defaults, with those records of the file that are
// whole and sound in their places. Nothing of it is ever shown as a record,
// and it never stops the program from starting. A file that exists but
// cannot be read also gives the defaults, and is never written over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/files.h"

namespace zolvane {

struct TPlayerRecord {
  uint8_t NameLen;       // 0 to 40
  char Name[40];         // display name, code page 1251
  uint8_t LoginLen;      // 0 to 10
  char Login[10];        // club login name
  uint8_t PasswordLen;   // 0 to 10
  char Password[10];     // plain password of older club files; empty when hashed
  uint8_t PasswordForm;  // 0 plain, 1 hashed
  uint8_t PasswordSalt[16];
  uint8_t PasswordHash[32];
  uint32_t PasswordRounds;
  uint8_t Reserved1[44];
  int32_t Score;
  uint8_t NewEntry;  // placed by the last insertion, or a default entry
  uint8_t Reserved2[3];
};
static_assert(sizeof(TPlayerRecord) == 168);
static_assert(offsetof(TPlayerRecord, NameLen) == 0 && offsetof(TPlayerRecord, Name) == 1);
static_assert(offsetof(TPlayerRecord, LoginLen) == 41 && offsetof(TPlayerRecord, Login) == 42);
static_assert(offsetof(TPlayerRecord, PasswordLen) == 52 && offsetof(TPlayerRecord, Password) == 53);
static_assert(offsetof(TPlayerRecord, PasswordForm) == 63);
static_assert(offsetof(TPlayerRecord, PasswordSalt) == 64);
static_assert(offsetof(TPlayerRecord, PasswordHash) == 80);
static_assert(offsetof(TPlayerRecord, PasswordRounds) == 112);
static_assert(offsetof(TPlayerRecord, Reserved1) == 116);
static_assert(offsetof(TPlayerRecord, Score) == 160);
static_assert(offsetof(TPlayerRecord, NewEntry) == 164);
static_assert(offsetof(TPlayerRecord, Reserved2) == 165);

constexpr size_t kPlayerRecordSize = sizeof(TPlayerRecord);
constexpr size_t kRecordsTableSize = 9;
using TRecordsTable = std::array<TPlayerRecord, kRecordsTableSize>;

// A record of 168 zero bytes.
TPlayerRecord EmptyPlayerRecord();

// Exactly 168 bytes, at least that many must be given; length bytes above a
// field's capacity are cut to it.
TPlayerRecord DecodePlayerRecord(const void* bytes);
std::string EncodePlayerRecord(const TPlayerRecord& rec);

// The name and login as code page 1251 bytes, and as UTF-8 for the screens.
std::string RecordName(const TPlayerRecord& rec);
std::string RecordNameUtf8(const TPlayerRecord& rec);
std::string RecordLogin(const TPlayerRecord& rec);
// Sets a text field from code page 1251 bytes, cut to the capacity; the
// unused tail of the field is zeroed.
void SetRecordName(TPlayerRecord& rec, std::string_view cp1251);
void SetRecordNameUtf8(TPlayerRecord& rec, std::string_view utf8);
void SetRecordLogin(TPlayerRecord& rec, std::string_view cp1251);
void SetRecordPassword(TPlayerRecord& rec, std::string_view cp1251);
// Zeroes the login and every password byte (fields 41 to 159).
void ClearRecordCredentials(TPlayerRecord& rec);

// The nine default results: "Бублик" 500 down to "Кренделёк" 10, every entry
// flagged new.
TRecordsTable DefaultRecordsTable();

// The score of the ninth, last entry.
int32_t GetLowestRecordScore(const TRecordsTable& table);

struct RecordsLoad {
  TRecordsTable Table;
  size_t WholeRecords = 0;  // records taken from the file (0 to 9)
  bool FileFound = false;   // the table was read from a file
  FileRead Status = FileRead::Missing;
  bool Damaged = false;  // the file read was not a records table
  // Where the damaged file was moved; empty when it could not be moved and
  // still stands (it must then not be written over).
  std::filesystem::path SetAsideAs;
  // The file is damaged and could not be moved aside: it stands as it was.
  bool LeftInPlace() const { return Damaged && SetAsideAs.empty(); }
};

// Whether the length bytes of the 168 bytes, as stored, fit their fields.
bool StoredLengthsFit(const void* bytes);
// Whether the text holds a byte below 0x20, a control character; 0x7F counts
// as text here. Names and logins read from a file must have none.
bool HasControlByte(std::string_view text);
// Whether the bytes are a whole records table of sound entries.
bool IsRecordsTableFile(std::string_view bytes);

// Decodes the bytes of a records file: its sound whole records in their
// places, the other places from the defaults, and when anything was
// replaced ordered best first (stable) so that insertion keeps working.
RecordsLoad DecodeRecordsTable(std::string_view bytes);
std::string EncodeRecordsTable(const TRecordsTable& table);

// "scores.dat" in the given folder; a damaged one is moved aside.
RecordsLoad LoadRecordsTable(const std::filesystem::path& dir);
// The form text that tells the player about a damaged records file: where
// it was moved, or that it was left as it was. Empty for a sound file.
std::string RecordsDamageNotice(const RecordsLoad& load);
// Rewrites "scores.dat" atomically; false when it could not be written, or
// when the file there now cannot be read or is not a records table (the old
// file then stands).
bool SaveRecordsTable(const std::filesystem::path& dir, const TRecordsTable& table);

inline constexpr std::string_view kScoresFileName = "scores.dat";
// A damaged records file becomes "scores.dat.damaged-<n>".
inline constexpr std::string_view kDamagedFileTag = "damaged";

}  // namespace zolvane
