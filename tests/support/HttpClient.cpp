/*
 * Implements the raw-socket test client. Requests go out on non-blocking sockets to the loopback
 * address, and every wait is a poll bounded by a time limit. SendRaw and Get make one connection
 * per request and read until the server closes it. Connection keeps one socket and a buffer of
 * unread bytes, so several answers can be read from it in turn. Parse turns raw bytes into an
 * HttpResponse for both paths; PortHolder and ListeningAddresses deal with which addresses hold a
 * port.
 */
#include "support/HttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Splits at the first blank line, with the head before it and the body after. Without one, the
// whole text is head and the body is empty.
void Parse(const std::string& raw, HttpResponse& response) {
  const std::size_t headEnd = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, headEnd);
  response.body = headEnd == std::string::npos ? std::string() : raw.substr(headEnd + 4);
  std::istringstream lines(head);
  std::string line;
  std::getline(lines, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  response.statusLine = line;
  const std::size_t space = line.find(' ');
  // The status is the number after the first space, so "HTTP/1.1 404 Not Found" gives 404. A first
  // line not starting with HTTP/ leaves 0.
  if (line.compare(0, 5, "HTTP/") == 0 && space != std::string::npos)
    response.status = std::atoi(line.c_str() + space + 1);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    // Lines without a colon are skipped. A value loses its leading spaces and tabs but keeps any
    // trailing ones.
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    response.headers.emplace_back(line.substr(0, colon), value);
  }
}

// A non-blocking socket connected to 127.0.0.1:port (from `sourceAddress`
// when given), or -1 with the reason in `error`.
int Connect(int port, int timeoutMs, const char* sourceAddress, std::string& error) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    error = "socket: " + std::string(std::strerror(errno));
    return -1;
  }
  // Binding before connect fixes the local address the server sees. The port stays 0, so the
  // system chooses it.
  if (sourceAddress) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress, &local.sin_addr);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      error = "bind: " + std::string(std::strerror(errno));
      ::close(s);
      return -1;
    }
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<unsigned short>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK);
  // The socket stays non-blocking from here on, so a connect reports EINPROGRESS and later sends
  // and reads return EAGAIN instead of waiting. The socket turns writable once connecting ends,
  // and SO_ERROR then tells whether it worked. A poll that times out leaves soError at 0, hence
  // "timed out".
  if (::connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    if (errno != EINPROGRESS) {
      error = "connect: " + std::string(std::strerror(errno));
      ::close(s);
      return -1;
    }
    pollfd pending{s, POLLOUT, 0};
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::poll(&pending, 1, timeoutMs) <= 0 ||
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &length) != 0 || soError != 0) {
      error = "connect: " + std::string(soError ? std::strerror(soError) : "timed out");
      ::close(s);
      return -1;
    }
  }
  return s;
}

}  // namespace

// Names compare without regard to case, and the first match wins, so a repeated header gives its
// earliest value.
std::string HttpResponse::Header(const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers)
    if (Lower(header.first) == wanted) return header.second;
  return std::string();
}

bool HttpResponse::HasHeader(const std::string& name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers)
    if (Lower(header.first) == wanted) return true;
  return false;
}

HttpResponse SendRaw(int port, const std::string& bytes, int timeoutMs, const char* sourceAddress) {
  HttpResponse response;
  // One deadline covers connecting, sending and reading. msLeft clamps at 0, so once time is up
  // each poll returns at once. With 5000 ms and a connect that takes 10 ms, sending starts with
  // about 4990 ms left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto msLeft = [&deadline] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
  };

  const int s = Connect(port, msLeft(), sourceAddress, response.error);
  if (s < 0) return response;

  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    // Only a full send buffer is waited for. Any other failure, or no room within the time left,
    // stops sending.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{s, POLLOUT, 0};
      if (::poll(&out, 1, msLeft()) > 0) continue;
    }
    break;  // the server closed early or time ran out: read what it answered
  }

  // Reading goes on until recv returns 0 at the server's close or the deadline passes. An error is
  // recorded only when no byte came, because a partial answer still counts.
  std::string raw;
  char buffer[65536];
  for (;;) {
    pollfd in{s, POLLIN, 0};
    const int ready = ::poll(&in, 1, msLeft());
    if (ready <= 0) {
      if (raw.empty()) response.error = "no answer in time";
      break;
    }
    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
    if (n > 0) {
      raw.append(buffer, static_cast<std::size_t>(n));
    } else {
      if (n < 0 && raw.empty()) response.error = "recv: " + std::string(std::strerror(errno));
      break;
    }
  }
  ::close(s);
  if (raw.empty()) {
    if (response.error.empty()) response.error = "closed without an answer";
    return response;
  }
  // Any received byte marks the response as answered, even when its head is incomplete.
  response.answered = true;
  Parse(raw, response);
  return response;
}

// Connection: close makes the server end the connection after its answer, which ends SendRaw's
// reading before the timeout.
HttpResponse Get(int port, const std::string& target, const std::string& method, int timeoutMs) {
  return SendRaw(port,
                 method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                     "\r\nConnection: close\r\n\r\n",
                 timeoutMs);
}

// The reason for a failed connect is dropped; IsOpen tells the caller whether it worked.
Connection::Connection(int port, int timeoutMs) {
  std::string error;
  m_socket = Connect(port, timeoutMs, nullptr, error);
}

