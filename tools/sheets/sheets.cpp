#include "tools/sheets/sheets.h"

#include <algorithm>
#include <system_error>

#include "media/canvas.h"
#include "media/media.h"
#include "scene/scene_runtime.h"

namespace zolvane::sheets {

namespace {

using media::TSurface;

constexpr const char* kTable = "mainscene";
constexpr const char* kStartScreen = "startscene";
constexpr const char* kLevel = "bmp\\buttons\\level";
constexpr int kSampleSoundVolume = 14;
constexpr int kSampleMusicVolume = 8;

// The menus open over the start screen; every other scene that is not a
// screen of its own (table, start screen, chooser) opens over the table:
// the bidding panels, the offer, the pool sheet, and the message forms,
// which the sheets show as they come up during play.
bool IsMenu(std::string_view scene) {
  static const char* const kMenus[] = {"startmenuscene", "gamemenuscene", "setupscene", "recordscene",
                                       "enterscene"};
  return std::any_of(std::begin(kMenus), std::end(kMenus), [&](const char* m) { return scene == m; });
}
bool IsBaseScreen(std::string_view scene) {
  return scene == kTable || scene == kStartScreen || scene == "choosescene";
}

// What a message form holds when it comes up: the sheets show a notice
// with OK, a question with yes and no, and the about box.
struct FormSample {
  const char* scene;
  std::vector<const char*> buttons;
  const char* picture;  // drawn keyed at (left + 39, top + 53), or none
};
const FormSample* FindFormSample(std::string_view scene) {
  static const FormSample kForms[] = {
      {"smallform", {"modalbut2"}, nullptr},
      {"middleform", {"modalbut0", "modalbut1"}, nullptr},
      {"bigform", {"modalbut2"}, "bmp\\bg\\about"},
  };
  for (const auto& f : kForms)
    if (scene == f.scene) return &f;
  return nullptr;
}

// The message-form button row: n buttons 110 wide, spread evenly across
// the form, 76 above its bottom edge.
constexpr int kModalWidth = 110;
TPoint ModalButtonPlace(const TRect& form, int k, int n) {
  const int gap = (form.Right - form.Left - kModalWidth * n) / (n + 1);
  return {form.Left + k * gap + (k - 1) * kModalWidth, form.Bottom - 76};
}

// A scene host that only loads pictures: the sheets run no commands,
// play no sound and draw buttons themselves.
class PictureHost : public ISceneHost {
 public:
  explicit PictureHost(media::TMediaContext& m) : media_(m) {}
  media::TMediaContext& Media() { return media_; }
  void DoCommand(const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void DrawButton(TGEButton&) override {}
  void StopCursorTimer() override {}
  void SyncPictures(const std::vector<std::string>& wanted) override {
    Media().SyncPictures(wanted);
    for (const auto& name : wanted)
      if (!Media().FindPicture(name) && std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
  }
  bool IsPictureRegistered(const std::string& name) override { return Media().FindPicture(name) != nullptr; }
  TSceneSettings Settings() override {
    TSceneSettings s;
    s.SeatCharacter[0] = 0;
    s.SeatCharacter[1] = 1;
    s.ChooserPage = 1;
    return s;
  }

  std::vector<std::string> missing;

 private:
  media::TMediaContext& media_;
};

void OpenArchive(media::TMediaContext& m, const char* file) {
  try {
    m.Res.OpenResFile(file);
  } catch (const std::exception& ex) {
    throw SheetError(std::string(file) + ": " + ex.what());
  }
}

}  // namespace

struct SheetRenderer::Impl {
  media::TMediaContext media;
  media::TMediaContext& Media() { return media; }
  PictureHost host{media};
  TSceneRuntime runtime{host};

  TEngineData& Data() { return runtime.Data(); }
  const TEngineData& Data() const { return runtime.Data(); }
  TSurface& Work() { return *Media().WorkSurface; }

  // Loads the pictures a stack needs the way a scene change does: the
  // fixed set, the backgrounds and the button images of the stack.
  void Show(std::vector<std::string> stack) {
    runtime.SceneStack = std::move(stack);
    runtime.LoadScenePictures();
  }

