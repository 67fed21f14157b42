#include "tools/sheets/sheets.h"

#include <algorithm>
#include <system_error>

#include "game/deal_commands.h"
#include "game/steps.h"
#include "media/canvas.h"
#include "media/media.h"
#include "scene/scene_runtime.h"
#include "ui/game_app.h"
#include "ui/screen.h"

namespace zolvane::sheets {

namespace {

using media::TSurface;

constexpr const char* kTable = "mainscene";
constexpr const char* kStartScreen = "startscene";
constexpr int kSampleSoundVolume = 14;
constexpr int kSampleMusicVolume = 8;

// The menus open over the start screen; every other scene that is not a
// screen of its own (table, start screen, chooser) opens over the table:
// the bidding panels, the offer, the pool sheet, and the message forms,
// which the sheets show as they come up during play.
bool IsMenu(std::string_view scene) {
  static const char* const kMenus[] = {"startmenuscene", "gamemenuscene", "setupscene", "recordscene", "enterscene"};
  return std::any_of(std::begin(kMenus), std::end(kMenus), [&](const char* m) { return scene == m; });
}
bool IsBaseScreen(std::string_view scene) { return scene == kTable || scene == kStartScreen || scene == "choosescene"; }

// What a message form holds on its sheet: a notice with OK, a question
// with yes and no, and the about box.
struct FormSample {
  const char* scene;
  int32_t size;
  uint32_t buttons;
  const char* title;
  const char* text;
  bool about;
};
const FormSample* FindFormSample(std::string_view scene) {
  static const FormSample kForms[] = {
      {"smallform", kFormSmall, kFormOk, "ПРЕДУПРЕЖДЕНИЕ", "Выйти в меню \r\n разрешено только на\r\nсвоем ходе",
       false},
      {"middleform", kFormMiddle, kFormYes | kFormNo, "ВЫХОД ИЗ ИГРЫ", "Вы уверены ?", false},
      {"bigform", kFormBig, kFormOk, "О Создателях", "", true},
  };
  for (const auto& f : kForms)
    if (scene == f.scene) return &f;
  return nullptr;
}

// The game's own screen, noting the pictures a sheet wanted that the
// archive did not have.
class SheetScreen : public TScreen {
 public:
  using TScreen::TScreen;
  void SyncPictures(const std::vector<std::string>& wanted) override {
    TScreen::SyncPictures(wanted);
    for (const auto& name : wanted)
      if (!name.empty() && !Media().FindPicture(name) &&
          std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
  }
  using TScreen::SyncPictures;
  std::vector<std::string> missing;
};

}  // namespace

struct SheetRenderer::Impl {
  GameContext game;
  media::TMediaContext media;
  TLcgRandom random{[] { return 20261218u; }};
  std::unique_ptr<SheetScreen> screen;

  media::TMediaContext& Media() { return media; }
  TEngineData& Data() { return screen->Engine(); }
  const TEngineData& Data() const { return screen->Engine(); }
  TSurface& Work() { return *media.WorkSurface; }

