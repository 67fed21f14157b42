// The defenders' card play against hidden hands: the mover sees its own
// cards and judges the rest as one pool of outstanding cards.
#pragma once

#include "ai/choosers.h"

namespace zolvane::ai {

void DefendClosedBehindDeclarer(Call& call);
void DefendClosedAheadOfDeclarer(Call& call);

}  // namespace zolvane::ai
