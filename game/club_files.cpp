/*
 * Keeps the club's members in a flat binary file and checks their passwords against salted PBKDF2
 * hashes. A login scans the list in memory, and a match on a record in the plain form or with too
 * few rounds leads to a rewrite of the file. A rewrite reads the file again and merges the list
 * into it by position, so the members in memory have to stay in the order of the file.
 * Registration therefore takes the members from the file before it adds one. When a write fails,
 * the passwords in memory keep their earlier form.
 */
#include "game/club_files.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/files.h"
#include "game/pool_sheet.h"

namespace zolvane {
namespace {

// Bytes of a login or password that count: a 12-byte login is found by its first 10.
constexpr size_t kFieldCapacity = 10;

char FoldLatin(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal ignoring the case of a-z only (Cyrillic letters must match exactly).
bool SameLatinFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldLatin(a[i]) != FoldLatin(b[i])) return false;
  return true;
}

std::string_view Cut(std::string_view s, size_t n) { return s.substr(0, std::min(s.size(), n)); }

bool SameLogin(const TPlayerRecord& rec, std::string_view name) {
  return SameLatinFold(RecordLogin(rec), Cut(name, kFieldCapacity));
}

// OPENSSL_cleanse is used because a plain memset on a string about to be destroyed may be
// optimised away.
void Wipe(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
}

// Converts every plain record in place; hashed and damaged ones stay.
void ConvertPlainRecords(ClubMembers& members, uint32_t rounds) {
  for (TPlayerRecord& rec : members) {
    if (GetClubPasswordForm(rec) != ClubPasswordForm::Plain) continue;
    // The stored length is capped at the field's size, so a bad length cannot read past the field.
    std::string plain(rec.Password, std::min<size_t>(rec.PasswordLen, sizeof rec.Password));
    HashRecordPassword(rec, plain, rounds);  // on failure the record stays plain and valid
    Wipe(plain);
  }
}

}  // namespace

bool Pbkdf2Sha256(std::string_view password, const uint8_t* salt, size_t saltLen, uint32_t rounds, uint8_t out[32]) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltLen),
                           static_cast<int>(rounds), EVP_sha256(), 32, out) == 1;
}

std::string NormalizeClubPassword(std::string_view cp1251) {
  std::string s(Cut(cp1251, kFieldCapacity));
  for (char& c : s) c = FoldLatin(c);
  return s;
}

ClubPasswordForm GetClubPasswordForm(const TPlayerRecord& rec) {
  if (rec.PasswordForm != 1) return ClubPasswordForm::Plain;
  // The salt is tested before the rounds, and this order decides the form: with the form byte at 1
  // and 5 rounds, an all-zero salt gives Plain while any other salt gives Damaged.
  if (std::all_of(std::begin(rec.PasswordSalt), std::end(rec.PasswordSalt), [](uint8_t b) { return b == 0; }))
    return ClubPasswordForm::Plain;
  if (rec.PasswordRounds < kMinHashRounds || rec.PasswordRounds > kMaxHashRounds) return ClubPasswordForm::Damaged;
  return ClubPasswordForm::Hashed;
}

bool IsHashedRecord(const TPlayerRecord& rec) { return GetClubPasswordForm(rec) == ClubPasswordForm::Hashed; }

bool HashRecordPassword(TPlayerRecord& rec, std::string_view cp1251Password, uint32_t rounds) {
  // Both limits match those of GetClubPasswordForm: 5000 rounds are raised to 10000 here, since a
  // record stored with 5000 would read as damaged and open to no password.
  if (rounds < kMinHashRounds) rounds = kMinHashRounds;
  if (rounds > kMaxHashRounds) rounds = kMaxHashRounds;
  uint8_t salt[16];
  // An all-zero salt marks a plain record, so such a draw is thrown away and repeated.
  do {
    if (RAND_bytes(salt, sizeof salt) != 1) return false;
  } while (std::all_of(std::begin(salt), std::end(salt), [](uint8_t b) { return b == 0; }));
  std::string pw = NormalizeClubPassword(cp1251Password);
  uint8_t hash[32];
  bool ok = Pbkdf2Sha256(pw, salt, sizeof salt, rounds, hash);
  Wipe(pw);
  // Up to here the record is untouched, which lets the callers go on with the old form after a
  // failure.
  if (!ok) return false;
  // Fields 52..159 are rewritten whole: no old plain bytes stay behind.
  uint8_t* p = reinterpret_cast<uint8_t*>(&rec);
  std::memset(p + offsetof(TPlayerRecord, PasswordLen), 0,
              offsetof(TPlayerRecord, Score) - offsetof(TPlayerRecord, PasswordLen));
  // Set only after the clearing, whose range covers the form, salt, hash and rounds as well.
  rec.PasswordForm = 1;
  std::memcpy(rec.PasswordSalt, salt, sizeof salt);
  std::memcpy(rec.PasswordHash, hash, sizeof hash);
  rec.PasswordRounds = rounds;
  OPENSSL_cleanse(hash, sizeof hash);
  return true;
}

