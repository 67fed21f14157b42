// The two catchers of a misère. Both run one plan: choose a target suit in
// which the misère player can be caught, set aside the misère player's high
// cards it could shed before the catch, and ask the handler of the catcher's
// position in the trick. Catcher A plays just after the misère player,
// catcher B just before it.
#pragma once

#include <cstdint>

#include "ai/choosers.h"

namespace zolvane::ai {

void PlayMisereCatcherA(Call& call);
void PlayMisereCatcherB(Call& call);

// The handlers, given the plan's target suit (0: none, 1..4).
void LeadAgainstMisereA(Call& call, int8_t target);
void SecondHandAgainstMisereA(Call& call, int8_t target);
void ThirdHandAgainstMisereA(Call& call, int8_t target);
void LeadAgainstMisereB(Call& call, int8_t target);
void SecondHandAgainstMisereB(Call& call, int8_t target);
void ThirdHandAgainstMisereB(Call& call, int8_t target);

}  // namespace zolvane::ai
