// Message forms: a form scene over the current screen with up to three
// answer buttons laid out in a row, waited on in a nested loop until it is
// answered; and the fold with which forms and panels open and close.
#include <cmath>

#include "base/cp1251.h"
#include "game/steps.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

constexpr const char* kFormScenes[3] = {"smallform", "middleform", "bigform"};
constexpr int kModalButtons = 11;  // "modalbut0" .. "modalbut10"
constexpr int kModalWidth = 110;

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(line);
      line.clear();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += ch;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool TScreen::BeginMessageForm(int32_t size, uint32_t buttons, std::string_view textUtf8, std::string_view titleUtf8,
                               std::string& overlay) {
  const std::string formScene = kFormScenes[std::clamp(size, 0, 2)];
  overlay.clear();
  if (!Engine().FindScene(formScene)) return false;

  if (buttons & kFormNo) State.FormEscAnswer = kAnswerNo;
  if (buttons & kFormOk) State.FormEscAnswer = kAnswerOk;
  game_.Waits.ModalAnswer = 0;
  State.FormLines = SplitLines(ToCp1251(textUtf8));
  State.FormLines.insert(State.FormLines.begin(), ToCp1251(titleUtf8));
  runtime_->HoveredButton = nullptr;

  // Over the current screen: an overlay (a panel, the sheet, another form)
  // steps aside while the form is up.
  std::vector<std::string>& stack = game_.SceneStack;
  if (stack.size() > 1) {
    overlay = stack[1];
    stack.erase(stack.begin() + 1);
  }
  stack.push_back(formScene);

  // The answer buttons in a row across the form, 76 px above its bottom.
  const auto rect = Engine().GetSceneRect(formScene);
  int shown = 0;
  for (int i = 0; i < 3; ++i) shown += (buttons >> i) & 1;
  const int width = rect ? rect->Right - rect->Left : 0;
  const int gap = (width - kModalWidth * shown) / (shown + 1);
  TakeModalButtonsOff();
  int k = 0;
  for (int i = 0; i < 3 && rect; ++i) {
    TGEButton* b = Engine().FindButton("modalbut" + std::to_string(i));
    if (!b || !((buttons >> i) & 1)) continue;
    ++k;
    b->Scene = formScene;
    if (TGEBitmap* image = Engine().FindBitmap(b->Image)) {
      image->Y = rect->Bottom - 76;
      image->X = rect->Left + k * gap + (k - 1) * kModalWidth;
    }
  }
  runtime_->LoadScenePictures();
  OpenFormAnimated();
  MakeBack();
  PresentAll();
  return true;
}

void TScreen::EndMessageForm(const std::string& overlay) {
  CloseFormAnimated();
  std::vector<std::string>& stack = game_.SceneStack;
  if (stack.size() > 1) stack.erase(stack.begin() + 1);
  if (!overlay.empty()) stack.push_back(overlay);
  TakeModalButtonsOff();
  runtime_->LoadScenePictures();
  State.FormTitleColor = kBgrWhite;
  State.FormTitleShadowColor = kBgrBlack;
  State.FormTextColor = kBgrBlack;
  State.FormTextShadowColor = kBgrWhite;
}

void TScreen::TakeModalButtonsOff() {
  for (int i = 0; i < kModalButtons; ++i)
    if (TGEButton* b = Engine().FindButton("modalbut" + std::to_string(i))) {
      b->Scene.clear();
      b->Active = b->Pressed = false;
    }
}

int32_t TScreen::ShowMessageFormEx(int32_t size, uint32_t buttons, std::string_view textUtf8,
                                   std::string_view titleUtf8, bool /*overCurrent*/) {
  std::string overlay;
  // Without its scene the form cannot be shown or answered: take it as read.
  if (!BeginMessageForm(size, buttons, textUtf8, titleUtf8, overlay)) return kAnswerOk;
  const bool answered = WaitWhile(game_, [this] { return game_.Waits.ModalAnswer == 0; });
  if (!answered) return 0;  // abandoned: the caller replaces the stack
  EndMessageForm(overlay);
  return game_.Waits.ModalAnswer;
}

void TScreen::OpenFormAnimated() {}

void TScreen::CloseFormAnimated() {}

}  // namespace zolvane
