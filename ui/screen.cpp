// The screen object: its ports to the game and the scene runtime.
#include "ui/screen.h"

#include "base/cp1251.h"
#include "game/deal_commands.h"
#include "media/media_log.h"
#include "ui/commands.h"
#include "ui/reactions.h"

namespace zolvane {

std::string CardPictureName(char rank, char suit, bool videosOn) {
  std::string name;
  if (videosOn) name += '_';
  name += rank;
  name += suit;
  return name;
}

TScreen::TScreen(GameContext& game, media::TMediaContext& media, IScreenHost* host)
    : game_(game), media_(media), host_(host ? host : &defaultHost_) {
  runtime_ = std::make_unique<TSceneRuntime>(*this, game_.SceneStack, game_.SavedSceneStack);
  commands_ = std::make_unique<TCommandInterpreter>(*this);
  commandHandler_ = [this](const std::string& line) { commands_->DoCommand(line); };
  // A volume bar clicked on the settings screen is applied and kept.
  volumeChanged_ = [this](bool music, int32_t) {
    if (music) SaveMusicVolume();
    else SaveSoundVolume();
  };
}

TScreen::~TScreen() = default;

void TScreen::SetHost(IScreenHost* host) { host_ = host ? host : &defaultHost_; }

void TScreen::SetVolumes(int32_t music, int32_t sound) {
  state_.MusicVolume = music;
  state_.SoundVolume = sound;
}

void TScreen::SetDeactivated(bool on) { state_.Deactivated = on; }

void TScreen::SetMousePosition(TScreenPoint at) { state_.MousePos = at; }

void TScreen::LeaveTextEntryAndSetup() {
  state_.TextEntryOn = false;
  state_.SetupShown = false;
}

void TScreen::ClearFormLines() { state_.FormLines.clear(); }

void TScreen::BlinkTextCursor() {
  state_.BlinkPhase = 1 - state_.BlinkPhase;
  RedrawScreen();
}

void TScreen::EndKeyPress() { state_.KeyHandled = false; }

void TScreen::SetBubbleText(char seat, const std::string& text) {
  if (seat == 'A') state_.BubbleTextA = text;
  if (seat == 'B') state_.BubbleTextB = text;
}

void TScreen::SetResultClipMode(bool on, int32_t character) {
  state_.ResultClipPlaying = on;
  state_.ResultClipBackground = character;
}

bool TScreen::Ready() const { return media_.BackSurface && media_.WorkSurface && media_.PrimarySurface; }

void TScreen::LoadEngineData() {
  media_.Res.OpenResFile("engine.res");
  try {
    runtime_->LoadEngineData(true, [this](std::string_view stream) { return media_.Res.LoadStreamRes(stream); });
  } catch (...) {
    media_.Res.CloseResFile();
    throw;
  }
  media_.Res.CloseResFile();
}

std::string TScreen::BottomScene() const { return game_.SceneStack.empty() ? std::string() : game_.SceneStack.front(); }

bool TScreen::SceneStacked(std::string_view name) const {
  for (const std::string& s : game_.SceneStack)
    if (s == name) return true;
  return false;
}

bool TScreen::TableOnTop() const {
  return !game_.Flags.InGameMenu && game_.SceneStack.size() == 1 && game_.SceneStack[0] == kMainScene;
}

// ---- ITablePort -------------------------------------------------------------

void TScreen::OpenPanel(std::string_view scene) {
  runtime_->LoadScenePictures();
  // A panel put aside behind the in-game menu shows when the menu closes.
  if (runtime_->TopSceneName() == scene) OpenFormAnimated();
}

void TScreen::ClosePanel() { CloseFormAnimated(); }

void TScreen::SyncPictures() { runtime_->LoadScenePictures(); }

void TScreen::SetButtonEnabled(std::string_view button, bool on) { runtime_->SetButtonEnabled(button, on); }

void TScreen::SetButtonPicture(std::string_view button, std::string_view picture) {
  runtime_->SetButtonPicture(button, picture);
}

void TScreen::DrawButton(std::string_view button) {
  if (TGEButton* b = Engine().FindButton(button)) DrawButton(*b);
}

void TScreen::SetCursor(std::string_view name) {
  // The name is read from where it is kept: it may have been a view of the
  // cursor name it replaces.
  runtime_->CursorName = std::string(name);
  const std::string& cursor = runtime_->CursorName;
  const std::string image = CursorImageName(cursor);
  host_->SetWindowCursor(image.empty() ? std::string_view(cursor) : std::string_view(image));
}

void TScreen::HoverAtSavedMouse() {
  // A wait for the player's card begins as a move of the mouse to where it
  // rests would: the card under it rises. The pointer may have moved while
  // input was held (a card's flight) without a move reaching the screen,
  // so where the window finds it now is the saved place from here on.
  if (!game_.Flags.GameReady || state_.Deactivated) return;
  if (const std::optional<TScreenPoint> at = host_->PointerPosition()) state_.MousePos = *at;
  SceneMouseMove(state_.MousePos.X, state_.MousePos.Y);
}

void TScreen::BuildHitMap() { hitMap_.Build(CardTableOf(game_)); }

TCardHit TScreen::CardAtPoint(int x, int y) const {
  return zolvane::CardAtPoint(hitMap_, game_.Deal, x, y, SceneStacked("pylascene"));
}

void TScreen::SetIdleTimer(bool on) { host_->SetIdleTimer(on); }

char TScreen::LastClipSeat() const { return reactions_ ? reactions_->LastClipSeat() : kNoSeat; }

void TScreen::SetBubbleInterval(char seat, uint32_t ms) {
  if (reactions_) reactions_->SetBubbleInterval(seat, ms);
  host_->SetBubbleInterval(seat, ms);
}

int32_t TScreen::ShowMessageForm(int32_t size, uint32_t buttons, std::string_view text, std::string_view title,
                                 bool overCurrent) {
  const int32_t answer = ShowMessageFormEx(size, buttons, text, title, overCurrent);
  if (answer != 0) RedrawScreen();
  return answer;
}

// ---- ISceneHost -------------------------------------------------------------

void TScreen::DoCommand(const std::string& commandLine) {
  if (commandHandler_) commandHandler_(commandLine);
}

void TScreen::PlaySound(const std::string& soundName) { media_.PlaySound(soundName); }

void TScreen::StopCursorTimer() { host_->StopCursorTimer(); }

void TScreen::SyncPictures(const std::vector<std::string>& wanted) { media_.SyncPictures(wanted); }

bool TScreen::IsPictureRegistered(const std::string& pictureName) { return media_.FindPicture(pictureName) != nullptr; }

TSceneSettings TScreen::Settings() {
  TSceneSettings s;
  s.VideosOn = game_.Options.VideosOn();
  for (int seat = 0; seat < 2; ++seat) {
    s.SeatCharacter[seat] = game_.Seats.SeatCharacter[seat];
    // A player's own photo is registered under the file-safe form of the
    // name, never the raw name a remote player sent.
    if (game_.Seats.SeatCharacter[seat] == kCharacterOwnPhoto && game_.Flags.NetGame)
      s.SeatPhotoName[seat] = media::SafeFileName(RecordName(game_.Pool.SeatRecords[seat]));
  }
  s.ChooserPage = state_.ChooserPage;
  s.ResultClipPlaying = state_.ResultClipPlaying;
  s.ResultClipBackground = state_.ResultClipBackground;
  s.SoundVolume = state_.SoundVolume;
  return s;
}

void TScreen::Log(std::string_view text) {
  media::Log(text);
  Diagnose(game_, text);
}

}  // namespace zolvane
