// The members' club file "club.dat": registration, login and the protected
// password form.
//
// "club.dat" is a plain run of 168-byte player records, no header; a
// remainder shorter than a record is ignored. A password is stored hashed
// inside the record, so the file keeps its layout: byte 63 says the form
// (1 hashed), bytes 64..79 hold a random salt from the secure source, bytes
// 80..111 PBKDF2-HMAC-SHA-256 of the password, bytes 112..115 the iteration
// count; the plain `Password` field stays empty. Older files carry the
// password in the plain field with bytes 63..159 zero: such members still log
// in, and every record is converted to the hashed form whenever the file is
// written (after a registration, and right after such a member logs in).
//
// A record counts as hashed only when byte 63 is 1, the iteration count lies
// in [kMinHashRounds, kMaxHashRounds] and the salt is not all zero. A record
// with byte 63 at 1 and a salt but an iteration count outside that range is
// damaged: no password opens it (one such record must not make every login
// try take minutes), and it is written back as it was. Anything else is read
// as the plain form, so stray bytes in an old file never lock a member out.
//
// The file is read whole before every rewrite, and a file that exists but
// cannot be read (no permission, not a regular file, too large) is never
// written over: its members would be lost. A record that is not a member's
// (a text running past its field, no login, a control character in the name
// or login: what a damaged file holds) counts as nobody, and every rewrite
// puts it back byte for byte where it stood among the members, as it does
// with a remainder shorter than a record, which goes after the last record.
//
// Names and passwords are compared as code page 1251 bytes, cut to the
// field (10 bytes), ignoring the case of the Latin letters a to z only.
// The file is rewritten atomically and made readable by its owner only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "game/player_record.h"

namespace zolvane {

inline constexpr std::string_view kClubFileName = "club.dat";

constexpr uint32_t kClubHashRounds = 600000;  // for new and converted hashes
constexpr uint32_t kMinHashRounds = 10000;
constexpr uint32_t kMaxHashRounds = 10 * kClubHashRounds;

using ClubMembers = std::vector<TPlayerRecord>;

struct ClubFileLoad {
  ClubMembers Members;                  // in file order; none unless Read
  FileRead Status = FileRead::Missing;  // a missing file means no members
  size_t UnreadableRecords = 0;         // records that are not a member's
  // The file holds what the game cannot read: records that are nobody's,
  // or the whole file.
  bool Damaged() const { return Status == FileRead::Unreadable || UnreadableRecords > 0; }
};
// Reads "club.dat" (at most kMaxClubFileBytes).
ClubFileLoad ReadClubFile(const std::filesystem::path& dir);
// The members in file order; none for a missing or unreadable file.
ClubMembers LoadClubFile(const std::filesystem::path& dir);
// Whether the 168 bytes are a member's record (see above).
bool IsClubMemberRecord(const void* bytes);
// Converts every plain record to the hashed form, then rewrites "club.dat"
// with the records and the remainder of the file that are nobody's kept as
// they were. Only once the file is written do members take the converted
// records. False when the file could not be written, or when the file there
// now cannot be read (it is then left alone).
bool SaveClubFile(const std::filesystem::path& dir, ClubMembers& members, uint32_t rounds = kClubHashRounds);

inline constexpr size_t kMaxClubFileBytes = size_t{16} << 20;

// The password as it is hashed and compared: code page 1251, cut to 10
// bytes, Latin letters upper-cased.
std::string NormalizeClubPassword(std::string_view cp1251);

enum class ClubPasswordForm { Plain, Hashed, Damaged };
ClubPasswordForm GetClubPasswordForm(const TPlayerRecord& rec);
bool IsHashedRecord(const TPlayerRecord& rec);
// Puts the hashed form of the password into the record with a fresh salt
// and empties the plain field. False (record unchanged) when the secure
// random source or the hash fails.
bool HashRecordPassword(TPlayerRecord& rec, std::string_view cp1251Password, uint32_t rounds);
// Never true for a damaged record.
bool RecordPasswordMatches(const TPlayerRecord& rec, std::string_view cp1251Password);

// Names and passwords below are code page 1251 bytes.
bool ClubMemberExists(const ClubMembers& members, std::string_view name);
// The first member in file order whose login and password both match; -1
// when none does (a member of that name with another password does not
// stop the scan).
int FindClubLogin(const ClubMembers& members, std::string_view name, std::string_view password);
bool CheckClubLogin(const ClubMembers& members, std::string_view name, std::string_view password);

// A login that also converts a plain record at once, and renews a hash made
// with fewer rounds than asked. A failed rewrite leaves the login good and
// the member's record in memory as it was, so the next login tries again.
struct ClubLoginResult {
  bool LoggedIn = false;
  bool RewriteFailed = false;  // the stored password could not be brought up to date
  explicit operator bool() const { return LoggedIn; }
};
ClubLoginResult ClubLogin(ClubMembers& members, const std::filesystem::path& dir, std::string_view name,
                          std::string_view password, uint32_t rounds = kClubHashRounds);

// Added: the member is in memory and in the file. Exists: the login is
// taken. ReadFailed: "club.dat" exists but could not be read; nothing was
// written and the registration should be reported as an error. WriteFailed:
// the file could not be written (or the password hashed).
enum class ClubAdd { Added, Exists, ReadFailed, WriteFailed };

// Registers a member (name cut to 40 bytes, login to 10, password hashed)
// and rewrites "club.dat". The file is read again first and its members
// replace those in memory, so a file that could not be read at start-up but
// can be now loses nobody; one that still cannot be read is left as it is.
// On a failed write (or hash) the member is taken out again, so memory and
// file agree.
ClubAdd AddClubMember(ClubMembers& members, const std::filesystem::path& dir, std::string_view name,
                      std::string_view password, uint32_t rounds = kClubHashRounds);

// The start-up read of both player files from the user's folder into the
// pool state: the club members and the records table (defaults when the
// file is missing or unreadable, the whole records of a torn one). Never
// fails; the statuses tell the screens which file could not be read.
struct PlayerFilesLoad {
  size_t Members = 0;
  FileRead Club = FileRead::Missing;
  RecordsLoad Records;
};
struct PoolState;
PlayerFilesLoad LoadPlayerFiles(PoolState& pool, const std::filesystem::path& dir);

// PBKDF2-HMAC-SHA-256 with a 32-byte result.
bool Pbkdf2Sha256(std::string_view password, const uint8_t* salt, size_t saltLen, uint32_t rounds, uint8_t out[32]);

}  // namespace zolvane
