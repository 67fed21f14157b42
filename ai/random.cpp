/*
 * Draws small noise values from a shared generator, with level deciding both the range and whether
 * the generator advances.
 */
#include "ai/random.h"

namespace zolvane::ai {

namespace {
int Draw(IAiRandom& rand, int level, int modulus) {
  if (level < 2 || level > 4) return 0;
  if (rand.Next() % 10 >= 9) return 0;
  return rand.Next() % modulus;
}
}  // namespace

int StandardDraw(IAiRandom& rand, int level) { return Draw(rand, level, level); }
int BiddingDraw(IAiRandom& rand, int level) { return Draw(rand, level, level == 4 ? 3 : level); }
// Modulus 1 always yields 0.
void IdleDraw(IAiRandom& rand, int level) { Draw(rand, level, 1); }

}  // namespace zolvane::ai
