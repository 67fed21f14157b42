// Fields, defaults and the named-property interface of the engine objects.
#include "scene/objects.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace zolvane {

// ---- Values ---------------------------------------------------------------

namespace {

// Accepts an optional sign followed by decimal digits and nothing else, so blanks, an empty text
// and a lone sign are refused. On failure out keeps its old value.
bool ParseDecimal(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  size_t start = 0;
  if (s[0] == '+' || s[0] == '-') start = 1;
  if (start == s.size()) return false;
  for (size_t i = start; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  int64_t v = 0;
  for (size_t i = start; i < s.size(); ++i) {
    v = v * 10 + (s[i] - '0');
    // Stopping here keeps v far below the 64-bit limit however long the digit string is. The bound
    // is wider than int32_t so that the exact range test can wait until the sign is applied.
    if (v > int64_t{1} << 32) return false;
  }
  if (s[0] == '-') v = -v;
  // Tested after the sign because the range is lopsided: "-2147483648" is accepted, while
  // "2147483648" passes the loop and is refused here.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Counts bytes. Callers pass the same width constants the record writers use for the field, so a
// text is cut when it is set and not first when it is saved.
std::string CutTo(std::string s, size_t capacity) {
  if (s.size() > capacity) s.resize(capacity);
  return s;
}

// Characters from..from+count-1 of a name, counting from 1; shorter or empty
// when the name ends first.
std::string_view Copy(std::string_view s, size_t from, size_t count = std::string_view::npos) {
  // Without this test substr would throw when the start lies past the end. It lets callers slice
  // fixed positions out of names that may be too short.
  if (from - 1 >= s.size()) return {};
  return s.substr(from - 1, count);
}

// A number carried in an indexed property name.
int32_t IndexIn(std::string_view digits, std::string_view name) {
  int32_t v = 0;
  // An index cut from a name that is too short arrives as an empty text and throws too. Callers
  // cut exactly two characters, so "kadr_1_pause" yields "1_" and fails where "kadr_01_pause"
  // works.
  if (!ParseDecimal(digits, v))
    throw ConvertError("'" + std::string(digits) + "' is not a valid integer value in " + std::string(name));
  return v;
}

// Checks the lower bound only, which makes the later "index - 1" valid. What happens past the end
// of a list is left to each caller: reads give an empty text, while writes grow the list, skip or
// throw.
void NeedIndex(int32_t index, std::string_view name) {
  if (index < 1)
    throw ListIndexError("list index out of bounds (" + std::to_string(index) + ") in " + std::string(name));
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// A text must be a whole decimal number: "2" gives 2, while "" or "2x" throws ConvertError.
int32_t PropToInt(const PropValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  const auto& s = std::get<std::string>(v);
  int32_t out = 0;
  if (!ParseDecimal(s, out)) throw ConvertError("'" + s + "' is not a valid integer value");
  return out;
}

// Text is tried as true or false in any letter case, then as a number where everything but 0 is
// true. An empty text is neither and throws ConvertError.
bool PropToBool(const PropValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<int32_t>(&v)) return *i != 0;
  const std::string f = FoldPropName(std::get<std::string>(v));
  if (f == "true") return true;
  if (f == "false") return false;
  int32_t out = 0;
  if (!ParseDecimal(f, out)) throw ConvertError("'" + std::get<std::string>(v) + "' is not a valid boolean value");
  return out != 0;
}

// Never fails on a number or a Boolean, and its "True" and "False" are read back by PropToBool.
std::string PropToString(const PropValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return std::get<std::string>(v);
}

// Folds only A to Z and leaves other bytes alone, unlike SameEngineName, which also covers
// Cyrillic. The length stays the same, so character positions in the folded name match those in
// the caller's name.
std::string FoldPropName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- TGEObject ------------------------------------------------------------

void TGEObject::ListProps(std::vector<PropRef>& out) { out.push_back({"name", &Name, kNameWidth}); }

// The table holds pointers into this very object, so it is rebuilt on each call and must not
// outlive the object.
std::vector<TGEObject::PropRef> TGEObject::Props() const {
  std::vector<PropRef> out;
  // The references are only read through in const members.
  const_cast<TGEObject*>(this)->ListProps(out);
  return out;
}

int32_t TGEObject::GetPropCount() const { return static_cast<int32_t>(Props().size()); }

std::string TGEObject::GetPropName(int32_t index) const { return index == 0 ? "name" : ""; }

// The name must already be folded, since it is compared exactly with lower-case table entries.
// When nothing matches, out is left as it was, which GetProp uses for its default.
bool TGEObject::GetPlainProp(const std::string& folded, PropValue& out) const {
  for (const PropRef& p : Props()) {
    if (folded != p.name) continue;
    // Naming the alternative by the field's own type makes a Boolean field come back as a bool and
    // a number as an int32_t.
    std::visit([&out](auto* field) { out.emplace<std::decay_t<decltype(*field)>>(*field); }, p.field);
    return true;
  }
  return false;
}

// Converts the value to the type of the field it lands in. A conversion that throws does so before
// the assignment, so the field keeps its old value.
bool TGEObject::SetPlainProp(const std::string& folded, const PropValue& value) {
  for (const PropRef& p : Props()) {
    if (folded != p.name) continue;
    if (auto* const* i = std::get_if<int32_t*>(&p.field)) {
      **i = PropToInt(value);
    } else if (auto* const* b = std::get_if<bool*>(&p.field)) {
      **b = PropToBool(value);
    } else {
      *std::get<std::string*>(p.field) = CutTo(PropToString(value), p.capacity);
    }
    return true;
  }
  return false;
}

// An unknown name is no error here: it returns the empty text set up as the default.
PropValue TGEObject::GetProp(std::string_view name) const {
  PropValue out = std::string();
  GetPlainProp(FoldPropName(name), out);
  return out;
}

// The result of SetPlainProp is dropped, so setting an unknown name silently does nothing.
void TGEObject::SetProp(std::string_view name, const PropValue& value) { SetPlainProp(FoldPropName(name), value); }

// ---- TGEBitmap, TGEKadr, TGEScene -----------------------------------------

void TGEBitmap::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"filename", &FileName, kFileNameWidth});
  // The last member is the text capacity; SetPlainProp reads it only for string fields, hence the
  // 0 for numbers and Booleans.
  out.push_back({"x_position", &X, 0});
  out.push_back({"y_position", &Y, 0});
  out.push_back({"zorder", &ZOrder, 0});
  out.push_back({"transparent", &Transparent, 0});
  out.push_back({"height", &Height, 0});
  out.push_back({"width", &Width, 0});
}

