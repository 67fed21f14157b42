// One TCP connection of a session, as the host or a client keeps it: the
// socket, the frames read so far, its clocks, its flood budget and what it
// has waiting in the event queue. Private to the session's sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/protocol.h"
#include "net/session.h"

namespace zolvane::net {

struct TNetSession::TLink {
  enum class TState { Fresh, Joined, Dead };

  QTcpSocket* Socket = nullptr;
  uint64_t Serial = 0;
  TState State = TState::Fresh;
  // The first frame of a connection is small; the limit is lifted on join.
  TFrameReader Reader{kMaxHandshakeFrameLength};
  TNetPlayer Player;  // once joined
  uint64_t OpenedMs = 0;
  uint64_t LastInMs = 0;  // the last whole frame
  uint64_t LastOutMs = 0;
  TTokenBucket Frames;
  TTokenBucket Bytes;
  size_t BacklogEvents = 0;
  size_t BacklogBytes = 0;
  bool Paused = false;     // not read while its backlog is full
  bool Servicing = false;  // its frames are being read right now
};

}  // namespace zolvane::net
