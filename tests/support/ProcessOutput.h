#pragma once
// Running another program and reading what it prints, for tests and
// benchmarks. POSIX.
#include <string>
#include <vector>

namespace test {

// Runs `arguments` (the program, looked up on PATH unless it is a path, then
// its arguments) with this process's environment and `extraEnvironment`
// ("NAME=value" entries), waits for it to end and returns what it wrote to
// its standard output; empty when it could not be started.
std::string RunForOutput(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment = {});

}  // namespace test
