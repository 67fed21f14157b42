// The engine objects that describe every screen: bitmaps, animation frames,
// scenes, animations, actions, acts, buttons, things, sounds and keys. Each
// class keeps its fields with their defaults, answers the named-property
// interface (GetPropCount, GetPropName, GetProp, SetProp) and reads and
// writes its fixed binary record (SaveToStream, LoadFromStream).
//
// All texts are code page 1251 byte strings. Objects refer to each other only
// by name; the engine data (engine_data.h) resolves the names.
//
// Records: integers are 4 bytes signed little-endian, Booleans 1 byte (0 is
// false, anything else true; true is written as 1), texts fixed fields of 15
// (names), 40 (file names, command lines) or 100 (quest texts) bytes, zero
// padded, read up to the first zero. A short record throws ShortRead
// (base/bytes.h); a negative list count throws RangeError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.h"

namespace zolvane {

// ---- Errors ---------------------------------------------------------------

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A property value that cannot be turned into the field's type, or an index
// in a property name that is not a decimal number.
class ConvertError : public EngineError {
 public:
  using EngineError::EngineError;
};
// An index in a property name or a name reference that points at no element.
class ListIndexError : public EngineError {
 public:
  using EngineError::EngineError;
};
// A list count in a record that cannot size a list (negative), or an
// animation expansion beyond the engine's limit.
class RangeError : public EngineError {
 public:
  using EngineError::EngineError;
};
// A stream that ends inside an object.
class StreamReadError : public EngineError {
 public:
  using EngineError::EngineError;
};

// ---- Capacities -----------------------------------------------------------

constexpr size_t kNameWidth = 15;
constexpr size_t kFileNameWidth = 40;
constexpr size_t kQuestWidth = 100;

void WriteFixedString15(ByteWriter& w, std::string_view text);
void WriteFixedString40(ByteWriter& w, std::string_view text);
void WriteFixedString100(ByteWriter& w, std::string_view text);
std::string ReadFixedString15(ByteReader& r);
std::string ReadFixedString40(ByteReader& r);
std::string ReadFixedString100(ByteReader& r);

// ---- Property values ------------------------------------------------------

// One property value: integer, Boolean or text.
using PropValue = std::variant<int32_t, bool, std::string>;

// Conversions of a property value to a field's type. Integers from text are
// strict decimal (an optional sign, then digits, within 32 bits); Booleans
// from text are "true"/"false" in any letter case or a decimal integer;
// integers and Booleans convert by non-zero / 0 and 1; text from a Boolean is
// "True" or "False". Anything else throws ConvertError.
int32_t PropToInt(const PropValue& v);
bool PropToBool(const PropValue& v);
std::string PropToString(const PropValue& v);

// Property names compare with A to Z folded to lower case and nothing else.
std::string FoldPropName(std::string_view name);

// ---- Kinds ----------------------------------------------------------------

enum class EKind : int {
  Sounds = 0,
  Actions = 1,
  Acts = 2,
  Animes = 3,
  Bitmaps = 4,
  Scenes = 5,
  Things = 6,
  Buttons = 7,
  Keys = 8,
};
constexpr int kKindCount = 9;

// ---- The class tree -------------------------------------------------------

class TGEObject {
 public:
  TGEObject() = default;
  virtual ~TGEObject() = default;
  TGEObject(const TGEObject&) = default;
  TGEObject& operator=(const TGEObject&) = default;

  // Number of plain properties of the class (bitmaps 8, scenes 3; the other
  // classes count their plain property names).
  virtual int32_t GetPropCount() const;
  // Name of the property at an index; "" for an index outside the class's
  // name list.
  virtual std::string GetPropName(int32_t index) const;
  // The named field; "" when the name matches nothing.
  virtual PropValue GetProp(std::string_view name) const;
  // Stores value, converted to the field's type and cut to its capacity,
  // into the named field; an unknown name changes nothing.
  virtual void SetProp(std::string_view name, const PropValue& value);

  virtual void SaveToStream(ByteWriter& w) const;
  virtual void LoadFromStream(ByteReader& r);

  std::string Name;

 protected:
  // A plain property: its name and the field it reads and writes.
  struct PropRef {
    const char* name;
    std::variant<int32_t*, bool*, std::string*> field;
    size_t capacity;  // for text fields
  };
  // The plain properties of the class, its bases' first.
  virtual void ListProps(std::vector<PropRef>& out);
  std::vector<PropRef> Props() const;
  // Plain-property get and set; false when the folded name matches nothing.
  bool GetPlainProp(const std::string& folded, PropValue& out) const;
  bool SetPlainProp(const std::string& folded, const PropValue& value);
};

class TGEBitmap : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Bitmaps;
  static constexpr size_t kRecordSize = 76;

