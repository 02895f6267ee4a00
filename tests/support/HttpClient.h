#pragma once
// A small HTTP client over raw sockets for talking to the program's local web
// server in tests and benchmarks. It sends requests exactly as written (so
// malformed lines and encoded paths reach the server unchanged) and only ever
// connects to 127.0.0.1. Needs neither the toolkit nor the test framework.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct HttpResponse {
  // False when no answer came: the connection failed, was closed at once, or
  // the time ran out before anything was read.
  bool answered = false;
  int status = 0;
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string error;  // why nothing was answered

  // Value of the first header of that name (any case), empty when missing.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// Sends `bytes` to 127.0.0.1:port and reads until the server closes the
// connection or `timeoutMs` has passed. With a `sourceAddress` (such as
// "127.0.0.2") the connection is made from that local address.
HttpResponse SendRaw(int port, const std::string& bytes, int timeoutMs = 5000,
                     const char* sourceAddress = nullptr);

// "<method> <target> HTTP/1.1" with Host and "Connection: close".
HttpResponse Get(int port, const std::string& target, const std::string& method = "GET",
                 int timeoutMs = 5000);

// One connection to 127.0.0.1:port that stays open across requests: for
// keep-alive, and for holding connections open and idle. Closed on
// destruction.
class Connection {
 public:
  explicit Connection(int port, int timeoutMs = 5000);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return m_socket >= 0; }
  // Sends `bytes` as they are; false when they could not all be sent.
  bool Send(const std::string& bytes);
  // Reads one answer: its head, then as many body bytes as its Content-Length
  // gives (none when `headOnly`, as for HEAD). Not answered when nothing
  // complete came within `timeoutMs`.
  HttpResponse Read(int timeoutMs = 5000, bool headOnly = false);
  // True when the server closes the connection within `timeoutMs`; whatever
  // it still sends is read and dropped.
  bool ClosedByServer(int timeoutMs);

 private:
  int m_socket = -1;
  std::string m_pending;  // read but not yet part of an answer
};

// `count` connections that each take a server thread and then say nothing
// more: in turn one opened without a request, one stopped in the middle of a
// request head, and one left open after an answer. Returns once the server
// had time to pick every one of them up.
std::vector<std::unique_ptr<Connection>> HoldIdleConnections(int port, int count);

// A listening TCP socket on a given address and port, closed on destruction;
// holds a port so that another server cannot open it.
class PortHolder {
 public:
  // Binds and listens; IsOpen() tells whether that worked. Port 0 lets the
  // system choose a free port, which Port() then gives.
  PortHolder(const char* address, int port);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool IsOpen() const { return m_socket >= 0; }
  int Port() const { return m_port; }

 private:
  long long m_socket = -1;
  int m_port = 0;
};

// Every local address (such as "127.0.0.1" or "::") on which some socket
// listens at `port`, read from the system's socket tables (/proc/net/tcp and
// tcp6). Linux only; elsewhere always empty.
std::vector<std::string> ListeningAddresses(int port);

}  // namespace test
