/*
 * Tests ConnectionSocket over real loopback TCP connections. Find must return the accepted
 * descriptor for a listener port, peer address and peer port. Remember and Recall must keep one
 * lookup tied to one peer port. Writer must send a head and a file over a non-blocking socket, and
 * must give up at its time limit or when the stop flag is set and CCivetThreads wakes the waiting
 * thread. The helpers set up connection pairs, a temporary file holding a byte pattern, and a
 * reader that drains the client side.
 */
#include "Library/BasicWebServer/ConnectionSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Library/BasicWebServer/CivetThreads.h"

namespace {

// Returns the socket's local port (peer false) or remote port (peer true) in host byte order, or
// -1 if the query fails.
int PortOf(int socket, bool peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const int result = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                          : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  return result == 0 ? ntohs(address.sin_port) : -1;
}

// A listening socket on 127.0.0.1 and connections to it: each client's
// socket with the socket the listener accepted for it.
struct LoopbackConnections {
  // sin_port stays zero, so bind lets the kernel pick a free port, which PortOf then reads back.
  // Each connect completes through the listen backlog before accept4 runs, so clients[i] pairs
  // with accepted[i]. On any failure the constructor returns early with fewer entries, which the
  // tests catch with their size asserts.
  explicit LoopbackConnections(int count) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, count) != 0)
      return;
    port = PortOf(listener, false);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    for (int i = 0; i < count; ++i) {
      const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
      clients.push_back(client);
      accepted.push_back(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    }
  }
  // Entries a test has set to -1 are skipped, so a descriptor it already closed is not closed
  // again.
  ~LoopbackConnections() {
    for (int socket : clients)
      if (socket >= 0) ::close(socket);
    for (int socket : accepted)
      if (socket >= 0) ::close(socket);
    ::close(listener);
  }
  int listener = -1;
  int port = 0;
  std::vector<int> clients, accepted;
};

// A temporary file holding `bytes`, open for reading; removed at the end.
struct TempFile {
  explicit TempFile(const std::string& bytes) {
    // mkstemp fills in the XXXXXX in place, so path ends up holding the real name that the
    // destructor unlinks.
    char name[] = "/tmp/letterloom-socket-XXXXXX";
    descriptor = ::mkstemp(name);
    path = name;
    if (descriptor >= 0 && !bytes.empty()) (void)!::write(descriptor, bytes.data(), bytes.size());
  }
  ~TempFile() {
    ::close(descriptor);
    ::unlink(path.c_str());
  }
  int descriptor = -1;
  std::string path;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // Byte i is (7i + i/4096) & 0xff, so byte 1 is 7 and byte 4096 is 28673 & 0xff = 1. Without the
  // i/4096 term every 4 KiB block would be identical, so a block sent at the wrong offset would go
  // unnoticed.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
  return bytes;
}

// Reads from `socket` until the other side closes it.
std::string ReadToEnd(int socket) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    // recv returns 0 on an orderly shutdown and a negative value on error. Both end the loop, and
    // the bytes read so far are returned.
    const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Reads the status flags and writes them back with O_NONBLOCK added, so the existing flags are
// kept.
void MakeNonBlocking(int socket) { ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK); }

TEST(ConnectionSocket, FindsTheSocketAcceptedForEachConnectionAndNoOther) {
  LoopbackConnections connections(4);
  ASSERT_EQ(connections.accepted.size(), 4u);
  for (std::size_t i = 0; i < connections.clients.size(); ++i) {
    SCOPED_TRACE(i);
    // The lookup key is the listener's port, the peer's address and the client's own port as the
    // peer port.
    const int clientPort = PortOf(connections.clients[i], false);
    // Not the client's own socket, whose ends are the other way round.
    EXPECT_EQ(ConnectionSocket::Find(connections.port, "127.0.0.1", clientPort), connections.accepted[i]);
    EXPECT_EQ(ConnectionSocket::Find(connections.port, "127.0.0.2", clientPort), -1);
    // The port one above the listener's, with 65536 wrapped to 1, so the probe is always a valid
    // port that differs from the listener's.
    EXPECT_EQ(ConnectionSocket::Find(connections.port + 1 == 65536 ? 1 : connections.port + 1,
                                     "127.0.0.1", clientPort),
              -1);
  }
  EXPECT_EQ(ConnectionSocket::Find(connections.port, "not an address", PortOf(connections.clients[0], false)), -1);
  // A connection whose socket is closed is found no more.
  const int gonePort = PortOf(connections.clients[2], false);
  ::close(connections.accepted[2]);
  // Set to -1 so the destructor does not close it a second time.
  connections.accepted[2] = -1;
  EXPECT_EQ(ConnectionSocket::Find(connections.port, "127.0.0.1", gonePort), -1);
  EXPECT_EQ(ConnectionSocket::Find(connections.port, "127.0.0.1", PortOf(connections.clients[3], false)),
            connections.accepted[3]);
}

