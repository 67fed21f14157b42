/*
 * Checks, byte by byte, the two files that keep players between runs: the records table scores.dat
 * and the club list club.dat. Both consist of 168-byte records, which EncodePlayerRecord and
 * DecodePlayerRecord turn from structs into bytes and back. Small helpers build sound files and
 * damage chosen bytes. Tests that touch the disk work in their own TempDir: they write bytes, load
 * them, call a save, registration or login, then read the file again, since memory alone would not
 * show what was stored. One rule runs through them: content the program cannot understand is kept,
 * either under a new name (scores.dat) or in its place (club.dat).
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "base/cp1251.h"
#include "base/files.h"
#include "base/tests/temp_dir.h"
#include "game/club_files.h"
#include "game/player_record.h"
#include "game/pool_sheet.h"

using namespace zolvane;
using zolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The lowest iteration count the file accepts keeps the tests quick.
constexpr uint32_t kTestRounds = kMinHashRounds;

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before a test loads it. An existing file is truncated first. Binary mode keeps
// the bytes exact.
void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// An older club record: plain password, bytes 63..159 zero.
TPlayerRecord PlainMember(std::string_view login, std::string_view password) {
  // Starting from the empty record leaves the form, salt, hash and rounds as they are there, so
  // the record counts as plain until something hashes it. The login field holds 10 bytes, so test
  // logins stay short.
  TPlayerRecord r = EmptyPlayerRecord();
  SetRecordName(r, login);
  SetRecordLogin(r, login);
  SetRecordPassword(r, password);
  return r;
}

// ---- The record -------------------------------------------------------------

TEST(PlayerRecord, FieldsSitAtTheirOffsets) {
  TPlayerRecord r = EmptyPlayerRecord();
  SetRecordName(r, "Name");
  SetRecordLogin(r, "log");
  SetRecordPassword(r, "pw");
  // Each value below goes to the first or last byte of its field, so a field that is shifted or
  // too short shows up. The hash, for example, takes bytes 80 to 111, so its element 31 must land
  // on 111.
  r.PasswordForm = 1;
  r.PasswordSalt[0] = 0x11;
  r.PasswordHash[31] = 0x22;
  r.PasswordRounds = 0x01020304;
  r.Reserved1[43] = 0x33;  // reserved bytes survive a round trip
  r.Score = -2;
  r.NewEntry = 1;
  r.Reserved2[2] = 0x44;
  std::string b = EncodePlayerRecord(r);
  ASSERT_EQ(b.size(), 168u);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b.substr(1, 4), "Name");
  EXPECT_EQ(b[41], 3);
  EXPECT_EQ(b.substr(42, 3), "log");
  EXPECT_EQ(b[52], 2);
  EXPECT_EQ(b.substr(53, 2), "pw");
  EXPECT_EQ(b[63], 1);
  EXPECT_EQ(b[64], 0x11);
  EXPECT_EQ(b[111], 0x22);
  // Integers are stored low byte first: 0x01020304 becomes 04 03 02 01, and the score -2 becomes
  // FE FF FF FF.
  EXPECT_EQ(b.substr(112, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(b[159], 0x33);
  EXPECT_EQ(b.substr(160, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(b[164], 1);
  EXPECT_EQ(b[167], 0x44);
  TPlayerRecord back = DecodePlayerRecord(b.data());
  // Comparing the whole struct also covers the fields not checked one by one above, so one that
  // the decoder drops is noticed.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

// The length bytes come from disk and may exceed their fields. 200 is cut to the 40 bytes of the
// name, 11 and 255 to the 10 bytes of login and password. Where char is signed, 200 and 255 are
// negative, so the decoder has to treat them as unsigned or they would look like short lengths.
TEST(PlayerRecord, LengthBytesAboveCapacityAreCut) {
  std::string b(168, 'x');
  b[0] = static_cast<char>(200);
  b[41] = static_cast<char>(11);
  b[52] = static_cast<char>(255);
  TPlayerRecord r = DecodePlayerRecord(b.data());
  EXPECT_EQ(RecordName(r).size(), 40u);
  EXPECT_EQ(RecordLogin(r).size(), 10u);
  EXPECT_EQ(r.PasswordLen, 10);
  // Setting a longer name cuts it too.
  SetRecordName(r, std::string(60, 'n'));
  EXPECT_EQ(r.NameLen, 40);
}

// ---- scores.dat -------------------------------------------------------------------

TEST(RecordsFile, MissingFileGivesTheDefaults) {
  TempDir dir("zolvane-players");
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_FALSE(load.FileFound);
  const char* names[9] = {"Бублик", "Шулер", "Профи", "Любитель", "Ёжик", "Пончик", "Новичок", "Сухарик", "Кренделёк"};
  const int32_t scores[9] = {500, 400, 300, 250, 200, 150, 100, 50, 10};
  // The expected names are UTF-8 literals while the table holds cp1251, so RecordNameUtf8 converts
  // before comparing. The check after the loop looks at the stored bytes themselves.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(RecordNameUtf8(load.Table[i]), names[i]);
    EXPECT_EQ(load.Table[i].Score, scores[i]);
    EXPECT_EQ(load.Table[i].NewEntry, 1);
  }
  EXPECT_EQ(RecordName(load.Table[8]), ToCp1251("Кренделёк"));
}

TEST(RecordsFile, RoundTripsNineRecords) {
  TempDir dir("zolvane-players");
  TRecordsTable t = DefaultRecordsTable();
  // Two values are moved away from the defaults; otherwise a load that ignored the file and
  // returned the default table would pass.
  t[0].Score = 9999;
  t[3].NewEntry = 0;
  ASSERT_TRUE(SaveRecordsTable(dir.Path(), t));
  // Nine records of 168 bytes make 1512, with no header or trailer.
  EXPECT_EQ(fs::file_size(dir.Path() / "scores.dat"), 1512u);
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_EQ(load.WholeRecords, 9u);
  EXPECT_EQ(EncodeRecordsTable(load.Table), EncodeRecordsTable(t));
}

TEST(RecordsFile, TornFileKeepsWhatIsWhole) {
  TempDir dir("zolvane-players");
  TRecordsTable t = DefaultRecordsTable();
  for (int i = 0; i < 9; ++i) {
    t[i].Score = 1000 - i;
    SetRecordName(t[i], "P" + std::to_string(i));
  }
  // Five whole records and part of the sixth.
  WriteBytes(dir.Path() / "scores.dat", EncodeRecordsTable(t).substr(0, 5 * 168 + 77));
  // The file is 917 bytes long: 5 * 168 = 840 and 77 bytes of a sixth record. The partial record
  // counts for nothing, so places 5 to 8 take the defaults of the same places: 150, 100, 50 and
  // 10, all below the 996 of the last record read.
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_TRUE(load.FileFound);
  EXPECT_EQ(load.WholeRecords, 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RecordName(load.Table[i]), "P" + std::to_string(i));
  // The rest from the defaults, still best first.
  EXPECT_EQ(load.Table[5].Score, 150);
  EXPECT_EQ(load.Table[8].Score, 10);
  for (int i = 1; i < 9; ++i) EXPECT_GE(load.Table[i - 1].Score, load.Table[i].Score);
}

// Bytes that no writer of the game made: the same every run.
std::string RandomBytes(size_t n, uint32_t seed) {
  // The C++ standard fixes the output of mt19937 for a given seed, so a row fails or passes alike
  // on every platform. Taking the low eight bits avoids the standard distributions, whose results
  // may differ between libraries.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// A sound table of nine distinct players, best first.
std::string NamedTable() {
  // Scores run from 900 down to 100 and the flags alternate between 0 and 1. The Latin P at the
  // start of each name is what later tells these records from the defaults.
  TRecordsTable t = DefaultRecordsTable();
  for (int i = 0; i < 9; ++i) {
    SetRecordName(t[i], "P" + std::to_string(i));
    t[i].Score = 900 - 100 * i;
    t[i].NewEntry = i % 2;
  }
  return EncodeRecordsTable(t);
}

// Damages one byte of the sound table: record, offset and value.
std::string WithByte(size_t record, size_t offset, uint8_t value) {
  std::string b = NamedTable();
  b[record * 168 + offset] = static_cast<char>(value);
  return b;
}

struct DamagedRecords {
  // Becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique within its table.
  const char* what;
  std::string bytes;
  size_t sound;  // whole sound records in it, kept in the fresh table
};

// Size alone does not make a table: 1512 random bytes have the right length and still yield no
// sound record. The single-byte rows each break one rule of the layout, such as a name length of
// 41 in a field of 40. Setting byte 163 to 0x80 sets the sign bit of the score, as that is its
// highest byte.
const DamagedRecords kDamagedRecords[] = {
    {"random_bytes", RandomBytes(1000, 1), 0},
    {"random_table_size", RandomBytes(1512, 2), 0},
    {"cut_short", NamedTable().substr(0, 8 * 168 + 100), 8},
    {"short_tail_after_the_table", NamedTable() + "tail", 9},
    {"empty", "", 0},
    {"name_past_its_field", WithByte(3, 0, 41), 8},
    {"login_past_its_field", WithByte(0, 41, 11), 8},
    {"control_character_in_a_name", WithByte(5, 1, 0x07), 8},
    {"new_entry_flag_2", WithByte(8, 164, 2), 8},
    {"score_0",
     [] {
       std::string b = NamedTable();
       // All four score bytes must be cleared. Record 2 holds 700, or 0x02BC, so clearing only the
       // lowest would leave 512, which is still a valid score. WithByte changes one byte and
       // cannot do this.
       for (int k = 0; k < 4; ++k) b[2 * 168 + 160 + k] = 0;
       return b;
     }(),
     8},
    {"negative_score", WithByte(7, 163, 0x80), 8},
};

class DamagedRecordsFile : public testing::TestWithParam<DamagedRecords> {};

TEST_P(DamagedRecordsFile, IsSetAsideWholeAndAFreshTableStarts) {
  const DamagedRecords& d = GetParam();
  TempDir dir("zolvane-players");
  const fs::path scores = dir.Path() / "scores.dat";
  const fs::path first = dir.Path() / "scores.dat.damaged-1";
  WriteBytes(scores, d.bytes);
  // Loading itself moves the damaged file away; no separate call is needed before the folder is
  // checked.
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_TRUE(load.Damaged);
  EXPECT_EQ(load.SetAsideAs, first);
  // Every byte of the old file is kept, under its new name.
  EXPECT_FALSE(fs::exists(scores));
  EXPECT_EQ(ReadWholeFile(first), d.bytes);
  // Nothing of the damage reaches the table: its sound records in their
  // places, the defaults elsewhere, best first.
  EXPECT_EQ(load.WholeRecords, d.sound);
  const std::string table = EncodeRecordsTable(load.Table);
  // The repaired table must pass the same check as a file; otherwise saving it would make the next
  // start report damage again.
  EXPECT_TRUE(IsRecordsTableFile(table));
  // Putting a default straight into the gap could break the order: with record 3 lost, the default
  // 250 would stand between 700 and 500.
  for (int i = 1; i < 9; ++i) EXPECT_GE(load.Table[i - 1].Score, load.Table[i].Score) << i;
  size_t fromFile = 0;
  // With position 0, rfind only tests whether the name begins with P. The defaults that start with
  // a Cyrillic П hold the cp1251 byte 0xCF there, so they are not counted.
  for (const TPlayerRecord& r : load.Table) fromFile += RecordName(r).rfind('P', 0) == 0 ? 1 : 0;
  EXPECT_EQ(fromFile, d.sound);
  const std::string notice = RecordsDamageNotice(load);
  EXPECT_NE(notice.find("\"scores.dat.damaged-1\""), std::string::npos) << notice;

  // The fresh table is written; the next damaged file takes the next name
  // and the first copy stays as it was.
  ASSERT_TRUE(SaveRecordsTable(dir.Path(), load.Table));
  EXPECT_EQ(ReadWholeFile(scores), table);
  // The added text makes the second damaged file differ from the first, so the last two checks can
  // tell whether a copy was overwritten or the two were mixed up.
  WriteBytes(scores, d.bytes + "again");
  EXPECT_EQ(LoadRecordsTable(dir.Path()).SetAsideAs, dir.Path() / "scores.dat.damaged-2");
  EXPECT_EQ(ReadWholeFile(first), d.bytes);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "scores.dat.damaged-2"), d.bytes + "again");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedRecordsFile, testing::ValuesIn(kDamagedRecords),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(RecordsFile, ASoundTableIsReadAsItIsAndStaysInPlace) {
  TempDir dir("zolvane-players");
  // Not in order, old flags, stray bytes in the unused parts: still a table.
  std::string b = NamedTable();
  // Exchanges whole records 0 and 4, so 500 comes first and 900 fifth. The loader must neither
  // sort a sound table nor treat its order as damage.
  std::swap_ranges(b.begin(), b.begin() + 168, b.begin() + 4 * 168);
  b[30] = 'z';      // past the name's length
  b[100] = '\x5A';  // the password area
  b[167] = '\x01';  // reserved
  WriteBytes(dir.Path() / "scores.dat", b);
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_FALSE(load.Damaged);
  EXPECT_TRUE(load.SetAsideAs.empty());
  EXPECT_EQ(load.WholeRecords, 9u);
  // Equality with the file's bytes means that stray bytes outside the used part of a field survive
  // both decoding and encoding.
  EXPECT_EQ(EncodeRecordsTable(load.Table), b);
  EXPECT_EQ(RecordsDamageNotice(load), "");
  EXPECT_EQ(ReadWholeFile(dir.Path() / "scores.dat"), b);
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) (void)e, ++entries;
  // Only scores.dat itself may be there: no copy set aside and no temporary file.
  EXPECT_EQ(entries, 1u);
}

TEST(RecordsFile, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
  TempDir dir("zolvane-players");
  // Every name a copy could take is taken.
  for (int n = 1; n <= 1000; ++n) WriteBytes(dir.Path() / ("scores.dat.damaged-" + std::to_string(n)), "old");
  // 700 bytes hold four whole record lengths and 28 bytes more, none of it sound, so the table
  // expected below is purely the defaults.
  const std::string bytes = RandomBytes(700, 3);
  WriteBytes(dir.Path() / "scores.dat", bytes);
  RecordsLoad load = LoadRecordsTable(dir.Path());
  EXPECT_TRUE(load.Damaged);
  EXPECT_TRUE(load.SetAsideAs.empty());
  EXPECT_NE(RecordsDamageNotice(load).find("оставлен как был"), std::string::npos);
  EXPECT_EQ(EncodeRecordsTable(load.Table), EncodeRecordsTable(DefaultRecordsTable()));
  // Saving gets only the folder and a table, not the load result with its Damaged flag. It has to
  // refuse all the same, because the damaged bytes exist nowhere else.
  EXPECT_FALSE(SaveRecordsTable(dir.Path(), load.Table));
  EXPECT_EQ(ReadWholeFile(dir.Path() / "scores.dat"), bytes);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "scores.dat.damaged-1000"), "old");
}

TEST(PlayerFiles, StartUpReadNeverFails) {
  TempDir dir("zolvane-players");
  WriteBytes(dir.Path() / "scores.dat", std::string(100, '\xFF'));  // not even one record
  WriteBytes(dir.Path() / "club.dat", EncodePlayerRecord(PlainMember("ann", "a1")) + "tail");
  PoolState pool;
  // Makes the pool's table differ from the defaults beforehand, so the last check proves that
  // loading replaced it.
  pool.RecordsTable[0].Score = 1;
  PlayerFilesLoad load = LoadPlayerFiles(pool, dir.Path());
  // The 172 bytes written are one record and a tail of four, and the tail does not cost the member
  // before it.
  EXPECT_EQ(load.Members, 1u);
  EXPECT_EQ(load.Records.WholeRecords, 0u);
  EXPECT_EQ(EncodeRecordsTable(pool.RecordsTable), EncodeRecordsTable(DefaultRecordsTable()));
}

// ---- club.dat ---------------------------------------------------------------------

TEST(Pbkdf2, KnownAnswer) {
  uint8_t out[32];
  // A fixed published answer is needed because register-and-login tests would still pass if the
  // hash function changed on both sides, while hashes already stored would stop matching. The salt
  // is given as 4 bytes, without the terminating zero.
  ASSERT_TRUE(Pbkdf2Sha256("password", reinterpret_cast<const uint8_t*>("salt"), 4, 1, out));
  const uint8_t want[32] = {0x12, 0x0f, 0xb6, 0xcf, 0xfc, 0xf8, 0xb3, 0x2c, 0x43, 0xe7, 0x22,
                            0x52, 0x56, 0xc4, 0xf8, 0x37, 0xa8, 0x65, 0x48, 0xc9, 0x2c, 0xcc,
                            0x35, 0x48, 0x08, 0x05, 0x98, 0x7c, 0xb7, 0x0b, 0xe1, 0x7b};
  EXPECT_EQ(std::memcmp(out, want, 32), 0);
}

TEST(Club, RegisterThenLogIn) {
  TempDir dir("zolvane-players");
  ClubMembers members;
  ASSERT_EQ(AddClubMember(members, dir.Path(), "Vasya", "qwerty", kTestRounds), ClubAdd::Added);
  // Logins are compared without regard to Latin case and the password plays no part, so this is
  // the same member.
  EXPECT_EQ(AddClubMember(members, dir.Path(), "VASYA", "other", kTestRounds), ClubAdd::Exists);
  // The checks run on a fresh read of the file, so they cover what was stored and not just what
  // AddClubMember left in memory.
  ClubMembers loaded = LoadClubFile(dir.Path());
  ASSERT_EQ(loaded.size(), 1u);
  const TPlayerRecord& r = loaded[0];
  EXPECT_TRUE(IsHashedRecord(r));
  EXPECT_EQ(r.PasswordLen, 0);
  EXPECT_EQ(r.PasswordRounds, kTestRounds);
  EXPECT_EQ(RecordName(r), "Vasya");
  // The file holds password hashes, so only its owner may read or write it (mode 0600).
  EXPECT_EQ(fs::status(dir.Path() / "club.dat").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  struct Try {
    const char* name;
    const char* password;
    bool ok;
  };
  // Passwords fold Latin case as logins do, so QWERTY opens what qwerty registered. An empty
  // password must fail even though the record's plain field is empty.
  const Try tries[] = {
      {"Vasya", "qwerty", true}, {"vasya", "QWERTY", true},  {"Vasya", "qwerty1", false},
      {"Vasya", "", false},      {"Petya", "qwerty", false},
  };
  for (const Try& t : tries) EXPECT_EQ(CheckClubLogin(loaded, t.name, t.password), t.ok) << t.name << t.password;
}

TEST(Club, LoginComparisonsFoldLatinOnly) {
  // Two records share the login dup. Looking for the password "two" has to pass index 1, whose
  // password is "one", and return index 2; stopping at the first matching login would shut out the
  // second member.
  ClubMembers m = {PlainMember(ToCp1251("Иван"), "abc"), PlainMember("dup", "one"), PlainMember("dup", "two")};
  EXPECT_TRUE(CheckClubLogin(m, ToCp1251("Иван"), "ABC"));
  EXPECT_FALSE(CheckClubLogin(m, ToCp1251("иван"), "abc"));  // Cyrillic case is not folded
  EXPECT_EQ(FindClubLogin(m, "DUP", "two"), 2);              // a wrong password keeps scanning
  EXPECT_TRUE(ClubMemberExists(m, "Dup"));
}

// The form byte alone does not make a record hashed. With no rounds and no salt there is nothing
// to check against, so the plain password stays in force. This must stay distinct from a damaged
// hash, which no password opens, or a member from an old file would be locked out.
TEST(Club, JunkPasswordFormReadsAsPlain) {
  TPlayerRecord r = PlainMember("old", "pw");
  r.PasswordForm = 1;  // stray byte; rounds 0 and no salt
  EXPECT_FALSE(IsHashedRecord(r));
  EXPECT_TRUE(RecordPasswordMatches(r, "PW"));
}

TEST(Club, OldPlainFileMigratesOnTheNextWrite) {
  TempDir dir("zolvane-players");
  std::string old;
  old += EncodePlayerRecord(PlainMember("ann", "a1"));
  old += EncodePlayerRecord(PlainMember("bob", "b2"));
  old += EncodePlayerRecord(PlainMember("cid", "c3"));
  old += "x";  // a torn tail shorter than a record is ignored
  WriteBytes(dir.Path() / "club.dat", old);

  ClubMembers members = LoadClubFile(dir.Path());
  ASSERT_EQ(members.size(), 3u);
  EXPECT_TRUE(CheckClubLogin(members, "bob", "B2"));  // the plain form still logs in
  // Adding one member rewrites the whole file, and that is when the three older records are hashed
  // as well.
  ASSERT_EQ(AddClubMember(members, dir.Path(), "dan", "d4", kTestRounds), ClubAdd::Added);

  ClubMembers after = LoadClubFile(dir.Path());
  ASSERT_EQ(after.size(), 4u);
  const char* logins[4][2] = {{"ann", "a1"}, {"bob", "b2"}, {"cid", "c3"}, {"dan", "d4"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(IsHashedRecord(after[i])) << i;
    EXPECT_EQ(after[i].PasswordLen, 0) << i;
    // Setting the length to zero is not enough: the password bytes must be cleared too, or the old
    // password could still be read in the file.
    for (char c : after[i].Password) EXPECT_EQ(c, 0);
    EXPECT_TRUE(CheckClubLogin(after, logins[i][0], logins[i][1])) << i;
    EXPECT_FALSE(CheckClubLogin(after, logins[i][0], "wrong")) << i;
  }
}

TEST(Club, PlainMemberIsConvertedRightAfterLogin) {
  TempDir dir("zolvane-players");
  WriteBytes(dir.Path() / "club.dat", EncodePlayerRecord(PlainMember("ann", "a1")));
  ClubMembers members = LoadClubFile(dir.Path());
  // ClubLogin may write, unlike CheckClubLogin, which is given no folder. It converts a plain
  // record only once the password is proved right, because the hash is made from the password just
  // typed.
  EXPECT_FALSE(ClubLogin(members, dir.Path(), "ann", "zz", kTestRounds));
  EXPECT_FALSE(IsHashedRecord(LoadClubFile(dir.Path())[0]));  // a failed login writes nothing
  EXPECT_TRUE(ClubLogin(members, dir.Path(), "ann", "a1", kTestRounds));
  ClubMembers after = LoadClubFile(dir.Path());
  EXPECT_TRUE(IsHashedRecord(after[0]));
  EXPECT_TRUE(CheckClubLogin(after, "ann", "a1"));
  // A later login asking for more rounds renews the hash.
  EXPECT_TRUE(ClubLogin(after, dir.Path(), "ann", "a1", kTestRounds + 1));
  EXPECT_EQ(LoadClubFile(dir.Path())[0].PasswordRounds, kTestRounds + 1);
}

TEST(Club, RoundsFarFromOursMakeARecordDamaged) {
  TPlayerRecord good = EmptyPlayerRecord();
  SetRecordName(good, "max");
  SetRecordLogin(good, "max");
  // The hash is made once, and the rows below change only the stored number of rounds. That is
  // enough, since the form is judged by the range of that number without computing a hash.
  ASSERT_TRUE(HashRecordPassword(good, "pw", kTestRounds));
  struct Row {
    uint32_t rounds;
    ClubPasswordForm form;
  } rows[] = {
      {kMinHashRounds, ClubPasswordForm::Hashed},      {kMaxHashRounds, ClubPasswordForm::Hashed},
      {kMinHashRounds - 1, ClubPasswordForm::Damaged}, {kMaxHashRounds + 1, ClubPasswordForm::Damaged},
      {100000000, ClubPasswordForm::Damaged},  // tens of seconds a try if it were honoured
      {0xFFFFFFFF, ClubPasswordForm::Damaged},
  };
  // Ties the upper limit to the rounds the game uses itself, so raising one without the other
  // fails here.
  EXPECT_EQ(kMaxHashRounds, 10 * kClubHashRounds);
  for (const Row& r : rows) {
    TPlayerRecord rec = good;
    rec.PasswordRounds = r.rounds;
    EXPECT_EQ(GetClubPasswordForm(rec), r.form) << r.rounds;
    // Rows within the limits stop here. The hash was made with kTestRounds, so under
    // kMaxHashRounds the password would not match, and trying it would be slow.
    if (r.form != ClubPasswordForm::Damaged) continue;
    // Neither the password nor the empty plain field opens it.
    EXPECT_FALSE(RecordPasswordMatches(rec, "pw")) << r.rounds;
    EXPECT_FALSE(RecordPasswordMatches(rec, "")) << r.rounds;
  }

  // A damaged record keeps its login and goes back into the file unchanged.
  TempDir dir("zolvane-players");
  TPlayerRecord damaged = good;
  damaged.PasswordRounds = 100000000;
  WriteBytes(dir.Path() / "club.dat", EncodePlayerRecord(damaged));
  ClubMembers members = LoadClubFile(dir.Path());
  EXPECT_FALSE(ClubLogin(members, dir.Path(), "max", "", kTestRounds));
  // Nobody can log in with a damaged record, but its login stays taken, here in another letter
  // case too. Otherwise a second member could register under the same login.
  EXPECT_EQ(AddClubMember(members, dir.Path(), "MAX", "x", kTestRounds), ClubAdd::Exists);
  ASSERT_EQ(AddClubMember(members, dir.Path(), "ann", "a1", kTestRounds), ClubAdd::Added);
  // The new member goes after the damaged record, whose 168 bytes, including the odd rounds, are
  // copied and neither hashed again nor corrected.
  EXPECT_EQ(ReadWholeFile(dir.Path() / "club.dat")->substr(0, 168), EncodePlayerRecord(damaged));
}

// Ways a player file can stand there and still not be readable.
struct Unreadable {
  const char* what;
  // Gets the path of the player file and creates the obstacle there. An ASSERT inside it ends only
  // this function, not the test that called it.
  std::function<void(const fs::path&)> make;
};

// Each row hinders reading in its own way: opening a FIFO with no writer normally blocks, and
// /dev/zero never reaches an end. The loader therefore has to turn these down without trying to
// read them whole. The rows serve both club.dat and scores.dat.
const Unreadable kUnreadable[] = {
    {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    {"too_large",
     [](const fs::path& p) {
       WriteBytes(p, "x");
       fs::resize_file(p, kMaxClubFileBytes + 168);  // holds no blocks: cheap to make
     }},
};

TEST(Club, AFileThatCannotBeReadIsNeverWrittenOver) {
  for (const Unreadable& u : kUnreadable) {
    TempDir dir("zolvane-players");
    const fs::path club = dir.Path() / "club.dat";
    u.make(club);
    // symlink_status looks at the link and not at its target. For the device row it reports a
    // symlink, so a save that replaced the link with a regular file would be noticed.
    const auto before = fs::symlink_status(club).type();
    // Size is asked only of a regular file, because file_size reports an error for a folder. Zero
    // then means there is no size to compare.
    const auto beforeSize = fs::is_regular_file(fs::symlink_status(club)) ? fs::file_size(club) : 0;

    PoolState pool;
    PlayerFilesLoad load = LoadPlayerFiles(pool, dir.Path());  // returns at once, even for a FIFO
    EXPECT_EQ(load.Club, FileRead::Unreadable) << u.what;
    EXPECT_EQ(load.Members, 0u) << u.what;
    // Registration answers with the read failure, for the error form, and
    // writes nothing; neither does a login or a plain save.
    EXPECT_EQ(AddClubMember(pool.ClubMembers, dir.Path(), "eve", "e5", kTestRounds), ClubAdd::ReadFailed) << u.what;
    EXPECT_TRUE(pool.ClubMembers.empty()) << u.what;
    // A list that holds a member must not be written either, although saving is not told that the
    // earlier load failed.
    ClubMembers one = {PlainMember("bob", "b2")};
    EXPECT_FALSE(SaveClubFile(dir.Path(), one, kTestRounds)) << u.what;
    EXPECT_EQ(fs::symlink_status(club).type(), before) << u.what;
    if (beforeSize) {
      EXPECT_EQ(fs::file_size(club), beforeSize) << u.what;
    }
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.Path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1u) << u.what;  // no temporary either
  }
}

TEST(Club, AFileReadableAgainAtRegistrationLosesNobody) {
  TempDir dir("zolvane-players");
  const fs::path club = dir.Path() / "club.dat";
  fs::create_directory(club);
  PoolState pool;
  ASSERT_EQ(LoadPlayerFiles(pool, dir.Path()).Club, FileRead::Unreadable);
  // Put right while the program runs: the file has two members again.
  fs::remove(club);
  WriteBytes(club, EncodePlayerRecord(PlainMember("ann", "a1")) + EncodePlayerRecord(PlainMember("bob", "b2")));
  // The list in memory is still empty, so this answer can only come from reading club.dat again.
  // Without that second read, Bob would be added to an empty list and saving it would drop ann and
  // the old bob.
  EXPECT_EQ(AddClubMember(pool.ClubMembers, dir.Path(), "Bob", "x", kTestRounds), ClubAdd::Exists);
  ASSERT_EQ(AddClubMember(pool.ClubMembers, dir.Path(), "cid", "c3", kTestRounds), ClubAdd::Added);
  ClubMembers after = LoadClubFile(dir.Path());
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(CheckClubLogin(after, "ann", "a1"));
  EXPECT_TRUE(CheckClubLogin(after, "bob", "b2"));
  EXPECT_TRUE(CheckClubLogin(after, "cid", "c3"));
  EXPECT_EQ(pool.ClubMembers.size(), 3u);
}

TEST(RecordsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  for (const Unreadable& u : kUnreadable) {
    TempDir dir("zolvane-players");
    const fs::path scores = dir.Path() / "scores.dat";
    u.make(scores);
    RecordsLoad load = LoadRecordsTable(dir.Path());
    EXPECT_EQ(load.Status, FileRead::Unreadable) << u.what;
    // FileFound is false just as for a missing file; only Status tells the two apart.
    EXPECT_FALSE(load.FileFound) << u.what;
    EXPECT_EQ(EncodeRecordsTable(load.Table), EncodeRecordsTable(DefaultRecordsTable())) << u.what;
    EXPECT_FALSE(SaveRecordsTable(dir.Path(), DefaultRecordsTable())) << u.what;
  }
}

// Club files with records that are nobody's: every such record and any torn
// remainder must come back byte for byte after a registration and after a
// login that rewrites the file.
struct DamagedClub {
  const char* what;
  std::string bytes;
  // Logins of the sound records only, as ReadClubFile should return them. Together with the
  // unreadable records they must account for every whole record in bytes.
  std::vector<std::string> logins;  // the members the file holds, in order
};

std::string Member(std::string_view login, std::string_view password) {
  return EncodePlayerRecord(PlainMember(login, password));
}

std::string MemberWithByte(std::string_view login, size_t offset, uint8_t value) {
  std::string b = Member(login, "pw");
  b[offset] = static_cast<char>(value);
  return b;
}

// The damaged bytes sit at the layout's offsets: 0 is the name length, 41 the login length and 43
// the second login character. A login length of 0xFF exceeds the field, while 0 leaves no login at
// all; both make the record unreadable.
const DamagedClub kDamagedClubs[] = {
    {"random_400_bytes", RandomBytes(400, 4), {}},
    {"junk_between_members",
     Member("ann", "a1") + RandomBytes(168, 5) + Member("bob", "b2") + RandomBytes(50, 6),
     {"ann", "bob"}},
    {"one_bad_record", Member("ann", "a1") + MemberWithByte("bob", 41, 0xFF) + Member("cid", "c3"), {"ann", "cid"}},
    {"name_past_its_field", MemberWithByte("bob", 0, 41) + Member("ann", "a1"), {"ann"}},
    {"no_login", MemberWithByte("bob", 41, 0) + Member("ann", "a1"), {"ann"}},
    {"control_character_in_a_login", MemberWithByte("bob", 43, 0x01) + Member("ann", "a1"), {"ann"}},
    {"short_tail_only", Member("ann", "a1") + "torn", {"ann"}},
};

class DamagedClubFile : public testing::TestWithParam<DamagedClub> {};

TEST_P(DamagedClubFile, RewritesKeepWhatCannotBeRead) {
  const DamagedClub& d = GetParam();
  TempDir dir("zolvane-players");
  const fs::path club = dir.Path() / "club.dat";
  WriteBytes(club, d.bytes);
  // For the 400 random bytes this gives 2 records and a tail of 64 bytes.
  const size_t records = d.bytes.size() / 168;
  const std::string tail = d.bytes.substr(records * 168);
  std::vector<size_t> unreadable;
  for (size_t i = 0; i < records; ++i)
    if (!IsClubMemberRecord(d.bytes.data() + i * 168)) unreadable.push_back(i);
  // Checks the row itself: for junk_between_members, 1 unreadable record and 2 logins make 3
  // records. A mistake in the table shows here and not as a puzzling failure further down.
  EXPECT_EQ(unreadable.size() + d.logins.size(), records);

  const ClubFileLoad load = ReadClubFile(dir.Path());
  EXPECT_EQ(load.UnreadableRecords, unreadable.size());
  // A torn tail alone is not reported as damage, so short_tail_only expects false here.
  EXPECT_EQ(load.Damaged(), !unreadable.empty());
  std::vector<std::string> logins;
  for (const TPlayerRecord& r : load.Members) logins.push_back(RecordLogin(r));
  EXPECT_EQ(logins, d.logins);

  // Each unreadable record where it stood, the members readable in their
  // places and the new one after the last record, the torn tail last.
  const auto expectKept = [&](const std::vector<std::string>& members, const char* when) {
    const std::string now = *ReadWholeFile(club);
    // For junk_between_members after the registration, 1 unreadable record and 3 members take 4 *
    // 168 = 672 bytes, and the tail of 50 makes 722.
    ASSERT_EQ(now.size(), (unreadable.size() + members.size()) * 168 + tail.size()) << when;
    // The same index works before and after, because nothing is inserted ahead of an old record.
    for (size_t i : unreadable) EXPECT_EQ(now.substr(i * 168, 168), d.bytes.substr(i * 168, 168)) << when << i;
    EXPECT_EQ(now.substr(now.size() - tail.size()), tail) << when;
    const ClubFileLoad after = ReadClubFile(dir.Path());
    EXPECT_EQ(after.UnreadableRecords, unreadable.size()) << when;
    std::vector<std::string> got;
    for (const TPlayerRecord& r : after.Members) {
      got.push_back(RecordLogin(r));
      EXPECT_TRUE(IsHashedRecord(r)) << when << RecordLogin(r);
    }
    EXPECT_EQ(got, members) << when;
  };

  // Only the readable members are handed over, so the writer has to take the unreadable records
  // and the tail from the file on disk.
  ClubMembers members = load.Members;
  ASSERT_EQ(AddClubMember(members, dir.Path(), "dan", "d4", kTestRounds), ClubAdd::Added);
  std::vector<std::string> withDan = d.logins;
  withDan.push_back("dan");
  expectKept(withDan, "registration");
  EXPECT_TRUE(CheckClubLogin(LoadClubFile(dir.Path()), "dan", "d4"));
  // A login that renews the hash rewrites the file once more.
  ASSERT_TRUE(ClubLogin(members, dir.Path(), "dan", "d4", kTestRounds + 1));
  expectKept(withDan, "login");
  EXPECT_EQ(LoadClubFile(dir.Path()).back().PasswordRounds, kTestRounds + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedClubFile, testing::ValuesIn(kDamagedClubs),
                         [](const auto& info) { return std::string(info.param.what); });

// A login whose rewrite into the protected form fails is still good; the
// record in memory stays as the file has it, so the next login writes it.
TEST(Club, AFailedPasswordRewriteIsTriedAgainAtTheNextLogin) {
  TPlayerRecord hashed = PlainMember("bob", "");
  ASSERT_TRUE(HashRecordPassword(hashed, "b2", kTestRounds));
  struct Row {
    const char* what;
    TPlayerRecord rec;
    uint32_t rounds;
  } rows[] = {
      {"plain_password", PlainMember("bob", "b2"), kTestRounds},
      {"hash_with_fewer_rounds", hashed, kTestRounds + 1},
  };
  for (const Row& r : rows) {
    TempDir dir("zolvane-players");
    const fs::path players = dir.Path() / "players";
    // A regular file stands where the folder should be, which makes the write fail whatever rights
    // the test runs with.
    WriteBytes(players, "not a folder");  // nothing can be written below it
    ClubMembers members = {r.rec};
    const ClubLoginResult failed = ClubLogin(members, players, "bob", "b2", r.rounds);
    EXPECT_TRUE(failed.LoggedIn) << r.what;
    EXPECT_TRUE(failed.RewriteFailed) << r.what;
    // Had the record in memory kept the new hash after the failed write, the next login would find
    // nothing to renew and the file would stay in its old form.
    EXPECT_EQ(EncodePlayerRecord(members[0]), EncodePlayerRecord(r.rec)) << r.what;

    // The folder is there again, holding the old file.
    fs::remove(players);
    fs::create_directory(players);
    WriteBytes(players / "club.dat", EncodePlayerRecord(r.rec));
    const ClubLoginResult again = ClubLogin(members, players, "bob", "b2", r.rounds);
    EXPECT_TRUE(again.LoggedIn) << r.what;
    EXPECT_FALSE(again.RewriteFailed) << r.what;
    const ClubMembers stored = LoadClubFile(players);
    ASSERT_EQ(stored.size(), 1u) << r.what;
    EXPECT_TRUE(IsHashedRecord(stored[0])) << r.what;
    EXPECT_EQ(stored[0].PasswordRounds, r.rounds) << r.what;
    EXPECT_EQ(stored[0].PasswordLen, 0) << r.what;
    EXPECT_TRUE(CheckClubLogin(stored, "bob", "B2")) << r.what;
    // Memory must hold the very record that was stored, salt included, and not a second hash of
    // the same password.
    EXPECT_EQ(EncodePlayerRecord(members[0]), EncodePlayerRecord(stored[0])) << r.what;
    // Nothing is left to do at the next login.
    EXPECT_FALSE(ClubLogin(members, dir.Path() / "elsewhere", "bob", "b2", r.rounds).RewriteFailed) << r.what;
  }
}

TEST(Club, FailedWriteKeepsMemoryAndFileInStep) {
  TempDir dir("zolvane-players");
  WriteBytes(dir.Path() / "file", "x");
  // The path runs through a regular file, so no folder can be made there. Reading finds no club
  // file, which is why the answer is WriteFailed and not ReadFailed.
  const fs::path bad = dir.Path() / "file" / "sub";
  ClubMembers members;
  EXPECT_EQ(AddClubMember(members, bad, "eve", "e5", kTestRounds), ClubAdd::WriteFailed);
  // The new member is taken out of memory again; otherwise she could log in until the program ends
  // and then be gone.
  EXPECT_TRUE(members.empty());
  EXPECT_TRUE(LoadClubFile(bad).empty());
}

}  // namespace