  // The table as it looks early in a deal: the cards dealt, the left
  // opponent has passed, the right one bid six spades, the clock at the
  // player's seat; the opponents are characters 0 and 1.
  void SampleTable() {
    game.Random = &random;
    GiveCards(game);
    game.Seats.SeatCharacter[0] = 0;
    game.Seats.SeatCharacter[1] = 1;
    game.Deal.Bids[0] = {kBidPass, 0};
    game.Deal.Bids[1] = {kBidSix, kSpades};
    game.Seats.BidSignShown[0] = game.Seats.BidSignShown[1] = 1;
    game.Deal.Mover = 'C';
    game.Deal.Answer = kBidSix + 1;
    game.Deal.AnswerSuit = kSpades;
    game.Play.TurnClockSeat = 'C';
    screen->SetVolumes(kSampleMusicVolume, kSampleSoundVolume);
    screen->StateForTests().ChooserPage = 1;
  }
};

SheetRenderer::SheetRenderer(const std::filesystem::path& dataDir) : impl_(std::make_unique<Impl>()) {
  impl_->media.Res.SetProgramFolder(dataDir);
  impl_->screen = std::make_unique<SheetScreen>(impl_->game, impl_->media);
  try {
    impl_->media.InitMedia(nullptr);
    impl_->media.CreateScreen(kSheetWidth, kSheetHeight);
    InstallScreenFonts(dataDir);
    impl_->screen->LoadEngineData();
    if (impl_->Data().List(EKind::Scenes).Empty()) throw SheetError("engine.res holds no scenes");
    impl_->media.Res.OpenResFile("graphics.res");
  } catch (const std::exception& ex) {
    // A half-made renderer leaves no archive open and no surfaces behind.
    impl_->media.Res.CloseResFile();
    impl_->media.DoneMedia();
    if (dynamic_cast<const SheetError*>(&ex)) throw;
    throw SheetError(std::string("engine data: ") + ex.what());
  }
  impl_->SampleTable();
}

SheetRenderer::~SheetRenderer() {
  impl_->screen.reset();
  impl_->media.Res.CloseResFile();
  impl_->media.DoneMedia();
}

const TEngineData& SheetRenderer::Data() const { return impl_->Data(); }

const media::TVDBitmap* SheetRenderer::FindPicture(std::string_view name) const {
  return impl_->media.FindPicture(name);
}

const std::vector<std::string>& SheetRenderer::MissingPictures() const { return impl_->screen->missing; }

std::vector<std::string> SheetRenderer::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& e : impl_->Data().List(EKind::Scenes).Entries()) names.push_back(e->Name);
  return names;
}

std::vector<std::string> SheetRenderer::StackFor(const std::string& scene) const {
  if (IsBaseScreen(scene)) return {scene};
  return {IsMenu(scene) ? kStartScreen : kTable, scene};
}

QImage SheetRenderer::RenderScene(const std::string& scene) {
  if (!impl_->Data().FindScene(scene)) throw SheetError("no scene " + scene);
  TScreen& screen = *impl_->screen;
  GameContext& game = impl_->game;
  if (const FormSample* form = FindFormSample(scene)) {
    // A form comes up over the table, laid out by the form routine itself.
    game.SceneStack = {kTable};
    screen.StateForTests().AboutShown = form->about;
    std::string overlay;
    screen.BeginMessageForm(form->size, form->buttons, form->text, form->title, overlay);
    screen.MakeBack();
    const QImage sheet = media::SurfaceToImage(impl_->Work());
    screen.EndMessageForm(overlay);
    screen.StateForTests().AboutShown = false;
    return sheet;
  }
  game.SceneStack = StackFor(scene);
  screen.Scenes().LoadScenePictures();
  if (scene == "torg1scene") screen.SetButtonPicture("torg1game", BidPictureName(SelectedBidIndex(game.Deal)));
  if (scene == "endtorgscene") screen.SetButtonPicture("endtorggame", BidPictureName(SelectedBidIndex(game.Deal)));
  screen.StateForTests().TextEntryOn = scene == "enterscene";
  screen.StateForTests().LoginField = scene == "enterscene" ? 1 : 0;
  screen.StateForTests().LoginName = scene == "enterscene" ? "Ivan" : "";
  screen.MakeBack();
  return media::SurfaceToImage(impl_->Work());
}

