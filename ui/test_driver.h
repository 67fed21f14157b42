// The switch the tests of the whole program start it with (--report-state):
// the program then writes its state as one line on standard output each
// time it changes, and takes a few commands on standard input that work
// the window as a player does (its keys and its mouse, through the
// window's own event handlers).
//
// A state line: "STATE" and fields name=value, values without blanks (a
// blank in a text shows as '_'):
//   intro ready busy deact    the intro's state, the game ready, input held
//                             off, switched away
//   stack saved               the scene stack, bottom first, comma-separated,
//                             and the game's stack kept aside while the
//                             in-game menu is up (empty otherwise)
//   running menu settle done  a pool runs, the in-game menu is up, the pool
//                             is being settled, its balances are ready
//   deal phase clock wait     deal number, phase, whose turn clock shows,
//                             the wait count
//   click choice discard decision control
//                             the player's click is awaited, a card is to
//                             be played, discarded, a decision panel is up,
//                             the seat whose cards the player picks
//   login page volumes        login field:name, the chooser's page, the
//                             music and sound volumes
//   form cursor               the form's title, the window's cursor
//   queued                    in a network game: its questions and other
//                             actions that wait to run
//   buttons                   name:x,y,w,h:e|d;... the buttons of the
//                             stacked scenes where they show (cards apart)
//   cards                     card:x,y;... the cards the player may pick
//                             now and a point of the screen that hits each
//   sheet final balances      once the pool's balances are ready: the sheet
//                             (per seat A|B|C: mountain/pool/whists on the
//                             next/on the previous seat, each its running
//                             totals a,b,...), the final scores a,b,c and
//                             the balances of A, B, C against A, B, C
// Commands (screen coordinates are the 800 x 600 screen's):
//   key <Qt key name> [alt] [ctrl] [shift]   a key pressed and released
//   type <text>                              each character typed
//   click <x> <y>                            a left click
//   state                                    the state line again, and
//                                            the lines on change go on
//   quiet                                    no lines until "state": the
//                                            driver stops looking at the
//                                            state every 5 ms, so that the
//                                            program's own load can be
//                                            measured
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace zolvane {

class TGameApp;

// The state as the line above describes it (without "STATE ").
std::string StateLine(TGameApp& app);

class TTestDriver : public QObject {
 public:
  // Without readInput the commands come to Command from elsewhere (the
  // network dialog's driver, which holds standard input).
  explicit TTestDriver(TGameApp& app, bool readInput = true);
  ~TTestDriver() override;

  // Runs one command line; false for one it does not know.
  bool Command(const std::string& line);

  // A network game's count of the actions that wait (the state's "queued").
  std::function<size_t()> QueuedActions;

 private:
  void Report(bool always);
  void ReadInput();
  void Key(int qtKey, Qt::KeyboardModifiers mods, const QString& text);

  TGameApp& app_;
  QTimer timer_;
  std::unique_ptr<QSocketNotifier> input_;
  std::string partial_;
  std::string last_;
};

}  // namespace zolvane
