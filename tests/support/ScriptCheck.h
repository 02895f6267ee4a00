#pragma once
// Checks of generated JavaScript with Node.js: whether it parses, and what
// the generated snippet hands to the sIFR kit when it runs.
#include <string>
#include <vector>

namespace test {

// The contents of the inline <script> elements of an HTML text (those
// without a src attribute), in page order.
std::vector<std::string> InlineScripts(const std::string& html);

// Runs `node --check` on a file; false with node's message in `output`.
bool NodeParses(const std::string& path, std::string& output);

// Runs a page's inline scripts, in page order, in Node.js against a
// recording stand-in of the kit and of the page (its address starts with
// `protocol`) and answers what they recorded, as JSON:
// {"fonts":[src...], "selectors":[...], "alerts":[...], "requests":[...],
//  "requestsForKit":[src...]}
// (alerts: every call of alert(), which no generated script makes;
// requests: every fetch(), as "address credentials"; requestsForKit: the
// addresses of the requests left for the kit in window.sIFRMovieRequests).
// False with node's message, also when a promise's failure is left unhandled.
bool RunWithRecordingKit(const std::vector<std::string>& scripts, std::string& json,
                         const std::string& protocol = "http:");

}  // namespace test