QImage SheetRenderer::RenderPictureBoard() {
  // On the table: the card buttons register both sets and the back, the
  // fixed set brings the signs, digits and the clock.
  impl_->game.SceneStack = {kTable};
  impl_->screen->Scenes().LoadScenePictures();
  TSurface& work = impl_->Work();
  work.Fill(0);
  if (const TGEBitmap* bg = impl_->Data().FindSceneBitmap(kTable))
    impl_->media.BltPicture(work, bg->X, bg->Y, bg->FileName, false);

  auto cardPicture = [&](const std::string& buttonName) -> std::string {
    const TGEBitmap* image = impl_->Data().FindButtonBitmap(buttonName);
    return image ? image->FileName : std::string();
  };
  // Four suit rows, the plain set on the left, the video set beside it,
  // each card overlapping the next like a hand fanned out.
  static const char kRanks[] = "7890JQKA";
  static const char kSuits[] = "SCDH";
  constexpr int kCardStep = 37, kRowStep = 120, kTop = 2;
  for (int set = 0; set < 2; ++set)
    for (int s = 0; s < 4; ++s)
      for (int r = 0; r < 8; ++r) {
        std::string button = std::string(set ? "_" : "") + kRanks[r] + kSuits[s];
        impl_->Media().BltPicture(work, 4 + set * 350 + r * kCardStep, kTop + s * kRowStep, cardPicture(button), true);
      }
  impl_->Media().BltPicture(work, 704, kTop, cardPicture("99"), true);

  // Signs in rows below: the big ones, then the words, the trick digits
  // and the clock, then the small ones.
  auto row = [&](int x, int y, const std::vector<std::string>& names, int gap) {
    for (const auto& n : names) {
      const media::TVDBitmap* pic = impl_->Media().FindPicture(n);
      if (!pic) {
        if (std::find(impl_->screen->missing.begin(), impl_->screen->missing.end(), n) == impl_->screen->missing.end())
          impl_->screen->missing.push_back(n);
        continue;
      }
      impl_->Media().BltPicture(work, x, y, n, true);
      x += pic->Width + gap;
    }
    return x;
  };
  auto b = [](const std::string& n) { return "bmp\\buttons\\" + n; };
  std::vector<std::string> big, words, digits, small;
  for (const char* suffix : {"", "r"})
    for (int n = 6; n <= 10; ++n) big.push_back(b("gn" + std::to_string(n) + suffix));
  for (const char* s : {"gs", "gc", "gd", "gh", "g!"}) big.push_back(b(s));
  for (const char* s : {"gnpass", "gpass", "gnvist", "gvist", "gnmizer", "gmizer", "gnpolvist"}) words.push_back(b(s));
  for (int n = 1; n <= 10; ++n) digits.push_back(b(std::to_string(n)));
  for (const char* suffix : {"1", "1r"})
    for (int n = 6; n <= 10; ++n) small.push_back(b("gn" + std::to_string(n) + suffix));
  for (const char* s : {"gs1", "gc1", "gd1", "gh1", "g!1", "gnpass1", "gpass1", "gnvist1", "gvist1", "gnmizer1",
                        "gmizer1", "gnpolvist1"})
    small.push_back(b(s));

  constexpr int kSignTop = kTop + 4 * kRowStep + 2;
  row(4, kSignTop, big, 4);
  int x = row(4, kSignTop + 44, words, 4);
  row(x + 12, kSignTop + 54, digits, 4);
  row(700, kSignTop + 6, {b("clock")}, 0);
  row(760, kSignTop + 24, {b("level"), b("level"), b("level")}, 2);
  row(4, kSignTop + 92, small, 4);
  return media::SurfaceToImage(work);
}

std::vector<std::filesystem::path> WriteSheets(SheetRenderer& renderer, const std::filesystem::path& outDir,
                                               const std::vector<std::string>& only) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) throw SheetError("cannot create " + outDir.string() + ": " + ec.message());
  auto wanted = [&](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  const auto scenes = renderer.SceneNames();
  for (const auto& name : only)
    if (name != kPictureBoard && std::find(scenes.begin(), scenes.end(), name) == scenes.end())
      throw SheetError("no scene " + name);
  std::vector<std::filesystem::path> written;
  auto save = [&](const QImage& image, const std::string& name) {
    const std::filesystem::path file = outDir / (name + ".png");
    // 24-bit colour holds the 16-bit screen exactly; the highest
    // compression keeps the committed sheets small.
    if (!image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(file.string()), "PNG", 0))
      throw SheetError("cannot write " + file.string());
    written.push_back(file);
  };
  for (const auto& scene : scenes)
    if (wanted(scene)) save(renderer.RenderScene(scene), scene);
  if (wanted(kPictureBoard)) save(renderer.RenderPictureBoard(), kPictureBoard);
  return written;
}

}  // namespace zolvane::sheets
