// The game's sixteen sound effects, "snd\snd1" to "snd\snd16", each made by
// its own recipe. The table says what each is for; the tests and the
// generator both walk it.
#pragma once

#include <string>
#include <vector>

#include "tools/audio/dsp.h"

namespace zolvane::audio {

struct SoundRecipe {
  int number;          // n of "snd\snd<n>"
  const char* use;     // what the game plays it for
  bool loops;          // played looping: its length is an exact loop
  double loopSeconds;  // exact length when it loops, else 0
  Buffer (*make)();
};

// All sixteen, in number order.
const std::vector<SoundRecipe>& SoundRecipes();

// Peak level every effect is normalised to (about -2.5 dBFS) and the
// softer level of the small interface ticks.
inline constexpr float kEffectPeak = 0.75f;
inline constexpr float kTickPeak = 0.45f;

}  // namespace zolvane::audio