// Counts name plus the seven fields added in ListProps; it has to change together with the array
// and the bound in GetPropName.
int32_t TGEBitmap::GetPropCount() const { return 8; }

std::string TGEBitmap::GetPropName(int32_t index) const {
  // This order is what callers see by index. It puts width before height, the reverse of
  // ListProps, which does no harm because values are looked up by name.
  static const char* const kNames[] = {"name",   "filename",    "x_position", "y_position",
                                       "zorder", "transparent", "width",      "height"};
  return index >= 0 && index < 8 ? kNames[index] : "";
}

void TGEKadr::ListProps(std::vector<PropRef>& out) {
  TGEBitmap::ListProps(out);
  out.push_back({"pause", &Pause, 0});
  out.push_back({"backimage", &BackImage, kNameWidth});
  out.push_back({"takething", &TakeThing, kNameWidth});
  out.push_back({"playanime", &PlayAnime, kNameWidth});
}

void TGEScene::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"background", &Background, kNameWidth});
  out.push_back({"canbeover", &CanBeOver, 0});
}

// Must agree with the array and the bound in GetPropName below.
int32_t TGEScene::GetPropCount() const { return 3; }

std::string TGEScene::GetPropName(int32_t index) const {
  static const char* const kNames[] = {"name", "background", "canbeover"};
  return index >= 0 && index < 3 ? kNames[index] : "";
}

// ---- TGEAnime -------------------------------------------------------------

TGEAnime::TGEAnime(const TGEAnime& o) : TGEObject(o) { *this = o; }

TGEAnime& TGEAnime::operator=(const TGEAnime& o) {
  // Without this test a self-assignment would clear Kadrs and then copy from the emptied list.
  if (this == &o) return *this;
  TGEObject::operator=(o);
  // Fields are copied by hand because Kadrs owns its frames through unique_ptr, which rules out a
  // default copy. A new field has to be added here as well; the copy constructor also relies on
  // this operator.
  BelongP = o.BelongP;
  AutoScene = o.AutoScene;
  AutoWait = o.AutoWait;
  Looped = o.Looped;
  NotUserEnabled = o.NotUserEnabled;
  WendoState = o.WendoState;
  WendoX = o.WendoX;
  WendoY = o.WendoY;
  CurrentKadr = o.CurrentKadr;
  Sound = o.Sound;
  Kadrs.clear();
  // Each frame is duplicated, so changing a frame of the copy leaves the source animation alone.
  for (const auto& k : o.Kadrs) Kadrs.push_back(std::make_unique<TGEKadr>(*k));
  return *this;
}

