// The media layer: the screen surfaces, the picture registry and the sound
// registry. Every other part of the game draws by naming a picture and plays
// by naming a sound; nothing else creates a surface for the screen or a
// sound buffer.
//
// All of it lives in one TMediaContext that the program owns and passes
// down; tests make a fresh one. Start-up: InitMedia(window);
// CreateScreen(800, 600); open "sounds.res" and LoadSound("snd\snd1") ...
// ("snd\snd16"). Each change of the scene stack: SyncPictures(wanted).
// Shut-down: DoneMedia().
//
// Pictures are named like "bmp\bg\mainfon" (archive entries, or loose .bmp
// files with no archive open); any other name is a player's photo, a loose
// JPEG. Each picture's transparent colour is its own top-left pixel.
//
// Sound follows one rule: when anything about sound fails, NoSound is set
// and every sound call does nothing until InitSound runs again. Loading a
// loose ".wav" that does not exist is the one sound error that reaches the
// caller.
//
// All of it is used from the main thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/bmp_format.h"
#include "media/res_archive.h"
#include "media/surface.h"

class QWidget;

namespace zolvane::media {

// The fixed error texts (shown to the player when start-up cannot go on).
inline constexpr const char* kTextNoDirectDraw =
    " Can't create DirectDraw object. Be sure that Direct X installed in your system.";
inline constexpr const char* kTextNoDirectDraw2 =
    " Can't create IDirectDraw2 interface. Be sure then version DirectX2 or hire installed in your "
    "system.";
inline constexpr const char* kTextNoPrimary = "?????? ???????? ?????????? IDirectDrawSurface ???????? ???????????.";
inline constexpr const char* kTextNoPrimary2 =
    "?????? ???????? ?????????? IDirectDrawSurface2 ??? ???????? ???????????.";
inline constexpr const char* kTextNoSurface = "Can't create DirectDrawSurface .";
inline constexpr const char* kTextNotInitialized =
    "Can't create IDirectDrawSurface, because DirectDraw not already initialized.";

// One picture on its own surface.
class TVDBitmap {
 public:
  int32_t ColorKey = -1;  // -1: the colour of the top-left pixel
  int32_t Height = 0;
  int32_t Width = 0;
  TSurfaceRef Surface;

  // A new surface holding bitmap. Throws TMediaError: "<w>x<h>" + the
  // device's reason for a size the surfaces cannot have (an empty bitmap
  // among them).
  void LoadFromBitmap(const TBitmap565& bitmap);
  // The source colour key: rgb in blue-green-red, -1 for the raw value of
  // the top-left pixel.
  void SetColorKey(int32_t rgb);
  void SetHeight(int32_t v) { Height = v; }
  void SetWidth(int32_t v) { Width = v; }
};

struct TSoundBuffer;  // a mixer chunk and the channel it plays on
class TMediaContext;

// One sound in its own buffer; it belongs to the media context that made it.
class TVDWave {
 public:
  explicit TVDWave(TMediaContext& owner);
  ~TVDWave();
  TVDWave(const TVDWave&) = delete;
  TVDWave& operator=(const TVDWave&) = delete;

  bool Looping = false;
  std::unique_ptr<TSoundBuffer> Buffer;  // null when it could not be made

  // Makes the buffer from the wave; a failure switches sound off.
  void LoadFromWave(const TWave& wave);
  // Starts the sound; a stopped sound resumes where it stopped, a playing
  // one goes on, one that ran to its end starts again from the beginning.
  // Each Play plays in the loop mode Looping holds then: a sound under way
  // in the other mode goes on from where it stands in the new one.
  void Play();
  // Takes effect at the next Play.
  void SetLooping(bool value) { Looping = value; }
  // Stops where it is.
  void Stop();
  bool Playing() const;  // playing and not stopped
  bool Stopped() const;  // stopped part-way, resumes at the next Play
  // Where the sound stands, in bytes of the mixer's format from its start
  // (0 when it is not under way), and its whole length in those bytes.
  uint64_t Position() const;
  uint64_t Length() const;

 private:
  TMediaContext& owner_;
};

// A registry: names in order of registration, each once, looked up ignoring
// letter case (Latin and Cyrillic); owns its objects.
template <typename T>
class TNamedList {
 public:
  int IndexOf(std::string_view name) const;
  T* Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<size_t>(i)].object.get();
  }
  void Add(std::string_view name, std::unique_ptr<T> object);
  void Remove(std::string_view name);
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  const std::string& Name(size_t i) const { return items_[i].name; }
  T* Object(size_t i) const { return items_[i].object.get(); }
  std::vector<std::string> Names() const;

 private:
  struct Item {
    std::string name;
    std::string folded;
    std::unique_ptr<T> object;
  };
  std::vector<Item> items_;
};

using TPictureList = TNamedList<TVDBitmap>;
using TSoundList = TNamedList<TVDWave>;

