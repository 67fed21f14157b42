/*
 * Turns raw bytes into frames and frames into checked messages, and builds the same messages for
 * sending. Incoming data goes into TFrameReader::Feed; Next then hands out one frame per call, so
 * it has to be called again until it reports something other than Frame. The frame's type byte
 * tells the caller which Parse function fits its body, and a parser gives a value only if the body
 * passes its checks. The Encode functions go the other way and return complete frames, header
 * included. Parsers and encoders keep no state between calls; the frame reader and the token
 * bucket do, one object per stream or budget.
 */
#include "net/protocol.h"

#include <algorithm>
#include <set>

#include "base/bytes.h"
#include "base/cp1251.h"

namespace zolvane::net {

namespace {

// The length travels in one byte, so the framing holds only for names of up to 255 bytes; the name
// itself is not checked here.
void PutName(ByteWriter& w, std::string_view name) {
  w.U8(static_cast<uint8_t>(name.size()));
  w.Bytes(name);
}

// A bad name is reported as ShortRead, so it takes the same way out as a truncated body. Call it
// only inside ParseWhole, which catches that exception.
std::string GetName(ByteReader& r, size_t maxLength) {
  size_t n = r.U8();
  std::string name = r.Bytes(n);
  if (!IsValidName(name, maxLength)) throw ShortRead();
  return name;
}

bool GetMagic(ByteReader& r) { return r.Bytes(kMagic.size()) == kMagic; }

// Runs a parser over the whole body; a short read, a failed check or a
// left-over byte gives nothing.
template <typename T, typename F>
std::optional<T> ParseWhole(std::string_view body, F&& parse) {
  ByteReader r(body);
  try {
    std::optional<T> v = parse(r);
    // The end is tested only after the parser has succeeded, so a valid message with one extra
    // byte behind it is refused too.
    if (!v || !r.AtEnd()) return std::nullopt;
    return v;
  } catch (const ShortRead&) {
    return std::nullopt;
  }
}

// 0 is excluded because as a receiver it means every other player, so it can't name one.
bool ValidId(PlayerId id) { return id != 0 && id <= kMaxPlayerId; }

}  // namespace

// Appending or erasing can move the buffer, so a Body view from an earlier Next must be used or
// copied before this call. After a failure new input is dropped.
void TFrameReader::Feed(const void* data, size_t size) {
  if (failed_ || size == 0) return;
  // Drop what was consumed before growing the buffer, so it holds at most
  // one unfinished frame and what came in since.
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  } else if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    // Erasing only once at least half is consumed means no more bytes are moved than were used up:
    // with 100 buffered and 60 consumed, 40 move; with 40 consumed, nothing moves yet.
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(static_cast<const char*>(data), size);
}

TFrameReader::TStatus TFrameReader::Next(TFrameView& out) {
  if (failed_) return TStatus::Error;
  size_t avail = buf_.size() - pos_;
  if (avail < kFrameHeaderSize) return TStatus::NeedMore;
  ByteReader r(buf_.data() + pos_, kFrameHeaderSize);
  uint32_t length = r.U32();
  // The length is judged from the header alone, before any waiting, so an oversized frame fails at
  // once and its body is never collected.
  if (length == 0 || length > maxLength_) {
    failed_ = true;
    return TStatus::Error;
  }
  // The type byte is checked as soon as it arrives, so an unknown type fails after five bytes even
  // if its body is still on the way.
  if (avail >= kFrameHeaderSize + 1) {
    uint8_t type = static_cast<uint8_t>(buf_[pos_ + kFrameHeaderSize]);
    if (type < kFirstFrameType || type > kLastFrameType) {
      failed_ = true;
      return TStatus::Error;
    }
  }
  if (avail < kFrameHeaderSize + length) return TStatus::NeedMore;
  out.Type = static_cast<uint8_t>(buf_[pos_ + kFrameHeaderSize]);
  out.Body = std::string_view(buf_.data() + pos_ + kFrameHeaderSize + 1, length - 1);
  // Only the position moves; the bytes stay in the buffer, which keeps out.Body readable after the
  // return.
  pos_ += kFrameHeaderSize + length;
  return TStatus::Frame;
}

