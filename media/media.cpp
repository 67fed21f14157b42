// The display half of the media layer: surfaces, the picture registry,
// picture loading and the clipped blits.
#include "media/media.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <algorithm>
#include <limits>
#include <set>

#include "base/cp1251.h"
#include "media/canvas.h"
#include "media/media_log.h"

namespace zolvane::media {

namespace {

// The registry's keys and the wanted set in SyncPictures both go through this, so the two always
// agree on which names are the same.
std::string Fold(std::string_view name) { return LowerCp1251(name); }

// The name of the error a surface of that size gets from the device.
const char* SurfaceErrorText(int w, int h) {
  // A side below 1 is a bad parameter; any other size the surface refuses is reported as too large
  // for memory.
  if (w < 1 || h < 1) return "DDERR_INVALIDPARAMS";
  return "DDERR_OUTOFMEMORY";
}

}  // namespace

template <typename T>
int TNamedList<T>::IndexOf(std::string_view name) const {
  const std::string key = Fold(name);
  // A linear search over keys folded when they were added, so only the name asked for is folded
  // here.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].folded == key) return static_cast<int>(i);
  return -1;
}

template <typename T>
void TNamedList<T>::Add(std::string_view name, std::unique_ptr<T> object) {
  // The first registration wins. The refused object is destroyed on return, so a caller that keeps
  // a raw pointer to it must check IndexOf beforehand, as LoadPicture does.
  if (IndexOf(name) >= 0) return;
  items_.push_back(Item{std::string(name), Fold(name), std::move(object)});
}

template <typename T>
void TNamedList<T>::Remove(std::string_view name) {
  int i = IndexOf(name);
  // Later entries move down by one, so an index does not outlive a removal.
  if (i >= 0) items_.erase(items_.begin() + i);
}

template <typename T>
std::vector<std::string> TNamedList<T>::Names() const {
  std::vector<std::string> out;
  for (const Item& it : items_) out.push_back(it.name);
  return out;
}

// The member bodies above are visible only in this source file, so each element type needs its own
// instantiation here or its users fail to link.
template class TNamedList<TVDBitmap>;
template class TNamedList<TVDWave>;

void TVDBitmap::LoadFromBitmap(const TBitmap565& bitmap) {
  // The old surface goes first: after a throw the picture has none, rather than the previous
  // image.
  Surface.reset();
  try {
    Surface = TSurface::Create(bitmap.Width, bitmap.Height);
  } catch (const std::invalid_argument&) {
    // The parts are joined without a space: an empty bitmap gives "0x0DDERR_INVALIDPARAMS".
    throw TMediaError(std::to_string(bitmap.Width) + "x" + std::to_string(bitmap.Height) +
                      SurfaceErrorText(bitmap.Width, bitmap.Height));
  }
  Surface->Draw(bitmap);
}

void TVDBitmap::SetColorKey(int32_t rgb) {
  ColorKey = rgb;
  if (!Surface) return;
  // The pixel is already a raw 16-bit value and is used as it stands; a given colour has to be
  // converted to that form first.
  Surface->SetSrcColorKey(rgb == -1 ? Surface->At(0, 0) : Rgb565FromColor(static_cast<uint32_t>(rgb)));
}

void TMediaContext::InitMedia(QWidget* window) {
  MediaWindow = window;
  PictureList.Clear();
  SoundList.Clear();
  // Surfaces are our own memory; what the screen needs is the GUI
  // application (fonts, images, the window).
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    directDraw_ = false;
    throw TMediaError(kTextNoDirectDraw);
  }
  // Set before the sound starts, so the display is usable whatever InitSound finds.
  directDraw_ = true;
  InitSound();
}

void TMediaContext::CreateScreen(int width, int height) {
  if (!directDraw_) return;
  // Two separate tries, because a failed primary surface and a failed off-screen one have
  // different texts.
  try {
    PrimarySurface = TSurface::Create(width, height);
  } catch (const std::invalid_argument&) {
    throw TMediaError(kTextNoPrimary);
  }
  try {
    BackSurface = TSurface::Create(width, height);
    WorkSurface = TSurface::Create(width, height);
  } catch (const std::invalid_argument&) {
    throw TMediaError(kTextNoSurface);
  }
  // The work surface is known to the registry too; the registry holds only
  // a reference, so a sync that drops "bb2" leaves the surface alive.
  auto bb2 = std::make_unique<TVDBitmap>();
  // The size has to be set by hand: BltPicture takes its source rectangle from these fields, not
  // from the surface.
  bb2->Width = width;
  bb2->Height = height;
  bb2->Surface = WorkSurface;
  PictureList.Add("bb2", std::move(bb2));
}

