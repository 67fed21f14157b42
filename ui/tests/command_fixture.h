// The screen with its command interpreter, as the program wires it, on the
// build's data: a private folder for the player files and the settings, the
// fast clock, and a pump that plays the player at every message form
// (answers taken from a queue; a form nobody expected fails the test).
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/tests/temp_dir.h"
#include "game/club_files.h"
#include "media/event_pump.h"
#include "ui/commands.h"
#include "ui/settings.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane::test {

// What a form showed while it was up.
struct TSeenForm {
  std::string Scene;  // "smallform", "middleform", "bigform"
  std::string Title;  // UTF-8
  std::string Text;   // UTF-8, lines joined by "\n"
  uint32_t TextColor = 0;
  std::vector<std::string> Stack;  // the scene stack under it
  int32_t FormsWaiting = 0;        // the forms waiting for their answer
};

// Answers forms: "yes", "no", "ok" press the form's buttons; "esc" answers
// as Escape does (the form's FormEscAnswer); "keys:..." plays the keys
// after it (key numbers as bytes), which must answer the form, and notes
// the login fields as the keys left them.
class FormPlayer : public IEventPump {
 public:
  FormPlayer(GameContext& game, TScreen& screen) : game_(game), screen_(screen) {}
  void PumpOnce() override {
    if (++pumps > limit) throw std::runtime_error("a wait never ended");
    const std::vector<std::string>& stack = game_.SceneStack;
    // (A button flashing for a key is already the answer on its way.)
    if (stack.empty() || !IsFormScene(stack.back()) || game_.Waits.ModalAnswer != 0 ||
        screen_.StateForTests().FlashActive) {
      if (idle) idle();
      return;
    }
    TSeenForm seen;
    seen.Scene = stack.back();
    seen.Stack = stack;
    seen.FormsWaiting = game_.Waits.FormsWaiting;
    const std::vector<std::string>& lines = screen_.StateForTests().FormLines;
    if (!lines.empty()) seen.Title = FromCp1251(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) seen.Text += (i > 1 ? "\n" : "") + FromCp1251(lines[i]);
    seen.TextColor = screen_.StateForTests().FormTextColor;
    forms.push_back(seen);
    if (answers.empty()) throw std::runtime_error("an unexpected form: " + seen.Title + " / " + seen.Text);
    const std::string a = answers.front();
    answers.pop_front();
    if (a == "esc") {
      game_.Waits.ModalAnswer = screen_.StateForTests().FormEscAnswer;
    } else if (a.rfind("keys:", 0) == 0) {
      for (char k : a.substr(5)) screen_.SceneKey(static_cast<uint8_t>(k));
      fieldsAfterKeys.push_back(screen_.StateForTests().LoginName + "/" + screen_.StateForTests().LoginPassword);
      if (game_.Waits.ModalAnswer == 0) throw std::runtime_error("the keys did not answer the form: " + seen.Text);
    } else {
      screen_.DoCommand(a == "yes" ? "modal 0" : a == "no" ? "modal 1" : "modal 2");
    }
  }
  std::deque<std::string> answers;
  std::vector<TSeenForm> forms;
  // "name/password" after each "keys:" answer.
  std::vector<std::string> fieldsAfterKeys;
  // Runs at every pump with no form to answer.
  std::function<void()> idle;
  int pumps = 0;
  int limit = 5000000;

 private:
  GameContext& game_;
  TScreen& screen_;
};

class CommandFixture : public ScreenFixture {
 public:
  using ScreenFixture::game;
  using ScreenFixture::media;
  using ScreenFixture::screen;
  using ScreenFixture::Show;
  void SetUp() override {
    ScreenFixture::SetUp();
    userDir = tmp.Path() / "user";
    std::filesystem::create_directories(userDir);
    settingsFile = tmp.Path() / "zolvane.ini";
    settings = std::make_unique<TSettingsStore>(settingsFile);
    screen->SettingsStore = settings.get();
    game.UserDataDir = userDir;
    game.Clock = &clock;
    player = std::make_unique<FormPlayer>(game, *screen);
    game.Pump = player.get();
    game.Diagnostic = [this](std::string_view line) { diagnostics.emplace_back(line); };
    commands().ClubHashRounds = kMinHashRounds;
    commands().QuitHook = [this] { ++quits; };
    Show({"startscene", "startmenuscene"});
  }
  void TearDown() override {
    game.Diagnostic = nullptr;
    ScreenFixture::TearDown();
  }
  // The stack as a test sets it up, with the pictures it needs.
  void PutUp(std::vector<std::string> stack) {
    game.SceneStack = std::move(stack);
    screen->Scenes().LoadScenePictures();
  }
  TCommandInterpreter& commands() { return screen->Commands(); }
  void Run(const std::string& line) { screen->DoCommand(line); }
  bool Enabled(const char* button) {
    const TGEButton* b = screen->Engine().FindButton(button);
    return b && b->Enabled;
  }
  // The login scene's fields, as typing them would leave them.
  void Type(const std::string& name, const std::string& password) {
    screen->StateForTests().LoginName = ToCp1251(name);
    screen->StateForTests().LoginPassword = ToCp1251(password);
  }

  TempDir tmp{"zolvane-commands"};
  std::filesystem::path userDir;
  std::filesystem::path settingsFile;
  std::unique_ptr<TSettingsStore> settings;
  TFastClock clock;
  std::unique_ptr<FormPlayer> player;
  std::vector<std::string> diagnostics;
  int quits = 0;
};

}  // namespace zolvane::test