size_t TFrameReader::Wanted() const {
  size_t avail = buf_.size() - pos_;
  if (avail < kFrameHeaderSize) return kFrameHeaderSize - avail;
  ByteReader r(buf_.data() + pos_, kFrameHeaderSize);
  // The announced length is capped at the limit, so a huge one can't inflate the answer. For
  // example, a length of 10 with 6 bytes buffered gives 4 + 10 - 6 = 8.
  size_t whole = kFrameHeaderSize + std::min<size_t>(r.U32(), maxLength_);
  return whole > avail ? whole - avail : 0;
}

bool IsValidName(std::string_view name, size_t maxLength) {
  if (name.empty() || name.size() > maxLength) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
}

bool SameName(std::string_view a, std::string_view b) { return LowerCp1251(a) == LowerCp1251(b); }

std::optional<uint32_t> ParseIPv4(std::string_view text) {
  uint32_t value = 0;
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
    size_t start = i;
    uint32_t n = 0;
    // At most three digits are taken per part, so n stays below 1000. In "1234.0.0.1" the fourth
    // digit stands where a dot is required, and the text is refused.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
      n = n * 10 + static_cast<uint32_t>(text[i] - '0');
      ++i;
    }
    if (i == start || n > 255) return std::nullopt;
    value = (value << 8) | n;
  }
  if (i != text.size()) return std::nullopt;
  return value;
}

std::string EncodeFrame(TFrameType type, std::string_view body) {
  ByteWriter w;
  // The length counts the type byte but not itself, so an empty body gives length 1 and a frame of
  // five bytes.
  w.U32(static_cast<uint32_t>(body.size() + 1));
  w.U8(static_cast<uint8_t>(type));
  w.Bytes(body);
  return w.Take();
}

std::string EncodeEnumRequest(uint16_t version) {
  ByteWriter w;
  w.Bytes(kMagic);
  w.U16(version);
  return EncodeFrame(TFrameType::EnumRequest, w.Data());
}

// ParseEnumReply refuses more than one session, so a longer list encodes but won't be read back.
std::string EncodeEnumReply(const std::vector<TSessionInfo>& sessions) {
  ByteWriter w;
  w.U8(static_cast<uint8_t>(sessions.size()));
  for (const TSessionInfo& s : sessions) {
    PutName(w, s.Name);
    w.U8(static_cast<uint8_t>(s.Players));
    w.U8(static_cast<uint8_t>(s.MaxPlayers));
    w.Bool(s.Joinable);
  }
  return EncodeFrame(TFrameType::EnumReply, w.Data());
}

std::string EncodeJoinRequest(std::string_view session, std::string_view player, uint16_t version) {
  ByteWriter w;
  w.Bytes(kMagic);
  w.U16(version);
  PutName(w, session);
  PutName(w, player);
  return EncodeFrame(TFrameType::JoinRequest, w.Data());
}

std::string EncodeJoinAccepted(const TJoinAccepted& a) {
  ByteWriter w;
  w.U32(a.You);
  w.U32(a.Host);
  w.U8(static_cast<uint8_t>(a.Players.size()));
  for (const TNetPlayer& p : a.Players) {
    w.U32(p.Id);
    PutName(w, p.Name);
  }
  return EncodeFrame(TFrameType::JoinAccepted, w.Data());
}

std::string EncodeJoinRefused(TJoinRefusal refusal) {
  char b = static_cast<char>(refusal);
  // The view points at a local byte, which is enough because EncodeFrame builds its own string
  // before returning.
  return EncodeFrame(TFrameType::JoinRefused, std::string_view(&b, 1));
}

