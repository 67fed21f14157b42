// The machine's own IPv4 address as the set-up dialog shows it to a host's
// players: the first address of a network interface that is up, not
// loopback and not link-local; loopback when there is none.
#pragma once

#include <cstdint>

namespace zolvane::net {

uint32_t LocalIPAddress();

}  // namespace zolvane::net
