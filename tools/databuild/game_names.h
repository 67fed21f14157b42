// The names the program itself looks up in its data, whatever the engine
// data says: the scenes it stacks, the buttons it names with the command
// line each one runs, the complete set of command lines the interpreter
// understands, and the pictures the picture set-up asks for at every scene
// change. The manifest tests, the conformance tests on the built archives
// and the picture tests all check against these one lists.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zolvane::databuild {

// Every scene the program can put on its stack.
inline constexpr std::array<const char*, 17> kGameScenes = {
    "mainscene",     "startscene", "choosescene", "torg1scene",     "endtorgscene",  "visttorgscene",
    "opentorgscene", "myscene",    "pylascene",   "startmenuscene", "gamemenuscene", "setupscene",
    "recordscene",   "enterscene", "smallform",   "middleform",     "bigform"};

struct NamedButton {
  const char* name;
  const char* scene;    // "" for the message-form buttons, moved onto a form at run time
  const char* command;  // the line its press runs
};

// Buttons the program names, with the scene they sit on and their command.
// clang-format off
inline constexpr NamedButton kNamedButtons[] = {
    {"torg1next", "torg1scene", "torg1 +"},          {"torg1prev", "torg1scene", "torg1 -"},
    {"torg1up", "torg1scene", "torg1 ^"},            {"torg1down", "torg1scene", "torg1 _"},
    {"torg1game", "torg1scene", "torg1 game"},       {"torg1mizer", "torg1scene", "torg1 mizer"},
    {"torg1pass", "torg1scene", "torg1 pass"},       {"endtorgnext", "endtorgscene", "endt +"},
    {"endtorgprev", "endtorgscene", "endt -"},       {"endtorgup", "endtorgscene", "endt ^"},
    {"endtorgdown", "endtorgscene", "endt _"},       {"endtorggame", "endtorgscene", "endt game"},
    {"visttorgvist", "visttorgscene", "vistt vist"}, {"visttorgvi", "visttorgscene", "vistt vi"},
    {"visttorgpass", "visttorgscene", "vistt pass"}, {"openbut", "opentorgscene", "opent open"},
    {"closebut", "opentorgscene", "opent close"},    {"allmy", "myscene", "my1"},
    {"nomy", "myscene", "my0"},                      {"mymy", "myscene", "my2"},
    {"okenter", "enterscene", "enterok"},            {"chprev", "choosescene", "chose prev"},
    {"chnext", "choosescene", "chose next"},         {"chok", "choosescene", "chose ok"},
    {"startbut0", "startmenuscene", "start 0"},      {"startbut1", "startmenuscene", "start 1"},
    {"startbut2", "startmenuscene", "start 2"},      {"startbut3", "startmenuscene", "start 3"},
    {"startbut4", "startmenuscene", "start 4"},      {"startbut5", "startmenuscene", "start 5"},
    {"modalbut0", "", "modal 0"},                    {"modalbut1", "", "modal 1"},
    {"modalbut2", "", "modal 2"},
};
// clang-format on

// Every command line the buttons carry: each one runs a branch of the
// command interpreter, and each branch the buttons can reach is there.
inline constexpr std::array<const char*, 38> kCommandLines = {
    "torg1 +",     "torg1 -",    "torg1 ^",  "torg1 _",   "torg1 game", "torg1 mizer", "torg1 pass", "endt +",
    "endt -",      "endt ^",     "endt _",   "endt game", "vistt vist", "vistt vi",    "vistt pass", "opent open",
    "opent close", "my0",        "my1",      "my2",       "pylat",      "start 0",     "start 1",    "start 2",
    "start 3",     "start 4",    "start 5",  "game 0",    "game 1",     "setupok",     "okrec",      "enterok",
    "chose prev",  "chose next", "chose ok", "modal 0",   "modal 1",    "modal 2"};

// The 139 pictures the picture set-up asks for at every scene change,
// besides the scenes' and buttons' own pictures.
inline std::vector<std::string> WantedPictures() {
  std::vector<std::string> w = {"bmp\\bg\\about", "bmp\\bg\\chat", "bmp\\bg\\choosefon0", "bmp\\bg\\choosefon1"};
  for (int n = 0; n < 5; ++n) w.push_back("bmp\\bg\\endfon" + std::to_string(n));
  for (int g = 0; g <= 28; ++g) w.push_back("bmp\\buttons\\g" + std::to_string(g));
  for (int n = 1; n <= 10; ++n) w.push_back("bmp\\buttons\\" + std::to_string(n));
  for (const char* n : {"bmp\\bg\\mizerfon", "bmp\\buttons\\level", "bmp\\buttons\\clock"}) w.push_back(n);
  for (const char* suffix : {"", "1", "r", "1r"})
    for (int n = 6; n <= 10; ++n) w.push_back("bmp\\buttons\\gn" + std::to_string(n) + suffix);
  for (const char* n : {"chatleft", "chatright"}) w.push_back(std::string("bmp\\bg\\") + n);
  for (const char* n : {"gnpass", "gnvist", "gnmizer", "gnpolvist", "gnpolvist1", "gs",      "gc",      "gd",
                        "gh",     "g!",     "gpass",   "gvist",     "gmizer",     "gnpass1", "gnvist1", "gnmizer1",
                        "gs1",    "gc1",    "gd1",     "gh1",       "g!1",        "gpass1",  "gvist1",  "gmizer1"})
    w.push_back(std::string("bmp\\buttons\\") + n);
  for (int c : {0, 1, 2, 3, 4, 5, 7}) w.push_back("bmp\\pic\\face" + std::to_string(c));
  for (int c = 0; c < 5; ++c) {
    const std::string t = std::to_string(c);
    for (const char* n : {"_face", "player", "_player", "infoface0", "infoface1"})
      w.push_back(std::string("bmp\\pic\\") + n + t);
    w.push_back("bmp\\pic\\infoface0" + t + "e");
    w.push_back("bmp\\pic\\infoface1" + t + "e");
  }
  return w;
}

// The card buttons of the table: "7S".."AH", the "_" set and the back "99".
inline std::vector<std::string> CardButtonNames() {
  std::vector<std::string> names;
  for (char s : std::string("SCDH"))
    for (char r : std::string("7890JQKA")) {
      names.push_back(std::string() + r + s);
      names.push_back(std::string("_") + r + s);
    }
  names.push_back("99");
  return names;
}

}  // namespace zolvane::databuild
