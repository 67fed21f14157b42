/*
 * Supplies the system-backed ports: a secure 32-bit value, the shuffle generator's default seed
 * source, and a steady millisecond clock.
 */
#include "game/ports.h"

#include <sys/random.h>

#include <chrono>
#include <random>

namespace zolvane {

uint32_t SecureRandom32() {
  uint32_t v = 0;
  // A short or failed read falls through to random_device.
  if (getrandom(&v, sizeof v, 0) == static_cast<ssize_t>(sizeof v)) return v;
  std::random_device rd;
  return rd();
}

TLcgRandom::TLcgRandom() : source_(SecureRandom32) {}

uint64_t TSteadyClock::NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace zolvane
