// The table music: a calm 32-bar waltz in A minor for flute, nylon guitar,
// bass and soft strings, written so that its last bar leads straight back
// into its first when the player loops it.
#pragma once

#include <cstdint>
#include <string>

namespace zolvane::audio {

inline constexpr uint16_t kTicksPerQuarter = 480;
inline constexpr int kTuneBars = 32;
inline constexpr int kBeatsPerBar = 3;
inline constexpr uint32_t kTuneTempo = 600000;  // microseconds per quarter: 100 beats a minute

// The complete "Music.mid" file image.
std::string MakeTableTune();

}  // namespace zolvane::audio