bool RecordPasswordMatches(const TPlayerRecord& rec, std::string_view cp1251Password) {
  const ClubPasswordForm form = GetClubPasswordForm(rec);
  if (form == ClubPasswordForm::Damaged) return false;
  std::string pw = NormalizeClubPassword(cp1251Password);
  bool match;
  if (form == ClubPasswordForm::Hashed) {
    uint8_t hash[32];
    // The record's own round count is used, so hashes made with another count still match.
    // CRYPTO_memcmp takes the same time wherever the bytes differ, and a failed derivation counts
    // as no match.
    match = Pbkdf2Sha256(pw, rec.PasswordSalt, sizeof rec.PasswordSalt, rec.PasswordRounds, hash) &&
            CRYPTO_memcmp(hash, rec.PasswordHash, sizeof hash) == 0;
    OPENSSL_cleanse(hash, sizeof hash);
  } else {
    // The stored text goes through the same cut and folding as the typed one, so a lower-case
    // password in an old record still matches.
    std::string stored =
        NormalizeClubPassword(std::string_view(rec.Password, std::min<size_t>(rec.PasswordLen, sizeof rec.Password)));
    match = SameLatinFold(stored, pw);
    Wipe(stored);
  }
  Wipe(pw);
  return match;
}

bool IsClubMemberRecord(const void* bytes) {
  // The length check comes before the decoding, so RecordName and RecordLogin only see texts that
  // fit their fields.
  if (!StoredLengthsFit(bytes)) return false;
  const TPlayerRecord r = DecodePlayerRecord(bytes);
  if (r.LoginLen == 0) return false;
  return !HasControlByte(RecordName(r)) && !HasControlByte(RecordLogin(r));
}

namespace {

// The file's bytes and what the game can read of them.
struct ClubFileBytes {
  FileRead Status = FileRead::Missing;
  std::string Bytes;
  size_t Records = 0;  // whole records
  // Older files hold plain passwords, so the buffer is overwritten before its memory is released.
  ~ClubFileBytes() { Wipe(Bytes); }
  const char* Record(size_t i) const { return Bytes.data() + i * kPlayerRecordSize; }
};

ClubFileBytes ReadClubBytes(const std::filesystem::path& dir) {
  ClubFileBytes file;
  // No folder reads as a missing file: the status stays Missing and there are no records.
  if (dir.empty()) return file;
  FileReadResult read = ReadFileChecked(dir / kClubFileName, kMaxClubFileBytes);
  file.Status = read.Status;
  file.Bytes.swap(read.Bytes);
  // Whole records only: 350 bytes give 2 records, and SaveClubFile finds the 14 bytes left over at
  // offset 336.
  file.Records = file.Bytes.size() / kPlayerRecordSize;
  return file;
}

}  // namespace

ClubFileLoad ReadClubFile(const std::filesystem::path& dir) {
  ClubFileLoad load;
  const ClubFileBytes file = ReadClubBytes(dir);
  load.Status = file.Status;
  if (file.Status != FileRead::Read) return load;
  load.Members.reserve(file.Records);
  for (size_t i = 0; i < file.Records; ++i) {
    if (IsClubMemberRecord(file.Record(i))) load.Members.push_back(DecodePlayerRecord(file.Record(i)));
    else ++load.UnreadableRecords;
  }
  return load;
}

ClubMembers LoadClubFile(const std::filesystem::path& dir) { return ReadClubFile(dir).Members; }

