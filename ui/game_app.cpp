#include "ui/game_app.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/cp1251.h"
#include "game/club_files.h"
#include "game/pool_driver.h"
#include "game/sounds.h"
#include "media/canvas.h"
#include "media/media_log.h"
#include "media/video.h"
#include "ui/commands.h"

namespace zolvane {

namespace {

const char* const kStartScene = "startscene";
const char* const kStartMenuScene = "startmenuscene";

// A message box can be seen only on a real screen, and nothing may wait for
// a click under the tests' fast switch.
bool MessageBoxesSeen() {
  if (FastSwitchOn()) return false;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

void EndProcessNow(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

void ReportStartupFailure(const std::string& text) {
  std::cerr << "Зольван: " << text << std::endl;
  media::Log("Start-up failed: " + text);
  if (MessageBoxesSeen()) QMessageBox::critical(nullptr, GameCaption(), QString::fromStdString(text));
}

bool InstallScreenFonts(const std::filesystem::path& dataDir, int* fontId) {
  QFont::insertSubstitution("Arial Cyr", "Liberation Sans");
  return media::LoadGameFont(dataDir / "Tmk.ttf", "PresentScript", fontId);
}

TGameApp::TGameApp(IAi* ai, const TGameAppOptions& options) : options_(options) {
  ExitProcess = EndProcessNow;
  guard_.SetFailure([this](const std::string& line) {
    std::cerr << "Зольван: " << line << std::endl;
    media::Log(line);
    // The ordered end itself failed: nothing is left to give back in order.
    if (closed_) {
      if (ExitProcess) ExitProcess(kExitFault);
      return;
    }
    window_->Quit(kExitFault);
  });
  if (!options_.DataDir.empty()) media_.Res.SetProgramFolder(options_.DataDir);
  if (!options_.UserDataDir.empty()) media_.Res.SetPhotoFolder(options_.UserDataDir);
  game_.UserDataDir = media_.Res.PhotoFolder();
  game_.Ai = ai;
  game_.Pump = &pump_;
  game_.Sound = &sounds_;
  if (options_.Fast) game_.Clock = &fastClock_;
  if (options_.Seed) {
    // Each shuffle takes the next seed, so that deals differ but every run
    // deals the same ones.
    seededRandom_ = std::make_unique<TLcgRandom>([next = *options_.Seed]() mutable { return next++; });
    game_.Random = seededRandom_.get();
  }
  game_.Diagnostic = [](std::string_view line) { media::Log(line); };
  window_ = std::make_unique<TForm1>(&media_);
  window_->SetFast(options_.Fast);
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
  screen_->SetReactions(reactions_.get());
  game_.Reactions = reactions_.get();
  // The music follows the settings in the same eleven steps as the sounds.
  screen_->MusicVolumeHook = [this](uint16_t) { music_->SetVolume(screen_->ScreenState().MusicVolume / 2 * 2); };

  TWindowParts parts;
  parts.MPAvi = &faces_->Clips();
  parts.MIDI = music_.get();
  parts.Reactions = reactions_.get();
  parts.DataFolder = media_.Res.ProgramFolder();
  parts.InitGame = [this] {
    try {
      InitGame();
    } catch (const StartupError& e) {
      FailStartup(e);
    }
  };
  parts.FormClose = [this](int status) { FormClose(status); };
  parts.Guard = &guard_;
  window_->SetParts(std::move(parts));

  settings_ = options_.SettingsFile.empty() ? std::make_unique<TSettingsStore>()
                                            : std::make_unique<TSettingsStore>(options_.SettingsFile);
  screen_->SettingsStore = settings_.get();
  // Leaving the program from the menus ("start 5", "game 1" in a network
  // game): the window's close, which ends the program in order.
  screen_->Commands().QuitHook = [this] { window_->Quit(kExitQuit); };
}

TGameApp::~TGameApp() {
  window_->StopTimers();
  window_->SetScreen(nullptr);
  game_.Table = NullTablePort();
  game_.Reactions = NullReactionPort();
  game_.Sound = NullSoundPort();
  screen_->SetReactions(nullptr);
  reactions_.reset();
  faces_.reset();
  music_.reset();
  screen_.reset();
  media_.Res.CloseResFile();
  media_.DoneMedia();
  if (fontId_ >= 0) QFontDatabase::removeApplicationFont(fontId_);
}

// ---- Start-up --------------------------------------------------------------------

void TGameApp::FormCreate() {
  const std::filesystem::path data = media_.Res.ProgramFolder();
  // The window's part: the program's cursors, the caption, the cursor, the
  // handler of a switch away.
  window_->FormCreate();

  // The settings, each value checked, with the defaults of a first run:
  // volumes 5, every option clear, a pool of 10.
  const TStoredSettings stored = settings_->Read();
  game_.Pool.PoolSize = stored.PoolSize;
  screen_->SetVolumes(stored.MusicVolume, stored.SoundVolume);
  screen_->ApplyVolume("midi");
  screen_->ApplyVolume("wave");

  // The screens' font.
  if (fontId_ < 0 && !InstallScreenFonts(data, &fontId_))
    media::Log("Font Tmk.ttf could not be loaded: the screens use a default face");

  // The rule options, the video switch and the sound, which is always on.
  std::copy(std::begin(stored.Options), std::end(stored.Options), std::begin(game_.Options.Options));
  if (stored.NetGame) game_.Flags.NetGame = 1;
  ForceOptionSwitches(game_.Options.Options, game_.Flags.NetGame != 0);
  media_.NoSound = true;  // until the start-up sets the sounds up
  reactions_->SetVideoFreq(stored.VideoFreq);

  // The game's data: the three archives in the data folder.
  if (!media_.Res.ArchivesPresent())
    throw StartupError("Не найдены данные игры (engine.res, graphics.res, sounds.res) в папке " + data.string(),
                       kExitNoData);
  game_.GameLog.clear();
  media_.MediaWindow = window_.get();

  window_->RestartIntro();
  OpenPictureArchive();
}

void TGameApp::StartSinglePlay() {
  try {
    FormCreate();
  } catch (const StartupError& e) {
    FailStartup(e);
    return;
  }
  window_->LockSystem(true);
  if (options_.ShowWindow) window_->show();
  window_->FormShow();
}

void TGameApp::Start() {
  window_->LockSystem(true);
  window_->InstallSwitchHandlers();
  if (options_.ShowWindow) window_->SetVideoMode();
  // No intro: the intro's timer would only find the game started.
  window_->SkipIntro();
  InitGame();
}

void TGameApp::InitGame() {
  // Every call. The in-game menu's saved stack is never taken from under
  // an open menu.
  if (!game_.Flags.InGameMenu) game_.SavedSceneStack.clear();
  game_.Random->Reseed();
  screen_->LeaveTextEntryAndSetup();
  if (game_.Flags.GameReady) return;

  // The members and the records of the player's folder.
  LoadPlayerFiles(game_.Pool, game_.UserDataDir);

  media_.NoSound = game_.Options.Options[GameOptions::kSound] == 0;
  LoadEngineData();
  game_.SceneStack.clear();
  screen_->Scenes().CursorName = "curArrow";
  screen_->ClearFormLines();

  try {
    media_.InitMedia(window_.get());
    media_.CreateScreen(kScreenWidth, kScreenHeight);
  } catch (const std::exception& e) {
    throw StartupError(e.what(), kExitNoDisplay);
  }
  if (!media_.SoundDeviceReady()) std::cerr << "Зольван: нет звукового устройства, игра идёт без звука." << std::endl;

  // The sixteen sounds from their own archive, then the pictures' archive
  // again. A broken sound archive leaves the game silent.
  try {
    media_.Res.OpenResFile("sounds.res");
    for (std::string_view name : kGameSounds) media_.LoadSound(name);
  } catch (const std::exception& e) {
    media::Log(std::string("Sounds: ") + e.what());
    media_.NoSound = true;
  }
  screen_->SaveSoundVolume();
  OpenPictureArchive();

  game_.Flags.GameReady = 1;
  const QPoint mouse = window_->ToScreen(window_->mapFromGlobal(QCursor::pos()));
  screen_->SetMousePosition({mouse.x(), mouse.y()});

  // A network game goes on from the network start-up (ui/net_startup.h).
  if (game_.Flags.NetGame) return;
  game_.SceneStack = {kStartScene, kStartMenuScene};
  screen_->Scenes().LoadScenePictures();
  screen_->MakeBack();
  screen_->RevealScreen();
  screen_->RedrawScreen();
  // From the event loop, so that the start-up itself never waits on a form.
  // (A network game hears of it at its first settlement.)
  if (!game_.Pool.RecordsNotice.empty())
    QTimer::singleShot(0, window_.get(), [this] { guard_.Run("Records notice", [this] { TellRecordsNotice(); }); });
}

void TGameApp::LoadEngineData() {
  if (engineLoaded_) return;
  try {
    screen_->LoadEngineData();
  } catch (const std::exception& e) {
    throw StartupError(std::string("Данные игры повреждены (engine.res): ") + e.what(), kExitDamagedData);
  }
  engineLoaded_ = true;
  OpenPictureArchive();
}

void TGameApp::OpenPictureArchive() {
  try {
    media_.Res.OpenResFile("graphics.res");
  } catch (const std::exception& e) {
    throw StartupError(std::string("Данные игры повреждены (graphics.res): ") + e.what(), kExitDamagedData);
  }
}

void TGameApp::TellRecordsNotice() {
  if (!closed_) ::zolvane::TellRecordsNotice(game_);
}

void TGameApp::DoneGame() {
  screen_->Scenes().FreeEngineData();
  engineLoaded_ = false;
  screen_->ClearFormLines();
  media_.DoneMedia();
}

// ---- The end -----------------------------------------------------------------------

void TGameApp::HoldUntilExit(std::string what, std::function<void()> release) {
  held_.push_back({std::move(what), std::move(release)});
}

void TGameApp::Released(std::string what) { releaseLog_.push_back(std::move(what)); }

void TGameApp::FailStartup(const StartupError& e) {
  // The message is not left under a full-screen window.
  window_->StopTimers();
  window_->RestoreDesktop();
  ReportStartupFailure(e.what());
  window_->Quit(e.Status());
}

void TGameApp::QuitBySignal(int signo) {
  media::Log("Signal " + std::to_string(signo) + ": the game ends");
  window_->Quit(SignalExitStatus(signo));
}

void TGameApp::FormClose(int status) {
  if (closed_) return;
  closed_ = true;
  exitStatus_ = status;
  TForm1& w = *window_;
  // From here on no event is handled: the program only ends.
  w.BeginClosing();
  w.StopTimers();
  if (LeaveNetworkGame) {
    LeaveNetworkGame();
    Released("network game left");
  }
  if (fontId_ >= 0) {
    QFontDatabase::removeApplicationFont(fontId_);
    fontId_ = -1;
    Released("font");
  }
  // The desktop's own look and its screen saver back.
  w.RestoreDesktop();
  w.LockSystem(false);
  Released("desktop");
  // What the game's start-up took, then the clips' and the intro's music's
  // hold on the sound device: the last taken first.
  game_.Flags.GameRunning = 0;
  game_.Flags.GameReady = 0;
  // A repaint that failed may have left the media broken: they are left to
  // the end of the process then.
  if (!w.PaintFailed()) {
    DoneGame();
    Released("engine data and media");
  }
  faces_->Clips().Close();
  Released("clips");
  music_->Close();
  Released("music");
  media_.Res.CloseResFile();
  Released("archive");
  game_.GameLog.clear();
  // The volumes as the player left them.
  settings_->WriteInt("musicvolume", screen_->ScreenState().MusicVolume);
  settings_->WriteInt("soundvolume", screen_->ScreenState().SoundVolume);
  Released("settings");
  while (!held_.empty()) {
    THeld h = std::move(held_.back());
    held_.pop_back();
    if (h.Release) h.Release();
    Released(h.What);
  }
  media::Log("Closed with status " + std::to_string(status));
  if (ExitProcess) ExitProcess(status);
}

}  // namespace zolvane
