#pragma once
// Writing answers to a CivetWeb connection. Every answer is written here, in
// full, rather than through CivetWeb's response helpers, which leave out the
// head on some connections (such as a websocket upgrade request) and add
// caching headers. The cache headers make a browser fetch the file again on
// every load: the preview files are rewritten under the same names after
// each edit.
#include <string_view>

#include "Library/BasicWebServer/ConnectionSocket.h"
#include "Library/BasicWebServer/ServedFolder.h"

struct mg_connection;

namespace WebAnswer {

// How the answer ends the exchange: whether the connection stays open for
// the next request, and whether the body is sent (not for HEAD).
struct Manner {
  bool withBody = true;
  bool keepAlive = false;
};

// Answers with `status` and a short text naming it. With `text` false the
// answer is the head alone, with no content. `extraHeaders` are whole lines.
int SendStatus(mg_connection* connection, int status, Manner manner, bool text = true,
               std::string_view extraHeaders = std::string_view());

// Sends the client to `location` (a folder address gets its slash).
int SendRedirect(mg_connection* connection, std::string_view location, Manner manner);

// True when a GET of a file of `size` bytes sends its body straight from the
// file rather than with the head in one write.
bool SentFromFile(std::uint64_t size);

// Answers with an open regular file. Small files go out with the head in one
// write. Larger ones are sent from the file itself: through `direct`, the
// connection's own socket, when there is one (the head held back to leave
// with the body, exactly `file.size` bytes sent), otherwise through
// CivetWeb's file sending after the head. Whenever the body sent may not
// match the length announced (the file was cut short, or changed while
// CivetWeb sent it), the connection is closed afterwards, so that it cannot
// spill into the next answer.
int SendFile(mg_connection* connection, const ServedFile& file, const char* contentType,
             Manner manner, ConnectionSocket::Writer* direct = nullptr);

// The Content-Type of a file, from its name's extension (any case).
const char* ContentType(std::string_view fileName);

}  // namespace WebAnswer