void TGEAnime::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"belongp", &BelongP, 0});
  out.push_back({"autoscene", &AutoScene, kNameWidth});
  out.push_back({"autowait", &AutoWait, 0});
  out.push_back({"looped", &Looped, 0});
  out.push_back({"notuserenabled", &NotUserEnabled, 0});
  out.push_back({"wendostate", &WendoState, 0});
  out.push_back({"wendox", &WendoX, 0});
  out.push_back({"wendoy", &WendoY, 0});
  out.push_back({"currentkadr", &CurrentKadr, 0});
  out.push_back({"sound", &Sound, kNameWidth});
}

PropValue TGEAnime::GetProp(std::string_view name) const {
  const std::string f = FoldPropName(name);
  // The underscore matters: it lets "kadrsnumber" fall through to the computed count below.
  if (StartsWith(f, "kadr_")) {
    // In "kadr_02_pause" characters 6 and 7 give 2 and the rest from character 9 is "pause", so
    // the call goes to Kadrs[1]. Two characters limit the index to 99, and the separator at
    // character 8 is skipped unchecked.
    const int32_t nn = IndexIn(Copy(f, 6, 2), name);
    NeedIndex(nn, name);
    if (static_cast<size_t>(nn) <= Kadrs.size()) return Kadrs[nn - 1]->GetProp(Copy(f, 9));
    return std::string();
  }
  if (f == "kadrsnumber") return static_cast<int32_t>(Kadrs.size());
  return TGEObject::GetProp(f);
}

void TGEAnime::SetProp(std::string_view name, const PropValue& value) {
  const std::string f = FoldPropName(name);
  // Four characters decide, so "kadrsnumber" is taken for a frame property
  // and cannot be set.
  if (StartsWith(f, "kadr")) {
    // For "kadrsnumber" these two characters are "nu", so the attempt ends in ConvertError.
    const int32_t nn = IndexIn(Copy(f, 6, 2), name);
    NeedIndex(nn, name);
    // Frames are never created here: a number past the last frame is ignored, unlike the indexed
    // lists of actions and acts, which grow.
    if (static_cast<size_t>(nn) <= Kadrs.size()) Kadrs[nn - 1]->SetProp(Copy(f, 9), value);
    return;
  }
  SetPlainProp(f, value);
}

// ---- TGEAction ------------------------------------------------------------

void TGEAction::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"sound", &Sound, kNameWidth});
  out.push_back({"gotoact", &GotoAct, kNameWidth});
  out.push_back({"gotoscene", &GotoScene, kNameWidth});
  out.push_back({"callexcept", &CallExcept, 0});
  out.push_back({"parametr", &Parametr, kFileNameWidth});
}

PropValue TGEAction::GetProp(std::string_view name) const {
  const std::string f = FoldPropName(name);
  if (StartsWith(f, "anime")) {
    // In "anime_03_12" characters 7 and 8 select the list and 10 and 11 the entry, giving
    // Animes[2][11].
    const int32_t aa = IndexIn(Copy(f, 7, 2), name);
    const int32_t bb = IndexIn(Copy(f, 10, 2), name);
    NeedIndex(aa, name);
    NeedIndex(bb, name);
    // The list number is tested first, as it guards the indexing of Animes in the second half.
    if (aa <= kListCount && static_cast<size_t>(bb) <= Animes[aa - 1].size()) return Animes[aa - 1][bb - 1];
    return std::string();
  }
  return TGEObject::GetProp(f);
}

void TGEAction::SetProp(std::string_view name, const PropValue& value) {
  const std::string f = FoldPropName(name);
  if (StartsWith(f, "anime")) {
    const int32_t aa = IndexIn(Copy(f, 7, 2), name);
    const int32_t bb = IndexIn(Copy(f, 10, 2), name);
    NeedIndex(aa, name);
    NeedIndex(bb, name);
    // The number of lists is fixed, so a write past it throws, where GetProp returns an empty
    // text.
    if (aa > kListCount)
      throw ListIndexError("list index out of bounds (" + std::to_string(aa) + ") in " + std::string(name));
    std::string text = CutTo(PropToString(value), kNameWidth);
    auto& list = Animes[aa - 1];
    // Setting "anime_01_03" on an empty list makes three entries, the first two empty.
    // SaveToStream writes those gaps as empty names.
    if (list.size() < static_cast<size_t>(bb)) list.resize(bb);
    list[bb - 1] = std::move(text);
    return;
  }
  SetPlainProp(f, value);
}

// ---- TGEAct ---------------------------------------------------------------

void TGEAct::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"scene", &Scene, kNameWidth});
}