bool SaveClubFile(const std::filesystem::path& dir, ClubMembers& members, uint32_t rounds) {
  if (dir.empty()) return false;
  // A file that is there but cannot be read is never replaced: whoever it
  // holds would be gone.
  const ClubFileBytes file = ReadClubBytes(dir);
  if (file.Status == FileRead::Unreadable) return false;
  // Hashing works on a copy, so a failed write leaves the caller's list as it was.
  ClubMembers converted = members;
  ConvertPlainRecords(converted, rounds);
  // The members take the places of the file's members in order; what is
  // nobody's keeps its place, new members come after the last record, and a
  // torn remainder stays last.
  std::string bytes;
  bytes.reserve(file.Bytes.size() + converted.size() * kPlayerRecordSize);
  size_t next = 0;
  for (size_t i = 0; i < file.Records; ++i) {
    // With member A, a damaged record and member B in the file and A, B, C in memory, the result
    // is A, the damaged record, B, C. With fewer members in memory than in the file, the member
    // records left over at the end are dropped.
    if (!IsClubMemberRecord(file.Record(i))) bytes.append(file.Record(i), kPlayerRecordSize);
    else if (next < converted.size()) bytes += EncodePlayerRecord(converted[next++]);
  }
  for (; next < converted.size(); ++next) bytes += EncodePlayerRecord(converted[next]);
  // Copies from the end of the last whole record; with no remainder the offset equals the size and
  // nothing is added.
  bytes.append(file.Bytes, file.Records * kPlayerRecordSize);
  const std::filesystem::path path = dir / kClubFileName;
  // Members' records are the owner's alone.
  const bool written = WriteFileAtomic(path, bytes, 0600);
  Wipe(bytes);
  if (written) members = std::move(converted);
  return written;
}

bool ClubMemberExists(const ClubMembers& members, std::string_view name) {
  for (const TPlayerRecord& rec : members)
    if (SameLogin(rec, name)) return true;
  return false;
}

int FindClubLogin(const ClubMembers& members, std::string_view name, std::string_view password) {
  // The login is compared before the password, so the slow hash runs only for records of that
  // name.
  for (size_t i = 0; i < members.size(); ++i)
    if (SameLogin(members[i], name) && RecordPasswordMatches(members[i], password)) return static_cast<int>(i);
  return -1;
}

bool CheckClubLogin(const ClubMembers& members, std::string_view name, std::string_view password) {
  return FindClubLogin(members, name, password) >= 0;
}

ClubLoginResult ClubLogin(ClubMembers& members, const std::filesystem::path& dir, std::string_view name,
                          std::string_view password, uint32_t rounds) {
  ClubLoginResult result;
  // The index stays good across the save, which replaces the list by a converted copy of the same
  // order and length.
  const int i = FindClubLogin(members, name, password);
  if (i < 0) return result;
  result.LoggedIn = true;
  // A plain record is converted at once; a hash made with fewer rounds than
  // today's is renewed while the password is at hand. Until the file holds
  // the new form, memory keeps the old one, so the next login tries again.
  if (!IsHashedRecord(members[i])) {
    // A damaged record matches no password, so one that got here unhashed is plain. The save
    // converts the other plain records too, each at the full round count.
    result.RewriteFailed = !SaveClubFile(dir, members, rounds);
  } else if (members[i].PasswordRounds < rounds) {
    // HashRecordPassword changes the record in place, so the old one is kept in case the write
    // fails afterwards.
    const TPlayerRecord before = members[i];
    if (!HashRecordPassword(members[i], password, rounds) || !SaveClubFile(dir, members, rounds)) {
      members[i] = before;
      result.RewriteFailed = true;
    }
  }
  return result;
}

PlayerFilesLoad LoadPlayerFiles(PoolState& pool, const std::filesystem::path& dir) {
  PlayerFilesLoad load;
  ClubFileLoad club = ReadClubFile(dir);
  pool.ClubMembers = std::move(club.Members);
  // Counted from the pool, since the loaded list has been moved away.
  load.Members = pool.ClubMembers.size();
  load.Club = club.Status;
  load.Records = LoadRecordsTable(dir);
  pool.RecordsTable = load.Records.Table;
  pool.RecordsNotice = RecordsDamageNotice(load.Records);
  return load;
}

ClubAdd AddClubMember(ClubMembers& members, const std::filesystem::path& dir, std::string_view name,
                      std::string_view password, uint32_t rounds) {
  // The file as it stands now is what the new member joins.
  ClubFileLoad now = ReadClubFile(dir);
  if (now.Status == FileRead::Unreadable) return ClubAdd::ReadFailed;
  // When the file is missing the members in memory stay, and the save below writes them out with
  // the new one.
  if (now.Status == FileRead::Read) members = std::move(now.Members);
  // The check runs on the list just read, so a login added to the file since start-up is noticed
  // too.
  if (ClubMemberExists(members, name)) return ClubAdd::Exists;
  TPlayerRecord rec = EmptyPlayerRecord();
  SetRecordName(rec, name);
  SetRecordLogin(rec, name);
  if (!HashRecordPassword(rec, password, rounds)) return ClubAdd::WriteFailed;
  members.push_back(rec);
  if (!SaveClubFile(dir, members, rounds)) {
    // A failed save leaves the list alone, so the last entry is still the new member.
    members.pop_back();
    return ClubAdd::WriteFailed;
  }
  return ClubAdd::Added;
}

}  // namespace zolvane
