// The members' club on the start menu: a new game begins with the login
// scene (or, for a member who logged in before in this run, the question
// whether to go on under the same name), joining the club opens the same
// scene for a registration, and the scene's OK logs in or registers.
#include "base/cp1251.h"
#include "game/club_files.h"
#include "ui/commands.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

// The login fields hold at most ten characters; a remembered name read
// from the settings is cut to the same.
constexpr size_t kLoginFieldSize = 10;

std::string Quoted(const std::string& cp1251Name) { return "\"" + FromCp1251(cp1251Name) + "\""; }

}  // namespace

void TCommandInterpreter::NewGame() {
  // In a network game a client follows the host, and the host runs its
  // series of pools.
  if (NetClient()) return;
  if (NetHost()) {
    if (HostPoolLoop) HostPoolLoop();
    else Diagnose(game_, "New game on a network host: no pool loop connected");
    return;
  }
  Close();
  game_.SceneStack = {"startscene"};
  state_.LoginField = 1;
  state_.TextEntryOn = true;
  state_.RegisterMode = false;
  state_.LoginName = screen_.LoadLastName().substr(0, kLoginFieldSize);
  game_.Flags.GameRunning = 0;
  game_.Play.TurnClockSeat = kNoSeat;
  // A member who has logged in before in this run is asked whether to go on
  // under that name.
  if (CheckClubLogin(game_.Pool.ClubMembers, state_.LoginName, state_.LoginPassword)) {
    Compose();
    const int32_t answer = Form(kFormSmall, kFormYes | kFormNo,
                                "Войти под именем: \r\n" + FromCp1251(state_.LoginName) + " ?" + "\r\n", "");
    if (answer == kAnswerYes) return EnterOk();
    if (answer == 0) return;
  }
  ShowLoginScene();
}

void TCommandInterpreter::ShowLoginScene() {
  state_.LoginField = 1;
  state_.TextEntryOn = true;
  state_.RegisterMode = false;
  state_.LoginName = screen_.LoadLastName().substr(0, kLoginFieldSize);
  state_.LoginPassword.clear();
  game_.SceneStack.push_back("enterscene");
  Sync();
  Open();
  screen_.SetButtonEnabled("okenter", !state_.LoginName.empty());
  Sync();
  Redraw();
}

void TCommandInterpreter::JoinClub() {
  // Only in single play: on a network host this line would start another
  // series of pools inside the running one.
  if (game_.Flags.NetGame) return;
  state_.TextEntryOn = true;
  state_.RegisterMode = true;
  state_.LoginField = 1;
  // The name typed before is kept; a password never is: the new member's
  // is the one typed on this form, not a failed login's with it.
  state_.LoginPassword.clear();
  Close();
  game_.SceneStack = {"startscene", "enterscene"};
  Sync();
  Open();
  screen_.SetButtonEnabled("okenter", true);
  Compose();
}

void TCommandInterpreter::EnterOk() {
  state_.LoginField = -1;
  // Remembered whatever comes of it.
  screen_.SaveLastName(state_.LoginName);
  if (state_.RegisterMode) return Register();

  ClubMembers& members = game_.Pool.ClubMembers;
  const std::string& name = state_.LoginName;
  const std::string& password = state_.LoginPassword;
  // A good login also brings a member's stored password up to today's form
  // (without a folder for the club file there is nothing to rewrite).
  bool ok = false;
  if (state_.TextEntryOn && game_.UserDataDir.empty()) {
    ok = CheckClubLogin(members, name, password);
  } else if (state_.TextEntryOn) {
    const ClubLoginResult login = ClubLogin(members, game_.UserDataDir, name, password, ClubHashRounds);
    ok = login.LoggedIn;
    if (login.RewriteFailed)
      Diagnose(game_,
               "Club file: a member's password could not be stored in the protected form; "
               "the next login tries again");
  }
  if (ok) return LoginSucceeded();

  // A club file with records that cannot be read may hold this member.
  const bool damaged = !game_.UserDataDir.empty() && ReadClubFile(game_.UserDataDir).Damaged();
  Close();
  game_.SceneStack = {"startscene", "startmenuscene"};
  state_.TextEntryOn = false;
  screen_.Scenes().HoveredButton = nullptr;
  int32_t answer = 0;
  if (damaged) {
    ErrorColours();
    answer = Form(kFormMiddle, kFormOk,
                  "Вход не удался: файл членов\r\nклуба повреждён, часть записей\r\nне читается.\r\n"
                  "Возможно, пользователя нет,\r\nпароль введен неверно или\r\nзапись о нем повреждена.",
                  "ОШИБКА");
  } else {
    answer = Form(kFormMiddle, kFormOk,
                  "Возможно пользователя c таким\r\nименем нет или пароль был введен\r\n неверно.\r\n"
                  "  Используйте пункт меню :\r\n'Вступить в клуб' для регистрации\r\nнового игрока.",
                  "");
  }
  if (answer == 0) return;
  Sync();
  Open();
  Redraw();
}

void TCommandInterpreter::LoginSucceeded() {
  SeatTables& seats = game_.Seats;
  seats.SeatKind[0] = seats.SeatKind[1] = kSeatComputer;
  SetRecordName(game_.Pool.SeatRecords[2], state_.LoginName);
  state_.TextEntryOn = false;
  game_.Flags.IsGameHost = 1;
  Close();
  game_.SceneStack = {"choosescene"};
  state_.ChooserPage = 1;
  const bool net = game_.Flags.NetGame != 0;
  seats.SeatCharacter[0] = net ? 5 : 0;
  seats.SeatCharacter[1] = net ? 5 : 1;
  SetChooserButtons();
  game_.Flags.InGameMenu = 0;
  game_.Flags.GameRunning = 0;
  game_.Play.TurnClockSeat = kNoSeat;
  Sync();
  Compose();
  Wipe();
  Redraw();
}

void TCommandInterpreter::Register() {
  ClubMembers& members = game_.Pool.ClubMembers;
  const std::string name = state_.LoginName;
  const bool exists = !name.empty() && ClubMemberExists(members, name);
  // A new member is written to the club file before the screen changes.
  ClubAdd added = ClubAdd::Exists;
  if (!name.empty() && !exists)
    added = game_.UserDataDir.empty()
                ? ClubAdd::WriteFailed
                : AddClubMember(members, game_.UserDataDir, name, state_.LoginPassword, ClubHashRounds);

  Close();
  game_.SceneStack = {"startscene", "startmenuscene"};
  state_.TextEntryOn = false;
  Sync();
  int32_t answer = 0;
  if (name.empty()) {
    Compose();
    ErrorColours();
    answer = Form(kFormSmall, kFormOk, "Имя пользователя \r\nне может быть\r\nпустым.", "ОШИБКА");
  } else if (exists) {
    ErrorColours();
    answer = Form(kFormSmall, kFormOk, "Пользователь с  именем\r\n " + Quoted(name) + "\r\nуже существует.", "ОШИБКА");
  } else if (added == ClubAdd::Added) {
    Compose();
    answer =
        Form(kFormSmall, kFormOk, "Пользователь с именем\r\n " + Quoted(name) + "\r\n успешно зарегистрирован.", "");
  } else {
    // The club file could not be written: the member is not kept, and the
    // player is told so rather than finding out at the next login.
    Compose();
    ErrorColours();
    answer = Form(kFormSmall, kFormOk,
                  "Не удалось записать\r\nсписок членов клуба.\r\nИгрок " + Quoted(name) + "\r\nне зарегистрирован.",
                  "ОШИБКА");
  }
  if (answer == 0) return;
  Open();
  Redraw();
}

}  // namespace zolvane
