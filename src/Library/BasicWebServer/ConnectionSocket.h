#pragma once
// Direct writes to the socket of a connection that CivetWeb accepted.
// CivetWeb gives its handlers no descriptor, and its own file sending takes
// a path, which would have to be opened again. A file is best sent from the
// very descriptor that was checked, with sendfile, and with its head held
// back until the body follows (MSG_MORE), so that head and body leave in
// full packets. So the socket is found once per connection by its two
// addresses, which name exactly one TCP connection, and remembered with it.
// The lookup is Linux only; elsewhere none is found and callers fall back to
// CivetWeb's own writing. POSIX.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ConnectionSocket {

// The descriptor of this process's connected TCP socket whose local port is
// `localPort` and whose peer is `peerAddress` (numeric, IPv4 or IPv6) at
// `peerPort`; -1 when there is none.
int Find(int localPort, const char* peerAddress, int peerPort);

// What a connection remembers of its socket, packed into the one pointer
// CivetWeb keeps per connection: nothing yet (null), or the peer port it was
// looked up for and the descriptor found (-1 when the lookup found none).
void* Remember(int peerPort, int descriptor);
// True when `remembered` holds a lookup for `peerPort`; `descriptor` then
// gets its result.
bool Recall(const void* remembered, int peerPort, int& descriptor);

// Writes to a socket that may be non-blocking. A wait for room in the
// socket ends after `timeoutMs` of no progress, and at once when `stopping`
// is set (a stopping server interrupts its threads' waits with a signal).
class Writer {
 public:
  Writer(int socket, int timeoutMs, const std::atomic<bool>& stopping)
      : m_socket(socket), m_timeoutMs(timeoutMs), m_stopping(stopping) {}

  // Sends all `size` bytes. With `more`, the kernel holds them back until
  // the next write, which carries them along.
  bool Send(const char* data, std::size_t size, bool more);
  // Sends exactly `length` bytes of the open file `file` from its start;
  // false when the file ended early or the client stopped taking them.
  bool SendFile(int file, std::uint64_t length);

 private:
  // Waits until the socket takes more; false on time-out, error or stop.
  bool WaitForRoom();

  const int m_socket;
  const int m_timeoutMs;
  const std::atomic<bool>& m_stopping;
};

}  // namespace ConnectionSocket
