// The game's sounds by meaning. They are the sixteen waves of "sounds.res",
// named "snd\snd1" to "snd\snd16". Three of them (6, 8 and 10) are the
// buttons' hover ticks: the engine data's hover actions name them and the
// scenes play them, so no code here names them.
#pragma once

#include <string_view>

namespace zolvane {

inline constexpr std::string_view kSoundFirstCard = "snd\\snd1";    // the first card of a trick
inline constexpr std::string_view kSoundNextCard = "snd\\snd2";     // the second and third cards
inline constexpr std::string_view kSoundLevelSample = "snd\\snd3";  // a sample of a new sound level
inline constexpr std::string_view kSoundDeal = "snd\\snd4";         // the cards are dealt
inline constexpr std::string_view kSoundMisereTrick = "snd\\snd5";  // the user's misère took a trick
inline constexpr std::string_view kSoundTyping = "snd\\snd7";       // another player types (looped); the debug key D
inline constexpr std::string_view kSoundPoolSheet = "snd\\snd9";    // the pool sheet comes up
inline constexpr std::string_view kSoundClick = "snd\\snd11";       // a button is pressed
inline constexpr std::string_view kSoundClock = "snd\\snd12";       // the turn clock ticks (looped)
// The end of a deal, heard when the pool sheet next zooms in.
inline constexpr std::string_view kSoundNoTrick = "snd\\snd13";  // no trick in an all-pass; a ten or misère made
inline constexpr std::string_view kSoundGood = "snd\\snd14";     // fewest tricks in an all-pass; a game made
inline constexpr std::string_view kSoundFailed = "snd\\snd15";   // a game or misère failed a little
inline constexpr std::string_view kSoundBad = "snd\\snd16";      // most tricks in an all-pass; failed badly

// Every sound in the order the start-up loads them, the hover ticks too.
inline constexpr std::string_view kGameSounds[16] = {
    kSoundFirstCard, kSoundNextCard, kSoundLevelSample, kSoundDeal,   kSoundMisereTrick, "snd\\snd6",
    kSoundTyping,    "snd\\snd8",    kSoundPoolSheet,   "snd\\snd10", kSoundClick,       kSoundClock,
    kSoundNoTrick,   kSoundGood,     kSoundFailed,      kSoundBad,
};

}  // namespace zolvane