  void Blit(const TGEBitmap& bitmap, bool keyed) {
    Media().BltPicture(Work(), bitmap.X, bitmap.Y, bitmap.FileName, keyed);
  }
  // Frame 0 of the button's strip at the place of its picture, keyed.
  void DrawButtonAt(const TGEButton& button, int x, int y) {
    const TGEBitmap* image = Data().FindBitmap(button.Image);
    if (!image) return;
    const int frameWidth = image->Width / std::max(1, button.NState);
    if (frameWidth <= 0 || image->Height <= 0) return;
    Media().BltPictureRect(Work(), x, y, media::TRect{0, 0, frameWidth, image->Height}, image->FileName, true);
  }
  // A scene as one layer of the composed screen: its background at its
  // place, then its buttons in the order of the engine data.
  void DrawLayer(const std::string& sceneName) {
    if (const TGEBitmap* bg = Data().FindSceneBitmap(sceneName)) Blit(*bg, bg->Transparent);
    for (const auto& e : Data().List(EKind::Buttons).Entries()) {
      const auto& button = static_cast<const TGEButton&>(*e);
      if (button.Scene != sceneName) continue;
      if (const TGEBitmap* image = Data().FindBitmap(button.Image)) DrawButtonAt(button, image->X, image->Y);
    }
  }
  // Puts the form's buttons on it the way a form comes up: each one
  // moved onto the form scene at its place in the button row, so the
  // scene change registers its picture. Returns what to undo.
  struct Parked {
    TGEButton* button;
    TGEBitmap* image;
    std::string scene;
    int32_t x, y;
  };
  std::vector<Parked> PlaceFormButtons(const FormSample& form) {
    std::vector<Parked> parked;
    const auto rect = Data().GetSceneRect(form.scene);
    if (!rect) return parked;
    const int n = static_cast<int>(form.buttons.size());
    for (int k = 1; k <= n; ++k) {
      TGEButton* button = Data().FindButton(form.buttons[k - 1]);
      TGEBitmap* image = button ? Data().FindBitmap(button->Image) : nullptr;
      if (!image) continue;
      parked.push_back({button, image, button->Scene, image->X, image->Y});
      const TPoint at = ModalButtonPlace(*rect, k, n);
      button->Scene = form.scene;
      image->X = at.X;
      image->Y = at.Y;
    }
    return parked;
  }
  // What the screens draw on a layer besides its background and buttons,
  // with sample values: the opponents' faces on the table, the first page
  // of the chooser, the volume steps of the settings, the about box's
  // picture. Texts are the screens' own and are left out.
  void DrawScreenContents(const std::string& layer, const FormSample* form) {
    const TSceneSettings settings = host.Settings();
    const std::string a = std::to_string(settings.SeatCharacter[0]);
    const std::string b = std::to_string(settings.SeatCharacter[1]);
    if (layer == kTable) {
      Media().BltPicture(Work(), 56, 54, "bmp\\pic\\face" + a, false);
      Media().BltPicture(Work(), 574, 54, "bmp\\pic\\face" + b, false);
    } else if (layer == "choosescene") {
      Media().BltPicture(Work(), 35, 37, "bmp\\pic\\player" + a, false);
      Media().BltPicture(Work(), 120, 227, "bmp\\pic\\infoface0" + a, true);
    } else if (layer == "setupscene") {
      for (int k = 0; k <= kSampleSoundVolume; ++k) Media().BltPicture(Work(), 342 + 10 * k, 247, kLevel, false);
      for (int k = 0; k <= kSampleMusicVolume; ++k) Media().BltPicture(Work(), 342 + 10 * k, 310, kLevel, false);
    } else if (form && layer == form->scene) {
      DrawFormPicture(*form);
    }
  }
  // The about box's picture sits inside the big form.
  void DrawFormPicture(const FormSample& form) {
    const auto rect = Data().GetSceneRect(form.scene);
    if (rect && form.picture) Media().BltPicture(Work(), rect->Left + 39, rect->Top + 53, form.picture, true);
  }

  static void Unpark(const std::vector<Parked>& parked) {
    for (const auto& p : parked) {
      p.button->Scene = p.scene;
      p.image->X = p.x;
      p.image->Y = p.y;
    }
  }
};

SheetRenderer::SheetRenderer(const std::filesystem::path& dataDir) : impl_(std::make_unique<Impl>()) {
  impl_->Media().Res.SetProgramFolder(dataDir);
  try {
    impl_->Media().InitMedia(nullptr);
    impl_->Media().CreateScreen(kSheetWidth, kSheetHeight);
    OpenArchive(impl_->media, "engine.res");
    impl_->runtime.LoadEngineData(true, [this](std::string_view stream) { return impl_->Media().Res.LoadStreamRes(stream); });
    impl_->Media().Res.CloseResFile();
    if (impl_->Data().List(EKind::Scenes).Empty()) throw SheetError("engine.res holds no scenes");
    OpenArchive(impl_->media, "graphics.res");
  } catch (const std::exception& ex) {
    // A half-made renderer leaves no archive open and no surfaces behind.
    impl_->Media().Res.CloseResFile();
    impl_->Media().DoneMedia();
    if (dynamic_cast<const SheetError*>(&ex)) throw;
    throw SheetError(std::string("engine data: ") + ex.what());
  }
}

SheetRenderer::~SheetRenderer() {
  impl_->Media().Res.CloseResFile();
  impl_->Media().DoneMedia();
}

const TEngineData& SheetRenderer::Data() const { return impl_->Data(); }

const media::TVDBitmap* SheetRenderer::FindPicture(std::string_view name) const {
  return impl_->media.FindPicture(name);
}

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
  const std::vector<std::string> stack = StackFor(scene);
  const FormSample* form = FindFormSample(scene);
  const auto parked = form ? impl_->PlaceFormButtons(*form) : std::vector<Impl::Parked>{};
  impl_->Show(stack);
  impl_->Work().Fill(0);
  for (const auto& layer : stack) {
    impl_->DrawLayer(layer);
    impl_->DrawScreenContents(layer, form);
  }
  Impl::Unpark(parked);
  for (const auto& m : impl_->host.missing)
    if (std::find(missing_.begin(), missing_.end(), m) == missing_.end()) missing_.push_back(m);
  return media::SurfaceToImage(impl_->Work());
}

QImage SheetRenderer::RenderPictureBoard() {
  // On the table: the card buttons register both sets and the back, the
  // fixed set brings the signs, digits and the clock.
  impl_->Show({kTable});
  TSurface& work = impl_->Work();
  work.Fill(0);
  if (const TGEBitmap* bg = impl_->Data().FindSceneBitmap(kTable)) impl_->Blit(*bg, false);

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
        if (std::find(missing_.begin(), missing_.end(), n) == missing_.end()) missing_.push_back(n);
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
  for (const char* s : {"gnpass", "gpass", "gnvist", "gvist", "gnmizer", "gmizer", "gnpolvist"})
    words.push_back(b(s));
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
  for (const auto& m : impl_->host.missing)
    if (std::find(missing_.begin(), missing_.end(), m) == missing_.end()) missing_.push_back(m);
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
