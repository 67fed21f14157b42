// The scene stack and what follows from it: the picture set, the active
// buttons, the hit test and the actions.
#include "scene/scene_runtime.h"

#include <algorithm>

namespace zolvane {

namespace {

constexpr std::string_view kChooserScene = "choosescene";
constexpr std::string_view kLoginScene = "enterscene";
// Buttons of this pseudo-scene are hit on every top scene but the two below.
constexpr std::string_view kInterfaceScene = "interface";
constexpr std::string_view kMenuScene = "menu";
constexpr std::string_view kSpeakScene = "speak";

// Linear search through SameEngineName, the same comparison SetButtonEnabled uses for scene names,
// unlike the plain == on scene names elsewhere here.
bool Contains(const std::vector<std::string>& set, std::string_view name) {
  return std::any_of(set.begin(), set.end(), [&](const std::string& s) { return SameEngineName(s, name); });
}

// Both edges belong to the bitmap: the hit area is one pixel wider and
// taller than what is drawn.
bool Hits(const TGEBitmap& b, int64_t width, int64_t x, int64_t y) {
  // The sums are done in 64 bits because a position plus a size from the engine data could
  // overflow 32 bits. With X = 10 and width 20, x from 10 to 30 hits.
  return b.X <= x && x <= b.X + width && b.Y <= y && y <= int64_t{b.Y} + b.Height;
}

}  // namespace

// ---- The fixed picture set ------------------------------------------------

std::vector<std::string> FixedWantedPictures(std::string_view baseScene, const TSceneSettings& s) {
  // The base scene is compared exactly, letter case included. Names are appended without a
  // duplicate check, so two seats with the same character can put one name in the list twice.
  const bool chooser = baseScene == kChooserScene;
  std::vector<std::string> w;
  w.push_back("bmp\\bg\\about");
  if (s.ResultClipPlaying) w.push_back("bmp\\bg\\endfon" + std::to_string(s.ResultClipBackground));
  w.push_back("bmp\\bg\\chat");
  if (chooser) {
    w.push_back("bmp\\bg\\choosefon0");
    w.push_back("bmp\\bg\\choosefon1");
  }
  for (int i = 0; i <= 28; ++i) w.push_back("bmp\\buttons\\g" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) w.push_back("bmp\\buttons\\" + std::to_string(i));
  w.push_back("bmp\\bg\\mizerfon");
  w.push_back("bmp\\buttons\\level");
  w.push_back("bmp\\buttons\\clock");
  // The suffix is the outer loop, which gives twenty names: gn6 to gn10, then gn61 to gn101, gn6r
  // to gn10r and gn61r to gn101r.
  for (const char* suffix : {"", "1", "r", "1r"})
    for (int n = 6; n <= 10; ++n) w.push_back("bmp\\buttons\\gn" + std::to_string(n) + suffix);
  static const char* const kSigns[] = {
      "bmp\\bg\\chatleft",     "bmp\\bg\\chatright",      "bmp\\buttons\\gnpass",     "bmp\\buttons\\gnvist",
      "bmp\\buttons\\gnmizer", "bmp\\buttons\\gnpolvist", "bmp\\buttons\\gnpolvist1", "bmp\\buttons\\gs",
      "bmp\\buttons\\gc",      "bmp\\buttons\\gd",        "bmp\\buttons\\gh",         "bmp\\buttons\\g!",
      "bmp\\buttons\\gpass",   "bmp\\buttons\\gvist",     "bmp\\buttons\\gmizer",     "bmp\\buttons\\gnpass1",
      "bmp\\buttons\\gnvist1", "bmp\\buttons\\gnmizer1",  "bmp\\buttons\\gs1",        "bmp\\buttons\\gc1",
      "bmp\\buttons\\gd1",     "bmp\\buttons\\gh1",       "bmp\\buttons\\g!1",        "bmp\\buttons\\gpass1",
      "bmp\\buttons\\gvist1",  "bmp\\buttons\\gmizer1"};
  for (const char* name : kSigns) w.push_back(name);

  const std::string a = std::to_string(s.SeatCharacter[0]);
  const std::string b = std::to_string(s.SeatCharacter[1]);
  if (s.VideosOn) {
    const std::string stem = chooser ? "bmp\\pic\\_player" : "bmp\\pic\\_face";
    w.push_back(stem + a);
    w.push_back(stem + b);
  } else if (chooser) {
    w.push_back("bmp\\pic\\player" + a);
    w.push_back("bmp\\pic\\player" + b);
  } else {
    // Without videos each seat is decided on its own: characters below 6 and character 7 have a
    // numbered face picture, while 6 and anything above 7 take the seat's photo name as it stands.
    for (int seat = 0; seat < 2; ++seat) {
      const int32_t c = s.SeatCharacter[seat];
      if (c < 6 || c == 7) w.push_back("bmp\\pic\\face" + std::to_string(c));
      else w.push_back(s.SeatPhotoName[seat]);
    }
  }
  if (chooser) {
    // The digit after "infoface" is the seat and the next number its character, so seat A with
    // character 3 wants "infoface03", or "infoface03e" with videos on.
    const std::string e = s.VideosOn ? "e" : "";
    w.push_back("bmp\\pic\\infoface0" + a + e);
    w.push_back("bmp\\pic\\infoface1" + b + e);
  }
  return w;
}

std::string CursorImageName(std::string_view cursorName) {
  if (cursorName == "curArrow") return "ARROW2";
  if (cursorName == "curHand") return "HAND";
  if (cursorName == "curClock") return "CLOCK";
  return "";
}

// ---- Loading and freeing --------------------------------------------------

void TSceneRuntime::ResetSprites() {
  // The slots are emptied before sorting, so SpriteOrder becomes five "0" entries in slot order.
  SpriteSlots.fill(nullptr);
  SortSpriteSlots();
  SpriteThreshold = "999";
}

// Every pointer into the old objects is dropped before data_.Clear() destroys them. The scene
// stack is kept, but ActiveButtons stays empty until LoadScenePictures runs again. If loading
// throws, the old data is already gone and the hook is not called.
void TSceneRuntime::LoadEngineData(bool expandAnimations, const StreamSource& source) {
  ResetSprites();
  HoveredButton = nullptr;
  ActiveButtons.clear();
  data_.Clear();
  host_.Log("Load Engine Data");
  data_.LoadEngineObjects(expandAnimations, source, [this](std::string_view text) { host_.Log(text); });
  host_.GameEmptyHook();
  SpriteSlots.fill(nullptr);
}

void TSceneRuntime::FreeEngineData() {
  // Both stacks are references, so with the three-argument constructor this empties the game's own
  // stacks as well.
  SavedSceneStack.clear();
  // Nothing may point into the objects once they are gone.
  HoveredButton = nullptr;
  ActiveButtons.clear();
  SpriteSlots.fill(nullptr);
  data_.Clear();
  SceneStack.clear();
}

// Rebuilds SpriteOrder as pairs of ZOrder text and slot index. Keys compare as text, not as
// numbers, so "10" comes before "9". An empty slot counts as "0", and the stable sort keeps equal
// keys in slot order.
void TSceneRuntime::SortSpriteSlots() {
  SpriteOrder.clear();
  for (int i = 0; i < static_cast<int>(SpriteSlots.size()); ++i)
    SpriteOrder.emplace_back(SpriteSlots[i] ? std::to_string(SpriteSlots[i]->ZOrder) : "0", i);
  std::stable_sort(SpriteOrder.begin(), SpriteOrder.end(),
                   [](const auto& l, const auto& r) { return l.first < r.first; });
}

// ---- The stack ------------------------------------------------------------

std::string TSceneRuntime::TopSceneName() const { return SceneStack.empty() ? std::string() : SceneStack.back(); }

// Collects the complete list before calling SyncPictures, since the registry is made to hold
// exactly that list. An empty stack returns at once and leaves ActiveButtons and the registry as
// they were.
void TSceneRuntime::LoadScenePictures() {
  if (SceneStack.empty()) return;
  // A command run by the host may change the stack; work on a copy.
  const std::vector<std::string> stack = SceneStack;
  const TSceneSettings settings = host_.Settings();
  std::vector<std::string> wanted = FixedWantedPictures(stack.front(), settings);
  // Scenes and buttons may share a picture or name one already in the fixed set; it is added once,
  // and empty file names are skipped.
  auto want = [&wanted](const std::string& name) {
    if (!name.empty() && !Contains(wanted, name)) wanted.push_back(name);
  };

  ActiveButtons.clear();
  // The timer is left running only when the stack is exactly two scenes with the login scene on
  // top; any other depth stops it.
  if (!(stack.size() == 2 && stack[1] == kLoginScene)) host_.StopCursorTimer();

  for (const std::string& sceneName : stack) {
    for (const auto& e : data_.List(EKind::Scenes).Entries()) {
      const auto& scene = static_cast<const TGEScene&>(*e);
      if (scene.Name != sceneName) continue;
      if (const TGEBitmap* bg = data_.FindBitmap(scene.Background)) {
        want(bg->FileName);
      } else {
        // Broken engine data: the scene shows without its background.
        host_.Log("Scene " + scene.Name + " has no background bitmap " + scene.Background);
      }
    }
    for (const auto& e : data_.List(EKind::Buttons).Entries()) {
      auto& button = static_cast<TGEButton&>(*e);
      if (button.Scene != sceneName) continue;
      // The pointer refers to an object owned by data_, so the entry is valid only until the
      // engine data is cleared. A scene stacked twice lists its buttons twice.
      ActiveButtons.emplace_back(button.Name, &button);
      if (const TGEBitmap* image = data_.FindBitmap(button.Image)) want(image->FileName);
    }
  }

  host_.SyncPictures(wanted);

  // The chooser's arrows sit beside the page they turn.
  if (stack.front() == kChooserScene && (settings.ChooserPage == 1 || settings.ChooserPage == 2)) {
    // Both arrows share one x, 433 on page 1 and 299 on page 2, and lie 40 pixels apart. The
    // bitmaps in the engine data are moved, so the hit test follows them.
    const int32_t x = settings.ChooserPage == 1 ? 433 : 299;
    if (TGEBitmap* next = data_.FindBitmap("chnext")) {
      next->X = x;
      next->Y = 167;
    }
    if (TGEBitmap* prev = data_.FindBitmap("chprev")) {
      prev->X = x;
      prev->Y = 127;
    }
  }
}

// ---- Hit test -------------------------------------------------------------

TObjectHit TSceneRuntime::ObjectAtPoint(int32_t x, int32_t y) const {
  // With an empty stack this is "", which matches objects whose scene field is empty.
  const std::string top = TopSceneName();
  const bool interfaceLive = top != kMenuScene && top != kSpeakScene;
  TObjectHit result;

  // Neither loop stops at a hit: the last match in list order wins, and a thing replaces a button
  // found at the same point.
  for (const auto& e : data_.List(EKind::Buttons).Entries()) {
    auto& button = static_cast<TGEButton&>(*e);
    if (!(button.Scene == top || (button.Scene == kInterfaceScene && interfaceLive))) continue;
    const TGEBitmap* image = data_.FindBitmap(button.Image);
    if (!image) continue;  // a button without its picture cannot be hit
    // Drawing treats fewer than one state as one; so does the hit test.
    const int32_t states = button.NState < 1 ? 1 : button.NState;
    // Only one state frame is sensitive: an image 200 wide with 4 states gives a width of 50. A
    // disabled button leaves an earlier hit in place.
    if (button.Enabled && Hits(*image, image->Width / states, x, y)) result = {&button, nullptr};
  }

  for (const auto& e : data_.List(EKind::Things).Entries()) {
    auto& thing = static_cast<TGEThing&>(*e);
    // InStart decides which half applies: the small image in the start scene while it is true, the
    // large image in the end scene once it is false.
    if (thing.StartScene == top && thing.InStart) {
      const TGEBitmap* small = data_.FindBitmap(thing.SmallImage);
      if (small && Hits(*small, small->Width, x, y)) {
        result = {nullptr, &thing};
        const bool blockedPistol = thing.Name == "pistolet" && CurrentAct != "act27";
        const bool blockedChicken = thing.Name == "chicken" && CurrentAct != "act36" && CurrentAct != "act59" &&
                                    CurrentAct != "act60" && CurrentAct != "act62";
        // Clearing the result also discards a button or thing hit earlier at this point, so
        // nothing beneath shows through; a later thing in the list can still be hit.
        if (blockedPistol || blockedChicken) result = {};
      }
    }
    if (thing.EndScene == top && !thing.InStart) {
      const TGEBitmap* large = data_.FindBitmap(thing.LargeImage);
      if (large && Hits(*large, large->Width, x, y)) result = {nullptr, &thing};
    }
  }
  return result;
}

// ---- Actions and button changes -------------------------------------------

void TSceneRuntime::RunAction(std::string_view name) {
  if (name.empty()) return;
  const TGEAction* action = data_.FindAction(name);
  if (!action) return;
  // The command may end the game and free the engine data: keep what is
  // needed after the first upward call.
  const bool runCommand = action->CallExcept;
  const std::string commandLine = action->Parametr;
  if (!action->Sound.empty()) {
    if (const TGESound* sound = data_.FindSound(action->Sound)) {
      if (host_.Settings().SoundVolume > -10000) host_.PlaySound(sound->FileName);
    }
  }
  // Cleared before the command, which may free the button it points to, and also when the action
  // has no command. DoCommand comes last so that no engine object is touched after it returns.
  HoveredButton = nullptr;
  if (runCommand) host_.DoCommand(commandLine);
}

void TSceneRuntime::SetButtonEnabled(std::string_view name, bool enabled) {
  TGEButton* button = data_.FindButton(name);
  if (!button) return;
  // The flag changes even when the button's scene is not stacked; only the drawing depends on the
  // stack. Returning after the first match draws once and avoids continuing over a stack the host
  // might have changed.
  button->Enabled = enabled;
  for (const std::string& s : SceneStack) {
    if (SameEngineName(s, button->Scene)) {
      host_.DrawButton(*button);
      return;
    }
  }
}

void TSceneRuntime::SetButtonPicture(std::string_view buttonName, std::string_view pictureName) {
  const TGEButton* button = data_.FindButton(buttonName);
  if (!button) return;
  TGEBitmap* image = data_.FindBitmap(button->Image);
  if (!image) return;
  // The name is cut to the 40 bytes of the record field, and the cut name is the one looked up.
  // The bitmap itself changes, so every button naming the same image shows the new picture.
  image->FileName = std::string(pictureName.substr(0, kFileNameWidth));
  if (!host_.IsPictureRegistered(image->FileName)) LoadScenePictures();
}

}  // namespace zolvane
