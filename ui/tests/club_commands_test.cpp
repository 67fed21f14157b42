// The members' club through the login scene: registration (new, taken,
// empty, unwritable), login with right and wrong passwords, and the
// question that lets a member go on under the same name.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/files.h"

#include "game/club_files.h"
#include "ui/tests/command_fixture.h"

namespace zolvane {
namespace {

using Stack = std::vector<std::string>;
const Stack kStartMenu = {"startscene", "startmenuscene"};
constexpr uint32_t kRed = 0x0000FA;

class ClubTest : public test::CommandFixture {
 protected:
  // Registration as the player does it: the menu item, the two fields, OK.
  void Register(const std::string& name, const std::string& password) {
    Run("start 0");
    Type(name, password);
    player->answers.push_back("ok");
    Run("enterok");
  }
  const test::TSeenForm& LastForm() { return player->forms.back(); }
};

TEST_F(ClubTest, RegistrationAddsAMemberAndRefusesATakenOrEmptyName) {
  Register("ivan", "secret");
  EXPECT_EQ(game.SceneStack, kStartMenu);
  EXPECT_EQ(LastForm().Scene, "smallform");
  EXPECT_EQ(LastForm().Text, "Пользователь с именем\n \"ivan\"\n успешно зарегистрирован.");
  EXPECT_EQ(LastForm().Title, "");
  ASSERT_EQ(LoadClubFile(userDir).size(), 1u);
  EXPECT_TRUE(CheckClubLogin(LoadClubFile(userDir), "ivan", "secret"));
  // Registering does not log the new member in.
  EXPECT_EQ(RecordName(game.Pool.SeatRecords[2]), "");
  EXPECT_FALSE(screen->StateForTests().TextEntryOn);

  // The same name in other Latin capitals is the same member.
  Register("IVAN", "other");
  EXPECT_EQ(LastForm().Title, "ОШИБКА");
  EXPECT_EQ(LastForm().Text, "Пользователь с  именем\n \"IVAN\"\nуже существует.");
  EXPECT_EQ(LastForm().TextColor, kRed);
  Register("", "");
  EXPECT_EQ(LastForm().Title, "ОШИБКА");
  EXPECT_EQ(LastForm().Text, "Имя пользователя \nне может быть\nпустым.");
  EXPECT_EQ(LoadClubFile(userDir).size(), 1u);
  EXPECT_EQ(game.SceneStack, kStartMenu);
  // The last name typed is remembered whatever came of it.
  EXPECT_EQ(settings->ReadString("lastname"), "");
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(ClubTest, AClubFileThatCannotBeWrittenShowsAnErrorAndKeepsNobody) {
  // The player files' folder is in fact a file: nothing can be written in it.
  const std::filesystem::path blocked = userDir / "not-a-folder";
  std::ofstream(blocked) << "x";
  game.UserDataDir = blocked;
  Register("ivan", "secret");
  EXPECT_EQ(LastForm().Title, "ОШИБКА");
  EXPECT_EQ(LastForm().Text, "Не удалось записать\nсписок членов клуба.\nИгрок \"ivan\"\nне зарегистрирован.");
  EXPECT_EQ(LastForm().TextColor, kRed);
  EXPECT_TRUE(game.Pool.ClubMembers.empty());
  EXPECT_EQ(game.SceneStack, kStartMenu);
  // Nor can the member log in afterwards.
  Run("start 1");
  Type("ivan", "secret");
  player->answers.push_back("ok");
  Run("enterok");
  EXPECT_EQ(game.SceneStack, kStartMenu);
}

// The sign-up opens with an empty password, whatever a failed login left
// in the field, so the new member's password is the one typed on it. The
// name typed before stays, in sight.
TEST_F(ClubTest, ASignUpAfterAFailedLoginRegistersThePasswordTyped) {
  auto keys = [this](std::string_view typed) {
    for (char k : typed) screen->SceneKey(static_cast<uint8_t>(k));
  };
  Run("start 1");
  keys("IVAN1\tPW12");
  player->answers.push_back("ok");  // no such member
  keys("\r");
  ASSERT_EQ(game.SceneStack, kStartMenu);
  ASSERT_EQ(player->forms.size(), 1u);

  Run("start 0");
  EXPECT_EQ(screen->StateForTests().LoginName, "IVAN1");
  EXPECT_EQ(screen->StateForTests().LoginPassword, "");
  keys("\b\b\b\b\bPETR\tPW34");
  EXPECT_EQ(screen->StateForTests().LoginPassword, "PW34");
  player->answers.push_back("ok");
  keys("\r");
  EXPECT_EQ(LastForm().Text, "Пользователь с именем\n \"PETR\"\n успешно зарегистрирован.");
  const ClubMembers stored = LoadClubFile(userDir);
  EXPECT_TRUE(CheckClubLogin(stored, "petr", "pw34"));
  EXPECT_FALSE(CheckClubLogin(stored, "petr", "pw12pw34"));
}

struct LoginRow {
  const char* name;
  const char* login;
  const char* password;
  bool ok;
};

class Login : public ClubTest, public ::testing::WithParamInterface<LoginRow> {};

TEST_P(Login, OpensTheChooserOrSaysWhy) {
  const LoginRow& row = GetParam();
  ASSERT_EQ(AddClubMember(game.Pool.ClubMembers, userDir, "ivan", "Secret1", kMinHashRounds), ClubAdd::Added);
  ASSERT_EQ(AddClubMember(game.Pool.ClubMembers, userDir, "petr", "pw", kMinHashRounds), ClubAdd::Added);
  Run("start 1");
  ASSERT_EQ(game.SceneStack, (Stack{"startscene", "enterscene"}));
  Type(row.login, row.password);
  if (!row.ok) player->answers.push_back("ok");
  Run("enterok");
  EXPECT_EQ(settings->ReadString("lastname"), row.login);
  if (row.ok) {
    EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
    EXPECT_EQ(screen->StateForTests().ChooserPage, 1);
    EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[2]), row.login);
    EXPECT_EQ(game.Seats.SeatKind[0], kSeatComputer);
    EXPECT_EQ(game.Seats.SeatKind[1], kSeatComputer);
    EXPECT_EQ(game.Seats.SeatCharacter[0], 0);
    EXPECT_EQ(game.Seats.SeatCharacter[1], 1);
    EXPECT_TRUE(Enabled("chprev"));
    EXPECT_FALSE(Enabled("chnext"));
    EXPECT_FALSE(screen->StateForTests().TextEntryOn);
    EXPECT_TRUE(player->forms.empty());
  } else {
    EXPECT_EQ(game.SceneStack, kStartMenu);
    ASSERT_EQ(player->forms.size(), 1u);
    EXPECT_EQ(LastForm().Scene, "middleform");
    EXPECT_EQ(LastForm().Text,
              "Возможно пользователя c таким\nименем нет или пароль был введен\n неверно.\n"
              "  Используйте пункт меню :\n'Вступить в клуб' для регистрации\nнового игрока.");
    EXPECT_EQ(RecordName(game.Pool.SeatRecords[2]), "");
  }
  EXPECT_EQ(screen->StateForTests().LoginField, -1);
  EXPECT_TRUE(diagnostics.empty());
}

// Names and passwords compare ignoring the case of Latin letters only.
INSTANTIATE_TEST_SUITE_P(
    Rows, Login,
    ::testing::Values(LoginRow{"Right", "ivan", "Secret1", true}, LoginRow{"NameInCapitals", "IVAN", "Secret1", true},
                      LoginRow{"PasswordInCapitals", "ivan", "SECRET1", true},
                      LoginRow{"SecondMember", "petr", "pw", true}, LoginRow{"WrongPassword", "ivan", "Secret2", false},
                      LoginRow{"AnotherMembersPassword", "ivan", "pw", false},
                      LoginRow{"NoSuchMember", "olga", "Secret1", false}, LoginRow{"Empty", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A login that fails on a club file the game cannot read whole says so,
// since the member may well be in the part that cannot be read.
TEST_F(ClubTest, AFailedLoginOnADamagedClubFileSaysTheFileIsDamaged) {
  TPlayerRecord ivan = EmptyPlayerRecord();
  SetRecordName(ivan, "ivan");
  SetRecordLogin(ivan, "ivan");
  std::string junk(168, '\xC3');  // its texts run past their fields
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } rows[] = {
      {"a record that is nobody's",
       [&](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << EncodePlayerRecord(ivan) << junk; }},
      {"a file that cannot be read", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::filesystem::path club = userDir / "club.dat";
    std::filesystem::remove_all(club);
    r.make(club);
    player->forms.clear();
    Show(kStartMenu);
    Run("start 1");
    Type("olga", "pw");
    player->answers.push_back("ok");
    Run("enterok");
    EXPECT_EQ(game.SceneStack, kStartMenu);
    ASSERT_EQ(player->forms.size(), 1u);
    EXPECT_EQ(LastForm().Scene, "middleform");
    EXPECT_EQ(LastForm().Title, "ОШИБКА");
    EXPECT_EQ(LastForm().Text,
              "Вход не удался: файл членов\nклуба повреждён, часть записей\nне читается.\n"
              "Возможно, пользователя нет,\nпароль введен неверно или\nзапись о нем повреждена.");
    EXPECT_EQ(LastForm().TextColor, kRed);
  }
  // The file's bytes are as they were: a failed login writes nothing.
  std::filesystem::remove_all(userDir / "club.dat");
  std::ofstream(userDir / "club.dat", std::ios::binary) << junk;
  Run("start 1");
  Type("olga", "pw");
  player->answers.push_back("ok");
  Run("enterok");
  EXPECT_EQ(ReadWholeFile(userDir / "club.dat"), junk);
}

// The rewrite that protects a plain password is only noted when it fails
// (never with the password), and the next login writes it.
TEST_F(ClubTest, APasswordThatCouldNotBeProtectedIsNotedAndProtectedAtTheNextLogin) {
  TPlayerRecord ivan = EmptyPlayerRecord();
  SetRecordName(ivan, "ivan");
  SetRecordLogin(ivan, "ivan");
  SetRecordPassword(ivan, "Secret7");
  const std::filesystem::path players = userDir / "players";
  std::ofstream(players) << "not a folder";
  game.UserDataDir = players;
  game.Pool.ClubMembers = {ivan};
  Run("start 1");
  Type("ivan", "Secret7");
  Run("enterok");
  EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_NE(diagnostics[0].find("could not be stored in the protected form"), std::string::npos) << diagnostics[0];
  for (const char* secret : {"Secret7", "SECRET7", "secret7"})
    EXPECT_EQ(diagnostics[0].find(secret), std::string::npos);
  EXPECT_FALSE(IsHashedRecord(game.Pool.ClubMembers[0]));

  // The folder is back with the old file; the next login protects it.
  std::filesystem::remove(players);
  std::filesystem::create_directory(players);
  std::ofstream(players / "club.dat", std::ios::binary) << EncodePlayerRecord(ivan);
  Show(kStartMenu);
  player->answers = {"yes"};  // go on as ivan
  Run("start 1");
  EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
  const ClubMembers stored = LoadClubFile(players);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(IsHashedRecord(stored[0]));
  EXPECT_EQ(stored[0].PasswordLen, 0);
  EXPECT_TRUE(CheckClubLogin(stored, "ivan", "Secret7"));
  EXPECT_EQ(diagnostics.size(), 1u);
}

TEST_F(ClubTest, ANewGameOffersToGoOnUnderTheNameLoggedInBefore) {
  Register("ivan", "secret");
  // The password typed at the registration is still remembered: the next
  // new game asks whether to go on as that member.
  player->answers = {"yes"};
  Run("start 1");
  ASSERT_EQ(player->forms.size(), 2u);
  EXPECT_EQ(LastForm().Text, "Войти под именем: \nivan ?");
  EXPECT_EQ(LastForm().Stack, (Stack{"startscene", "smallform"}));
  EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
  EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[2]), "ivan");

  // No: the login scene with the name filled in and the password cleared.
  Show(kStartMenu);
  player->answers = {"no"};
  Run("start 1");
  EXPECT_EQ(game.SceneStack, (Stack{"startscene", "enterscene"}));
  EXPECT_EQ(screen->StateForTests().LoginName, "ivan");
  EXPECT_EQ(screen->StateForTests().LoginPassword, "");
  EXPECT_TRUE(Enabled("okenter"));
  EXPECT_TRUE(screen->StateForTests().TextEntryOn);
  EXPECT_EQ(screen->StateForTests().LoginField, 1);
}

// The question answered from the keyboard: the keys go to the form, not
// to the login fields behind it, and Enter does not log in from inside it.
struct TQuestionKeysRow {
  const char* name;
  const char* keys;  // key numbers, as the window passes them
  bool yes;
};
void PrintTo(const TQuestionKeysRow& r, std::ostream* os) { *os << r.name; }

class QuestionKeys : public ClubTest, public ::testing::WithParamInterface<TQuestionKeysRow> {};

TEST_P(QuestionKeys, AnswerTheFormAndTypeNothing) {
  const TQuestionKeysRow& row = GetParam();
  Register("ivan", "secret");
  player->answers = {std::string("keys:") + row.keys};
  Run("start 1");
  ASSERT_EQ(player->forms.size(), 2u);
  EXPECT_EQ(LastForm().Text, "Войти под именем: \nivan ?");
  // Nothing typed into either field while the form was up.
  EXPECT_EQ(player->fieldsAfterKeys, std::vector<std::string>{"ivan/secret"});
  if (row.yes) {
    EXPECT_EQ(game.SceneStack, (Stack{"choosescene"}));
    EXPECT_EQ(RecordNameUtf8(game.Pool.SeatRecords[2]), "ivan");
  } else {
    EXPECT_EQ(game.SceneStack, (Stack{"startscene", "enterscene"}));
    EXPECT_EQ(screen->StateForTests().LoginName, "ivan");
    EXPECT_EQ(screen->StateForTests().LoginPassword, "");
    EXPECT_TRUE(screen->StateForTests().TextEntryOn);
  }
  EXPECT_EQ(player->forms.size(), 2u);
  EXPECT_TRUE(diagnostics.empty());
}

// The focus starts on no button, so Enter presses the last one (No); Tab
// moves it round to Yes. Letters, digits and Backspace go nowhere.
INSTANTIATE_TEST_SUITE_P(Rows, QuestionKeys,
                         ::testing::Values(TQuestionKeysRow{"Enter", "X7\r", false},
                                           TQuestionKeysRow{"TwoEnters", "\r\r", false},
                                           TQuestionKeysRow{"TabThenEnter", "X7\b\t\r", true},
                                           TQuestionKeysRow{"Escape", "X7\b\x1b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane
