// The command interpreter's dispatch, the steps its screen changes are made
// of, and the commands of the menus: settings, records, about, exit and the
// in-game menu.
#include "ui/commands.h"

#include <array>
#include <cstdio>
#include <exception>

#include "base/cp1251.h"
#include "game/deal_commands.h"
#include "game/sounds.h"
#include "media/media_log.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

// How a word takes its argument from the line (positions count from 1).
enum class EArg {
  None,        // nothing
  Rest,        // everything after the word
  ThirdChar,   // character 3 alone
  Chars5To6,   // characters 5 and 6
  Chars6To15,  // characters 6 to 15
};

struct TWord {
  std::string_view Word;
  EArg Arg;
};

// clang-format off
constexpr std::array<TWord, 14> kWords = {{
    {"my", EArg::ThirdChar},    {"torg1", EArg::Rest},   {"endt", EArg::Rest},      {"vistt", EArg::Rest},
    {"setupok", EArg::None},    {"opent", EArg::Rest},   {"enterok", EArg::None},   {"logerrok", EArg::None},
    {"pylat", EArg::None},      {"okrec", EArg::None},   {"start", EArg::Rest},     {"game", EArg::Chars5To6},
    {"chose", EArg::Chars6To15}, {"modal", EArg::Rest},
}};
// clang-format on

constexpr auto kWordNames = [] {
  std::array<std::string_view, kWords.size()> names{};
  for (size_t i = 0; i < kWords.size(); ++i) names[i] = kWords[i].Word;
  return names;
}();

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string_view Slice(std::string_view line, size_t from, size_t count) {
  return from < line.size() ? line.substr(from, count) : std::string_view();
}

std::string_view Argument(std::string_view line, const TWord& w) {
  switch (w.Arg) {
    case EArg::None: return {};
    case EArg::Rest: return Trim(Slice(line, w.Word.size(), std::string_view::npos));
    case EArg::ThirdChar: return Trim(Slice(line, 2, 1));
    case EArg::Chars5To6: return Trim(Slice(line, 4, 2));
    case EArg::Chars6To15: return Trim(Slice(line, 5, 10));
  }
  return {};
}

bool OneOf(std::string_view arg, std::initializer_list<std::string_view> known) {
  for (std::string_view k : known)
    if (arg == k) return true;
  return false;
}

// A line as the diagnostic log can carry it: printable ASCII, other bytes
// as \xNN, and not longer than a line.
std::string Printable(std::string_view line) {
  std::string out;
  for (unsigned char ch : line.substr(0, 60)) {
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    }
  }
  if (line.size() > 60) out += "...";
  return out;
}

// The error look of a form: a near-white title with a dark red shadow over
// red text ($00BBGGRR).
constexpr uint32_t kErrorTitle = 0xFAFAFA;
constexpr uint32_t kErrorText = 0x0000FA;
constexpr uint32_t kErrorTitleShadow = 0x00007D;

}  // namespace

TCommandInterpreter::TCommandInterpreter(TScreen& screen)
    : screen_(screen), game_(screen.Game()), state_(screen.state_) {}

std::span<const std::string_view> TCommandInterpreter::Words() { return kWordNames; }

void TCommandInterpreter::DoCommand(std::string_view line) {
  try {
    for (const TWord& w : kWords) {
      if (line.substr(0, w.Word.size()) != w.Word) continue;
      if (!Run(w.Word, Argument(line, w)))
        Diagnose(game_, "Unknown argument of \"" + std::string(w.Word) + "\": " + Printable(line));
      return;
    }
    Diagnose(game_, "Unknown command: " + Printable(line));
  } catch (const std::exception& e) {
    Diagnose(game_, "Command failed: " + Printable(line) + ": " + Printable(e.what()));
  } catch (...) {
    Diagnose(game_, "Command failed: " + Printable(line));
  }
}

bool TCommandInterpreter::Run(std::string_view word, std::string_view arg) {
  const std::string a(arg);
  // The deal's decisions, with the argument as this word takes it.
  auto deal = [&](std::string_view normalised) {
    RunDealCommand(game_, normalised);
    return true;
  };
  auto arrow = [&](std::string_view w) {
    // A bid panel's arrow: the button press is noted before the panel
    // follows it.
    media::Log(ToCp1251("Нажата кнопка"));
    return deal(std::string(w) + " " + a);
  };
  if (word == "my") return OneOf(arg, {"0", "1", "2"}) && deal("my" + a);
  if (word == "torg1") {
    if (OneOf(arg, {"+", "-", "^", "_"})) return arrow(word);
    return OneOf(arg, {"pass", "game", "mizer"}) && deal("torg1 " + a);
  }
  if (word == "endt") {
    if (OneOf(arg, {"+", "-", "^", "_"})) return arrow(word);
    return arg == "game" && deal("endt game");
  }
  if (word == "vistt") return OneOf(arg, {"vist", "vi", "pass"}) && deal("vistt " + a);
  if (word == "setupok") return SetupOk(), true;
  if (word == "opent") return OneOf(arg, {"open", "close"}) && deal("opent " + a);
  if (word == "enterok") return EnterOk(), true;
  if (word == "logerrok") return true;
  if (word == "pylat") return deal("pylat");
  if (word == "okrec") return OkRec(), true;
  if (word == "start") return Start(arg);
  if (word == "game") return Game(arg);
  if (word == "chose") return Chose(arg);
  if (word == "modal") {
    // Only the first character counts.
    if (arg.empty() || arg[0] < '0' || arg[0] > '2') return false;
    return deal(std::string("modal ") + arg[0]);
  }
  return false;
}

// ---- The steps of a screen change ---------------------------------------------

void TCommandInterpreter::Close() { screen_.CloseFormAnimated(); }
void TCommandInterpreter::Open() { screen_.OpenFormAnimated(); }
void TCommandInterpreter::Sync() { screen_.Scenes().LoadScenePictures(); }
void TCommandInterpreter::Redraw() { screen_.RedrawScreen(); }
void TCommandInterpreter::Compose() { screen_.MakeBack(); }
void TCommandInterpreter::Wipe() { screen_.Reveal(); }

int32_t TCommandInterpreter::Form(int32_t size, uint32_t buttons, std::string_view text, std::string_view title,
                                  bool overCurrent) {
  return screen_.ShowMessageFormEx(size, buttons, text, title, overCurrent);
}

void TCommandInterpreter::ErrorColours() {
  state_.FormTitleColor = kErrorTitle;
  state_.FormTextColor = kErrorText;
  state_.FormTitleShadowColor = kErrorTitleShadow;
}

const char* TCommandInterpreter::MenuScene() const {
  return game_.Flags.GameRunning ? "gamemenuscene" : "startmenuscene";
}

bool TCommandInterpreter::NetClient() const { return game_.Flags.NetGame && game_.Flags.IsNetClient; }
bool TCommandInterpreter::NetHost() const { return game_.Flags.NetGame && !game_.Flags.IsNetClient; }

void TCommandInterpreter::Quit() {
  if (QuitHook) QuitHook();
  else Diagnose(game_, "Quit asked for, but nothing closes the program");
}

// ---- Settings and records --------------------------------------------------------

void TCommandInterpreter::SetupOk() {
  Close();
  game_.SceneStack = {"startscene", MenuScene()};
  Sync();
  Open();
  state_.SetupShown = false;
  Redraw();
}

void TCommandInterpreter::OkRec() {
  Close();
  auto& stack = game_.SceneStack;
  if (stack.size() > 1) stack.erase(stack.begin() + 1, stack.end());
  stack.push_back(MenuScene());
  Sync();
  Open();
  Redraw();
}

// ---- The start menu -----------------------------------------------------------

bool TCommandInterpreter::Start(std::string_view arg) {
  if (arg.size() != 1 || arg[0] < '0' || arg[0] > '5') return false;
  switch (arg[0]) {
    case '0': JoinClub(); break;
    case '1': NewGame(); break;
    case '2': ShowRecords(); break;
    case '3': ShowSetup(); break;
    case '4': ShowAbout(); break;
    case '5': AskExit(); break;
  }
  return true;
}

void TCommandInterpreter::ShowRecords() {
  Close();
  auto& stack = game_.SceneStack;
  if (stack.size() > 1) stack.erase(stack.begin() + 1, stack.end());
  stack.push_back("recordscene");
  Sync();
  Open();
  Redraw();
}

void TCommandInterpreter::ShowSetup() {
  Close();
  game_.SceneStack = {"startscene", "setupscene"};
  state_.SetupShown = true;
  Sync();
  Open();
  Redraw();
}

void TCommandInterpreter::ShowAbout() {
  Close();
  state_.AboutShown = true;
  const int32_t answer = Form(kFormBig, kFormOk, "О Создателях", "");
  state_.AboutShown = false;
  if (answer == 0) return;  // the pool was left meanwhile: its screen stands
  Sync();
  Open();
  Redraw();
}

void TCommandInterpreter::AskExit() {
  Close();
  ErrorColours();
  const int32_t answer = Form(kFormSmall, kFormYes | kFormNo, "Вы уверены ?", "ВЫХОД ИЗ ИГРЫ");
  if (answer == kAnswerYes) return Quit();
  if (answer == 0) return;
  Sync();
  Open();
  Redraw();
}

// ---- The in-game menu -------------------------------------------------------------

bool TCommandInterpreter::Game(std::string_view arg) {
  if (arg == "0") {
    // Back to the table; only from the menu of a running pool.
    if (!game_.Flags.GameRunning || !game_.Flags.InGameMenu) return true;
    Close();
    screen_.LeaveStartMenu();
    return true;
  }
  if (arg == "1") return LeaveGame(), true;
  return false;
}

void TCommandInterpreter::LeaveGame() {
  Close();
  const int32_t answer =
      Form(kFormSmall, kFormYes | kFormNo, "Вы действительно\r\nхотите выйти ?\r\n", "Выход из игры");
  if (answer == 0) return;
  if (answer != kAnswerYes) {
    Open();
    Redraw();
    return;
  }
  if (game_.Flags.NetGame) return Quit();
  // The pool is left: the driver notices at its next wait and unwinds into
  // the chooser's command, which ends at the start menu.
  game_.SceneStack = {"startscene", "startmenuscene"};
  if (game_.Flags.IsGameHost) screen_.SetTurnClock(kNoSeat);
  screen_.Media().StopSound(kSoundClock);
  Sync();
  game_.Play.HoveredCard = TCard{};
  ClearDeal(game_.Deal);
  game_.Play.DiscardMode = 0;
  game_.Play.CardChoiceMode = 0;
  game_.Flags.GameRunning = 0;
  Open();
  Redraw();
}

}  // namespace zolvane
