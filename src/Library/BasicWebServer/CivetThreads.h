#pragma once
// The threads CivetWeb runs for one server. They wait for network events in
// polls of up to two seconds and look at the stop request only between them,
// so stopping a server that has connections open would wait that long. A
// registered thread can be woken at once: a signal with an empty handler
// ends its poll, and the thread then sees the stop request. The signal is a
// real-time one that nothing else in the process handles; where there is
// none, threads are not woken and a stop takes CivetWeb's own time. POSIX.
#include <pthread.h>

#include <mutex>
#include <vector>

class CCivetThreads {
 public:
  // Adds or removes the calling thread; from CivetWeb's thread start and end
  // callbacks.
  void AddCurrent();
  void RemoveCurrent();

  // Interrupts the wait of every registered thread. Safe from any thread.
  void WakeAll();

  // True when threads can be woken (the signal could be set up).
  static bool CanWake();

 private:
  std::mutex m_lock;
  // Only threads that are running: a thread removes itself before it ends,
  // under the lock that WakeAll holds while it signals.
  std::vector<pthread_t> m_threads;
};
