// The machine's own IPv4 address as the set-up dialog shows it to a host's
// players: the address the host is told to listen on, if any; otherwise the
// first address of a network interface that is up, not loopback and not
// link-local; loopback when there is none.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolvane::net {

uint32_t LocalIPAddress(std::string_view bindAddress = {});

}  // namespace zolvane::net