  int32_t GetPropCount() const override;
  std::string GetPropName(int32_t index) const override;
  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::string FileName;  // name of the picture in the picture registry
  int32_t X = 0;
  int32_t Y = 0;
  int32_t ZOrder = 0;
  bool Transparent = false;  // drawn with the picture's colour key
  int32_t Height = 0;
  int32_t Width = 0;  // for a button's image: all state frames together

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

// One frame of an animation.
class TGEKadr : public TGEBitmap {
 public:
  static constexpr size_t kRecordSize = 125;

  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  int32_t Pause = 100;
  std::string BackImage;
  std::string TakeThing;
  std::string PlayAnime;  // another animation played in this frame's place

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEScene : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Scenes;
  static constexpr size_t kRecordSize = 31;

  int32_t GetPropCount() const override;
  std::string GetPropName(int32_t index) const override;
  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::string Background;  // name of the TGEBitmap drawn behind the scene
  bool CanBeOver = false;

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEAnime : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Animes;
  static constexpr size_t kFixedSize = 75;  // then TGEKadr::kRecordSize per frame

  TGEAnime() = default;
  TGEAnime(const TGEAnime& o);
  TGEAnime& operator=(const TGEAnime& o);
  ~TGEAnime() override = default;

  // Besides the plain names: "kadrsnumber" (get only: the frame count) and
  // "kadr_NN_<frame property>" (NN two decimal digits from 01).
  PropValue GetProp(std::string_view name) const override;
  void SetProp(std::string_view name, const PropValue& value) override;
  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  int32_t BelongP = 0;
  std::string AutoScene;
  int32_t AutoWait = 0;
  bool Looped = false;
  bool NotUserEnabled = false;
  int32_t WendoState = 0;
  int32_t WendoX = 0;
  int32_t WendoY = 0;
  int32_t CurrentKadr = -1;
  std::vector<std::unique_ptr<TGEKadr>> Kadrs;  // owned frames
  std::string Sound;

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEAction : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Actions;
  static constexpr size_t kFixedSize = 105;  // then ten lists
  static constexpr int kListCount = 10;

  // Besides the plain names: "animeXAAXBB", name BB (from 01) of list AA
  // (01 to 10); a set lengthens the list to BB names.
  PropValue GetProp(std::string_view name) const override;
  void SetProp(std::string_view name, const PropValue& value) override;
  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::vector<std::string> Animes[kListCount];  // lists 1 to 10
  std::string Sound;                            // name of the TGESound played when the action runs
  std::string GotoAct;
  std::string GotoScene;
  bool CallExcept = false;  // the command line is run
  std::string Parametr;     // the command line

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEAct : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Acts;

  // Besides the plain names: "questsXNN" (quest text NN) and
  // "questsactXNN" (quest act NN), NN from 01; a set lengthens the list.
  PropValue GetProp(std::string_view name) const override;
  void SetProp(std::string_view name, const PropValue& value) override;
  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::string Scene;
  std::vector<std::string> Quests;     // each at most 100
  std::vector<std::string> QuestsAct;  // names

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEButton : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Buttons;
  static constexpr size_t kRecordSize = 82;

  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  bool Enabled = true;
  bool Active = false;   // highlighted: under the mouse or holding the focus
  bool Pressed = false;  // held down
  std::string ActiveAction;
  std::string PressAction;
  std::string Scene;  // the scene the button belongs to
  std::string Image;  // the TGEBitmap with the state frames side by side
  int32_t NState = 4;

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEThing : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Things;
  static constexpr size_t kRecordSize = 135;

  void SaveToStream(ByteWriter& w) const override;
  // InStart is not stored: it becomes false when the thing has an end scene
  // and no start scene.
  void LoadFromStream(ByteReader& r) override;

  std::string SmallImage;
  std::string LargeImage;
  std::string StartScene;
  std::string EndScene;
  std::string UseInAct;
  std::string TakeAction;
  std::string UsingOkAction;
  std::string UsingFailAction;
  bool InStart = true;

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGESound : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Sounds;
  static constexpr size_t kRecordSize = 56;

  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::string FileName;  // name in the sound registry, such as "snd\snd11"
  bool Looped = false;

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

class TGEKey : public TGEObject {
 public:
  static constexpr EKind kKind = EKind::Keys;
  static constexpr size_t kRecordSize = 164;

  void SaveToStream(ByteWriter& w) const override;
  void LoadFromStream(ByteReader& r) override;

  std::string SwitchAct;
  std::string ChangeAct;
  int32_t ChangeQuest = 0;
  std::string Quest;  // at most 100
  std::string QuestAct;
  bool Active = false;  // not stored

 protected:
  void ListProps(std::vector<PropRef>& out) override;
};

// A fresh object of a kind's class with its defaults.
std::unique_ptr<TGEObject> CreateObject(EKind kind);

}  // namespace zolvane