// The media layer's state: the archive reader, the three screen surfaces,
// the picture and sound registries and the sound switch.
class TMediaContext {
 public:
  TMediaContext();
  ~TMediaContext();
  TMediaContext(const TMediaContext&) = delete;
  TMediaContext& operator=(const TMediaContext&) = delete;

  TResArchive Res;
  TPictureList PictureList;
  TSoundList SoundList;
  TSurfaceRef PrimarySurface;
  TSurfaceRef BackSurface;
  TSurfaceRef WorkSurface;
  QWidget* MediaWindow = nullptr;
  bool NoSound = true;  // set from the start until InitSound decides

  // Whether the display side is up (InitMedia succeeded) and whether the
  // sound device is held (InitSound succeeded, ReleaseSound not called).
  bool DirectDrawReady() const { return directDraw_; }
  bool SoundDeviceReady() const { return device_; }

  // Stores the window, empties both registries, checks that a GUI
  // application object exists (throws TMediaError kTextNoDirectDraw
  // otherwise), then InitSound.
  void InitMedia(QWidget* window);
  // Opens the sound device; never throws; sets NoSound on any failure.
  void InitSound();
  // Frees every sound and gives up the device (before a video clip plays
  // its own sound); InitSound takes it again.
  void ReleaseSound();
  // ReleaseSound, then closes the audio device if the layer opened it
  // (DoneMedia does this; music played through the same mixer stops too).
  void ShutDownSound();
  // The primary, back and work surfaces, cleared to black, and the work
  // surface registered once more as the picture "bb2". Nothing before
  // InitMedia.
  void CreateScreen(int width, int height);

  // Throws TMediaError kTextNotInitialized before InitMedia.
  void LoadPicture(std::string_view name);
  // Makes the picture registry hold exactly the wanted names: frees the
  // others, then loads the missing ones in order; a picture that fails to
  // load is logged "FAILED" and left out.
  void SyncPictures(const std::vector<std::string>& wanted);
  void FreePicture(std::string_view name);
  void FreeAllPictures();
  TVDBitmap* FindPicture(std::string_view name) const;
  // The surface of the registered picture of that name (ignoring case);
  // surface is left as it was when no such picture is registered.
  void GetPictureSurface(std::string_view name, TSurfaceRef& surface) const;

  // Copies the whole picture to (x, y) of dest, cut at dest's edges; keyed
  // when transparent. Unknown names and blits that still do not fit draw
  // nothing.
  void BltPicture(TSurface& dest, int x, int y, std::string_view name, bool transparent) const;
  void BltPicture(const TSurfaceRef& dest, int x, int y, std::string_view name, bool transparent) const;
  // The same for one rectangle of the picture (a frame of a button strip).
  void BltPictureRect(TSurface& dest, int x, int y, TRect srcRect, std::string_view name, bool transparent) const;
  void BltPictureRect(const TSurfaceRef& dest, int x, int y, TRect srcRect, std::string_view name,
                      bool transparent) const;

  void LoadSound(std::string_view name);
  void PlaySound(std::string_view name);
  void StopSound(std::string_view name);
  void SetSoundLooping(std::string_view name, bool looping);
  void FreeAllSounds();
  TVDWave* FindSound(std::string_view name) const;
  // Volume of the game's sounds, 0 to 65535 per side (the mixer takes the
  // mean of both).
  void SetWaveVolume(uint16_t left, uint16_t right);
  // The mixer's level for the game's sounds, 0 to 128, as last set.
  int WaveMixerVolume() const { return volume_; }

  void DoneMedia();

  // Fills bitmap with the picture of that name: names beginning exactly
  // with "bmp\" come from the open archive (left as they are when the entry
  // is missing) or, with no archive open, from the loose ".bmp" file; any
  // other name is a player's photo: SafeFileName(name) + ".jpg" in the
  // photo folder, then in the program folder. Throws TFileOpenError for a
  // missing loose file, TBmpError or TMediaError for one that cannot be
  // decoded.
  void LoadBitmapRes(TBitmap565& bitmap, std::string_view name) const;
  // Any image from the open archive (name not folded; a missing entry
  // throws "Объект " + name + " не найден в ресурсах"), or with no archive
  // the loose name + ".jpg" in the program folder.
  QImage LoadGraphicRes(std::string_view name) const;

  // The primary surface as an image for the window; null before
  // CreateScreen.
  QImage PrimaryImage() const;

 private:
  friend class TVDWave;
  friend struct TSoundBuffer;
  int TakeChannel();
  void GiveChannel(int channel);

  bool directDraw_ = false;
  bool device_ = false;       // the layer holds the sound device
  bool openedAudio_ = false;  // the layer opened the mixer itself
  bool initedSdlAudio_ = false;
  int volume_ = 128;            // the mixer's full volume
  std::vector<bool> channels_;  // channels taken by our sounds
};

// Decodes a JPEG (or any image Qt reads), refusing sides over the picture
// limit before decoding. Throws TMediaError.
QImage DecodeImage(std::string_view bytes, std::string_view what);

}  // namespace zolvane::media
