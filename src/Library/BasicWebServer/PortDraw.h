#pragma once
// The ports the local web servers listen on. Each is drawn from 32768 to
// 65535 by a generator seeded once per run from the system's entropy, so
// that two runs, or two copies of the program at the same time, do not
// start from the same port, and a page cannot guess the port in advance.
#include <cstdint>

namespace PortDraw {

constexpr int kLowest = 32768;
constexpr int kHighest = 65535;

// The next port. Safe from any thread.
int Next();

// Makes the following draws repeat a fixed sequence: for tests that need to
// know the port a server will try.
void Seed(std::uint64_t seed);

}  // namespace PortDraw
