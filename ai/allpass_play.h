// All-pass card play: every seat for itself, taking as few tricks as it can.
// PlayAllPassFull sees all hands (level 0) and draws no noise; PlayAllPass
// judges the outstanding cards as one pool and draws noise.
#pragma once

#include "ai/choosers.h"

namespace zolvane::ai {

void PlayAllPass(Call& call);
void PlayAllPassFull(Call& call);

}  // namespace zolvane::ai
