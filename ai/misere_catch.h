// The two catchers of a misère. Both run one plan: choose a target suit in
// which the misère player can be caught, set aside the misère player's high
// cards it could shed before the catch, and ask the handler of the catcher's
// position in the trick. Catcher A plays just after the misère player,
// catcher B just before it.
#pragma once

#include <array>
#include <cstdint>

#include "ai/choosers.h"

namespace zolvane::ai {

void PlayMisereCatcherA(Call& call);
void PlayMisereCatcherB(Call& call);

// The target among several dangerous suits (risk index 1..4) when none has
// more than one card above the misère player's: the pool sheet's sum of the
// mountains picks a start suit, (sum mod 4) + 1 with the remainder taken in
// 0..3, and the nearest dangerous suit at a distance of 0, 1 or 2 is taken,
// the higher suit first on equal distance. 0 when none is that near.
int TargetByPoolSum(const std::array<int, 5>& risk, int32_t goraSum);

// The handlers, given the plan's target suit (0: none, 1..4).
void LeadAgainstMisereA(Call& call, int8_t target);
void SecondHandAgainstMisereA(Call& call, int8_t target);
void ThirdHandAgainstMisereA(Call& call, int8_t target);
void LeadAgainstMisereB(Call& call, int8_t target);
void SecondHandAgainstMisereB(Call& call, int8_t target);
void ThirdHandAgainstMisereB(Call& call, int8_t target);

}  // namespace zolvane::ai
