/*
 * Draws listening ports from one shared 64-bit Mersenne Twister, which is built on first use from
 * system entropy and the clock. A single mutex guards both drawing and reseeding, so after a Seed
 * call every later Next follows that fixed sequence.
 */
#include "Library/BasicWebServer/PortDraw.h"

#include <chrono>
#include <mutex>
#include <random>

namespace PortDraw {

namespace {

std::mutex g_lock;

std::mt19937_64& Generator() {
  static std::mt19937_64 generator([] {
    std::random_device entropy;
    // The clock too, for a system whose entropy source gives a fixed sequence.
    std::seed_seq seed{entropy(), entropy(),
                       static_cast<unsigned>(std::chrono::high_resolution_clock::now()
                                                 .time_since_epoch()
                                                 .count())};
    return std::mt19937_64(seed);
  }());
  return generator;
}

}  // namespace

int Next() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The distribution includes both ends, so 32768 and 65535 can each be drawn.
  return std::uniform_int_distribution<int>(kLowest, kHighest)(Generator());
}

void Seed(std::uint64_t seed) {
  std::lock_guard<std::mutex> guard(g_lock);
  Generator().seed(seed);
}

}  // namespace PortDraw
