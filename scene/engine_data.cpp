// Object lists, the stream loader and writer, the expansion of nested
// animations and the look-ups by name.
#include "scene/engine_data.h"

#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "base/cp1251.h"

namespace zolvane {

namespace {
// The order must match the values of EKind and the slots of lists_, because a kind cast to int
// serves as the index for both. Stream and archive names are made from these texts, so changing
// one changes what is looked up.
const char* const kKindNames[kKindCount] = {"Sounds", "Actions", "Acts",    "Animes", "Bitmaps",
                                            "Scenes", "Things",  "Buttons", "Keys"};

// 32-bit sums that wrap like the engine's integers instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, unsigned is not: 2147483647 + 1 comes out as -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

namespace {
// The lower-case byte of every code page 1251 byte, from the shared codec.
const std::array<unsigned char, 256>& FoldTable() {
  // Built on the first call and kept, so later comparisons cost one array access per byte.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[i] = static_cast<unsigned char>(LowerCp1251(std::string(1, static_cast<char>(i)))[0]);
    return t;
  }();
  return table;
}

// The name with every letter folded: two names are the same engine name
// exactly when their folded forms are equal.
std::string FoldedEngineName(std::string_view name) {
  const auto& fold = FoldTable();
  std::string out(name);
  for (char& c : out) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  return out;
}
}  // namespace

bool SameEngineName(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so names of different length cannot be equal. The result
  // must agree with comparing FoldedEngineName, which the animation map uses as its key; both rely
  // on the same table.
  if (a.size() != b.size()) return false;
  const auto& fold = FoldTable();
  for (size_t i = 0; i < a.size(); ++i)
    if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

// An index out of range gives an empty name, not an error.
std::string GetKindSectionName(int index) { return index >= 0 && index < kKindCount ? kKindNames[index] : ""; }

std::string StreamName(EKind kind) { return GetKindSectionName(static_cast<int>(kind)) + ".dat"; }

// Lowers the ASCII letters of the stream name: "Sounds.dat" becomes "sounds.dat".
std::string ArchiveEntryName(EKind kind) {
  std::string s = StreamName(kind);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

int32_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  double r = std::floor(v);
  const double diff = v - r;
  // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 starts from floor -3,
  // which is odd, and gives -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  // Clamped before the cast, because converting a double outside the int32_t range is undefined.
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// ---- TObjectList ----------------------------------------------------------

TGEObject& TObjectList::Append(std::unique_ptr<TGEObject> object) {
  // Taken before the move empties the pointer. It stays valid when the list grows, as the objects
  // live on the heap and only their pointers are moved.
  TGEObject& ref = *object;
  entries_.push_back(std::move(object));
  return ref;
}

// The first match wins when a name occurs twice. The list keeps ownership of the object returned.
TGEObject* TObjectList::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (SameEngineName(e->Name, name)) return e.get();
  return nullptr;
}

// ---- Lists ----------------------------------------------------------------

TObjectList* TEngineData::GetKindList(int index) { return index >= 0 && index < kKindCount ? &lists_[index] : nullptr; }
const TObjectList* TEngineData::GetKindList(int index) const {
  return index >= 0 && index < kKindCount ? &lists_[index] : nullptr;
}

TGEObject& TEngineData::AddNew(EKind kind) { return List(kind).Append(CreateObject(kind)); }

void TEngineData::Clear() {
  for (auto& list : lists_) list.Clear();
}

// ---- Streams --------------------------------------------------------------

std::string TEngineData::SaveStream(EKind kind) const {
  // Objects are written back to back with no count or separator; LoadKindStream relies on this and
  // reads until the bytes run out.
  ByteWriter w;
  for (const auto& e : List(kind).Entries()) e->SaveToStream(w);
  return w.Take();
}

std::vector<std::pair<std::string, std::string>> TEngineData::SaveArchiveEntries() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (int k = 0; k < kKindCount; ++k)
    out.emplace_back(ArchiveEntryName(static_cast<EKind>(k)), SaveStream(static_cast<EKind>(k)));
  return out;
}

void TEngineData::LoadKindStream(EKind kind, std::string_view bytes) {
  if (bytes.size() > kMaxStreamBytes)
    throw RangeError("stream " + StreamName(kind) + " of " + std::to_string(bytes.size()) + " bytes is too long");
  ByteReader r(bytes);
  TObjectList& list = List(kind);
  while (!r.AtEnd()) {
    // Kept for the error message, since the reader has moved on by the time a short read is
    // noticed.
    const size_t start = r.Pos();
    auto object = CreateObject(kind);
    try {
      object->LoadFromStream(r);
    } catch (const ShortRead&) {
      throw StreamReadError("stream " + StreamName(kind) + " ends inside the object at byte " + std::to_string(start));
    }
    // Appended only when fully read, so a broken object never enters the list, while those before
    // it stay. Nothing is cleared first: loading a second time adds to what is there.
    list.Append(std::move(object));
  }
}

void TEngineData::LoadEngineObjects(bool expandAnimations, const StreamSource& source, const LogSink& log) {
  for (int k = 0; k < kKindCount; ++k) {
    const EKind kind = static_cast<EKind>(k);
    // No source, or a source without this stream, counts as an empty stream and leaves the kind
    // without new objects. The view below points into this string, which lives until the end of
    // the loop step.
    std::optional<std::string> bytes;
    if (source) bytes = source(StreamName(kind));
    const std::string_view view = bytes ? std::string_view(*bytes) : std::string_view();
    if (log) log("Get In Stream:" + std::to_string(k) + " " + kKindNames[k] + " size:" + std::to_string(view.size()));
    LoadKindStream(kind, view);
  }
  // Runs after the last stream is in, because a frame may name an animation that comes later in
  // its list.
  if (expandAnimations) ExpandAnimations();
}

// ---- Animation expansion --------------------------------------------------

std::unique_ptr<TGEKadr> CopyKadr(const TGEKadr& frame) {
  // Copies the whole frame and then drops its name, so the copies do not repeat the names of their
  // originals.
  auto k = std::make_unique<TGEKadr>(frame);
  k->Name.clear();
  return k;
}

void TEngineData::ExpandAnimations() {
  // Frames of the animations already expanded in this pass; the limit holds
  // for all of them together, so a small stream cannot claim much memory.
  size_t done = 0;
  // The first animation of each name, found once for the whole pass: names
  // do not change while frames are replaced, and a scan of the list for
  // every frame would let a large stream keep the start-up busy for minutes.
  std::unordered_map<std::string, TGEAnime*> byName;
  for (const auto& entry : List(EKind::Animes).Entries())
    byName.try_emplace(FoldedEngineName(entry->Name), static_cast<TGEAnime*>(entry.get()));
  auto findAnime = [&byName](std::string_view name) -> TGEAnime* {
    auto it = byName.find(FoldedEngineName(name));
    return it == byName.end() ? nullptr : it->second;
  };
  for (const auto& entry : List(EKind::Animes).Entries()) {
    auto& a = static_cast<TGEAnime&>(*entry);
    std::vector<std::unique_ptr<TGEKadr>> expanded;
    // Called before frames are added, so the limit is enforced before the memory is used. It also
    // keeps done plus expanded within the limit, so the subtraction cannot wrap.
    auto room = [&](size_t more) {
      if (more > kMaxExpandedFrames - done - expanded.size())
        throw RangeError("animation " + a.Name + " expands beyond " + std::to_string(kMaxExpandedFrames) + " frames");
    };
    for (const auto& f : a.Kadrs) {
      TGEAnime* b = f->PlayAnime.empty() ? nullptr : findAnime(f->PlayAnime);
      if (!b) {
        room(1);
        // A frame that plays nothing, or names an unknown animation, is kept as it is apart from
        // the name and the depth taken from A.
        auto copy = CopyKadr(*f);
        copy->ZOrder = a.WendoY;
        expanded.push_back(std::move(copy));
        continue;
      }
      // B's frames as they stand now: already expanded when B comes first;
      // A's own old frames when A plays itself.
      int64_t total = 0;
      for (const auto& g : b->Kadrs) total += g->Pause;
      // An animation without any duration would otherwise cause a division by zero.
      if (total == 0) total = 1;
      const double ratio = static_cast<double>(f->Pause) / static_cast<double>(total);
      // The number of rounds of B that fits f's time best, at least one. With a Pause of 250 over
      // a total of 100 the ratio 2.5 rounds to 2, and scale becomes 1.25: frames of 40 and 60 turn
      // into 50 and 75, and two rounds fill the 250 again.
      int64_t m = RoundHalfEven(ratio);
      if (m == 0) m = 1;
      // A negative ratio that does not round to zero yields no frames at all.
      if (m < 0) continue;
      const double scale = (static_cast<double>(f->Pause) / static_cast<double>(m)) / static_cast<double>(total);
      if (!b->Kadrs.empty()) {
        // Divides instead of multiplying, so a huge m cannot overflow the product; room then
        // throws, as more than the limit is asked for.
        if (static_cast<uint64_t>(m) > kMaxExpandedFrames / b->Kadrs.size()) room(kMaxExpandedFrames + 1);
        room(static_cast<size_t>(m) * b->Kadrs.size());
      }
      for (int64_t i = 0; i < m && !b->Kadrs.empty(); ++i) {
        for (const auto& g : b->Kadrs) {
          auto copy = CopyKadr(*g);
          if (!f->BackImage.empty()) copy->BackImage = f->BackImage;
          // The playing frame shifts B's frames by its own position, so the coordinates are
          // relative to it.
          copy->X = WrapAdd(copy->X, f->X);
          copy->Y = WrapAdd(copy->Y, f->Y);
          // The copy no longer plays anything itself. If B comes later in the list, its own nested
          // frames are taken as they stand.
          copy->PlayAnime.clear();
          copy->Pause = RoundHalfEven(static_cast<double>(g->Pause) * scale);
          copy->ZOrder = b->WendoY;
          expanded.push_back(std::move(copy));
        }
      }
    }
    done += expanded.size();
    // Replaced only when complete: an animation that plays itself reads its old frames until here,
    // and one that exceeds the limit keeps them.
    a.Kadrs = std::move(expanded);
  }
}

// ---- Look-ups -------------------------------------------------------------

TGEBitmap* TEngineData::FindButtonBitmap(std::string_view buttonName) const {
  const TGEButton* b = FindButton(buttonName);
  return b ? FindBitmap(b->Image) : nullptr;
}

TGEBitmap* TEngineData::FindSceneBitmap(std::string_view sceneName) const {
  const TGEScene* s = FindScene(sceneName);
  return s ? FindBitmap(s->Background) : nullptr;
}

std::optional<TRect> TEngineData::GetBitmapRect(std::string_view bitmapName) const {
  const TGEBitmap* b = FindBitmap(bitmapName);
  if (!b) return std::nullopt;
  // Right and bottom are the position plus the size: X 10 and Width 100 give 110. Values from a
  // stream can be extreme, so the sums wrap.
  return TRect{b->X, b->Y, WrapAdd(b->X, b->Width), WrapAdd(b->Y, b->Height)};
}

// Empty when the scene is unknown and also when its background names no bitmap.
std::optional<TRect> TEngineData::GetSceneRect(std::string_view sceneName) const {
  const TGEScene* s = FindScene(sceneName);
  if (!s) return std::nullopt;
  return GetBitmapRect(s->Background);
}

TPoint TEngineData::GetScenePos(std::string_view sceneName) const {
  const TGEBitmap* b = FindSceneBitmap(sceneName);
  // An unknown scene or bitmap gives a default point, which a caller cannot tell from a real
  // position with the same values. GetSceneRect makes that difference visible.
  return b ? TPoint{b->X, b->Y} : TPoint{};
}

std::string TEngineData::GetScenePictureName(std::string_view sceneName) const {
  const TGEBitmap* b = FindSceneBitmap(sceneName);
  return b ? b->FileName : std::string();
}

}  // namespace zolvane