namespace {
// Which of an act's two lists an indexed name addresses, and the number.
struct ActIndex {
  bool quests = false;  // the quest texts; otherwise the quest acts
  int32_t number = 0;
};
bool ParseActIndex(const std::string& f, std::string_view name, ActIndex& out) {
  // The longer prefix must come first, since "questsact_02" also starts with "quests"; taken that
  // way, its index would be read from "ct" and throw.
  if (StartsWith(f, "questsact")) {
    out = {false, IndexIn(Copy(f, 11, 2), name)};
  } else if (StartsWith(f, "quests")) {
    out = {true, IndexIn(Copy(f, 8, 2), name)};
  } else {
    return false;
  }
  // Runs for both lists, so a true result guarantees a number of at least 1. A false result means
  // a plain property and leaves out untouched.
  NeedIndex(out.number, name);
  return true;
}
}  // namespace

PropValue TGEAct::GetProp(std::string_view name) const {
  const std::string f = FoldPropName(name);
  ActIndex ix;
  if (ParseActIndex(f, name, ix)) {
    const auto& list = ix.quests ? Quests : QuestsAct;
    if (static_cast<size_t>(ix.number) <= list.size()) return list[ix.number - 1];
    return std::string();
  }
  return TGEObject::GetProp(f);
}

void TGEAct::SetProp(std::string_view name, const PropValue& value) {
  const std::string f = FoldPropName(name);
  ActIndex ix;
  if (ParseActIndex(f, name, ix)) {
    auto& list = ix.quests ? Quests : QuestsAct;
    // Quest texts get the wider limit and quest acts the name width, matching the two record
    // writers.
    std::string text = CutTo(PropToString(value), ix.quests ? kQuestWidth : kNameWidth);
    // Only the addressed list grows, so Quests and QuestsAct may differ in length; each is saved
    // with its own count.
    if (list.size() < static_cast<size_t>(ix.number)) list.resize(ix.number);
    list[ix.number - 1] = std::move(text);
    return;
  }
  SetPlainProp(f, value);
}

// ---- TGEButton, TGEThing, TGESound, TGEKey --------------------------------

void TGEButton::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"enabled", &Enabled, 0});
  out.push_back({"active", &Active, 0});
  out.push_back({"pressed", &Pressed, 0});
  out.push_back({"activeaction", &ActiveAction, kNameWidth});
  out.push_back({"pressaction", &PressAction, kNameWidth});
  out.push_back({"scene", &Scene, kNameWidth});
  out.push_back({"image", &Image, kNameWidth});
  out.push_back({"nstate", &NState, 0});
}

void TGEThing::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"smallimage", &SmallImage, kNameWidth});
  out.push_back({"largeimage", &LargeImage, kNameWidth});
  out.push_back({"startscene", &StartScene, kNameWidth});
  out.push_back({"endscene", &EndScene, kNameWidth});
  out.push_back({"useinact", &UseInAct, kNameWidth});
  out.push_back({"takeaction", &TakeAction, kNameWidth});
  out.push_back({"usingokaction", &UsingOkAction, kNameWidth});
  out.push_back({"usingfailaction", &UsingFailAction, kNameWidth});
  // Not part of the stream record, so a value set here is lost on saving. LoadFromStream clears it
  // when StartScene is empty and EndScene is not.
  out.push_back({"instart", &InStart, 0});
}

void TGESound::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"filename", &FileName, kFileNameWidth});
  out.push_back({"looped", &Looped, 0});
}

void TGEKey::ListProps(std::vector<PropRef>& out) {
  TGEObject::ListProps(out);
  out.push_back({"switchact", &SwitchAct, kNameWidth});
  out.push_back({"changeact", &ChangeAct, kNameWidth});
  out.push_back({"changequest", &ChangeQuest, 0});
  out.push_back({"quest", &Quest, kQuestWidth});
  out.push_back({"questact", &QuestAct, kNameWidth});
  // Likewise held in memory only: TGEKey's record does not contain it.
  out.push_back({"active", &Active, 0});
}

// ---- Factory --------------------------------------------------------------

std::unique_ptr<TGEObject> CreateObject(EKind kind) {
  // The class made for a kind must be the one whose kKind names it, because the typed look-ups of
  // TEngineData cast list entries to that class unchecked. Frames have no kind of their own;
  // TGEAnime creates them while loading.
  switch (kind) {
    case EKind::Sounds: return std::make_unique<TGESound>();
    case EKind::Actions: return std::make_unique<TGEAction>();
    case EKind::Acts: return std::make_unique<TGEAct>();
    case EKind::Animes: return std::make_unique<TGEAnime>();
    case EKind::Bitmaps: return std::make_unique<TGEBitmap>();
    case EKind::Scenes: return std::make_unique<TGEScene>();
    case EKind::Things: return std::make_unique<TGEThing>();
    case EKind::Buttons: return std::make_unique<TGEButton>();
    case EKind::Keys: return std::make_unique<TGEKey>();
  }
  // Reached only when an integer outside the listed kinds was cast to EKind.
  return nullptr;
}

}  // namespace zolvane
