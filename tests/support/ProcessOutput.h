#pragma once
// Running another program and reading what it prints, for tests and
// benchmarks. POSIX.
#include <string>
#include <vector>

namespace test {

// Runs `arguments` (the program, looked up on PATH unless it is a path, then
// its arguments), waits for it to end and returns what it wrote to its
// standard output; empty when it could not be started.
std::string RunForOutput(const std::vector<std::string>& arguments);

}  // namespace test
