#include "Library/BasicWebServer/Answer.h"

#include <civetweb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace WebAnswer {

namespace {

// Files up to this size are read and written together with the head, in one
// write; larger ones are sent after it straight from the file.
constexpr std::uint64_t kOneWriteLimit = 32 * 1024;
// Piece size when a large file has to be read and written by hand.
constexpr std::size_t kPieceSize = 64 * 1024;

std::string Head(mg_connection* connection, int status, const char* contentType,
                 std::uint64_t contentLength, bool keepAlive, std::string_view extraHeaders) {
  char date[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  std::string head;
  head.reserve(256 + extraHeaders.size());
  head += "HTTP/1.1 ";
  head += std::to_string(status);
  head += ' ';
  head += mg_get_response_code_text(connection, status);
  head += "\r\nDate: ";
  head += date;
  head += "\r\nContent-Type: ";
  head += contentType;
  head += "\r\nContent-Length: ";
  head += std::to_string(contentLength);
  head += "\r\nCache-Control: no-cache, no-store, must-revalidate\r\nPragma: no-cache\r\nExpires: 0\r\n";
  head += extraHeaders;
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

void Write(mg_connection* connection, const std::string& bytes) {
  if (!bytes.empty()) mg_write(connection, bytes.data(), bytes.size());
}

// Reads up to `length` bytes from the start of the file into `target`;
// returns how many it got (fewer when the file was cut short meanwhile).
std::size_t ReadStart(int descriptor, char* target, std::size_t length) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(descriptor, target + got, length - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Sends exactly `length` bytes of the file by reading and writing pieces;
// false when the file ended early or the client went away.
bool CopyBody(mg_connection* connection, int descriptor, std::uint64_t length) {
  std::vector<char> piece(kPieceSize);
  std::uint64_t sent = 0;
  while (sent < length) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - sent, piece.size()));
    const ssize_t got = ::pread(descriptor, piece.data(), want, static_cast<off_t>(sent));
    if (got <= 0 || mg_write(connection, piece.data(), static_cast<std::size_t>(got)) != got) return false;
    sent += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Sends the body of a large file. CivetWeb's own file sending uses sendfile;
// it is given the very file that was checked, through its descriptor's name,
// so that nothing can be swapped in between. Where that name does not exist
// the file is copied by hand.
bool SendBody(mg_connection* connection, const ServedFile& file) {
#if defined(__linux__)
  char name[48];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", file.descriptor);
  if (mg_send_file_body(connection, name) >= 0) return true;
#endif
  return CopyBody(connection, file.descriptor, file.size);
}

}  // namespace

int SendStatus(mg_connection* connection, int status, Manner manner, bool text,
               std::string_view extraHeaders) {
  if (!manner.keepAlive) mg_disable_connection_keep_alive(connection);
  const std::string body =
      text ? "Error " + std::to_string(status) + ": " + mg_get_response_code_text(connection, status) + "\n"
           : std::string();
  std::string answer = Head(connection, status, "text/plain; charset=utf-8", body.size(),
                            manner.keepAlive, extraHeaders);
  if (manner.withBody) answer += body;
  Write(connection, answer);
  return status;
}

int SendRedirect(mg_connection* connection, std::string_view location, Manner manner) {
  if (!manner.keepAlive) mg_disable_connection_keep_alive(connection);
  std::string header = "Location: ";
  header += location;
  header += "\r\n";
  Write(connection, Head(connection, 301, "text/plain; charset=utf-8", 0, manner.keepAlive, header));
  return 301;
}

bool SentFromFile(std::uint64_t size) { return size > kOneWriteLimit; }

int SendFile(mg_connection* connection, const ServedFile& file, const char* contentType,
             Manner manner, ConnectionSocket::Writer* direct) {
  if (!manner.keepAlive) mg_disable_connection_keep_alive(connection);
  if (!manner.withBody) {
    Write(connection, Head(connection, 200, contentType, file.size, manner.keepAlive, {}));
    return 200;
  }
  if (file.size <= kOneWriteLimit) {
    std::string answer = Head(connection, 200, contentType, file.size, manner.keepAlive, {});
    const std::size_t headSize = answer.size();
    answer.resize(headSize + static_cast<std::size_t>(file.size));
    const std::size_t got = ReadStart(file.descriptor, &answer[headSize], static_cast<std::size_t>(file.size));
    if (got != file.size) {
      // Cut short while it was read: answer with what there is.
      std::string body = answer.substr(headSize, got);
      answer = Head(connection, 200, contentType, got, manner.keepAlive, {}) + body;
    }
    Write(connection, answer);
    return 200;
  }
  const std::string head = Head(connection, 200, contentType, file.size, manner.keepAlive, {});
  if (direct) {
    if (!direct->Send(head.data(), head.size(), true) ||
        !direct->SendFile(file.descriptor, file.size))
      mg_disable_connection_keep_alive(connection);
    return 200;
  }
  Write(connection, head);
  ServedFile after;
  if (!SendBody(connection, file) || !ReadFileFacts(file.descriptor, after) ||
      after.size != file.size || after.modified != file.modified)
    mg_disable_connection_keep_alive(connection);
  return 200;
}

const char* ContentType(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  std::string extension = dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {".html", "text/html"},
      {".htm", "text/html"},
      {".css", "text/css"},
      {".js", "text/javascript"},
      {".swf", "application/x-shockwave-flash"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
  };
  for (const auto& entry : kTypes)
    if (extension == entry.extension) return entry.type;
  return mg_get_builtin_mime_type(std::string(fileName).c_str());
}

}  // namespace WebAnswer
