/*
 * Judges a parsed manifest against the picture list, then turns it into engine objects.
 * CheckManifest runs a one-use Checker whose passes add messages to one shared list and carry on
 * after a fault, so a single run can report many. BuildEngineData repeats none of those checks: it
 * relies on a clean result and puts zeros where a picture is not found. Positions come from the
 * two Resolve functions, which count on the parser having refused centring for scene-relative
 * places. Text is converted to CP1251 as it is stored, and lengths are measured in that form.
 */
#include "tools/databuild/engine_build.h"

#include <map>
#include <memory>
#include <set>

#include "base/cp1251.h"
#include "game/sounds.h"

namespace zolvane::databuild {

namespace {

// Limit for sound, action, scene, button and bitmap names, in CP1251 bytes; a name of exactly 15
// passes.
constexpr size_t kMaxName = 15;
// The same kind of limit for picture names, sound files and command lines.
constexpr size_t kMaxLine = 40;

// The only scenes whose names may contain "form": the program treats any
// scene so named as a message form.
const std::set<std::string> kFormScenes = {"smallform", "middleform", "bigform"};
// Scene names the hit test gives a meaning of their own.
const std::set<std::string> kReservedScenes = {"interface", "menu", "speak"};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Keeps references to the caller's manifest and pictures, so it must not outlive them;
// CheckManifest uses it as a temporary within one expression.
class Checker {
 public:
  Checker(const Manifest& m, const PictureList& p) : m_(m), p_(p) {}

  // No pass uses another's result, so their order decides only the order of the messages. The
  // explicit move is needed because a member, unlike a local, would be copied on return.
  std::vector<std::string> Run() {
    Names();
    Sounds();
    Actions();
    Bitmaps();
    Scenes();
    Buttons();
    Keys();
    return std::move(errors_);
  }

 private:
  void Fail(int line, const std::string& why) {
    errors_.push_back("manifest line " + std::to_string(line) + ": " + why);
  }

  // Measures the converted text, where each character takes one byte, because that is the form
  // BuildEngineData stores.
  void Capacity(int line, const std::string& what, const std::string& text, size_t cap) {
    if (ToCp1251(text).size() > cap)
      Fail(line, what + " \"" + text + "\" is longer than " + std::to_string(cap) + " characters");
  }

  // Unique names within each kind (ignoring letter case, as look-ups do).
  template <class T>
  void Unique(const std::vector<T>& list, const char* kind, std::set<std::string>& seen) {
    for (const T& x : list) {
      Capacity(x.line, std::string(kind) + " name", x.name, kMaxName);
      // The set refuses a folded name it already holds, so the first holder passes and each later
      // one is reported on its own line.
      if (!seen.insert(LowerCp1251(ToCp1251(x.name))).second)
        Fail(x.line, std::string(kind) + " \"" + x.name + "\" named twice");
    }
  }

  void Names() {
    std::set<std::string> sounds, actions, scenes, buttons, bitmaps;
    Unique(m_.sounds, "sound", sounds);
    Unique(m_.actions, "action", actions);
    Unique(m_.scenes, "scene", scenes);
    Unique(m_.buttons, "button", buttons);
    // A button's image bitmap carries the button's name, so bitmaps and
    // buttons share one name space.
    Unique(m_.bitmaps, "bitmap", bitmaps);
    // The set already holds the names of the bitmap lines. Adding the buttons to it finds the
    // clashes that BuildEngineData would otherwise create when it makes a bitmap named after each
    // button.
    for (const auto& b : m_.buttons)
      if (!bitmaps.insert(LowerCp1251(ToCp1251(b.name))).second)
        Fail(b.line, "button \"" + b.name + "\" clashes with a bitmap of that name");
  }

  // A picture that is not listed is reported here, which lets the width test in Buttons pass over
  // it without a second message.
  void Picture(int line, const std::string& file) {
    Capacity(line, "picture name", file, kMaxLine);
    if (!p_.Find(file)) Fail(line, "picture \"" + file + "\" was not produced by the picture generator");
  }

  void Sounds() {
    for (const auto& s : m_.sounds) {
      Capacity(s.line, "sound file", s.file, kMaxLine);
      bool known = false;
      // The match is exact, letter case included.
      for (std::string_view name : kGameSounds) known |= s.file == name;
      if (!known) Fail(s.line, "sound file \"" + s.file + "\" is not one of snd\\snd1 .. snd\\snd16");
    }
  }

