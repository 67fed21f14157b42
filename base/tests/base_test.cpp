/*
 * Checks the code page conversions, the byte writer and reader, and the atomic file write through
 * their public functions. The text tests compare exact bytes as well as round trips, so two errors
 * that cancel out would still show. The file tests work in a temporary folder of their own, which
 * goes away with the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/cp1251.h"
#include "base/files.h"
#include "base/tests/temp_dir.h"

using namespace zolvane;

TEST(Cp1251, RoundTripsRussianTexts) {
  const std::string texts[] = {"Зольван - [ Полная Версия ]", "Без козыря", "Ёлка ёж №5 «вист»", "plain"};
  for (const auto& t : texts) EXPECT_EQ(FromCp1251(ToCp1251(t)), t);
  // П is U+041F, 15 past U+0410, so its byte is 0xC0 + 15 = 0xCF.
  EXPECT_EQ(ToCp1251("Пик"), std::string("\xCF\xE8\xEA"));
  EXPECT_EQ(ToCp1251("Ёё"), std::string("\xA8\xB8"));
}

// The literal is split before "b" because a hex escape takes in every hex digit that follows it.
TEST(Cp1251, UnmappableAndBrokenInputBecomeQuestionMarks) {
  EXPECT_EQ(ToCp1251("a\xE4\xB8\xAD"
                     "b"),
            "a?b");  // a CJK character
  EXPECT_EQ(ToCp1251("\xFF"), "?");
  EXPECT_EQ(ToCp1251("\xD0"), "?");  // truncated sequence
  EXPECT_EQ(FromCp1251("\x98"), "\xEF\xBF\xBD");
}

TEST(Cp1251, CaseMappingCoversCyrillic) {
  EXPECT_EQ(FromCp1251(UpperCp1251(ToCp1251("мизер ё abc"))), "МИЗЕР Ё ABC");
  EXPECT_EQ(FromCp1251(LowerCp1251(ToCp1251("BMP\\Пуля Ё"))), "bmp\\пуля ё");
}

TEST(Bytes, WriterAndReaderAgree) {
  ByteWriter w;
  w.U8(7);
  w.U16(0x1234);
  w.I32(-5);
  w.FixedString("name", 15);
  w.ShortString("login", 10);
  w.Bool(true);
  // The short string takes 11 bytes, one for its length and ten for the field, however short the
  // text is.
  ASSERT_EQ(w.Size(), 1u + 2 + 4 + 15 + 11 + 1);
  ByteReader r(w.Data());
  EXPECT_EQ(r.U8(), 7);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.I32(), -5);
  EXPECT_EQ(r.FixedString(15), "name");
  EXPECT_EQ(r.ShortString(10), "login");
  EXPECT_TRUE(r.Bool());
  EXPECT_TRUE(r.AtEnd());
  EXPECT_THROW(r.U8(), ShortRead);
}

TEST(Bytes, ShortReadsNeverPassTheEnd) {
  const std::string three("\x01\x02\x03", 3);
  ByteReader r(three);
  EXPECT_THROW(r.U32(), ShortRead);
  // The failed four-byte read must leave the position where it was, not partway through the three
  // bytes.
  EXPECT_EQ(r.Pos(), 0u);
  EXPECT_THROW(r.Bytes(size_t{4}), ShortRead);
  EXPECT_THROW(r.Skip(size_t(-1)), ShortRead);
  EXPECT_THROW(r.Seek(4), ShortRead);
  // A length byte larger than its field is cut to the field.
  const std::string longLen(
      "\x09"
      "ab",
      3);
  // The length byte claims 9 characters, but the field holds 2.
  ByteReader r2(longLen);
  EXPECT_EQ(r2.ShortString(2), "ab");
}

TEST(Files, AtomicWriteReplacesAndReads) {
  const test::TempDir temp("zolvane-files");
  const auto dir = temp.Path();
  auto path = dir / "sub" / "f.dat";
  // The first write also has to create the folder "sub"; the second replaces a file that is
  // already there.
  ASSERT_TRUE(WriteFileAtomic(path, "first"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(ReadWholeFile(path).value(), "second");
  EXPECT_FALSE(ReadWholeFile(dir / "missing").has_value());
  EXPECT_FALSE(ReadWholeFile(path, 3).has_value());  // over the limit
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "sub")) (void)e, ++files;
  EXPECT_EQ(files, 1u);  // no temporary left behind
}

TEST(Files, AtomicWriteSetsTheModeExactly) {
  const test::TempDir temp("zolvane-mode");
  const auto dir = temp.Path();
  auto path = dir / "club.dat";
  ASSERT_TRUE(WriteFileAtomic(path, "x", 0600));
  auto perms = std::filesystem::status(path).permissions();
  // The mask drops the set-id and sticky bits, so the comparison covers just the read, write and
  // execute bits of owner, group and others.
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
