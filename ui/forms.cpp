// Message forms: a form scene over the current screen with up to three
// answer buttons laid out in a row, waited on in a nested loop until it is
// answered; and the fold with which forms and panels open and close.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/cp1251.h"
#include "game/steps.h"
#include "ui/effects.h"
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

// A form on the list of those waiting for their answers for as long as its
// wait runs, also when the wait is left by an exception.
class TWaitingForm {
 public:
  TWaitingForm(std::vector<std::pair<std::string, uint32_t>>& forms, std::string scene, uint32_t buttons)
      : forms_(forms) {
    forms_.emplace_back(std::move(scene), buttons);
  }
  ~TWaitingForm() { forms_.pop_back(); }
  TWaitingForm(const TWaitingForm&) = delete;
  TWaitingForm& operator=(const TWaitingForm&) = delete;

 private:
  std::vector<std::pair<std::string, uint32_t>>& forms_;
};

}  // namespace

bool IsFormScene(std::string_view sceneName) { return sceneName.find("form") != std::string_view::npos; }

bool TScreen::BeginMessageForm(int32_t size, uint32_t buttons, std::string_view textUtf8, std::string_view titleUtf8,
                               std::string& overlay) {
  const std::string formScene = kFormScenes[std::clamp(size, 0, 2)];
  overlay.clear();
  if (!Engine().FindScene(formScene) || !Engine().GetSceneRect(formScene)) {
    Log("Message form without its scene: " + formScene);
    return false;
  }

  state_.FormEscAnswer = EscapeAnswer(buttons, state_.FormEscAnswer);
  game_.Waits.ModalAnswer = 0;
  state_.FormLines = SplitLines(ToCp1251(textUtf8));
  state_.FormLines.insert(state_.FormLines.begin(), ToCp1251(titleUtf8));
  runtime_->HoveredButton = nullptr;

  // Over the current screen: an overlay (a panel, the sheet, another form)
  // steps aside while the form is up.
  std::vector<std::string>& stack = game_.SceneStack;
  if (stack.size() > 1) {
    overlay = stack[1];
    stack.erase(stack.begin() + 1);
  }
  stack.push_back(formScene);

  LayModalButtons(formScene, buttons);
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
  PlainFormLook();
}

void TScreen::PlainFormLook() {
  state_.FormTitleColor = kBgrWhite;
  state_.FormTitleShadowColor = kBgrBlack;
  state_.FormTextColor = kBgrBlack;
  state_.FormTextShadowColor = kBgrWhite;
  state_.AboutShown = false;
}

void TScreen::SwapFormFace(TFormFace& f) {
  std::swap(state_.FormLines, f.Lines);
  std::swap(state_.FormTitleColor, f.TitleColor);
  std::swap(state_.FormTitleShadowColor, f.TitleShadowColor);
  std::swap(state_.FormTextColor, f.TextColor);
  std::swap(state_.FormTextShadowColor, f.TextShadowColor);
  std::swap(state_.FormEscAnswer, f.EscAnswer);
  std::swap(state_.AboutShown, f.About);
}

void TScreen::LayModalButtons(const std::string& formScene, uint32_t buttons) {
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
}

void TScreen::TakeModalButtonsOff() {
  for (int i = 0; i < kModalButtons; ++i)
    if (TGEButton* b = Engine().FindButton("modalbut" + std::to_string(i))) {
      b->Scene.clear();
      b->Active = b->Pressed = false;
    }
}

int32_t TScreen::ShowMessageFormEx(int32_t size, uint32_t buttons, std::string_view textUtf8,
                                   std::string_view titleUtf8, bool overCurrent) {
  // A question about the game itself is asked over the game's screen: the
  // in-game menu closes first, so the answer finds the table as it was.
  if (!overCurrent && game_.Flags.InGameMenu) LeaveStartMenu();
  // Until the form is gone a network game's questions wait: asked under it,
  // they could not be answered, nor the form before them.
  const TActionHold waiting(game_, TActionHold::EKind::Form);
  // A form asked while another waits (the notice that a player left, say)
  // takes the other's place whole: nothing the other showed, its picture
  // or its colours, stays on the screen, and it comes back as it was once
  // this one is answered. The look a command gives its form is set before
  // it asks it, from a screen without a form.
  std::optional<TFormFace> under;
  std::pair<std::string, uint32_t> underForm;  // its scene and buttons
  if (!openForms_.empty()) {
    under.emplace();
    SwapFormFace(*under);
    underForm = openForms_.back();
  }
  std::string overlay;
  // Without its scene the form cannot be shown or answered: take it as read.
  if (!BeginMessageForm(size, buttons, textUtf8, titleUtf8, overlay)) {
    if (under) SwapFormFace(*under);
    return kAnswerOk;
  }
  bool answered = false;
  {
    const TWaitingForm waitingForm(openForms_, kFormScenes[std::clamp(size, 0, 2)], buttons);
    answered = WaitWhile(game_, [this] { return game_.Waits.ModalAnswer == 0; });
  }
  if (!answered) return 0;  // abandoned: the caller replaces the stack
  const int32_t answer = game_.Waits.ModalAnswer;
  EndMessageForm(overlay);
  // The form under it is back on the stack, still to be answered (unless
  // the stack was replaced meanwhile: then nothing of it shows again).
  if (under && overlay == underForm.first) {
    SwapFormFace(*under);
    LayModalButtons(underForm.first, underForm.second);
    runtime_->LoadScenePictures();
    game_.Waits.ModalAnswer = 0;
  }
  return answer;
}

