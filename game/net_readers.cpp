/*
 * Turns the bytes of one received message into a checked GameMessage, or drops it with a
 * diagnostic line. ReadGameMessage takes the kind, finds in kRules the reader for this side, tests
 * the sender and only then lets the reader at the payload. A reader fetches its fields through the
 * layout functions and passes them to Check. A short buffer or a bad field leaves it as an
 * exception caught in ReadGameMessage, so a half-read body never reaches the caller.
 */
#include "game/net_readers.h"

#include <stdexcept>
#include <string>

#include "base/cp1251.h"
#include "game/net_kinds.h"

namespace zolvane {
namespace {

// A field out of range; the text names it in the diagnostic line.
class BadField : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws rather than returns, so a reader is a straight run of conditions and the first that fails
// ends it.
void Check(bool ok, const char* what) {
  if (!ok) throw BadField(what);
}

// Sheet entries and balances stay far from the ends of int32, so that no
// sum the screens or the settlement make of them can overflow.
constexpr int32_t kMaxScoreValue = 1'000'000'000;
bool ScoreInRange(int32_t v) { return v >= -kMaxScoreValue && v <= kMaxScoreValue; }

bool SeatOrNone(char c) { return IsSeat(c) || c == kNoSeat; }
// A seat field of the record: a seat, none, or the zero of a fresh record.
bool RecordSeat(char c) { return SeatOrNone(c) || c == 0; }
bool Flag(uint8_t v) { return v <= 1; }

// The flags are compared as one number, not bit by bit: values up to kCardPlayable pass.
bool RealCard(const TCard& c) { return RankPos(c.Rank) >= 0 && SuitCode(c.Suit) > 0 && c.Flags <= kCardPlayable; }
// A card slot: empty or masked (no rank and no suit), or a real card.
bool CardSlot(const TCard& c) {
  // The flags are tested first because an empty slot must keep to their limit too.
  if (c.Flags > kCardPlayable) return false;
  return (c.Rank == 0 && c.Suit == 0) || RealCard(c);
}

// Stricter than RecordSeat, which also takes a zero byte. Only the turn clock and the speaker of a
// chat line may be none.
char ReadSeat(ByteReader& r, bool noneAllowed) {
  const char s = static_cast<char>(r.U8());
  Check(IsSeat(s) || (noneAllowed && s == kNoSeat), "seat out of range");
  return s;
}

TCard ReadRealCard(ByteReader& r) {
  const TCard c = ReadCard(r);
  Check(RealCard(c), "card code out of range");
  return c;
}

// Size and bytes are checked before the conversion, so the limit counts code page 1251 bytes, one
// for each character.
std::string ReadCheckedText(ByteReader& r) {
  std::string text = ReadText(r);
  Check(text.size() <= kMaxMessageText, "text too long");
  // The loop variable must be unsigned: the Cyrillic letter 0xC0 is 192 here, but as a signed char
  // it would be -64 and fail. Line breaks (0x0D, 0x0A) are refused, so a text stays one line.
  for (unsigned char ch : text) Check(ch >= 0x20, "control byte in text");
  return FromCp1251(text);
}

// The record was copied in as raw memory, so its fields can hold any bytes until they have passed
// here.
void CheckDeal(const TDealRecord& d) {
  for (const auto& hand : d.Hands)
    for (const TCard& c : hand) Check(CardSlot(c), "card code out of range");
  // The list holds bare pointers, which lose the array length; hence the fixed 2 in the loop.
  for (const TCard* cards : {d.Talon, d.Discard, d.EngineCards})
    for (int i = 0; i < 2; ++i) Check(CardSlot(cards[i]), "card code out of range");
  for (const TCard& c : d.TrickCards) Check(CardSlot(c), "card code out of range");
  Check(CardSlot(d.TalonLead), "card code out of range");

  // Phase 6 lies inside the range but is not accepted.
  Check(d.Phase >= kPhaseNone && d.Phase <= kPhaseTrickPlay && d.Phase != 6, "phase out of range");
  Check(RecordSeat(d.Declarer) && RecordSeat(d.Mover) && RecordSeat(d.Dealer), "seat out of range");
  Check(d.Contract == 0 || IsGameBid(d.Contract) || d.Contract == kContractAllPass || d.Contract == kContractMisere,
        "contract out of range");
  Check(d.Trump == 0 || d.Trump == kNoSeat || d.Trump == 'N' || SuitCode(d.Trump) > 0, "trump out of range");
  for (int32_t role : d.Roles) Check(role >= kRoleNone && role <= kRoleMisere, "role out of range");
  Check(d.TrickNo >= 0 && d.TrickNo <= 10, "trick number out of range");
  // Summed in an int so that bytes cannot wrap: counts of 200 and 56 make 256 and fail, where a
  // byte would hold 0 and pass.
  int tricks = 0;
  for (uint8_t t : d.Tricks) tricks += t;
  Check(tricks <= 10, "trick count out of range");
  Check(d.MinBidLevel == 0 || IsGameBid(d.MinBidLevel), "bid code out of range");
  Check(d.MinBidSuit >= 0 && d.MinBidSuit <= kNoTrump, "suit code out of range");
  // The suit is held to its range whatever the kind, also in an entry without a bid.
  for (const TBid& b : d.Bids) {
    Check(b.Kind == kBidNone || (b.Kind >= kBidWhist && b.Kind <= kBidTen) || b.Kind == kBidMisere,
          "bid code out of range");
    Check(b.Suit >= 0 && b.Suit <= kNoTrump, "suit code out of range");
  }
  for (const auto& voids : d.Voids)
    for (uint8_t v : voids) Check(Flag(v), "void mark out of range");
}

// For kind 31 WhistRound was not read and keeps its default 0, which passes the flag test.
GameMessageBody DealBlockBody(ByteReader& r, bool withWhistRound) {
  DealBlock b = ReadDealBlock(r, withWhistRound);
  CheckDeal(b.Deal);
  Check(SeatOrNone(b.TrickLeader), "seat out of range");
  Check(Flag(b.ClosedFirstLead) && Flag(b.WhistRound), "flag out of range");
  for (uint8_t shown : b.BidSignShown) Check(Flag(shown), "flag out of range");
  return b;
}

// ---- The host's messages to a client ----

GameMessageBody Bare(ByteReader&, char) { return {}; }
GameMessageBody FullDeal(ByteReader& r, char) { return DealBlockBody(r, true); }
// The missing byte matters: a 542-byte block sent as kind 31 leaves one byte over, and
// ReadGameMessage drops it as too long.
GameMessageBody DealNoFlag(ByteReader& r, char) { return DealBlockBody(r, false); }

GameMessageBody AskCard(ByteReader& r, char) {
  AskCardMsg m;
  m.Mover = ReadSeat(r, false);
  m.TrickLeader = ReadSeat(r, false);
  return m;
}

GameMessageBody Sheet(ByteReader& r, char) {
  ScoreSheet s = ReadScoreSheet(r);
  for (int x = 0; x < 3; ++x) {
    for (auto list : kSheetListOrder) {
      const T1DArray& l = s.Sheet.Seats[x].*list;
      // ReadList has only made sure that the entries fit in the message; the limit of the game is
      // set here, and a list needs at least one entry.
      Check(!l.empty() && l.size() <= kMaxSheetList, "list count out of range");
      for (int32_t v : l) Check(ScoreInRange(v), "score out of range");
    }
    for (uint8_t f : s.ChangedFlags[x]) Check(Flag(f), "flag out of range");
  }
  return s;
}

GameMessageBody Text(ByteReader& r, char) { return TextMsg{ReadCheckedText(r)}; }

GameMessageBody Seats(ByteReader& r, char) {
  SeatInfo info = ReadSeatInfo(r);
  for (std::string& name : info.Names) {
    // "Ann" in its 10-byte slot gives end = 3, a tail of seven zeros and a name cut to 3 bytes. A
    // name that fills the slot has no zero and stays whole. The tail views the name's own buffer,
    // so it is tested before the resize. Unlike the texts, names stay in code page 1251.
    const size_t end = name.find('\0');
    const std::string_view tail = end == std::string::npos ? std::string_view() : std::string_view(name).substr(end);
    Check(tail.find_first_not_of('\0') == std::string_view::npos, "name padding not zero");
    if (end != std::string::npos) name.resize(end);
    for (unsigned char ch : name) Check(ch >= 0x20, "control byte in name");
  }
  for (int x = 0; x < 2; ++x) {
    Check(info.SeatKind[x] <= kSeatRemote, "seat kind out of range");
    Check(info.SeatCharacter[x] <= kCharacterPhotoLoading, "character out of range");
    Check(info.SeatPresent[x] <= 2, "presence out of range");
  }
  for (uint8_t o : info.Options) Check(Flag(o), "option out of range");
  Check(info.PoolSize >= kMinPoolSize && info.PoolSize <= kMaxPoolSize, "pool size out of range");
  return info;
}

GameMessageBody DeclarerCards(ByteReader& r, char) {
  DeclarerCardsMsg m;
  ReadDeclarerCards(r, m.Cards);
  // Entry suit * 8 + rank is always that card; only its flags change.
  for (int i = 0; i < 32; ++i) {
    const TCard& c = m.Cards[i];
    // Entry 13, for example, must have suit kSuitOrder[1] and rank kRankOrder[5], as 13 = 1 * 8 +
    // 5.
    Check(c.Rank == kRankOrder[i % 8] && c.Suit == kSuitOrder[i / 8], "card code out of range");
    // One of three exact values; a combination of the two flags is refused.
    Check(c.Flags == 0 || c.Flags == kCardDrawn || c.Flags == kCardHeld, "card flags out of range");
  }
  return m;
}

GameMessageBody BalancesBody(ByteReader& r, char) {
  Balances b = ReadBalances(r);
  for (int i = 0; i < 3; ++i)
    Check(ScoreInRange(b.FinalScores[i]) && ScoreInRange(b.AgainstNext[i]), "score out of range");
  return b;
}

GameMessageBody CardPlayed(ByteReader& r, char) {
  CardPlayedMsg m;
  m.Mover = ReadSeat(r, false);
  m.Card = ReadRealCard(r);
  return m;
}

GameMessageBody BidSign(ByteReader& r, char) { return SeatMsg{ReadSeat(r, false)}; }
GameMessageBody TurnClock(ByteReader& r, char) { return SeatMsg{ReadSeat(r, true)}; }

bool OfferType(int32_t t) { return t >= 0 && t <= 2; }

GameMessageBody ProposalToClient(ByteReader& r, char) {
  ProposalMsg m;
  m.Type = r.I32();
  Check(OfferType(m.Type), "offer type out of range");
  m.Proposer = ReadSeat(r, false);
  return m;
}

GameMessageBody ChatToClient(ByteReader& r, char) {
  ChatMsg m;
  m.Speaker = ReadSeat(r, true);
  m.Text = ReadCheckedText(r);
  return m;
}

// ---- A client's messages to the host ----

GameMessageBody BidReply(ByteReader& r, char) {
  // Braces evaluate from left to right, so the first int32 is surely the code and the second the
  // suit; the arguments of an ordinary call would not promise that order.
  PairReply m{r.I32(), r.I32()};
  const bool game = IsGameBid(m.Code);
  Check(game || m.Code == kBidPass || m.Code == kBidMisere, "bid code out of range");
  // A game bid must name a suit or no trump; with a pass or a misere the suit may also be 0. Only
  // the form is judged here, not whether the bid is legal now.
  Check(game ? m.Suit >= kSpades && m.Suit <= kNoTrump : m.Suit >= 0 && m.Suit <= kNoTrump, "suit code out of range");
  return m;
}

// Narrower than BidReply: a contract must be a game bid, so pass and misere are refused.
GameMessageBody ContractReply(ByteReader& r, char) {
  PairReply m{r.I32(), r.I32()};
  Check(IsGameBid(m.Code), "bid code out of range");
  Check(m.Suit >= kSpades && m.Suit <= kNoTrump, "suit code out of range");
  return m;
}

GameMessageBody WhistReply(ByteReader& r, char) {
  PairReply m{r.I32(), r.I32()};
  Check(m.Code == kBidWhist || m.Code == kBidPass || m.Code == kBidHalfWhist, "bid code out of range");
  Check(m.Suit >= 0 && m.Suit <= kNoTrump, "suit code out of range");
  return m;
}

GameMessageBody OpenReply(ByteReader& r, char) {
  ValueReply m{r.I32()};
  Check(m.Value == 1 || m.Value == 2, "answer out of range");
  return m;
}

// Answers both the discard and the card question, one card a message; the kind in GameMessage
// tells them apart.
GameMessageBody CardAnswer(ByteReader& r, char) { return CardReply{ReadRealCard(r)}; }

// The proposer is not in the payload but is the seat the message came from, which ReadGameMessage
// has tested already. A client can thus make an offer only in its own name.
GameMessageBody ProposalToHost(ByteReader& r, char from) {
  ProposalMsg m;
  m.Type = r.I32();
  Check(OfferType(m.Type), "offer type out of range");
  m.Proposer = from;
  return m;
}

GameMessageBody ProposalAnswer(ByteReader& r, char) {
  ValueReply m{r.I32()};
  Check(m.Value == 6 || m.Value == 7, "answer out of range");
  return m;
}

// As with an offer, the speaker is the sender's seat, never a byte of the message.
GameMessageBody ChatToHost(ByteReader& r, char from) {
  ChatMsg m;
  m.Speaker = from;
  m.Text = ReadCheckedText(r);
  return m;
}

using Reader = GameMessageBody (*)(ByteReader&, char);

// Every kind that travels, with its reader on a client (from the host) and
// on the host (from a client); none where the kind does not go that way.
// The kinds that are never sent (15, 17, 18, 25, 45) and speech (50, which
// goes out as 40) are nowhere.
struct KindRule {
  int32_t kind;
  Reader toClient;
  Reader toHost;
};

// A kind may be a bare question one way and carry the answer the other way, as kMsgAskBid does. A
// kind without a row is dropped as unknown, and RuleOf takes the first match, so each kind needs
// exactly one row.
constexpr KindRule kRules[] = {
    {kMsgGameDeal, FullDeal, nullptr},
    {kMsgGameDealQuiet, FullDeal, nullptr},
    {kMsgAskBid, Bare, BidReply},
    {kMsgTalonShown, Bare, nullptr},
    {kMsgTalonHidden, Bare, nullptr},
    {kMsgAskClick, Bare, Bare},
    {kMsgAskDiscard, Bare, CardAnswer},
    {kMsgAskContract, Bare, ContractReply},
    {kMsgAskWhist, Bare, WhistReply},
    {kMsgAskOpenPlay, Bare, OpenReply},
    {kMsgAskCard, AskCard, CardAnswer},
    {kMsgScoreSheet, Sheet, nullptr},
    {kMsgTextLine, Text, Text},
    {kMsgHostHello, Bare, nullptr},
    {kMsgSeatInfo, Seats, nullptr},
    {kMsgStartAck, nullptr, Bare},
    {kMsgDeclarerCardsSync, DeclarerCards, nullptr},
    {kMsgBalances, BalancesBody, nullptr},
    {kMsgOpenPlayOn, Bare, Bare},
    {kMsgOpenPlayOff, nullptr, Bare},
    {kMsgCardPlayed, CardPlayed, nullptr},
    {kMsgBidSign, BidSign, nullptr},
    {kMsgGameAborted, Bare, Bare},
    {kMsgGameDealNoFlag, DealNoFlag, nullptr},
    {kMsgOpenDeclarerHand, Bare, nullptr},
    {kMsgCloseDeclarerHand, Bare, nullptr},
    {kMsgProposal, ProposalToClient, ProposalToHost},
    {kMsgProposalAnswer, nullptr, ProposalAnswer},
    {kMsgChatMessage, ChatToClient, ChatToHost},
    {kMsgTyping, Bare, Bare},
    {kMsgTurnClock, TurnClock, nullptr},
    {kMsgMisereTrickTaken, Bare, nullptr},
    {kMsgDealScored, Bare, nullptr},
    {kMsgEndWaitClick, Bare, nullptr},
    {kMsgScoreSheetClosed, nullptr, Bare},
    {kMsgDealCleared, Bare, nullptr},
    {kMsgProposalDone, Bare, nullptr},
};

const KindRule* RuleOf(int32_t kind) {
  for (const KindRule& rule : kRules)
    if (rule.kind == kind) return &rule;
  return nullptr;
}

// Keeps the diagnostic line printable: a space, a control byte or one outside ASCII shows as "?".
std::string SenderText(char from) {
  const auto c = static_cast<unsigned char>(from);
  return c > 0x20 && c < 0x7F ? std::string(1, from) : "?";
}

}  // namespace

std::optional<GameMessage> ReadGameMessage(const GameContext& ctx, char from, std::span<const uint8_t> message) {
  const bool client = ctx.Flags.IsNetClient != 0;
  int32_t kind = 0;
  const char* reason = nullptr;
  std::string detail;
  try {
    ByteReader r(message.data(), message.size());
    kind = r.I32();
    const KindRule* rule = RuleOf(kind);
    const Reader read = rule ? (client ? rule->toClient : rule->toHost) : nullptr;
    // Direction is judged before sender, and both before the payload. The conditional binds more
    // loosely than the || in it, so the seat kind is looked up only on the host and only once the
    // sender is known to be 'A' or 'B'.
    if (!read) {
      reason = rule ? "not taken from this side" : "unknown kind";
    } else if (client ? from != kHostSeat : !(from == 'A' || from == 'B') || ctx.Seats.Kind(from) != kSeatRemote) {
      reason = client ? "not from the host" : "sender holds no remote seat";
    } else {
      GameMessage m;
      m.Kind = kind;
      m.Body = read(r, from);
      // The reader must use up the payload exactly; a Bare kind with a single byte after it is
      // refused.
      if (r.AtEnd()) return m;
      reason = "too long";
    }
  } catch (const ShortRead&) {
    // Under 4 bytes the kind itself could not be read, and the line below shows it as 0. Negative
    // or oversized counts also end here as "too short".
    reason = message.size() < kMsgKindSize ? "no kind" : "too short";
  } catch (const BadField& e) {
    // Copied into a string because the exception's text is gone after the handler, while reason
    // points at literals that last.
    detail = e.what();
  }
  Diagnose(ctx, "Game message dropped: kind " + std::to_string(kind) + " from " + SenderText(from) + ", " +
                    std::to_string(message.size()) + " bytes: " + (reason ? std::string(reason) : detail));
  return std::nullopt;
}

}  // namespace zolvane
