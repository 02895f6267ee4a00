/*
 * Finds the kernel socket behind a CivetWeb connection and writes to it directly. Find scans the
 * process's open descriptors for a stream socket whose local port, peer address and peer port
 * match the connection. Remember and Recall pack the result with the peer port into the
 * connection's user pointer, so the scan runs once per connection. Writer sends buffers and file
 * bodies on that socket, giving up on timeout, error or a server stop.
 */
#include "Library/BasicWebServer/ConnectionSocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/sendfile.h>
#endif

namespace ConnectionSocket {

namespace {

// A numeric address in the form the socket calls give it.
struct Address {
  int family = AF_UNSPEC;
  in_addr v4{};
  in6_addr v6{};
};

// Tries IPv4 notation first, then IPv6; text in neither form makes Find return -1.
bool Parse(const char* text, Address& address) {
  if (::inet_pton(AF_INET, text, &address.v4) == 1) {
    address.family = AF_INET;
    return true;
  }
  if (::inet_pton(AF_INET6, text, &address.v6) == 1) {
    address.family = AF_INET6;
    return true;
  }
  return false;
}

// The port in host order; -1 for any other family, which no real port equals, so such a socket
// never matches.
int PortOf(const sockaddr_storage& socketAddress) {
  if (socketAddress.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in&>(socketAddress).sin_port);
  if (socketAddress.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6&>(socketAddress).sin6_port);
  return -1;
}

// True when the socket address is `address`; an IPv4 address also matches
// its IPv4-mapped IPv6 form, as a dual-stack socket reports it.
bool SameHost(const sockaddr_storage& socketAddress, const Address& address) {
  if (socketAddress.ss_family == AF_INET) {
    const in_addr& host = reinterpret_cast<const sockaddr_in&>(socketAddress).sin_addr;
    return address.family == AF_INET && host.s_addr == address.v4.s_addr;
  }
  if (socketAddress.ss_family == AF_INET6) {
    const in6_addr& host = reinterpret_cast<const sockaddr_in6&>(socketAddress).sin6_addr;
    if (address.family == AF_INET6) return std::memcmp(&host, &address.v6, sizeof host) == 0;
    return address.family == AF_INET && IN6_IS_ADDR_V4MAPPED(&host) &&
           std::memcmp(host.s6_addr + 12, &address.v4, 4) == 0;
  }
  return false;
}

// A listening socket fails getpeername and is skipped; the type check leaves out datagram sockets
// with the same port numbers.
bool IsConnection(int descriptor, int localPort, const Address& peer, int peerPort) {
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
      PortOf(local) != localPort)
    return false;
  sockaddr_storage remote{};
  length = sizeof remote;
  if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &length) != 0 ||
      PortOf(remote) != peerPort || !SameHost(remote, peer))
    return false;
  int type = 0;
  length = sizeof type;
  return ::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// Bits of the remembered value that hold the descriptor (plus one); the peer
// port sits above them.
constexpr unsigned kDescriptorBits = sizeof(std::uintptr_t) * 8 - 16;
// On a 64-bit build kDescriptorBits is 48, so the peer port takes the top 16 bits.
constexpr std::uintptr_t kDescriptorMask = (std::uintptr_t(1) << kDescriptorBits) - 1;

}  // namespace

int Find(int localPort, const char* peerAddress, int peerPort) {
#if defined(__linux__)
  Address peer;
  if (!peerAddress || !Parse(peerAddress, peer)) return -1;
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (!descriptors) return -1;
  const int listing = ::dirfd(descriptors);
  int found = -1;
  while (const dirent* entry = ::readdir(descriptors)) {
    char* end = nullptr;
    const long descriptor = std::strtol(entry->d_name, &end, 10);
    // Skips "." and ".." and the descriptor of the listing itself.
    if (end == entry->d_name || *end != '\0' || descriptor == listing) continue;
    if (IsConnection(static_cast<int>(descriptor), localPort, peer, peerPort)) {
      found = static_cast<int>(descriptor);
      break;
    }
  }
  ::closedir(descriptors);
  return found;
#else
  (void)localPort;
  (void)peerAddress;
  (void)peerPort;
  return -1;
#endif
}

void* Remember(int peerPort, int descriptor) {
  // A negative or oversized descriptor is stored as 0, which Recall gives back as -1, so a failed
  // search is remembered too and not repeated. Example on 64 bits: peer port 50000 and descriptor
  // 7 give (50000 << 48) | 8.
  const std::uintptr_t stored =
      descriptor >= 0 && static_cast<std::uintptr_t>(descriptor) + 1 <= kDescriptorMask
          ? static_cast<std::uintptr_t>(descriptor) + 1
          : 0;
  return reinterpret_cast<void*>((static_cast<std::uintptr_t>(peerPort & 0xffff) << kDescriptorBits) |
                                 stored);
}

bool Recall(const void* remembered, int peerPort, int& descriptor) {
  const auto value = reinterpret_cast<std::uintptr_t>(remembered);
  // A null value, or one saved for another peer port, means nothing is remembered for this
  // connection, and the caller searches again.
  if (value == 0 || (value >> kDescriptorBits) != static_cast<std::uintptr_t>(peerPort & 0xffff))
    return false;
  descriptor = static_cast<int>(value & kDescriptorMask) - 1;
  return true;
}

bool Writer::WaitForRoom() {
  for (;;) {
    pollfd room{m_socket, POLLOUT, 0};
    // The wake signal of a stopping server ends the poll with EINTR; the loop then sees m_stopping
    // and gives up, otherwise the wait starts again with the full timeout.
    const int ready = ::poll(&room, 1, m_timeoutMs);
    if (ready > 0) return true;  // an error, if any, shows in the next write
    if (ready == 0 || errno != EINTR || m_stopping.load(std::memory_order_relaxed)) return false;
  }
}

bool Writer::Send(const char* data, std::size_t size, bool more) {
  // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; MSG_MORE lets a head wait
  // to leave with the body that follows.
  const int flags = MSG_NOSIGNAL | (more ? MSG_MORE : 0);
  std::size_t sent = 0;
  while (sent < size) {
    if (m_stopping.load(std::memory_order_relaxed)) return false;
    const ssize_t n = ::send(m_socket, data + sent, size - sent, flags);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitForRoom()) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool Writer::SendFile(int file, std::uint64_t length) {
#if defined(__linux__)
  // The most one sendfile call moves.
  constexpr std::uint64_t kMostPerCall = 0x7ffff000;
  // Counts from the start of the file, not its current position; sendfile advances it by what each
  // call moved.
  off_t offset = 0;
  while (static_cast<std::uint64_t>(offset) < length) {
    if (m_stopping.load(std::memory_order_relaxed)) return false;
    const std::uint64_t left = length - static_cast<std::uint64_t>(offset);
    const ssize_t n =
        ::sendfile(m_socket, file, &offset, static_cast<std::size_t>(std::min(left, kMostPerCall)));
    if (n > 0) continue;
    if (n == 0) return false;  // the file is shorter than it was
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitForRoom()) return false;
  }
  return true;
#else
  char piece[64 * 1024];
  std::uint64_t sent = 0;
  while (sent < length) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - sent, sizeof piece));
    // pread reads at explicit offsets, so the file's own position is neither used nor moved; a
    // read of 0 means the file ended early.
    const ssize_t got = ::pread(file, piece, want, static_cast<off_t>(sent));
    if (got <= 0 || !Send(piece, static_cast<std::size_t>(got), false)) return false;
    sent += static_cast<std::uint64_t>(got);
  }
  return true;
#endif
}

}  // namespace ConnectionSocket
