// The engine data: nine object lists, one per kind, read from nine byte
// streams and written back to them. This is also the writer the data builder
// uses to produce the streams of "engine.res".
//
// Writing engine data (data builder, tests):
//
//   TEngineData data;
//   auto& click = data.Add(std::make_unique<TGESound>());
//   click.Name = "click";
//   click.FileName = "snd\\snd11";
//   TGEObject& b = data.AddNew(EKind::Buttons);   // or fill through SetProp
//   b.SetProp("name", std::string("okbutton"));
//   b.SetProp("nstate", std::string("2"));
//   for (const auto& [entry, bytes] : data.SaveArchiveEntries())
//     archive.Put(entry, bytes);                  // "sounds.dat" ... "keys.dat"
//
// Every stream is the objects' own SaveToStream records back to back, so a
// stream read by LoadEngineObjects and saved again gives the same bytes
// (apart from what the record rules normalise: bytes after a text's first
// zero, a Boolean byte other than 0 and 1, which comes back as 1, the
// action's list count, an animation's current frame).
//
// Reading: LoadEngineObjects asks a stream source for "Sounds.dat" ...
// "Keys.dat" in kind order; the program wires the source to the open
// "engine.res" archive (entries are looked up lower-cased). A stream the
// source does not have leaves its kind empty; a stream that ends inside an
// object throws StreamReadError with the objects before it kept.
//
// Look-ups walk a list from its start and return the first object whose
// name equals the requested one ignoring letter case (Latin and Cyrillic
// letters of code page 1251). Lists keep duplicates and read order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/objects.h"

namespace zolvane {

// Case-insensitive comparison of engine names (code page 1251 bytes).
bool SameEngineName(std::string_view a, std::string_view b);

// "Sounds" ... "Keys" for kinds 0 to 8; "" for any other index.
std::string GetKindSectionName(int index);
// The stream name the loader asks for: the kind's name + ".dat".
std::string StreamName(EKind kind);
// The archive entry of a kind's stream: the stream name lower-cased.
std::string ArchiveEntryName(EKind kind);

// An ordered list of the owned objects of one kind. An object is found under
// its Name as it stands at the look-up, so objects may be named after they
// were appended.
class TObjectList {
 public:
  using Entry = std::unique_ptr<TGEObject>;

  TGEObject& Append(std::unique_ptr<TGEObject> object);
  // The first object of that name ignoring case, or none.
  TGEObject* Find(std::string_view name) const;
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  TGEObject& At(size_t i) const { return *entries_.at(i); }

 private:
  std::vector<Entry> entries_;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};
struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// The source of the nine streams: the bytes of a named stream, or nothing.
using StreamSource = std::function<std::optional<std::string>(std::string_view streamName)>;
using LogSink = std::function<void(std::string_view)>;

// A stream longer than this is not engine data (the game's largest is a few
// dozen kilobytes); it is refused before anything is read.
constexpr size_t kMaxStreamBytes = size_t{16} << 20;
// More frames than this in all animations after expansion means broken data.
constexpr size_t kMaxExpandedFrames = 65536;

class TEngineData {
 public:
  // ---- Lists ----
  // The list of kind 0 to 8; none for another index.
  TObjectList* GetKindList(int index);
  const TObjectList* GetKindList(int index) const;
  TObjectList& List(EKind kind) { return lists_[static_cast<int>(kind)]; }
  const TObjectList& List(EKind kind) const { return lists_[static_cast<int>(kind)]; }

  // Appends an object to the list of its class's kind and returns it.
  template <class T>
  T& Add(std::unique_ptr<T> object) {
    T& ref = *object;
    List(T::kKind).Append(std::move(object));
    return ref;
  }
  // Appends a fresh object with its defaults to a kind's list.
  TGEObject& AddNew(EKind kind);

  // Empties the lists, kinds 0 to 7 first, then the keys.
  void Clear();

  // ---- Streams ----
  // The stream of a kind: its objects' records in list order.
  std::string SaveStream(EKind kind) const;
  // All nine streams as (archive entry name, bytes) in kind order, empty
  // ones included, so that the loader never looks for a loose file.
  std::vector<std::pair<std::string, std::string>> SaveArchiveEntries() const;
  // Reads one stream into a kind's list, appending. Throws StreamReadError
  // (the objects read before it stay) or RangeError (a negative list count,
  // or a stream longer than kMaxStreamBytes).
  void LoadKindStream(EKind kind, std::string_view bytes);
  // Reads the nine streams in kind order, then expands nested animations
  // when asked. Logs "Get In Stream:<index> <kind> size:<bytes>" per kind.
  void LoadEngineObjects(bool expandAnimations, const StreamSource& source, const LogSink& log = {});
  // Replaces every frame that plays another animation by that animation's
  // frames, stretched to the frame's pause; one level per call. Throws
  // RangeError when the animations would grow beyond kMaxExpandedFrames
  // frames together.
  void ExpandAnimations();

  // ---- Look-ups ----
  TGESound* FindSound(std::string_view name) const { return Find<TGESound>(name); }
  TGEAction* FindAction(std::string_view name) const { return Find<TGEAction>(name); }
  TGEAct* FindAct(std::string_view name) const { return Find<TGEAct>(name); }
  TGEAnime* FindAnime(std::string_view name) const { return Find<TGEAnime>(name); }
  TGEBitmap* FindBitmap(std::string_view name) const { return Find<TGEBitmap>(name); }
  TGEScene* FindScene(std::string_view name) const { return Find<TGEScene>(name); }
  TGEThing* FindThing(std::string_view name) const { return Find<TGEThing>(name); }
  TGEButton* FindButton(std::string_view name) const { return Find<TGEButton>(name); }
  TGEKey* FindKey(std::string_view name) const { return Find<TGEKey>(name); }

  // The bitmap a button's Image names; none when either is absent.
  TGEBitmap* FindButtonBitmap(std::string_view buttonName) const;
  // The bitmap a scene's Background names; none when either is absent.
  TGEBitmap* FindSceneBitmap(std::string_view sceneName) const;
  // (X, Y, X + Width, Y + Height) of a bitmap from the engine data; none
  // when the bitmap is absent.
  std::optional<TRect> GetBitmapRect(std::string_view bitmapName) const;
  // The rectangle of a scene's background bitmap; none when the scene or
  // the bitmap is absent.
  std::optional<TRect> GetSceneRect(std::string_view sceneName) const;
  // (X, Y) of a scene's background bitmap; (0, 0) when absent.
  TPoint GetScenePos(std::string_view sceneName) const;
  // FileName of a scene's background bitmap; "" when absent.
  std::string GetScenePictureName(std::string_view sceneName) const;

 private:
  template <class T>
  T* Find(std::string_view name) const {
    return static_cast<T*>(List(T::kKind).Find(name));
  }

  TObjectList lists_[kKindCount];
};

// A new frame with every field of the given one but its Name.
std::unique_ptr<TGEKadr> CopyKadr(const TGEKadr& frame);

// Rounds to the nearest integer, ties to even, saturating at the 32-bit
// range.
int32_t RoundHalfEven(double v);

}  // namespace zolvane