  void Actions() {
    for (const auto& a : m_.actions) {
      Capacity(a.line, "command line", a.run, kMaxLine);
      // An action may be silent; only a sound that is given has to resolve.
      if (!a.sound.empty() && !m_.FindSound(a.sound))
        Fail(a.line, "action \"" + a.name + "\" plays the unknown sound \"" + a.sound + "\"");
    }
  }

  void Bitmaps() {
    for (const auto& b : m_.bitmaps) Picture(b.line, b.file);
  }

  void Scenes() {
    for (const auto& s : m_.scenes) {
      // Reserved names are compared whole, but the test below looks for a substring, so a scene
      // called "platform" is refused too.
      if (kReservedScenes.count(s.name)) Fail(s.line, "scene name \"" + s.name + "\" is reserved");
      if (Contains(s.name, "form") && !kFormScenes.count(s.name))
        Fail(s.line, "only the message forms may have \"form\" in their name");
      // A stacked scene without a background bitmap stops the picture set-up.
      if (!m_.FindBitmap(s.background))
        Fail(s.line, "scene \"" + s.name + "\" has no background bitmap \"" + s.background + "\"");
    }
  }

  void Buttons() {
    for (const auto& b : m_.buttons) {
      // An empty scene is legal and marks a parked button, one that sits on no scene.
      if (!b.scene.empty() && !m_.FindScene(b.scene))
        Fail(b.line, "button \"" + b.name + "\" is on the unknown scene \"" + b.scene + "\"");
      if (b.scene == "mainscene" && (Contains(b.name, "prev") || Contains(b.name, "next") || Contains(b.name, "chok")))
        Fail(b.line, "a table button may not have prev, next or chok in its name");
      Picture(b.line, b.file);
      // The test for less than one must come first, as it keeps a zero out of the remainder below.
      // A strip 120 wide with 3 states passes with frames of 40; one 100 wide leaves a remainder
      // of 1 and is refused.
      if (b.states < 1) {
        Fail(b.line, "button \"" + b.name + "\" needs at least one state");
      } else if (const PictureInfo* pic = p_.Find(b.file); pic && pic->width % b.states != 0) {
        Fail(b.line, "picture \"" + b.file + "\" is " + std::to_string(pic->width) + " wide, not a whole number of " +
                         std::to_string(b.states) + " frames");
      }
      for (const std::string* act : {&b.hover, &b.press})
        if (!act->empty() && !m_.FindAction(*act))
          Fail(b.line, "button \"" + b.name + "\" runs the unknown action \"" + *act + "\"");
      // ResolveButton adds the offset to the background's position, so both the scene and its
      // bitmap have to be found.
      if (b.at.mode == Placement::Mode::kSceneRelative) {
        const ManifestScene* s = m_.FindScene(b.scene);
        if (!s || !m_.FindBitmap(s->background)) Fail(b.line, "rel= needs a scene with a background");
      }
    }
  }

  // Hot keys: each names a button, and no code presses two buttons of one
  // scene.
  void Keys() {
    // Maps a scene and key code to the button that claimed them first. Parked buttons share the
    // empty scene name, so they compete with one another for codes.
    std::map<std::pair<std::string, int>, std::string> taken;
    for (const auto& k : m_.keys) {
      const ManifestButton* b = m_.FindButton(k.button);
      if (!b) {
        Fail(k.line, "key for the unknown button \"" + k.button + "\"");
        continue;
      }
      for (int code : k.codes) {
        auto [it, fresh] = taken.emplace(std::make_pair(b->scene, code), b->name);
        // Repeating a code for the same button is harmless and passes; only a different button on
        // that scene is a clash.
        if (!fresh && it->second != b->name)
          Fail(k.line, "key code " + std::to_string(code) + " already presses \"" + it->second + "\" on " +
                           (b->scene.empty() ? std::string("the parked buttons") : b->scene));
      }
    }
  }

