#include "ui/game_app.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "base/cp1251.h"
#include "game/club_files.h"
#include "media/canvas.h"
#include "media/media_log.h"
#include "ui/commands.h"

namespace zolvane {

bool InstallScreenFonts(const std::filesystem::path& dataDir) {
  QFont::insertSubstitution("Arial Cyr", "Liberation Sans");
  return media::LoadGameFont(dataDir / "Tmk.ttf", "PresentScript");
}

TGameApp::TGameApp(IAi* ai, const TGameAppOptions& options) : options_(options) {
  if (!options_.DataDir.empty()) media_.Res.SetProgramFolder(options_.DataDir);
  if (!options_.UserDataDir.empty()) media_.Res.SetPhotoFolder(options_.UserDataDir);
  game_.UserDataDir = media_.Res.PhotoFolder();
  game_.Ai = ai;
  game_.Pump = &pump_;
  if (options_.Fast) game_.Clock = &fastClock_;
  game_.Diagnostic = [](std::string_view line) { media::Log(line); };
  window_ = std::make_unique<TForm1>(&media_);
  screen_ = std::make_unique<TScreen>(game_, media_, window_.get());
  game_.Table = screen_.get();
  settings_ = options_.SettingsFile.empty() ? std::make_unique<TSettingsStore>()
                                            : std::make_unique<TSettingsStore>(options_.SettingsFile);
  screen_->SettingsStore = settings_.get();
  // Leaving the program from the menus: a pool still running unwinds, and
  // the window's close ends the program once control is back in its loop.
  screen_->Commands().QuitHook = [this] {
    game_.Flags.GameRunning = 0;
    window_->close();
    QCoreApplication::exit(0);
  };
}

TGameApp::~TGameApp() {
  game_.Table = NullTablePort();
  screen_.reset();
  media_.Res.CloseResFile();
  media_.DoneMedia();
}

void TGameApp::Start() {
  const std::filesystem::path data = media_.Res.ProgramFolder();
  if (!media_.Res.ArchivesPresent())
    throw StartupError("Не найдены данные игры (engine.res, graphics.res, sounds.res) в папке " + data.string());
  try {
    media_.InitMedia(window_.get());
    media_.CreateScreen(kScreenWidth, kScreenHeight);
  } catch (const std::exception& e) {
    throw StartupError(e.what());
  }
  InstallScreenFonts(data);
  try {
    screen_->LoadEngineData();
  } catch (const std::exception& e) {
    throw StartupError(std::string("Данные игры повреждены (engine.res): ") + e.what());
  }
  try {
    media_.Res.OpenResFile("sounds.res");
    for (int i = 1; i <= 16; ++i) media_.LoadSound("snd\\snd" + std::to_string(i));
    media_.Res.CloseResFile();
  } catch (const std::exception&) {
    // A broken sound archive leaves the game silent.
    media_.Res.CloseResFile();
    media_.NoSound = true;
  }
  try {
    media_.Res.OpenResFile("graphics.res");
  } catch (const std::exception& e) {
    throw StartupError(std::string("Данные игры повреждены (graphics.res): ") + e.what());
  }
  LoadPlayerFiles(game_.Pool, game_.UserDataDir);
  // The stored settings: pool size, rule options and volumes.
  const TStoredSettings stored = settings_->Read();
  game_.Pool.PoolSize = stored.PoolSize;
  std::copy(std::begin(stored.Options), std::end(stored.Options), std::begin(game_.Options.Options));
  screen_->State.MusicVolume = stored.MusicVolume;
  screen_->State.SoundVolume = stored.SoundVolume;
  screen_->ApplyVolume("midi");
  screen_->SaveSoundVolume();

  game_.SceneStack = {"startscene", "startmenuscene"};
  screen_->Scenes().LoadScenePictures();
  screen_->MakeBack();
  if (options_.ShowWindow) {
    // Without a window manager a full-screen request alone does not size
    // the window: give it the whole screen first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window_->setGeometry(screen->geometry());
    window_->showFullScreen();
  }
  screen_->RedrawScreen();
}

}  // namespace zolvane
