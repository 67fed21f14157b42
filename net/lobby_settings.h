// The few settings the network set-up reads and writes, in the program's
// settings file (INI, user scope, organisation "tabloskop", application
// "zolvane", the value names the game has always used).
#pragma once

#include <cstdint>

#include "net/lobby_messages.h"

namespace zolvane::net {

// Whether this is a network installation: "multiplay" holds 1.
bool MultiplaySet();

// The port a host listens on and a client asks ("netport"); the session's
// default when it is missing or out of range.
uint16_t NetPortSetting();

// The lobby's rules as the next games start with them: "Pulya" the pool
// size, "opt1" to "opt9" the boxes by option number ("opt4", the videos,
// always off in a network game).
void SaveRulesToSettings(const TLobbyRules& rules);

}  // namespace zolvane::net
