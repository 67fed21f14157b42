// The doors from the deal flow to the screen, the opponents' reactions and
// the sound. Every call is a notice or a request the screens carry out; the
// game state itself (the scene stack, the wait flags, the deal) stays in the
// game context, so a whole pool plays headless with the do-nothing defaults
// below and a test can record what the screens were asked to do.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolvane {

// Message forms: the size of the form scene, the answer buttons it shows,
// and the answer ModalAnswer takes from each.
enum EFormSize : int32_t { kFormSmall = 0, kFormMiddle = 1, kFormBig = 2 };
enum EFormButtons : uint32_t { kFormYes = 1u << 0, kFormNo = 1u << 1, kFormOk = 1u << 2 };
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;
inline constexpr int32_t kAnswerOk = 1;

// The answer Escape gives to a form with these buttons: OK when it has OK,
// else No when it has No (a form with neither keeps the previous one).
constexpr int32_t EscapeAnswer(uint32_t buttons, int32_t previous) {
  return (buttons & kFormOk) ? kAnswerOk : (buttons & kFormNo) ? kAnswerNo : previous;
}

// The table screen. The steps change the scene stack themselves (it is plain
// data in the context); these calls make the screen follow.
class ITablePort {
 public:
  virtual ~ITablePort() = default;
  // Copy the composed work surface to the screen.
  virtual void Redraw() {}
  // Compose the back surface from the current state.
  virtual void Compose() {}
  // Reveal the composed screen with the tile wipe.
  virtual void Reveal() {}
  // The pool sheet's zoom-in effect.
  virtual void ZoomIn() {}
  // A decision panel has been put on the scene stack: bring the pictures in
  // line and unfold it.
  virtual void OpenPanel(std::string_view /*scene*/) {}
  // The panel is about to leave the scene stack: fold it.
  virtual void ClosePanel() {}
  // Bring the pictures in line with the scene stack.
  virtual void SyncPictures() {}
  virtual void SetButtonEnabled(std::string_view /*button*/, bool /*on*/) {}
  virtual void SetButtonPicture(std::string_view /*button*/, std::string_view /*picture*/) {}
  // Redraw one button alone (after the bid panel's arrows).
  virtual void DrawButton(std::string_view /*button*/) {}
  // Move the turn clock to a seat; '!' takes it away.
  virtual void SetTurnClock(char /*seat*/) {}
  // Fly the seat's declaration sign to its place.
  virtual void FlyBidSign(char /*seat*/) {}
  // The chat line being typed closes unsent (the game ends, or this player
  // leaves it); the others are told, so that nobody hears typing any more.
  virtual void CloseChatLine() {}
  // A card another machine played from a seat's hand: its picture goes to
  // where this machine drew the card (a back may have stood for it), so
  // that its flight starts there.
  virtual void PlaceCardPicture(char /*seat*/, char /*rank*/, char /*suit*/) {}
  // Fly a card picture to a point of the table.
  virtual void MoveCardPicture(int /*x*/, int /*y*/, char /*rank*/, char /*suit*/) {}
  virtual void HideCursor() {}
  // The mouse pointer by cursor name ("HAND", "ARROW2", "curArrow").
  virtual void SetCursor(std::string_view /*name*/) {}
  // Rebuild the card hit map from the deal.
  virtual void BuildHitMap() {}
  // The opponents' idle timer (80 s of nothing happening).
  virtual void SetIdleTimer(bool /*on*/) {}
  // Interval of a seat's speech-bubble timer (seat 'A' or 'B').
  virtual void SetBubbleInterval(char /*seat*/, uint32_t /*ms*/) {}
  // Hover handling at the saved mouse position, and taking the current
  // mouse position as the saved one.
  virtual void HoverAtSavedMouse() {}
  // A modal message form over the current screen: size (EFormSize), the
  // answer buttons (EFormButtons), the text (lines split at line breaks)
  // and the title, both UTF-8; overCurrent false asks for the game's own
  // screen under the form even while the in-game menu is shown. Returns
  // kAnswerYes, kAnswerNo or kAnswerOk, or 0 when the pool was abandoned
  // meanwhile. The default answers as Escape would.
  virtual int32_t ShowMessageForm(int32_t /*size*/, uint32_t buttons, std::string_view /*text*/,
                                  std::string_view /*title*/, bool /*overCurrent*/) {
    return EscapeAnswer(buttons, kAnswerNo);
  }
};

// The situations an opponent reacts to. The number is the key of the phrase
// tables and the start of a clip's file name ("12-a3.avi"), so it is fixed.
enum ReactionSituation : int32_t {
  kReactOpponentChosen = 1,  // a computer opponent is picked on the choice screen
  kReactPoolStarts = 2,
  kReactDecision = 4,       // the seat to act announces: a pass, b whist, c half-whist, d open, e closed, f misère
  kReactTalonShown = 6,     // a an ace or king for the user's game, b low cards off trump, c a seven for a misère
  kReactAllPassed = 8,      // the auction ended with three passes
  kReactUserTrick = 9,      // a this trick makes the user's game, b the user's game is lost
  kReactContractLost = 10,  // a computer's game is lost, or a computer's misère took a trick
  kReactPoolEnd = 11,       // the final score: b the user lost, c the user won and this seat is in a losing band
  kReactUserScored = 12,    // the user's deal is scored: a game made, b game failed, c misère
  kReactUserIdle = 13,      // the user takes long over a card
  kReactResultClip = 14,    // the end-of-pool result clip, shown large
};

// The opponents' reactions: speech bubbles and clips.
class IReactionPort {
 public:
  virtual ~IReactionPort() = default;
  // A ReactionSituation, a set of variant letters (one or more), and the
  // seat: 'A', 'B' or '*' for a random computer opponent.
  virtual void PlayReaction(int32_t /*situation*/, std::string_view /*letters*/, char /*seat*/) {}
  virtual void ShowSpeech(std::string_view /*text*/, char /*seat*/) {}
  // A chat line another machine sent under a seat: it is the seat's bubble
  // text, shown as ShowSpeech shows it; an empty line takes the bubble down.
  virtual void ShowChatLine(std::string_view text, char seat) {
    if (!text.empty()) ShowSpeech(text, seat);
  }
  // The same, and on a network host also sent to the remote seats.
  virtual void ShowAndBroadcastSpeech(std::string_view /*text*/, char /*seat*/) {}
  virtual void PlayResultClip(char /*seat*/, int32_t /*kind*/) {}
};

// Sound effects by name ("snd\snd12").
class ISoundPort {
 public:
  virtual ~ISoundPort() = default;
  virtual void Play(std::string_view /*name*/) {}
  virtual void Stop(std::string_view /*name*/) {}
  // Plays the sound over and over until it is stopped.
  virtual void PlayLooped(std::string_view name) { Play(name); }
};

// Shared do-nothing instances that a fresh context points at.
inline ITablePort* NullTablePort() {
  static ITablePort port;
  return &port;
}
inline IReactionPort* NullReactionPort() {
  static IReactionPort port;
  return &port;
}
inline ISoundPort* NullSoundPort() {
  static ISoundPort port;
  return &port;
}

}  // namespace zolvane