std::string EncodePlayerAdded(const TNetPlayer& p) {
  ByteWriter w;
  w.U32(p.Id);
  PutName(w, p.Name);
  return EncodeFrame(TFrameType::PlayerAdded, w.Data());
}

std::string EncodePlayerRemoved(PlayerId id) {
  ByteWriter w;
  w.U32(id);
  return EncodeFrame(TFrameType::PlayerRemoved, w.Data());
}

namespace {
// Writes the frame straight into one writer, so the payload needn't first be joined to the id in a
// separate body. The 5 is the type byte plus the four-byte id: a 10-byte payload gives length 15
// and 19 bytes in all. A payload of kMaxPayload lands exactly on kMaxFrameLength.
std::string EncodeData(TFrameType type, PlayerId id, std::string_view payload) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(payload.size() + 5));
  w.U8(static_cast<uint8_t>(type));
  w.U32(id);
  w.Bytes(payload);
  return w.Take();
}
}  // namespace

std::string EncodeDataUp(PlayerId to, std::string_view payload) { return EncodeData(TFrameType::DataUp, to, payload); }
std::string EncodeDataDown(PlayerId from, std::string_view payload) {
  return EncodeData(TFrameType::DataDown, from, payload);
}
std::string EncodeLeave() { return EncodeFrame(TFrameType::Leave, {}); }
std::string EncodeSessionEnd(TSessionEndReason reason) {
  char b = static_cast<char>(reason);
  return EncodeFrame(TFrameType::SessionEnd, std::string_view(&b, 1));
}
std::string EncodeKeepAlive() { return EncodeFrame(TFrameType::KeepAlive, {}); }

bool ParseEnumRequest(std::string_view body) {
  return ParseWhole<bool>(body,
                          [](ByteReader& r) -> std::optional<bool> {
                            if (!GetMagic(r)) return std::nullopt;
                            // The version is read only to step over it; a request of any version
                            // is accepted.
                            r.U16();
                            return true;
                          })
      .has_value();
}

// An empty list is a valid result and differs from nothing, which means a malformed body.
std::optional<std::vector<TSessionInfo>> ParseEnumReply(std::string_view body) {
  return ParseWhole<std::vector<TSessionInfo>>(body, [](ByteReader& r) -> std::optional<std::vector<TSessionInfo>> {
    size_t n = r.U8();
    if (n > 1) return std::nullopt;  // one host keeps one session
    std::vector<TSessionInfo> list;
    for (size_t i = 0; i < n; ++i) {
      TSessionInfo s;
      s.Name = GetName(r, kMaxSessionName);
      s.Players = r.U8();
      s.MaxPlayers = r.U8();
      uint8_t joinable = r.U8();
      // Players must lie in 1..MaxPlayers and MaxPlayers in 1..kMaxPlayers, so 2 of 3 passes while
      // 0 of 3 and 3 of 2 don't.
      if (s.MaxPlayers < 1 || s.MaxPlayers > kMaxPlayers || s.Players < 1 || s.Players > s.MaxPlayers || joinable > 1)
        return std::nullopt;
      s.Joinable = joinable == 1;
      list.push_back(std::move(s));
    }
    return list;
  });
}

std::optional<TJoinRequest> ParseJoinRequest(std::string_view body) {
  return ParseWhole<TJoinRequest>(body, [](ByteReader& r) -> std::optional<TJoinRequest> {
    if (!GetMagic(r)) return std::nullopt;
    TJoinRequest q;
    q.Version = r.U16();
    // The names are checked by the host, which answers a bad one with a
    // refusal; only their framing is checked here.
    size_t n = r.U8();
    q.Session = r.Bytes(n);
    n = r.U8();
    q.Player = r.Bytes(n);
    return q;
  });
}

