// A hands-free driver of the network set-up dialog for tests: command lines
// on standard input fill in the dialog and press its buttons and menu items
// through the dialog's own controls, and what the dialog shows goes to
// standard output as lines whenever it changes. Several copies of the
// program, each driven so, meet in one lobby on one machine.
//
// Commands (UTF-8, one a line):
//   name <text>          the player's name
//   role host|client     the role buttons
//   ip <text>            the server address of page 0; ip2 <text> that of page 1
//   next | prev | refresh
//   select <caption>     a session of the list
//   chat <text>          types a chat line and sends it
//   seat <1|2> up|down   the seat's spin buttons
//   seat <1|2> comp <0..4> | net <name> | free    the seat's menu
//   picture 0|1          the own line's menu: "Компмэн" or "Мое фото"
//   kick <name>          the player's line menu: "Выгнать"
//   rule <1..8>          clicks a rule box
//   pool up|down         the pool size's spin buttons
//   close                the dialog's close box
//   quit                 closes the dialog if it shows and ends the program
//   where <part>         answers "WHERE <part> x y w h" (global pixels) or
//                        "WHERE <part> none": dialog, seat 1|2, player <name>,
//                        menu <entry> (an entry of an open menu, then "on" or
//                        "off" as it is enabled or not)
//   echo <word>          answers "ECHO <word>" once every earlier command ran
// A command that the dialog does not allow now (a disabled button, a menu
// item that is not there) answers "REFUSED <command>".
//
// State lines: PAGE <n>, NEXT <0|1>, SEAT <1|2> <picture> <caption>,
// PLAYERS <name:icon,...>, RULES <boxes> <pool>, SESSIONS <captions|...>,
// CHAT <line>, PORT <port> (the host's listening port), NOTICE <the red
// line of page 0 or 1, when one shows>.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <string>

class QSocketNotifier;
class QTimer;

namespace zolvane::net {

class TNetForm;

class TNetFormAutopilot : public QObject {
 public:
  explicit TNetFormAutopilot(TNetForm& form, QObject* parent = nullptr);

  // One line to standard output, at once.
  static void Print(const std::string& line);
  // Stops watching the dialog (it is about to go); commands still run
  // "quit" and "echo", and every other line goes to Afterwards (the game's
  // own test commands) when it is set. From then on each command runs as
  // it comes, also while an earlier one waits in a nested wait of the game
  // (a form, an offer, the chat line): as for a player, the next click
  // answers what the last one opened.
  void Detach();
  // Runs a command line once the dialog is gone; false refuses it.
  std::function<bool(const std::string&)> Afterwards;

 private:
  void ReadInput();
  void RunQueued();
  void Run(const std::string& line);
  void Watch();

  TNetForm* form_;
  QSocketNotifier* input_ = nullptr;
  QTimer* runner_ = nullptr;
  QTimer* watcher_ = nullptr;
  std::string partial_;
  std::deque<std::string> queue_;
  bool running_ = false;
  std::map<std::string, std::string> shown_;
  size_t chatShown_ = 0;
};

}  // namespace zolvane::net
