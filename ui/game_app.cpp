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
  window_->SetScreen(screen_.get());
  game_.Table = screen_.get();

  media::TMusicPlayer::Hooks musicHooks;
  musicHooks.NowMs = [this] { return game_.Clock->NowMs(); };
  musicHooks.ClipPlaying = [this] { return faces_ && faces_->ClipPlaying(); };
  music_ = std::make_unique<media::TMusicPlayer>(musicHooks);
  faces_ = std::make_unique<TScreenReactions>(*screen_, music_.get());
  reactions_ = std::make_unique<TReactions>(game_, *faces_);
  reactions_->SetDataFolder(media_.Res.ProgramFolder());
  screen_->Reactions = reactions_.get();
  game_.Reactions = reactions_.get();
  // The music follows the settings in the same eleven steps as the sounds.
  screen_->MusicVolumeHook = [this](uint16_t) { music_->SetVolume(screen_->State.MusicVolume / 2 * 2); };
  ticks_.setInterval(100);
  QObject::connect(&ticks_, &QTimer::timeout, [this] {
    reactions_->PollTimers();
    music_->Poll();
  });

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
  ticks_.stop();
  window_->SetScreen(nullptr);
  game_.Table = NullTablePort();
  game_.Reactions = NullReactionPort();
  screen_->Reactions = nullptr;
  reactions_.reset();
  faces_.reset();
  music_.reset();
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

  // A network game goes on from the network start-up (ui/net_startup.h).
  if (!game_.Flags.NetGame) {
    game_.SceneStack = {"startscene", "startmenuscene"};
    screen_->Scenes().LoadScenePictures();
    screen_->MakeBack();
  }
  ticks_.start();
  if (options_.ShowWindow) {
    // Without a window manager a full-screen request alone does not size
    // the window: give it the whole screen first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window_->setGeometry(screen->geometry());
    window_->showFullScreen();
  }
  screen_->RedrawScreen();
  // From here on the window's input reaches the game.
  game_.Flags.GameReady = 1;
}

}  // namespace zolvane
