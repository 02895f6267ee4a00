/*
 * Starts a program with posix_spawnp, with its standard output going into a pipe that the parent
 * reads to the end before it reaps the child.
 */
#include "support/ProcessOutput.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test {

std::string RunForOutput(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment) {
  int out[2];
  if (arguments.empty() || ::pipe(out) != 0) return std::string();
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> environment;
  // The inherited environment comes first and the extra entries follow it.
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  for (const std::string& entry : extraEnvironment) environment.push_back(const_cast<char*>(entry.c_str()));
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; !failed && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  // A failed spawn returns empty without waiting, since there is no child to reap.
  if (failed) return std::string();
  ::waitpid(pid, nullptr, 0);
  return text;
}

}  // namespace test
