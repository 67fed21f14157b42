// Feeds arbitrary bytes to the frame reader in pieces of varying size, and
// every frame it cuts out to each control-frame parser. The first byte
// picks the piece sizes and whether the stream starts under the handshake's
// length limit. A reader error is a normal answer; a crash, a read out of
// bounds or a frame that is not what the bytes say is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/protocol.h"

using namespace zolvane::net;

namespace {

void ParseAll(const TFrameView& f) {
  ParseEnumRequest(f.Body);
  ParseEnumReply(f.Body);
  if (auto q = ParseJoinRequest(f.Body)) {
    IsValidName(q->Session, kMaxSessionName);
    IsValidName(q->Player, kMaxPlayerName);
    SameName(q->Session, q->Player);
  }
  if (auto a = ParseJoinAccepted(f.Body)) {
    // What parses must encode back to the same bytes.
    std::string again = EncodeJoinAccepted(*a);
    if (again.substr(kFrameHeaderSize + 1) != f.Body) std::abort();
  }
  ParseJoinRefused(f.Body);
  if (auto p = ParsePlayerAdded(f.Body)) {
    if (EncodePlayerAdded(*p).substr(kFrameHeaderSize + 1) != f.Body) std::abort();
  }
  ParsePlayerRemoved(f.Body);
  if (auto d = ParseData(f.Body)) {
    if (d->Payload.size() + 4 != f.Body.size()) std::abort();
  }
  ParseEmpty(f.Body);
  ParseSessionEnd(f.Body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  TFrameReader reader((mode & 0x80) ? kMaxHandshakeFrameLength : kMaxFrameLength);
  size_t piece = (mode & 0x3F) + 1;
  size_t pos = 0;
  bool first = true;
  while (pos < size && !reader.Failed()) {
    size_t n = piece < size - pos ? piece : size - pos;
    reader.Feed(data + pos, n);
    pos += n;
    TFrameView f;
    TFrameReader::TStatus st;
    while ((st = reader.Next(f)) == TFrameReader::TStatus::Frame) {
      if (f.Type < kFirstFrameType || f.Type > kLastFrameType) std::abort();
      ParseAll(f);
      if (first) reader.SetMaxLength(kMaxFrameLength);
      first = false;
    }
    if (st == TFrameReader::TStatus::NeedMore && reader.Wanted() == 0) std::abort();
    piece = piece * 3 % 61 + 1;
  }
  ParseIPv4(std::string_view(reinterpret_cast<const char*>(data), size < 32 ? size : 32));
  return 0;
}
