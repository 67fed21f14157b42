// The defenders' card play with full information: a defender's hand lies
// open, or the mover or its whisting partner plays at level 0.
#pragma once

#include "ai/choosers.h"

namespace zolvane::ai {

// The defender that plays just after the declarer.
void DefendOpenBehindDeclarer(Call& call);
// The defender that plays just before the declarer.
void DefendOpenAheadOfDeclarer(Call& call);

}  // namespace zolvane::ai