TVDBitmap* TMediaContext::FindPicture(std::string_view name) const { return PictureList.Find(name); }

void TMediaContext::GetPictureSurface(std::string_view name, TSurfaceRef& surface) const {
  // A registered picture without a surface does set the reference to null; only an unknown name
  // leaves it alone.
  if (const TVDBitmap* picture = PictureList.Find(name)) surface = picture->Surface;
}

void TMediaContext::LoadPicture(std::string_view name) {
  if (!directDraw_) throw TMediaError(kTextNotInitialized);
  if (PictureList.IndexOf(name) >= 0) return;
  TBitmap565 bitmap;
  // A name missing from the open archive leaves bitmap empty without an error here; the surface
  // creation below then refuses the 0 x 0 size, so the caller still gets a TMediaError.
  LoadBitmapRes(bitmap, name);
  auto pic = std::make_unique<TVDBitmap>();
  pic->LoadFromBitmap(bitmap);
  pic->Width = bitmap.Width;
  pic->Height = bitmap.Height;
  // Taken before the move, and valid afterwards because the check above ensures that Add accepts
  // the name. Registering comes after loading, so a picture that fails to load is never in the
  // list.
  TVDBitmap* p = pic.get();
  PictureList.Add(name, std::move(pic));
  p->SetColorKey(-1);
}

void TMediaContext::SyncPictures(const std::vector<std::string>& wanted) {
  Log(ToCp1251("---------- Загрузка картинок ----------"));
  // A name wanted twice (in any letter case) is loaded and logged once.
  std::set<std::string> wantedKeys;
  std::vector<std::string> toLoad;
  for (const std::string& n : wanted) {
    // For "bmp\A" and then "bmp\a" only the first insert succeeds, so the picture is queued once,
    // under the spelling that came first.
    const bool first = wantedKeys.insert(Fold(n)).second;
    if (first && !n.empty() && PictureList.IndexOf(n) < 0) toLoad.push_back(n);
  }
  // Names are gathered before anything is removed, since each removal shifts the indexes this loop
  // walks over.
  std::vector<std::string> toFree;
  for (size_t i = 0; i < PictureList.Count(); ++i)
    if (!wantedKeys.contains(Fold(PictureList.Name(i)))) toFree.push_back(PictureList.Name(i));
  // Freeing comes before loading, so the old and the new pictures are not all held at once.
  for (const std::string& n : toFree) FreePicture(n);
  static const std::string kLoading = ToCp1251("Загрузка ");
  static const std::string kOk = ToCp1251("ОК");
  for (const std::string& n : toLoad) {
    Log(kLoading + n);
    try {
      // One bad picture does not stop the rest. As it stays unregistered, the next sync that wants
      // it tries again.
      LoadPicture(n);
      Log(kOk);
    } catch (const std::exception&) {
      Log("FAILED");
    }
  }
  Log(ToCp1251("-------------- Загрузка картинок окончена -----"));
}

void TMediaContext::FreePicture(std::string_view name) { PictureList.Remove(name); }

void TMediaContext::FreeAllPictures() { PictureList.Clear(); }

void TMediaContext::BltPictureRect(TSurface& dest, int x, int y, TRect srcRect, std::string_view name,
                                   bool transparent) const {
  TVDBitmap* pic = PictureList.Find(name);
  if (!pic || !pic->Surface) return;
  // In 64 bits: a far-off position must not wrap round into the screen.
  long long l = srcRect.Left, t = srcRect.Top, r = srcRect.Right, b = srcRect.Bottom;
  long long px = x, py = y;
  // The part above the edge is cut from the source: at y = -10 a picture 50 high starts at its row
  // 10 and shows 40 rows at the top.
  if (py < 0) {
    t -= py;
    py = 0;
  }
  if (px < 0) {
    l -= px;
    px = 0;
  }
  // With a destination 800 wide, x = 780 and a width of 50, r becomes l + 20. Beyond the edge r
  // falls below l, which leaves an empty rectangle.
  if (px + (r - l) > dest.Width()) r = l + dest.Width() - px;
  if (py + (b - t) > dest.Height()) b = t + dest.Height() - py;
  // The values go back to int below, so one that does not fit is dropped here instead of being cut
  // to a wrong position.
  constexpr long long kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  for (long long v : {l, t, r, b, px, py})
    if (v < kMin || v > kMax) return;
  pic->Surface->Restore();
  dest.Restore();
  // A rectangle that is still empty or leaves either surface is refused
  // whole by the blit.
  dest.BltFast(static_cast<int>(px), static_cast<int>(py), *pic->Surface,
               TRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)}, transparent);
}

