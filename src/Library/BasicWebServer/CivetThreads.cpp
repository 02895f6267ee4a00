#include "Library/BasicWebServer/CivetThreads.h"

#include <signal.h>

#include <algorithm>

namespace {

void IgnoreWake(int) {}

// The wake signal, set up on first use: the highest real-time signal that
// still has its default handling, so that no other part of the process is
// disturbed. Installed without SA_RESTART, so that a wait it hits ends.
// 0 when every one is taken.
int WakeSignal() {
  static const int chosen = [] {
    for (int candidate = SIGRTMAX; candidate > SIGRTMIN; --candidate) {
      struct sigaction current {};
      if (::sigaction(candidate, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction wake {};
      wake.sa_handler = IgnoreWake;
      sigemptyset(&wake.sa_mask);
      if (::sigaction(candidate, &wake, nullptr) == 0) return candidate;
    }
    return 0;
  }();
  return chosen;
}

}  // namespace

void CCivetThreads::AddCurrent() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_threads.push_back(::pthread_self());
}

void CCivetThreads::RemoveCurrent() {
  const pthread_t self = ::pthread_self();
  std::lock_guard<std::mutex> guard(m_lock);
  m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                                 [self](pthread_t thread) { return ::pthread_equal(thread, self); }),
                  m_threads.end());
}

void CCivetThreads::WakeAll() {
  const int wake = WakeSignal();
  if (!wake) return;
  std::lock_guard<std::mutex> guard(m_lock);
  for (const pthread_t thread : m_threads) ::pthread_kill(thread, wake);
}

bool CCivetThreads::CanWake() { return WakeSignal() != 0; }