// Recall must return true and set the descriptor only when the remembered port equals the peer
// port. Otherwise it must return false and leave the descriptor untouched. A remembered descriptor
// of 0 or -1 must still count as a stored lookup, unlike nullptr.
TEST(ConnectionSocket, ALookupIsRecalledOnlyForItsOwnPeer) {
  const struct {
    const char* what;
    void* remembered;
    int peerPort;
    bool recalled;
    int descriptor;
  } cases[] = {
      {"nothing looked up yet", nullptr, 40000, false, -2},
      {"found", ConnectionSocket::Remember(40000, 17), 40000, true, 17},
      {"descriptor 0", ConnectionSocket::Remember(40000, 0), 40000, true, 0},
      {"looked up, none found", ConnectionSocket::Remember(40000, -1), 40000, true, -1},
      {"another connection's lookup", ConnectionSocket::Remember(40001, 17), 40000, false, -2},
      {"highest port", ConnectionSocket::Remember(65535, 9), 65535, true, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set to -2, a value no case stores, so an unwanted write by Recall shows up.
    int descriptor = -2;
    EXPECT_EQ(ConnectionSocket::Recall(c.remembered, c.peerPort, descriptor), c.recalled);
    EXPECT_EQ(descriptor, c.descriptor);
  }
}

TEST(ConnectionSocket, TheWriterSendsTheHeadAndExactlyTheLengthAskedOfTheFile) {
  // Far more than the socket buffers hold, so that the writer has to wait
  // for room again and again on its non-blocking socket.
  const std::string content = Pattern(6 * 1024 * 1024 + 5);
  TempFile file(content);
  // Never set here, so the writer ends only by finishing or by reaching its 5000 ms limit.
  const std::atomic<bool> stopping{false};
  const struct {
    const char* what;
    std::uint64_t length;
    bool complete;
  } cases[] = {
      {"the whole file", content.size(), true},
      {"less than the file (it grew since it was checked)", content.size() - 1000, true},
      {"more than the file (it was cut short)", content.size() + 1000, false},
  };
  // A length shorter than the file must send exactly that many bytes and report complete. A longer
  // length sends what the file holds and reports false.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackConnections connection(1);
    ASSERT_EQ(connection.accepted.size(), 1u);
    MakeNonBlocking(connection.accepted[0]);
    std::string received;
    // The reader runs at the same time as the writer. Without it, the writer would fill the socket
    // buffers and wait until its time limit.
    std::thread reader([&] { received = ReadToEnd(connection.clients[0]); });
    ConnectionSocket::Writer writer(connection.accepted[0], 5000, stopping);
    EXPECT_TRUE(writer.Send("HEAD\r\n", 6, true));
    EXPECT_EQ(writer.SendFile(file.descriptor, c.length), c.complete);
    ::shutdown(connection.accepted[0], SHUT_WR);
    reader.join();
    // In the "cut short" case the expected body is content.size() bytes, not the length asked for.
    const std::size_t bodyLength = std::min<std::size_t>(c.length, content.size());
    ASSERT_EQ(received.size(), 6 + bodyLength);
    EXPECT_EQ(received.compare(0, 6, "HEAD\r\n"), 0);
    EXPECT_TRUE(received.compare(6, bodyLength, content, 0, bodyLength) == 0);
  }
}

TEST(ConnectionSocket, AWriterWaitingForAClientThatDoesNotReadGivesUp) {
  // The stop case depends on CCivetThreads being able to interrupt a waiting thread.
  ASSERT_TRUE(CCivetThreads::CanWake());
  // 32 MiB that the client never reads, so the writer always ends up waiting for room.
  const std::string content = Pattern(32 * 1024 * 1024);
  TempFile file(content);
  const struct {
    const char* what;
    int timeoutMs;
    bool stop;
  } cases[] = {
      {"at its time limit", 300, false},
      {"when the server stops", 60 * 60 * 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackConnections connection(1);
    ASSERT_EQ(connection.accepted.size(), 1u);
    MakeNonBlocking(connection.accepted[0]);
    std::atomic<bool> stopping{false};
    CCivetThreads threads;
    std::atomic<bool> registered{false}, done{false};
    bool complete = true;
    // The sender registers itself with threads so that WakeAll can reach its wait. The registered
    // flag keeps the main thread from waking it before AddCurrent.
    std::thread sender([&] {
      threads.AddCurrent();
      registered = true;
      ConnectionSocket::Writer writer(connection.accepted[0], c.timeoutMs, stopping);
      complete = writer.SendFile(file.descriptor, content.size());
      threads.RemoveCurrent();
      done = true;
    });
    while (!registered) std::this_thread::yield();
    if (c.stop) {
      // As a stopping server does: the flag, then a signal to end the wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stopping = true;
      // WakeAll is repeated every 5 ms for up to 30 s, because a single wake could arrive before
      // the writer has started waiting.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done && std::chrono::steady_clock::now() < until) {
        threads.WakeAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(done) << "the writer went on waiting after the stop";
      if (!done) {
        // Unread data makes the close reset the connection, which ends the wait.
        ::close(connection.clients[0]);
        connection.clients[0] = -1;
      }
    }
    // In the time-limit case, this join waits out the writer's 300 ms limit.
    sender.join();
    // The writer must report an incomplete send whether it stopped at its time limit or because
    // the server stopped.
    EXPECT_FALSE(complete);
  }
}

}  // namespace
