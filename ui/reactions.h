// The computer opponents' reactions in single play: a phrase from the
// character's table in its speech bubble when videos are off, a clip of the
// character in its face window when videos are on, and at the end of a pool
// the result clip over the whole table.
//
// TReactions is the game's IReactionPort. It keeps the reaction state (the
// bubble texts and their timers, the next clip's start frame, the seat whose
// clip played last, the result-clip mode) and reaches the screen only
// through IReactionScreen, which the screens implement: bubble texts, a
// redraw, the result-clip backdrop, the music, the sounds around a clip,
// playing a clip into a rectangle and keeping a face.
//
// The bubble timers run on the game's clock: PollTimers() must be called
// from a timer of the main window (every 100 ms is plenty); the reactions'
// own waits call it too.
//
// Texts come in UTF-8 (the game's source texts and chat lines) and reach the
// screen in code page 1251.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/context.h"
#include "game/table_port.h"
#include "media/surface.h"

namespace zolvane {

enum class TClipOutcome {
  Played,     // played to its end or stopped by the user
  Failed,     // nothing could be played (missing file, unknown codec, broken clip)
  Abandoned,  // the wait ended because the game was abandoned
};

class IReactionScreen {
 public:
  virtual ~IReactionScreen() = default;
  // The text of seat A's or B's speech bubble, in code page 1251; empty
  // for no bubble. The composition draws it.
  virtual void SetBubbleText(char seat, const std::string& text) = 0;
  // Compose the whole screen and show it.
  virtual void Redraw() = 0;
  // The result clip's big mode on or off: the composition shows the
  // character's result backdrop while it is on; then the pictures are
  // brought in line with the scene stack.
  virtual void SetResultClipMode(bool on, int32_t character) = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  // Before a clip plays its sound: free every sound, give up the sound
  // device and apply the "wave" and "music" volumes.
  virtual void ReleaseSounds() = 0;
  // After it: take the device again, apply the volumes and load
  // "snd\snd1" to "snd\snd16" (with archives in use from "sounds.res",
  // then "graphics.res" opened again).
  virtual void RestoreSounds() = 0;
  // Plays the clip into window of the screen, from startFrame (-1: the
  // beginning), and returns when it has ended. While it waits it calls
  // pump when one is given (big mode), with the milliseconds until the next
  // frame is due, and otherwise only draws the frames; it ends early when
  // abandoned() holds.
  virtual TClipOutcome PlayClip(const std::filesystem::path& file, const media::TRect& window, int32_t startFrame,
                                const std::function<void(uint32_t)>& pump, const std::function<bool()>& abandoned) = 0;
  // Keeps what the seat's face window shows (the clip's last frame) as the
  // seat's face picture.
  virtual void CaptureFace(char seat) = 0;
};

// The raw table entry of a character 0 to 4 for (situation, letter):
// alternatives separated by "#"; empty when there is none.
std::string_view PhraseTableText(int32_t character, int32_t situation, char letter);
// The number of entries in a character's table (0 for other characters).
size_t PhraseTableSize(int32_t character);
// One alternative of the entry, chosen with the program's generator; empty
// for a missing entry or a character other than 0 to 4.
std::string PickPhrase(IRandom& random, int32_t character, int32_t situation, char letter);
// The frame the result clip of a character starts at for result kind 1 or
// 2; -1 (the whole clip) for kind 3 and anything else.
int32_t ResultClipStartFrame(int32_t character, int32_t kind);
// The clip files of a folder for a situation whose variant letter (the
// character after "<situation>-") is one of letters, in name order.
std::vector<std::filesystem::path> ListReactionClips(const std::filesystem::path& folder, int32_t situation,
                                                     std::string_view letters);

// The windows clips play in.
inline constexpr media::TRect kResultClipWindow{56, 18, 688, 560};
inline constexpr media::TRect kFaceWindowA{56, 54, 226, 196};
inline constexpr media::TRect kFaceWindowB{574, 54, 744, 196};
inline constexpr media::TRect kChooserWindowA{35, 37, 433, 227};
inline constexpr media::TRect kChooserWindowB{423, 37, 800, 227};

inline constexpr uint32_t kBubbleMs = 4000;

class TReactions : public IReactionPort {
 public:
  TReactions(GameContext& ctx, IReactionScreen& screen) : ctx_(ctx), screen_(screen) {}

  // The read-only data folder; clips are in its "video/<character>".
  void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
  // The chance of a reaction clip, 0 to 100 (clamped).
  void SetVideoFreq(int32_t value);
  int32_t VideoFreq() const { return videoFreq_; }

  void PlayReaction(int32_t situation, std::string_view letters, char seat) override;
  void ShowSpeech(std::string_view text, char seat) override;
  void ShowChatLine(std::string_view text, char seat) override;
  void ShowAndBroadcastSpeech(std::string_view text, char seat) override;
  void PlayResultClip(char seat, int32_t kind) override;

  // The phrase form of a reaction.
  void SayPhrase(int32_t situation, char letter, char seat);
  // Plays one clip for the seat (or in big mode while the result clip plays).
  void PlayClip(std::filesystem::path file, char seat);

  // The bubble timers. SetBubbleInterval is the table port's; a running
  // timer starts its new interval from now.
  void SetBubbleInterval(char seat, uint32_t ms);
  void PollTimers();
  bool BubbleTimerRunning(char seat) const;
  uint32_t BubbleInterval(char seat) const;
  // The bubble's text in UTF-8; empty for no bubble or another seat.
  const std::string& BubbleText(char seat) const;

  int32_t ClipStartFrame() const { return clipStartFrame_; }
  // The seat whose clip played last; the sign flight sets it back to '!'.
  char LastClipSeat() const { return lastClipSeat_; }
  void SetLastClipSeat(char seat) { lastClipSeat_ = seat; }
  bool ResultClipPlaying() const { return resultClipPlaying_; }
  int32_t ResultClipBackground() const { return resultClipBackground_; }

 private:
  struct Bubble {
    std::string text;
    bool running = false;
    uint32_t interval = kBubbleMs;
    uint64_t startedMs = 0;  // the timer's current period began
    uint64_t dueMs = 0;      // its first expiry since it was started
  };
  Bubble* BubbleOf(char seat);
  const Bubble* BubbleOf(char seat) const;
  uint64_t Now() const { return ctx_.Clock->NowMs(); }
  // The time until the first bubble that a clip waits for goes (0: none).
  uint64_t BubblesDueInMs() const;
  media::TRect ClipWindow(char seat) const;

  GameContext& ctx_;
  IReactionScreen& screen_;
  std::filesystem::path dataFolder_;
  int32_t videoFreq_ = 100;
  Bubble bubbles_[2];
  int32_t clipStartFrame_ = -1;
  char lastClipSeat_ = '!';
  bool resultClipPlaying_ = false;
  int32_t resultClipBackground_ = 0;
};

}  // namespace zolvane
