// The binary records of the engine objects. Every class writes its base's
// part first, then its own fields; the record offsets are fixed (see the
// record sizes in objects.h). Readers never trust a count further than the
// bytes that are left: a list that cannot fit is a short stream.
#include "scene/objects.h"

namespace zolvane {

void WriteFixedString15(ByteWriter& w, std::string_view text) { w.FixedString(text, kNameWidth); }
void WriteFixedString40(ByteWriter& w, std::string_view text) { w.FixedString(text, kFileNameWidth); }
void WriteFixedString100(ByteWriter& w, std::string_view text) { w.FixedString(text, kQuestWidth); }
std::string ReadFixedString15(ByteReader& r) { return r.FixedString(kNameWidth); }
std::string ReadFixedString40(ByteReader& r) { return r.FixedString(kFileNameWidth); }
std::string ReadFixedString100(ByteReader& r) { return r.FixedString(kQuestWidth); }

namespace {

// A list count read from a record: negative counts cannot size a list; a
// count whose elements cannot fit into the rest of the stream is a stream
// that ends inside the object.
size_t ListCount(ByteReader& r, size_t elementSize) {
  const int32_t n = r.I32();
  if (n < 0) throw RangeError("list count " + std::to_string(n) + " out of range");
  if (static_cast<size_t>(n) > r.Remaining() / elementSize) throw ShortRead();
  return static_cast<size_t>(n);
}

}  // namespace

// ---- TGEObject ------------------------------------------------------------

void TGEObject::SaveToStream(ByteWriter& w) const { WriteFixedString15(w, Name); }
void TGEObject::LoadFromStream(ByteReader& r) { Name = ReadFixedString15(r); }

// ---- TGEBitmap: Name, FileName, X, Y, ZOrder, Transparent, Width, Height --

void TGEBitmap::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString40(w, FileName);
  w.I32(X);
  w.I32(Y);
  w.I32(ZOrder);
  w.Bool(Transparent);
  w.I32(Width);
  w.I32(Height);
}

void TGEBitmap::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  FileName = ReadFixedString40(r);
  X = r.I32();
  Y = r.I32();
  ZOrder = r.I32();
  Transparent = r.Bool();
  Width = r.I32();
  Height = r.I32();
}

// ---- TGEKadr: the bitmap, Pause, BackImage, TakeThing, PlayAnime ----------

void TGEKadr::SaveToStream(ByteWriter& w) const {
  TGEBitmap::SaveToStream(w);
  w.I32(Pause);
  WriteFixedString15(w, BackImage);
  WriteFixedString15(w, TakeThing);
  WriteFixedString15(w, PlayAnime);
}

void TGEKadr::LoadFromStream(ByteReader& r) {
  TGEBitmap::LoadFromStream(r);
  Pause = r.I32();
  BackImage = ReadFixedString15(r);
  TakeThing = ReadFixedString15(r);
  PlayAnime = ReadFixedString15(r);
}

// ---- TGEScene: Name, Background, CanBeOver --------------------------------

void TGEScene::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString15(w, Background);
  w.Bool(CanBeOver);
}

void TGEScene::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  Background = ReadFixedString15(r);
  CanBeOver = r.Bool();
}

// ---- TGEAnime -------------------------------------------------------------

void TGEAnime::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  w.I32(BelongP);
  w.Bool(NotUserEnabled);
  w.I32(WendoX);
  w.I32(WendoY);
  WriteFixedString15(w, AutoScene);
  w.I32(AutoWait);
  w.Bool(Looped);
  w.I32(WendoState);
  w.I32(CurrentKadr);
  WriteFixedString15(w, Sound);
  w.I32(static_cast<int32_t>(Kadrs.size()));
  for (const auto& k : Kadrs) k->SaveToStream(w);
}

void TGEAnime::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  BelongP = r.I32();
  NotUserEnabled = r.Bool();
  WendoX = r.I32();
  WendoY = r.I32();
  AutoScene = ReadFixedString15(r);
  AutoWait = r.I32();
  Looped = r.Bool();
  WendoState = r.I32();
  r.I32();  // the stored current frame; an animation always starts unplayed
  CurrentKadr = -1;
  Sound = ReadFixedString15(r);
  const int32_t count = r.I32();
  Kadrs.clear();
  if (count <= 0) return;
  if (static_cast<size_t>(count) > r.Remaining() / TGEKadr::kRecordSize) throw ShortRead();
  Kadrs.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto k = std::make_unique<TGEKadr>();
    k->LoadFromStream(r);
    Kadrs.push_back(std::move(k));
  }
}

