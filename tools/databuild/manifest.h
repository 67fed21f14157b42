// The data manifest: the readable list of every scene, bitmap, button,
// action, sound and hot key of the game's engine data. zolvane_databuild
// turns it into the nine engine streams; the tests check it against the
// names the program looks up.
//
// Format: one object per line, "#" starts a comment, words separated by
// blanks, values with blanks in double quotes. The first word is the kind:
//
//   sound  <name> <sound file>                          [looped]
//   action <name> [sound=<sound>] [run="<command line>"]
//   bitmap <name> file=<picture> at=<x>,<y>
//   scene  <name> bg=<bitmap>
//   button <name> scene=<scene> file=<picture> at=<x>,<y>
//          [states=<n>] [disabled] [hover=<action>] [press=<action>]
//   key    <button> codes=<code>,<code>,...
//
// Positions: "at=x,y" is a screen position; "c" for x or y centres the
// picture on the 800x600 screen along that axis; "rel=dx,dy" places a
// button relative to the top-left corner of its scene's background bitmap.
// Widths, heights and whether a picture is drawn keyed come from the picture
// list (pictures.txt), never from the manifest. A button's image is a bitmap
// of the button's own name, so no two buttons share one (changing one
// button's picture never changes another's), and the bitmaps the program
// looks up by name ("chprev", "7S", ...) exist. A button with "scene=" left
// empty is parked until the program moves it (the message-form buttons).
//
// "key" rows list the codes that press a panel or menu button. The program
// keeps its hot keys in its own keyboard table, so they do not become engine
// objects; the builder checks them (the button exists, no code presses two
// buttons of one scene) and the tests hold them against the keyboard table's
// codes, so labels and keys stay in step.
//
// Texts are UTF-8 here and go into the engine data as code page 1251.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::databuild {

struct Placement {
  enum class Mode { kScreen, kSceneRelative };
  Mode mode = Mode::kScreen;
  int x = 0;
  int y = 0;
  bool centreX = false;  // only on the screen
  bool centreY = false;
};

struct ManifestSound {
  std::string name, file;
  bool looped = false;
  int line = 0;
};

struct ManifestAction {
  std::string name, sound, run;
  int line = 0;
};

struct ManifestBitmap {
  std::string name, file;
  Placement at;
  int line = 0;
};

struct ManifestScene {
  std::string name, background;
  int line = 0;
};

struct ManifestButton {
  std::string name, scene, file;
  Placement at;
  int states = 4;
  bool enabled = true;
  std::string hover, press;
  int line = 0;
};

struct ManifestKey {
  std::string button;
  std::vector<int> codes;
  int line = 0;
};

struct Manifest {
  std::vector<ManifestSound> sounds;
  std::vector<ManifestAction> actions;
  std::vector<ManifestBitmap> bitmaps;
  std::vector<ManifestScene> scenes;
  std::vector<ManifestButton> buttons;
  std::vector<ManifestKey> keys;

  const ManifestScene* FindScene(std::string_view name) const;
  const ManifestButton* FindButton(std::string_view name) const;
  const ManifestAction* FindAction(std::string_view name) const;
  const ManifestBitmap* FindBitmap(std::string_view name) const;
  const ManifestSound* FindSound(std::string_view name) const;
};

// Parses the manifest text. Every malformed line adds "line N: why" to
// *errors; the result holds the lines that did parse.
Manifest ParseManifest(std::string_view text, std::vector<std::string>* errors);

// Splits a line into words: blanks separate, double quotes group (the
// quotes are dropped; key="a b" gives the word key=a b), "#" outside quotes
// ends the line. An unclosed quote sets *unclosed.
std::vector<std::string> SplitManifestLine(std::string_view line, bool* unclosed);

}  // namespace zolvane::databuild
