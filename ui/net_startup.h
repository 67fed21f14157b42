// The network road of the program's start-up: in a network installation the
// set-up dialog runs before the game's window; once it ends with the game's
// start the window and the game start up, the lobby's outcome goes into the
// game, and host and clients meet at the start: the host tells the seated
// players to leave their lobby, clears its table and waits until each one
// has started its game; a client clears its table and tells the host it has
// started. From the host's start on, whatever the session hears waits for
// the game on each machine, so that a player who leaves at that moment
// ends a game that everyone hears of.
//
// Command-line switches for a network run: --net-port <n> (the port to host
// on or to ask; 0 lets a host take any free port), --net-bind <address> (the
// host's listening address), --autopilot (tests drive the dialog through
// standard input and read what it shows on standard output, see
// net/autopilot.h; the game's state after the start is printed as a "GAME"
// line).
#pragma once

#include <functional>

#include "net/net_port.h"
#include "net/session.h"

namespace zolvane {

class TGameApp;

// Whether this run plays over the network: "multiplay" is 1 in the
// settings.
bool NetworkRunChosen();

// What the game takes over from the set-up dialog.
struct TNetworkGame {
  net::TNetSession& Session;
  // The game's network door (the game context's Net): seats A, B and C's
  // players as the dialog seated them, the host's id once it greeted.
  net::TSessionNetPort& Port;
  // The game's own handling of the session's events once the lobby has
  // closed (the game messages, players leaving); events reach it after
  // the dialog has seen them. Empty: the start-up's own barrier alone.
  std::function<void(const net::TNetEvent&)>& GameEvents;
};

// Runs the dialog and the start; then the program's event loop. Returns the
// program's exit code (0 also when the dialog was cancelled).
int RunNetworkGame(TGameApp& app);

}  // namespace zolvane