void TScreen::OpenFormAnimated() { FoldTopScene(true); }

void TScreen::CloseFormAnimated() { FoldTopScene(false); }

bool TScreen::IsFormOnTop() const { return IsFormScene(runtime_->TopSceneName()); }

void TScreen::AnswerOpenForm() {
  if (IsFormOnTop() && game_.Waits.ModalAnswer == 0) game_.Waits.ModalAnswer = state_.FormEscAnswer;
}

void TScreen::FoldTopScene(bool opening) {
  if (!Ready()) return;
  if (state_.Deactivated) {
    MakeBack();
    return;
  }
  std::vector<std::string>& stack = game_.SceneStack;
  if (stack.size() < 2) return;
  const std::string top = stack.back();
  const TGEBitmap* bg = Engine().FindSceneBitmap(top);
  const media::TVDBitmap* pic = bg ? media_.FindPicture(bg->FileName) : nullptr;
  if (!pic || !pic->Surface || pic->Width <= 0 || pic->Height <= 0) return;
  const int x = bg->X, y = bg->Y, w = pic->Width, h = pic->Height;
  const media::TRect area{x, y, x + w, y + h};

  // The form as drawn (texts, buttons) inside the picture's own 10-pixel
  // border, which keeps the picture's shape and colour key.
  MakeBack();
  media::TSurfaceRef form = media::TSurface::Create(w, h);
  form->BltFast(0, 0, *pic->Surface, {0, 0, w, h}, false);
  if (const auto key = pic->Surface->SrcColorKey()) form->SetSrcColorKey(*key);
  if (w > 20 && h > 20) {
    media::TRect inner{x + 10, y + 10, x + w - 10, y + h - 10};
    const int cutLeft = std::max(0, -inner.Left), cutTop = std::max(0, -inner.Top);
    inner.Left += cutLeft;
    inner.Top += cutTop;
    inner.Right = std::min(inner.Right, Back().Width());
    inner.Bottom = std::min(inner.Bottom, Back().Height());
    if (inner.Left < inner.Right && inner.Top < inner.Bottom)
      form->BltFast(10 + cutLeft, 10 + cutTop, Back(), inner, false);
  }
  // The screen without it, in the back and work surfaces.
  stack.pop_back();
  MakeBack();
  stack.push_back(top);

  // Frame i shows each half 2 x d pixels nearer the middle line, d = i x
  // h / 40 rounded to the nearest (a tie to the even number): 0 the whole
  // form, 20 nothing of it.
  constexpr int kFrames = 20;
  constexpr uint64_t kFrameMs = 10;
  const int half = h / 2;
  auto drawFrame = [&](int i) {
    const int d = static_cast<int>(std::nearbyint(i * (h / 2.0 / kFrames)));
    BltClipped(Work(), Back(), area, false);
    if (half - d > 0) BltClippedAt(*form, Back(), x, y + d, {0, 0, w, half - d}, true);
    if (half + d < h) BltClippedAt(*form, Back(), x, y + half, {0, half + d, w, h}, true);
    BltClipped(Back(), Primary(), area, false);
    host_->Present();
  };
  const THoldInput held(game_);
  const uint64_t start = game_.Clock->NowMs();
  for (int shown = -1;;) {
    // A late frame is skipped: the fold keeps to its time and always ends
    // on its last frame.
    const uint64_t elapsed = game_.Clock->NowMs() - start;
    const int due = static_cast<int>(std::min<uint64_t>(kFrames, elapsed / kFrameMs));
    if (due > shown) {
      shown = due;
      drawFrame(opening ? kFrames - due : due);
    }
    if (shown == kFrames) break;
    // Asleep until the next frame's time, or an event.
    game_.Pump->PumpOrSleep((shown + 1) * kFrameMs - elapsed);
  }
  if (!opening) {
    // Nothing of the form stays behind: the screen without it.
    BltClipped(Work(), Back(), area, false);
    BltClipped(Work(), Primary(), area, false);
    host_->Present();
  }
}

}  // namespace zolvane