// ---- TGEAction ------------------------------------------------------------

void TGEAction::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString15(w, GotoAct);
  WriteFixedString15(w, GotoScene);
  WriteFixedString15(w, Sound);
  w.Bool(CallExcept);
  WriteFixedString40(w, Parametr);
  w.I32(kListCount);
  for (const auto& list : Animes) {
    w.I32(static_cast<int32_t>(list.size()));
    for (const auto& name : list) WriteFixedString15(w, name);
  }
}

void TGEAction::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  GotoAct = ReadFixedString15(r);
  GotoScene = ReadFixedString15(r);
  Sound = ReadFixedString15(r);
  CallExcept = r.Bool();
  Parametr = ReadFixedString40(r);
  r.I32();  // the number of lists: there are always ten
  for (auto& list : Animes) {
    const size_t n = ListCount(r, kNameWidth);
    list.clear();
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) list.push_back(ReadFixedString15(r));
  }
}

// ---- TGEAct ---------------------------------------------------------------

void TGEAct::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString15(w, Scene);
  w.I32(static_cast<int32_t>(Quests.size()));
  for (const auto& q : Quests) WriteFixedString100(w, q);
  w.I32(static_cast<int32_t>(QuestsAct.size()));
  for (const auto& a : QuestsAct) WriteFixedString15(w, a);
}

void TGEAct::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  Scene = ReadFixedString15(r);
  size_t n = ListCount(r, kQuestWidth);
  Quests.clear();
  Quests.reserve(n);
  for (size_t i = 0; i < n; ++i) Quests.push_back(ReadFixedString100(r));
  n = ListCount(r, kNameWidth);
  QuestsAct.clear();
  QuestsAct.reserve(n);
  for (size_t i = 0; i < n; ++i) QuestsAct.push_back(ReadFixedString15(r));
}

// ---- TGEButton: Name, NState, Enabled, Active, Pressed, actions, Scene, Image

void TGEButton::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  w.I32(NState);
  w.Bool(Enabled);
  w.Bool(Active);
  w.Bool(Pressed);
  WriteFixedString15(w, ActiveAction);
  WriteFixedString15(w, PressAction);
  WriteFixedString15(w, Scene);
  WriteFixedString15(w, Image);
}

void TGEButton::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  NState = r.I32();
  Enabled = r.Bool();
  Active = r.Bool();
  Pressed = r.Bool();
  ActiveAction = ReadFixedString15(r);
  PressAction = ReadFixedString15(r);
  Scene = ReadFixedString15(r);
  Image = ReadFixedString15(r);
}

// ---- TGEThing: nine names -------------------------------------------------

void TGEThing::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  for (const std::string* s :
       {&SmallImage, &LargeImage, &StartScene, &EndScene, &UseInAct, &TakeAction, &UsingOkAction, &UsingFailAction})
    WriteFixedString15(w, *s);
}

void TGEThing::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  for (std::string* s :
       {&SmallImage, &LargeImage, &StartScene, &EndScene, &UseInAct, &TakeAction, &UsingOkAction, &UsingFailAction})
    *s = ReadFixedString15(r);
  if (StartScene.empty() && !EndScene.empty()) InStart = false;
}

// ---- TGESound: Name, FileName, Looped -------------------------------------

void TGESound::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString40(w, FileName);
  w.Bool(Looped);
}

void TGESound::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  FileName = ReadFixedString40(r);
  Looped = r.Bool();
}

// ---- TGEKey: Name, SwitchAct, ChangeAct, ChangeQuest, Quest, QuestAct -----

void TGEKey::SaveToStream(ByteWriter& w) const {
  TGEObject::SaveToStream(w);
  WriteFixedString15(w, SwitchAct);
  WriteFixedString15(w, ChangeAct);
  w.I32(ChangeQuest);
  WriteFixedString100(w, Quest);
  WriteFixedString15(w, QuestAct);
}

void TGEKey::LoadFromStream(ByteReader& r) {
  TGEObject::LoadFromStream(r);
  SwitchAct = ReadFixedString15(r);
  ChangeAct = ReadFixedString15(r);
  ChangeQuest = r.I32();
  Quest = ReadFixedString100(r);
  QuestAct = ReadFixedString15(r);
}

}  // namespace zolvane