std::optional<TJoinAccepted> ParseJoinAccepted(std::string_view body) {
  return ParseWhole<TJoinAccepted>(body, [](ByteReader& r) -> std::optional<TJoinAccepted> {
    TJoinAccepted a;
    a.You = r.U32();
    a.Host = r.U32();
    size_t n = r.U8();
    // You and the host are different players and both must be listed, hence at least two entries.
    if (!ValidId(a.You) || !ValidId(a.Host) || a.You == a.Host || n < 2 || n > static_cast<size_t>(kMaxPlayers))
      return std::nullopt;
    std::set<PlayerId> seen;
    for (size_t i = 0; i < n; ++i) {
      TNetPlayer p;
      p.Id = r.U32();
      p.Name = GetName(r, kMaxPlayerName);
      if (!ValidId(p.Id) || !seen.insert(p.Id).second) return std::nullopt;
      a.Players.push_back(std::move(p));
    }
    // With You 5 and Host 1, the ids 1 and 5 pass; 1 and 7 fail here because 5 is missing, and 1
    // and 1 already failed in the loop as a duplicate.
    if (!seen.count(a.You) || !seen.count(a.Host)) return std::nullopt;
    return a;
  });
}

std::optional<TJoinRefusal> ParseJoinRefused(std::string_view body) {
  if (body.size() != 1) return std::nullopt;
  auto v = static_cast<uint8_t>(body[0]);
  // The range check comes before the cast, so the result is a named refusal. kLastJoinRefusal has
  // to grow with the enum, or a new value would be refused here.
  if (v < 1 || v > kLastJoinRefusal) return std::nullopt;
  return static_cast<TJoinRefusal>(v);
}

std::optional<TNetPlayer> ParsePlayerAdded(std::string_view body) {
  return ParseWhole<TNetPlayer>(body, [](ByteReader& r) -> std::optional<TNetPlayer> {
    TNetPlayer p;
    p.Id = r.U32();
    p.Name = GetName(r, kMaxPlayerName);
    if (!ValidId(p.Id)) return std::nullopt;
    return p;
  });
}

std::optional<PlayerId> ParsePlayerRemoved(std::string_view body) {
  return ParseWhole<PlayerId>(body, [](ByteReader& r) -> std::optional<PlayerId> {
    PlayerId id = r.U32();
    if (!ValidId(id)) return std::nullopt;
    return id;
  });
}

// The id is passed on unchecked, since 0 is meaningful on the way up; judging it is left to the
// caller. Payload is a view into body and lives no longer than the bytes behind it. Exactly four
// bytes give an empty payload.
std::optional<TDataFrame> ParseData(std::string_view body) {
  if (body.size() < 4) return std::nullopt;
  ByteReader r(body.data(), 4);
  TDataFrame d;
  d.Player = r.U32();
  d.Payload = body.substr(4);
  return d;
}

bool ParseEmpty(std::string_view body) { return body.empty(); }

std::optional<TSessionEndReason> ParseSessionEnd(std::string_view body) {
  if (body.size() != 1) return std::nullopt;
  auto v = static_cast<uint8_t>(body[0]);
  if (v < 1 || v > kLastSessionEndReason) return std::nullopt;
  return static_cast<TSessionEndReason>(v);
}

bool TTokenBucket::Take(double cost, uint64_t nowMs) {
  if (rate_ <= 0) return true;
  // The first call only sets the clock, so the bucket starts with its full burst and gains nothing
  // for the time before.
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
  }
  // A clock that stands still or runs backwards adds nothing and leaves lastMs_ alone, which also
  // keeps the unsigned subtraction from wrapping.
  if (nowMs > lastMs_) {
    // At rate 100 and burst 200, 50 tokens become 100 after 500 ms; a long pause stops at 200.
    tokens_ = std::min(burst_, tokens_ + rate_ * static_cast<double>(nowMs - lastMs_) / 1000.0);
    lastMs_ = nowMs;
  }
  // A refusal costs nothing, and the refill above is kept. A cost greater than the burst can never
  // be met, however long the caller waits.
  if (tokens_ < cost) return false;
  tokens_ -= cost;
  return true;
}

}  // namespace zolvane::net
