// The card play of a computer seat that plays a misère: lose every trick.
#pragma once

#include "ai/choosers.h"

namespace zolvane::ai {

void PlayMisereDeclarer(Call& call);

}  // namespace zolvane::ai