void TMediaContext::BltPictureRect(const TSurfaceRef& dest, int x, int y, TRect srcRect, std::string_view name,
                                   bool transparent) const {
  if (dest) BltPictureRect(*dest, x, y, srcRect, name, transparent);
}

void TMediaContext::BltPicture(TSurface& dest, int x, int y, std::string_view name, bool transparent) const {
  TVDBitmap* pic = PictureList.Find(name);
  if (!pic) return;
  // The cutting is left to BltPictureRect, which looks the name up again and also handles a
  // picture without a surface.
  BltPictureRect(dest, x, y, TRect{0, 0, pic->Width, pic->Height}, name, transparent);
}

void TMediaContext::BltPicture(const TSurfaceRef& dest, int x, int y, std::string_view name, bool transparent) const {
  if (dest) BltPicture(*dest, x, y, name, transparent);
}

QImage DecodeImage(std::string_view bytes, std::string_view what) {
  // The buffer reads from data and the reader from the buffer, so they are declared in this order
  // and destroyed in the reverse one.
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buf(&data);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  // Comes from the image header, before memory for the pixels is taken. Some formats cannot tell
  // their size, so the limit is tested again on the decoded image.
  QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
    throw TMediaError("Image " + FromCp1251(what) + " is too large");
  QImage img = reader.read();
  if (img.isNull() || img.width() > kMaxPictureSide || img.height() > kMaxPictureSide)
    throw TMediaError("Image " + FromCp1251(what) + " cannot be read");
  return img;
}

void TMediaContext::LoadBitmapRes(TBitmap565& bitmap, std::string_view name) const {
  // The comparison is exact: "BMP\x" is treated as a photo name.
  if (name.substr(0, 4) != "bmp\\") {
    // A player's photo: never the raw name as a path.
    const std::string file = SafeFileName(name) + ".jpg";
    std::string bytes;
    try {
      bytes = ReadLooseFile(Res.PhotoFolder(), file);
    } catch (const TFileOpenError&) {
      // An error from this second try goes on to the caller.
      bytes = ReadLooseFile(Res.ProgramFolder(), file);
    }
    bitmap = BitmapFromImage(DecodeImage(bytes, name));
    return;
  }
  if (Res.ArchiveOpen) {
    // Lowered here, while LoadGraphicRes passes its name to the same search unchanged.
    int index = Res.FindResEntry(LowerResName(name));
    if (index < 0) return;
    bitmap = DecodeBmp(Res.ReadResEntry(index));
    return;
  }
  bitmap = DecodeBmp(ReadLooseFile(Res.ProgramFolder(), std::string(name) + ".bmp"));
}

QImage TMediaContext::LoadGraphicRes(std::string_view name) const {
  if (!Res.ArchiveOpen) return DecodeImage(ReadLooseFile(Res.ProgramFolder(), std::string(name) + ".jpg"), name);
  int index = Res.FindResEntry(name);
  if (index < 0) throw TMediaError("Объект " + FromCp1251(name) + " не найден в ресурсах");
  std::string bytes = Res.ReadResEntry(index);
  // The kind is told from the first two bytes, not from the name or the entry's kind.
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    TBitmap565 bmp = DecodeBmp(bytes);
    // The detour over a surface gives the image the same 16-bit colours that the picture would
    // have on screen.
    auto s = TSurface::Create(bmp.Width, bmp.Height);
    s->Draw(bmp);
    return SurfaceToImage(*s);
  }
  return DecodeImage(bytes, name);
}

QImage TMediaContext::PrimaryImage() const {
  if (!PrimarySurface) return {};
  return SurfaceToImage(*PrimarySurface);
}

TMediaContext::TMediaContext() = default;

TMediaContext::~TMediaContext() {
  // Sounds give their channels back to this context; let them go first.
  SoundList.Clear();
  // True when any part of the sound start-up is still held, so a context that never opened sound,
  // or has been through DoneMedia, has nothing to close.
  if (device_ || openedAudio_ || initedSdlAudio_) ShutDownSound();
}

void TMediaContext::DoneMedia() {
  // The registry's "bb2" holds a reference to the work surface, so that surface is released only
  // once both this and WorkSurface have let go.
  FreeAllPictures();
  FreeAllSounds();
  WorkSurface.reset();
  BackSurface.reset();
  PrimarySurface.reset();
  // From here on LoadPicture throws and CreateScreen does nothing until InitMedia runs again.
  directDraw_ = false;
  ShutDownSound();
  MediaWindow = nullptr;
}

}  // namespace zolvane::media
