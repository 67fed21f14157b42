// Feeds arbitrary bytes to the lobby's message reader. The first byte picks
// the mode: the bytes as they are, or the bytes laid after one of the
// lobby's kinds (so that the field checks behind the kind are reached).
// Whatever the reader takes must write back to the same bytes, except chat
// lines, whose control bytes it takes out, and must hold its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "net/lobby_messages.h"

using namespace zolvane::net;

namespace {

constexpr int32_t kKinds[] = {kLobbyChat,  kLobbyRules, kLobbyKick,         kLobbyPicture,  kLobbyServerClosing,
                              kLobbySeats, kLobbyStart, kLobbyPhotoRequest, kLobbyPhotoData};

std::string Rewrite(const TLobbyMessage& m) {
  switch (m.Kind) {
    case kLobbyChat: return WriteLobbyChat(m.Text);
    case kLobbyRules: return WriteLobbyRules(m.Rules);
    case kLobbyPicture: return WriteLobbyPicture(m.Picture);
    case kLobbySeats: return WriteLobbySeats(m.Seats);
    case kLobbyPhotoData: return WriteLobbyPhoto(m.Photo);
    default: return WriteLobbyBare(m.Kind);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes;
  const uint8_t mode = data[0];
  if (mode & 1) {
    const int32_t kind = kKinds[(mode >> 1) % std::size(kKinds)];
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(kind) >> (8 * i)));
  }
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<TLobbyMessage> m = ReadLobbyMessage(bytes);
  if (!m) return 0;
  if (m->Kind == kLobbyChat) {
    if (m->Text.size() > kMaxLobbyChat) std::abort();
    for (char c : m->Text)
      if (IsControlByte(static_cast<unsigned char>(c))) std::abort();
    return 0;
  }
  if (Rewrite(*m) != bytes) std::abort();
  if (m->Kind == kLobbyRules && (m->Rules.PoolSize < kMinLobbyPool || m->Rules.PoolSize > kMaxLobbyPool)) std::abort();
  if (m->Kind == kLobbySeats)
    for (const TLobbySeat& s : m->Seats.Seat)
      if (s.Kind < 0 || s.Kind >= kLobbySeatKinds || (s.Kind != kLobbyNetSeat && s.Player != 0)) std::abort();
  return 0;
}