Connection::~Connection() {
  if (m_socket >= 0) ::close(m_socket);
}

bool Connection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (m_socket >= 0 && sent < bytes.size()) {
    const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    pollfd out{m_socket, POLLOUT, 0};
    // Each wait for buffer room has its own 5000 ms limit; this method has no overall deadline.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&out, 1, 5000) > 0) continue;
    break;
  }
  return sent == bytes.size();
}

// Bytes past one answer stay in m_pending, so answers that arrive back to back are read one per
// call, in order.
HttpResponse Connection::Read(int timeoutMs, bool headOnly) {
  HttpResponse response;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Reads more into m_pending; false when the time ran out or the server closed.
  const auto readMore = [&]() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd in{m_socket, POLLIN, 0};
    if (m_socket < 0 || ::poll(&in, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0)
      return false;
    char buffer[65536];
    const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    m_pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t headEnd;
  while ((headEnd = m_pending.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore()) {
      response.error = "no complete head in time";
      return response;
    }
  }
  Parse(m_pending.substr(0, headEnd + 4), response);
  m_pending.erase(0, headEnd + 4);
  // A missing or unreadable Content-Length reads as 0, so such an answer has no body. HEAD answers
  // give the length of a body they never send, hence headOnly.
  const std::size_t length =
      headOnly ? 0 : static_cast<std::size_t>(std::atoll(response.Header("Content-Length").c_str()));
  // If the body falls short, the head has already been consumed and the partial body stays in
  // m_pending.
  while (m_pending.size() < length) {
    if (!readMore()) {
      response.error = "the body ended early";
      return response;
    }
  }
  response.body = m_pending.substr(0, length);
  m_pending.erase(0, length);
  response.answered = true;
  return response;
}

// recv returns 0 when the server has closed and a negative value on an error; both count as
// closed. Data still arriving is read and dropped, and polling continues until the deadline.
bool Connection::ClosedByServer(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (m_socket < 0) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd in{m_socket, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return false;
    char buffer[4096];
    if (::recv(m_socket, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

std::vector<std::unique_ptr<Connection>> HoldIdleConnections(int port, int count) {
  std::vector<std::unique_ptr<Connection>> connections;
  const std::string host = "Host: localhost:" + std::to_string(port) + "\r\n";
  // Connections cycle by i % 3. With count 5, connections 0 and 3 send nothing, 1 and 4 send a
  // head with no blank line to end it, and 2 sends a complete HEAD and reads its answer.
  for (int i = 0; i < count; ++i) {
    auto connection = std::make_unique<Connection>(port);
    if (i % 3 == 1) connection->Send("GET / HTTP/1.1\r\n" + host);
    if (i % 3 == 2) {
      connection->Send("HEAD / HTTP/1.1\r\n" + host + "\r\n");
      connection->Read(5000, true);
    }
    connections.push_back(std::move(connection));
  }
  // The pause gives the server time to accept each connection; nothing here checks that it did.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return connections;
}

PortHolder::PortHolder(const char* address, int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  // Like the server, take a port that only lingering closed connections use.
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<unsigned short>(port));
  ::inet_pton(AF_INET, address, &local.sin_addr);
  // getsockname reads back the bound address, which is how the chosen port is learned when 0 was
  // asked for.
  socklen_t length = sizeof local;
  if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(s, 4) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    ::close(s);
    return;
  }
  // m_socket is set only after every step has succeeded, so IsOpen stays false on any failure.
  m_socket = s;
  m_port = ntohs(local.sin_port);
}

PortHolder::~PortHolder() {
  if (m_socket >= 0) ::close(static_cast<int>(m_socket));
}

std::vector<std::string> ListeningAddresses(int port) {
  std::vector<std::string> addresses;
  for (const bool six : {false, true}) {
    // When a table cannot be opened, the reads fail and that pass adds nothing.
    std::ifstream table(six ? "/proc/net/tcp6" : "/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // column titles
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      // A row begins with a slot number, then the local and remote addresses as hex address:port,
      // then the state in hex. A local field of "0100007F:1F90" would be port 0x1F90, which is
      // 8080.
      fields >> slot >> local >> remote >> state;
      const std::size_t colon = local.find(':');
      if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
      if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
      const std::string hex = local.substr(0, colon);
      char text[INET6_ADDRSTRLEN] = {};
      // The kernel writes each 32-bit address word as a native integer, so storing the parsed
      // value back into memory unchanged restores the address bytes on this machine.
      if (!six && hex.size() == 8) {
        in_addr address{};
        address.s_addr = static_cast<in_addr_t>(std::stoul(hex, nullptr, 16));
        ::inet_ntop(AF_INET, &address, text, sizeof text);
      } else if (six && hex.size() == 32) {
        in6_addr address{};
        for (int word = 0; word < 4; ++word) {
          const auto value = static_cast<std::uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
          std::memcpy(reinterpret_cast<unsigned char*>(&address) + word * 4, &value, 4);
        }
        ::inet_ntop(AF_INET6, &address, text, sizeof text);
      }
      // Rows whose address has an unexpected length leave text empty and are skipped.
      if (text[0]) addresses.push_back(text);
    }
  }
  return addresses;
}

}  // namespace test