  const Manifest& m_;
  const PictureList& p_;
  std::vector<std::string> errors_;
};

// Gives 0 for a picture that is not listed, so positions can be worked out even for a manifest
// that fails the checks.
int Size(const PictureList& p, const std::string& file, bool width) {
  const PictureInfo* pic = p.Find(file);
  if (!pic) return 0;
  return width ? pic->width : pic->height;
}

// A centred axis ignores its stored coordinate. A 200x150 picture centred both ways lands at
// (800-200)/2 = 300 and (600-150)/2 = 225; one wider than the screen gets a negative x.
ScreenPos OnScreen(const Placement& at, int w, int h) {
  ScreenPos pos{at.x, at.y};
  if (at.centreX) pos.x = (kScreenWidth - w) / 2;
  if (at.centreY) pos.y = (kScreenHeight - h) / 2;
  return pos;
}

}  // namespace

std::vector<std::string> CheckManifest(const Manifest& m, const PictureList& pictures) {
  return Checker(m, pictures).Run();
}

// The parser refuses rel= on bitmap lines, so the position is absolute and the manifest is not
// needed.
ScreenPos ResolveBitmap(const Manifest&, const ManifestBitmap& b, const PictureList& p) {
  return OnScreen(b.at, Size(p, b.file, true), Size(p, b.file, false));
}

// With a 400x300 background centred at 200,150, rel=10,20 gives 210,170. If the scene or its
// background is not found, the offset counts from the screen's corner.
ScreenPos ResolveButton(const Manifest& m, const ManifestButton& b, const PictureList& p) {
  if (b.at.mode == Placement::Mode::kSceneRelative) {
    const ManifestScene* s = m.FindScene(b.scene);
    const ManifestBitmap* bg = s ? m.FindBitmap(s->background) : nullptr;
    ScreenPos base = bg ? ResolveBitmap(m, *bg, p) : ScreenPos{};
    return {base.x + b.at.x, base.y + b.at.y};
  }
  // The picture is a strip with one frame per state and only one frame shows, so centring uses the
  // frame width: 240 wide with 3 states centres as 80, giving x = 360. The fallback to 1 avoids
  // dividing by zero.
  int frames = b.states > 0 ? b.states : 1;
  return OnScreen(b.at, Size(p, b.file, true) / frames, Size(p, b.file, false));
}

// Adds to out without clearing it first, so the caller should pass an empty object.
void BuildEngineData(const Manifest& m, const PictureList& p, TEngineData& out) {
  for (const auto& s : m.sounds) {
    auto& o = out.Add(std::make_unique<TGESound>());
    o.Name = ToCp1251(s.name);
    o.FileName = ToCp1251(s.file);
    o.Looped = s.looped;
  }
  for (const auto& a : m.actions) {
    auto& o = out.Add(std::make_unique<TGEAction>());
    o.Name = ToCp1251(a.name);
    o.Sound = ToCp1251(a.sound);
    // Set exactly when there is a command line to go with it.
    o.CallExcept = !a.run.empty();
    o.Parametr = ToCp1251(a.run);
  }
  // Shared by bitmap lines and buttons. For a button the stored width is that of the whole strip,
  // not of one frame.
  auto bitmap = [&](const std::string& name, const std::string& file, ScreenPos at) {
    auto& o = out.Add(std::make_unique<TGEBitmap>());
    const PictureInfo* pic = p.Find(file);
    o.Name = ToCp1251(name);
    o.FileName = ToCp1251(file);
    o.X = at.x;
    o.Y = at.y;
    o.Transparent = pic && pic->keyed;
    o.Width = pic ? pic->width : 0;
    o.Height = pic ? pic->height : 0;
  };
  for (const auto& b : m.bitmaps) bitmap(b.name, b.file, ResolveBitmap(m, b, p));
  // This is where a button's position and picture go: the button object below receives neither,
  // only the name of this bitmap.
  for (const auto& b : m.buttons) bitmap(b.name, b.file, ResolveButton(m, b, p));
  for (const auto& s : m.scenes) {
    auto& o = out.Add(std::make_unique<TGEScene>());
    o.Name = ToCp1251(s.name);
    o.Background = ToCp1251(s.background);
  }
  for (const auto& b : m.buttons) {
    auto& o = out.Add(std::make_unique<TGEButton>());
    o.Name = ToCp1251(b.name);
    o.NState = b.states;
    o.Enabled = b.enabled;
    o.ActiveAction = ToCp1251(b.hover);
    o.PressAction = ToCp1251(b.press);
    o.Scene = ToCp1251(b.scene);
    // Must equal the name given to the button's bitmap above, or the button would point at no
    // picture.
    o.Image = o.Name;
  }
}

}  // namespace zolvane::databuild
